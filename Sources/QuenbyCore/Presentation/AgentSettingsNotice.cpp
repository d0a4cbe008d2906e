#include "Presentation/AgentSettingsNotice.h"

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentState.h"
#include "Presentation/AgentRestartOutcome.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/AgentSetupWords.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

bool AgentSettingsNotice::restartable(const PlatformAgentState &state)
{
    switch (state.value()) {
    case PlatformAgentState::created:
    case PlatformAgentState::running:
    case PlatformAgentState::waitingUser:
    case PlatformAgentState::idle:
    case PlatformAgentState::suspended:
    case PlatformAgentState::archived:
    case PlatformAgentState::failed:
        return true;
    case PlatformAgentState::starting:
    case PlatformAgentState::waitingAgent:
    case PlatformAgentState::moving:
    case PlatformAgentState::terminated:
    case PlatformAgentState::unknown:
        return false;
    }
    return false;
}

bool AgentSettingsNotice::restartAllowed(const PlatformAgent &agent)
{
    // A restart in the middle of a move would race the move's own pause and resume.
    return restartable(agent.state) && !agent.move.has_value();
}

AgentSettingsNotice AgentSettingsNotice::of(const PlatformAgent &agent, std::optional<qint64> startupRow)
{
    AgentSettingsNotice notice;
    notice.canRestart = restartAllowed(agent);
    if (notice.canRestart && agent.restartToApply)
        notice.restart = AgentSettingsCopy::changed.toString();
    if (agent.state == PlatformAgentState::terminated)
        return notice;
    // An agent record without a runtime type would name an empty runtime in "… started
    // anyway."; leave the runtime out instead.
    const std::optional<QString> runtime
        = agent.runtimeType.isEmpty() ? std::nullopt : std::optional<QString>(agent.runtimeType);
    notice.issues = AgentSettingsCopy::issues(agent.environmentIssues, runtime, startupRow);
    if (!startupRow)
        notice.output = AgentSettingsCopy::setupOutput(agent.environmentIssues);
    return notice;
}

std::optional<QString> AgentSettingsNotice::answered(const AgentRestartOutcome &outcome)
{
    switch (outcome.kind()) {
    case AgentRestartOutcome::now:
        return std::nullopt;
    case AgentRestartOutcome::afterTurn:
        return u"Restarts after its turn"_s;
    case AgentRestartOutcome::failed:
        return outcome.reason();
    }
    return std::nullopt;
}

} // namespace quenby
