#include "AgentSettingsCopy.h"

#include "Platform/PlatformAgent.h"
#include "Presentation/AgentRestartOutcome.h"
#include "Profiles/StartupCopy.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentSettingsCopy {

std::optional<QString> dot(const PlatformAgent &agent)
{
    if (!agent.restartToApply || agent.state == PlatformAgentState::terminated)
        return std::nullopt;
    return changed.toString();
}

QString autoModeHelp(ProfileReviewer reviewer, const QString &runtime)
{
    // The runtime's name is a product name, so "'s" keeps the plain apostrophe here.
    switch (reviewer) {
    case ProfileReviewer::sandbox:
        return u"On: it may do anything inside its workspace, and "_s + runtime
            + u"'s own reviewer decides when a command needs to go outside it, declining what looks risky, without "
              u"stopping to ask you. What you ask for by name goes through, and after three declines in a row "_s
            + runtime + u" stops the turn. Off: you choose below what it may do."_s;
    case ProfileReviewer::actions:
        break;
    }
    return u"On: it may do anything, and "_s + runtime
        + u"'s own reviewer looks at what it decides to do by itself and declines what looks risky, like a force "
          u"push or a download run in a shell, without stopping to ask you. What you ask for by name goes through, "
          u"and after three declines in a row it asks you. Off: you choose below what it may do."_s;
}

QString autoModeWait(ProfileReviewer reviewer, const QString &runtime)
{
    switch (reviewer) {
    case ProfileReviewer::sandbox:
        return u"Not in effect while something below asks or is never allowed: "_s + runtime
            + u" has one reviewer for everything it asks, so you answer."_s;
    case ProfileReviewer::actions:
        break;
    }
    return u"Not in effect: this profile keeps "_s + runtime
        + u" read-only, so there is nothing for its reviewer to decide."_s;
}

QString runtimeSandboxHelp(const std::optional<QString> &runtimeType, const QString &runtime)
{
    const QString off
        = u"Off: its commands reach any site and its whole machine, like a laptop, and nothing stops to ask. "_s;
    // Codex's sandbox lets the network through while browsing is allowed; the others gate
    // every new host behind a person's approval.
    if (runtimeType == u"codex"_s) {
        return off + u"On: "_s + runtime
            + u"'s own sandbox keeps commands to the workspace, with the network only while Browse the web is "
              u"allowed. A command that needs to leave it fails, or is reviewed while Auto mode is on."_s;
    }
    return off + u"On: the runtime's own sandbox keeps commands to the workspace and gates the network. "_s + runtime
        + u" then asks a person to approve each new host, so unattended work waits until someone answers."_s;
}

QString instructionsReplace(const QString &name)
{
    return u"What you write here replaces "_s + name
        + u"\u2019s instructions for this agent. Clear it to follow the profile\u2019s again."_s;
}

QString setupOver(qsizetype over)
{
    return StartupCopy::setupOver(over);
}

QString restarted(const QString &name, const AgentRestartOutcome &outcome)
{
    switch (outcome.kind()) {
    case AgentRestartOutcome::now:
        return name + u": restarts now"_s;
    case AgentRestartOutcome::afterTurn:
        return name + u": restarts after its turn"_s;
    case AgentRestartOutcome::failed:
        break;
    }
    return name + u": "_s + outcome.reason();
}

std::optional<QString> profileSaved(qint64 following)
{
    if (following < 1)
        return std::nullopt;
    if (following == 1)
        return u"Applies to 1 agent at its next start"_s;
    return u"Applies to "_s + QString::number(following) + u" agents at their next start"_s;
}

} // namespace quenby::AgentSettingsCopy
