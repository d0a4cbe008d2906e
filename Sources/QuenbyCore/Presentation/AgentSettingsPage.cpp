#include "AgentSettingsPage.h"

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
    const QString sentence = CloudWords::sentence(*settings.problem);
    if (sentence == CloudWords::sentence(QString()))
        page.problem = AgentSettingsCopy::notApplying.toString();
    else
        page.problem = AgentSettingsCopy::notApplying + u' ' + sentence;
    return page;
}

} // namespace quenby
