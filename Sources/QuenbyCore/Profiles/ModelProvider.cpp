/*
 * Turns one JSON element into a provider through small readers, one for each kind of member. A
 * reader that finds its member absent or of the wrong kind gives none, zero or an empty list, and
 * fromJSON chooses the default where one is needed. Only an element that is no object, or has no
 * usable id, gives no provider.
 */
#include "ModelProvider.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Treats an empty text as absent, so an empty "name" falls back to the id and an empty "id"
// rejects the element.
std::optional<QString> providerTextMember(const JSONValue &object, const QString &key)
{
    std::optional<QString> text = stringMember(object, key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

// The whole part of a count, 0 for a negative one and the largest count for one beyond 64 bits.
qint64 providerCountMember(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    if (!value)
        return 0;
    // The exact integer is tried first, because a double can't hold every whole number above 2^53
    // and could change a large count.
    if (const std::optional<qint64> exact = value->integer())
        return std::max<qint64>(*exact, 0);
    const std::optional<double> number = value->number();
    // Written as "not above 0" so that NaN, which fails every such comparison, gives 0 too instead
    // of reaching the cast.
    if (!number || !(*number > 0))
        return 0;
    // 2^63 is the first double beyond the range; every double below it converts.
    if (*number >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(std::trunc(*number));
}

std::optional<QUrl> providerDocMember(const JSONValue &object)
{
    const std::optional<QString> text = stringMember(object, u"doc"_s);
    if (!text)
        return std::nullopt;
    // Strict parsing refuses malformed text that QUrl's tolerant default would try to repair.
    const QUrl address(*text, QUrl::StrictMode);
    if (!address.isValid())
        return std::nullopt;
    const QString scheme = address.scheme().toLower();
    // A relative address can be valid to QUrl, but its scheme is empty, so it is dropped here.
    if (scheme != u"https"_s && scheme != u"http"_s)
        return std::nullopt;
    return address;
}

QStringList providerKeyEnvMember(const JSONValue &object)
{
    const std::optional<JSONValue> value = object.member(u"keyEnv"_s);
    const std::optional<JSONValue::Array> elements = value ? value->array() : std::nullopt;
    QStringList names;
    if (!elements)
        return names;
    // Skips elements that aren't strings and keeps the others in order, since
    // ModelProviders::keyOption looks at the first name only.
    for (const JSONValue &element : *elements) {
        if (std::optional<QString> name = element.string())
            names.append(std::move(*name));
    }
    return names;
}

} // namespace

std::optional<ModelProvider> ModelProvider::fromJSON(const JSONValue &element)
{
    if (element.kind() != JSONValue::Kind::Object)
        return std::nullopt;
    const std::optional<QString> id = providerTextMember(element, u"id"_s);
    if (!id)
        return std::nullopt;

    ModelProvider provider;
    provider.id = *id;
    provider.name = providerTextMember(element, u"name"_s).value_or(*id);
    provider.models = providerCountMember(element, u"models"_s);
    provider.toolModels = providerCountMember(element, u"toolModels"_s);
    provider.keyEnv = providerKeyEnvMember(element);
    provider.doc = providerDocMember(element);
    provider.hasKey = booleanMember(element, u"hasKey"_s).value_or(false);
    provider.supported = booleanMember(element, u"supported"_s).value_or(true);
    provider.reason = providerTextMember(element, u"reason"_s);
    return provider;
}

} // namespace quenby
