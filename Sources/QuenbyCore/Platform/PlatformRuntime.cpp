/*
 * Decodes one entry of the runtime list, strictly for its identity and versions and leniently for
 * its capabilities. The two string helpers throw DecodingError naming the key at fault, which ends
 * decode() at the first bad key. Capability flags fall back to false instead.
 */
#include "PlatformRuntime.h"

#include "Support/DecodingError.h"
#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Null counts as missing: a null "type" is reported as "missing", the number 5 as "expected a
// string". An empty text passes.
QString requiredString(const JSONValue::Object &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull())
        throw DecodingError(key, u"missing"_s);
    const auto text = it->string();
    if (!text)
        throw DecodingError(key, u"expected a string"_s);
    return *text;
}

// Missing or null is absent; a value of any other kind than text fails the decode.
std::optional<QString> optionalString(const JSONValue::Object &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull())
        return std::nullopt;
    const auto text = it->string();
    if (!text)
        throw DecodingError(key, u"expected a string"_s);
    return text;
}

} // namespace

std::optional<QString> PlatformRuntime::version() const
{
    // Only absence is tested, so an empty latest version still wins over the default one.
    return latestVersion ? latestVersion : defaultVersion;
}

PlatformRuntime PlatformRuntime::decode(const JSONValue &value)
{
    // The error below carries an empty key because the value itself is wrong, not one of its
    // members.
    const auto object = value.object();
    if (!object)
        throw DecodingError(QString(), u"expected an object"_s);

    PlatformRuntime runtime;
    runtime.type = requiredString(*object, u"type"_s);
    runtime.name = requiredString(*object, u"name"_s);
    runtime.defaultVersion = optionalString(*object, u"defaultVersion"_s);
    runtime.latestVersion = optionalString(*object, u"latestVersion"_s);

    // The capabilities are advisory: whatever shape they have, the runtime still reads.
    const auto capabilities = value.member(u"capabilities"_s).value_or(JSONValue());
    // Each step has its own fallback, so "autoReview" holding the text "yes" gives false, not an
    // exception.
    const auto flag
        = [&](const QString &key) { return capabilities.member(key).value_or(JSONValue()).boolean().value_or(false); };
    runtime.autoReview = flag(u"autoReview"_s);
    runtime.sandboxReview = flag(u"sandboxReview"_s);
    return runtime;
}

} // namespace quenby
