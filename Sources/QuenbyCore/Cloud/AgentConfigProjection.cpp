/*
 * Picks the portable settings and server definitions out of an agent runtime's configuration file,
 * and converts the result to and from JSON. Reading works by allow lists: a key that neither list
 * names is dropped, and a server with secret keys is only noted by name. Reading falls back to an
 * almost empty result on bad input, while decoding has no such fallback.
 */
#include "AgentConfigProjection.h"

#include "Support/DecodingError.h"
#include "Support/JsonRead.h"
#include "Support/RegularFile.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The comparison is exact, including case.
template<std::size_t N> bool holds(const std::array<QStringView, N> &keys, const QString &key)
{
    return std::find(keys.begin(), keys.end(), QStringView(key)) != keys.end();
}

JSONValue::Object objectOfValues(const QJsonObject &source)
{
    JSONValue::Object result;
    for (auto it = source.begin(); it != source.end(); ++it)
        result.insert(it.key(), JSONValue::fromQJsonValue(it.value()));
    return result;
}

// Going through JSONValue keeps one conversion for nested values, the counterpart of
// objectOfValues.
QJsonObject encodeObject(const JSONValue::Object &source)
{
    return JSONValue(source).toQJsonValue().toObject();
}

} // namespace

AgentConfigProjection AgentConfigProjection::read(const QString &configurationPath, QStringList trusting)
{
    AgentConfigProjection projection;
    // Set before the first early return, so every fallback result still carries the caller's
    // paths.
    projection.trustedPaths = std::move(trusting);

    // The runtime writes this file, and anything can stand at its name: a pipe must not hold
    // the reader, nor a huge file fill the memory. A link is followed, as the runtime follows it.
    const std::optional<QByteArray> text = RegularFile::read(configurationPath, largestFile);
    if (!text)
        return projection;

    std::optional<JSONValue::Object> top;
    try {
        top = JSONValue::fromJSON(*text).object();
    } catch (const DecodingError &) {
        return projection;
    }
    if (!top)
        return projection;

    // Values are taken over whatever their type, and a key the file lacks stays absent instead of
    // getting a default.
    for (const QStringView key : portableSettingKeys) {
        const auto value = top->constFind(key.toString());
        if (value != top->constEnd())
            projection.settings.insert(key.toString(), *value);
    }

    const auto servers = top->constFind(u"mcpServers"_s);
    if (servers != top->constEnd()) {
        // An mcpServers value that is not an object counts as having no servers; the settings
        // already gathered are kept.
        const JSONValue::Object entries = servers->object().value_or(JSONValue::Object());
        for (auto server = entries.begin(); server != entries.end(); ++server) {
            const auto definition = server.value().object();
            if (!definition)
                continue;
            JSONValue::Object kept;
            bool secret = false;
            for (auto key = definition->begin(); key != definition->end(); ++key) {
                if (holds(secretServerKeys, key.key()))
                    secret = true;
                else if (holds(portableServerKeys, key.key()))
                    kept.insert(key.key(), key.value());
            }
            // A server left with no portable key is dropped entirely, so it is not listed as
            // needing credentials either. With "command" and "env" it is kept with its command and
            // listed; with "env" alone it vanishes.
            if (kept.isEmpty())
                continue;
            projection.mcpServers.insert(server.key(), JSONValue(std::move(kept)));
            if (secret)
                projection.needsCredentials.append(server.key());
        }
    }
    // A fixed order lets two projections compare equal however their servers were visited.
    projection.needsCredentials.sort();
    return projection;
}

// Takes the values as they come: the key lists used by read are not applied again, and errors from
// JsonRead pass to the caller.
AgentConfigProjection AgentConfigProjection::decode(const QJsonObject &object)
{
    AgentConfigProjection result;
    result.settings = objectOfValues(JsonRead::requiredObject(object, u"settings"_s));
    result.mcpServers = objectOfValues(JsonRead::requiredObject(object, u"mcpServers"_s));
    result.needsCredentials = JsonRead::requiredStringList(object, u"needsCredentials"_s);
    result.trustedPaths = JsonRead::requiredStringList(object, u"trustedPaths"_s);
    return result;
}

// The four key names must stay in step with decode, which requires each of them.
QJsonObject AgentConfigProjection::encode() const
{
    return QJsonObject { { u"settings"_s, encodeObject(settings) }, { u"mcpServers"_s, encodeObject(mcpServers) },
        { u"needsCredentials"_s, QJsonArray::fromStringList(needsCredentials) },
        { u"trustedPaths"_s, QJsonArray::fromStringList(trustedPaths) } };
}

} // namespace quenby
