#include "AgentSettingsPage.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Platform/PlatformAgentSettings.h"
#include "Presentation/AgentSettingsCopy.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentSettingsPage AgentSettingsPage::of(const PlatformAgentSettings &settings)
{
    AgentSettingsPage page;
    page.canReset = !settings.overrides.json.isEmpty();
    if (!settings.problem)
        return page;
    // The fallback sentence speaks of the cloud connection, which says nothing about these
    // settings, so an unknown code keeps to the plain line.
    const std::optional<QString> sentence = CloudWords::ownSentence(*settings.problem);
    page.problem = sentence ? AgentSettingsCopy::notApplying + u' ' + *sentence
                            : AgentSettingsCopy::notApplying.toString();
    return page;
}

QString AgentSettingsPage::unread(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const CloudFailure &failure) {
        if (failure.code() == u"not_found"_s)
            return CloudFailure(u"agent_not_found"_s, failure.detail()).userText();
        return failure.userText();
    } catch (const std::exception &other) {
        return Failure::sentenceOf(other);
    } catch (...) {
    }
    return CloudFailure(u"unavailable"_s, std::nullopt).userText();
}

} // namespace quenby
