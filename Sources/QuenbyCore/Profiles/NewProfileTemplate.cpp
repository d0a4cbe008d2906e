#include "NewProfileTemplate.h"

#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

NewProfileTemplate NewProfileTemplate::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return none();

    NewProfileTemplate result;
    const auto capabilities = json->member(u"capabilities"_s).value_or(JSONValue());
    const auto tools = capabilities.member(u"tools"_s).value_or(JSONValue()).object();
    if (tools) {
        for (auto it = tools->constBegin(); it != tools->constEnd(); ++it) {
            const auto tool = PlatformTool::fromRaw(it.key());
            const auto text = it.value().string();
            const auto decision = text ? PlatformDecision::fromRaw(*text) : std::nullopt;
            if (tool && decision)
                result.tools.insert(*tool, *decision);
        }
    }
    result.autoReview = capabilities.member(u"autoReview"_s).value_or(JSONValue()).boolean().value_or(false);
    return result;
}

} // namespace quenby
