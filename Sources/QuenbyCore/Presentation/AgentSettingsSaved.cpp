#include "AgentSettingsSaved.h"

#include "Cloud/CloudFailure.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/AgentSettingsNotice.h"
#include "Profiles/PlatformLaunch.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentSettingsSaved AgentSettingsSaved::of(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const CloudFailure &failure) {
        if (failure.code() == u"agent_settings_conflict"_s)
            return reread(AgentSettingsCopy::changedElsewhere.toString());
    } catch (...) {
    }
    // Never an empty refusal: a failure with nothing to say still gets the shared sentence.
    return refused(PlatformLaunch::failureSentence(error));
}

AgentSettingsSaved AgentSettingsSaved::of(bool restartToApply, const PlatformAgent &agent)
{
    if (restartToApply && AgentSettingsNotice::restartAllowed(agent))
        return restartDue();
    return close();
}

} // namespace quenby
