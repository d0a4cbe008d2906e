/*
 * Reads the settings the platform reports as not applicable from JSON. The list form passes each
 * array element through the single form and keeps those that read.
 */
#include "PlatformUnsupportedSetting.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<PlatformUnsupportedSetting> PlatformUnsupportedSetting::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json)
        return std::nullopt;
    const std::optional<JSONValue> field = json->member(u"field"_s);
    if (!field || !field->string())
        return std::nullopt;
    const std::optional<JSONValue> reason = json->member(u"reason"_s);
    return PlatformUnsupportedSetting { *field->string(), reason ? reason->string().value_or(QString()) : QString() };
}

QList<PlatformUnsupportedSetting> PlatformUnsupportedSetting::list(const std::optional<JSONValue> &json)
{
    QList<PlatformUnsupportedSetting> settings;
    if (!json)
        return settings;
    for (const JSONValue &element : json->array().value_or(JSONValue::Array())) {
        // A bad element costs only itself: [{"field":"a"}, 7] gives one setting, with field "a"
        // and an empty reason.
        if (std::optional<PlatformUnsupportedSetting> setting = fromJSON(element))
            settings.append(std::move(*setting));
    }
    return settings;
}

} // namespace quenby
