/*
 * Reads default tool decisions and the auto-review switch from JSON, then fills them into a new
 * profile's document. fromJSON drops what it can't read, and appliedTo writes only where the
 * document has no value of its own.
 */
#include "NewProfileTemplate.h"

#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileDraft.h"
#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

NewProfileTemplate NewProfileTemplate::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return none();

    NewProfileTemplate result;
    // An empty value replaces a missing member, so the chained reads below need no checks of their
    // own.
    const auto capabilities = json->member(u"capabilities"_s).value_or(JSONValue());
    const auto tools = capabilities.member(u"tools"_s).value_or(JSONValue()).object();
    if (tools) {
        for (auto it = tools->constBegin(); it != tools->constEnd(); ++it) {
            const auto tool = PlatformTool::fromRaw(it.key());
            const auto text = it.value().string();
            const auto decision = text ? PlatformDecision::fromRaw(*text) : std::nullopt;
            // An unknown tool or decision is skipped alone; the other entries still count.
            if (tool && decision)
                result.tools.insert(*tool, *decision);
        }
    }
    result.autoReview = capabilities.member(u"autoReview"_s).value_or(JSONValue()).boolean().value_or(false);
    return result;
}

PlatformDocument NewProfileTemplate::appliedTo(PlatformDocument document) const
{
    // A document with a parent is left as it is, since values written here would hide inherited
    // ones.
    if (document.extends())
        return document;
    for (const PlatformTool tool : PlatformTool::allCases()) {
        const auto decision = tools.constFind(tool);
        if (decision != tools.constEnd() && !document.tool(tool))
            document.setTool(tool, *decision);
    }
    // Only true is written; false leaves the setting absent.
    if (autoReview && !document.value(ProfileDraft::autoReviewPath()))
        document.set(ProfileDraft::autoReviewPath(), JSONValue(true));
    return document;
}

} // namespace quenby
