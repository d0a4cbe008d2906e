// A runtime's own configuration file (~/.claude.json) and the copy a runtime's home already
// holds, as the runtimes leave them. The projection keeps only portable settings and servers
// without their secrets, and survives its own encoding; carrying it into the home sets exactly
// those settings and servers there and keeps every other key of the home's copy.

#include "FuzzInput.h"
#include "JsonDocument.h"

#include "Cloud/AgentConfigProjection.h"
#include "Runtimes/ProviderImport.h"

#include <QJsonValue>
#include <QUrl>

#include <algorithm>

using namespace quenby;

namespace {

template<std::size_t N> bool configHolds(const std::array<QStringView, N> &keys, const QString &key)
{
    return std::find(keys.begin(), keys.end(), QStringView(key)) != keys.end();
}

// A value as it reads back once written through Qt's JSON document, which keeps numbers as
// doubles.
JSONValue configWritten(const JSONValue &value)
{
    return JSONValue::fromQJsonValue(value.toQJsonValue());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzInput input(data, size);
    const bool homeHasOne = input.below(2) == 1;
    const QByteArray source = input.take(input.below(8192)).toByteArray();
    const QByteArray homeCopy = input.rest().toByteArray();

    const QString configuration = fuzz::freshFolder(QStringLiteral("configuration")) + QStringLiteral("/claude.json");
    const QString home = fuzz::freshFolder(QStringLiteral("home"));
    fuzz::putFile(configuration, source);
    const QString name = QStringLiteral(".claude.json");
    if (homeHasOne)
        fuzz::putFile(home + u'/' + name, homeCopy);

    const QStringList trusting { QStringLiteral("/fuzz/work") };
    const AgentConfigProjection projection = AgentConfigProjection::read(configuration, trusting);
    FUZZ_CHECK(projection.trustedPaths == trusting);
    for (auto it = projection.settings.cbegin(); it != projection.settings.cend(); ++it)
        FUZZ_CHECK(configHolds(AgentConfigProjection::portableSettingKeys, it.key()));
    for (auto it = projection.mcpServers.cbegin(); it != projection.mcpServers.cend(); ++it) {
        const std::optional<JSONValue::Object> server = it.value().object();
        FUZZ_CHECK(server && !server->isEmpty());
        for (auto key = server->cbegin(); key != server->cend(); ++key) {
            FUZZ_CHECK(configHolds(AgentConfigProjection::portableServerKeys, key.key()));
            FUZZ_CHECK(!configHolds(AgentConfigProjection::secretServerKeys, key.key()));
        }
    }
    FUZZ_CHECK(std::is_sorted(projection.needsCredentials.cbegin(), projection.needsCredentials.cend()));
    for (const QString &server : projection.needsCredentials)
        FUZZ_CHECK(projection.mcpServers.contains(server));
    FUZZ_CHECK(AgentConfigProjection::decode(projection.encode()).encode() == projection.encode());

    ProviderHome::importPortableConfiguration(configuration, QUrl::fromLocalFile(home), name);
    QFile written(home + u'/' + name);
    FUZZ_CHECK(written.open(QIODevice::ReadOnly));
    const std::optional<JSONValue> result = fuzz::jsonOf(written.readAll());
    FUZZ_CHECK(result && result->object());
    const JSONValue::Object after = *result->object();
    for (auto it = projection.settings.cbegin(); it != projection.settings.cend(); ++it)
        FUZZ_CHECK(after.value(it.key()) == configWritten(it.value()));
    const JSONValue::Object servers = after.value(QStringLiteral("mcpServers")).object().value_or(JSONValue::Object());
    for (auto it = projection.mcpServers.cbegin(); it != projection.mcpServers.cend(); ++it)
        FUZZ_CHECK(servers.value(it.key()) == configWritten(it.value()));

    // Every other key the home's copy held stays as it was.
    const std::optional<JSONValue> before = homeHasOne ? fuzz::jsonOf(homeCopy) : std::nullopt;
    const JSONValue::Object kept = before ? before->object().value_or(JSONValue::Object()) : JSONValue::Object();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        if (it.key() == QStringLiteral("mcpServers") || projection.settings.contains(it.key()))
            continue;
        FUZZ_CHECK(after.value(it.key()) == configWritten(it.value()));
    }
    return 0;
}
