#pragma once

#include "Presentation/AgentRestart.h"
#include "Profiles/ProfileReviewer.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

class AgentRestartOutcome;
struct PlatformAgent;

// The fixed words of the agent settings sheet, the profile editor form and the restart
// lines that follow a change, and the sentences that put a runtime's name or a count in.
namespace AgentSettingsCopy {

inline constexpr QStringView rootTitle = u"Root access";
inline constexpr QStringView rootHelp
    = u"Password-less sudo on its machine, so it can install system software and change its own setup. Turned "
      u"off, its next start makes a new machine from its saved work, with the packages listed under Advanced.";
inline constexpr QStringView deviceCommandsTitle = u"Run commands on your computer";
inline constexpr QStringView deviceCommandsHelp
    = u"Its agents run commands on the computer they are on, as you, outside their own machine, as your own "
      u"Terminal would. Ask asks in the chat before each one. Where Run commands asks or is Deny, so do these.";
inline constexpr QStringView machine = u"its machine";
inline constexpr QStringView advanced = u"Advanced";
inline constexpr QStringView advancedEmpty = u"Nothing added";
inline constexpr QStringView autoModeTitle = u"Auto mode";
inline constexpr QStringView autoModeAllowAll = u"Allow everything";
inline constexpr QStringView runtimeSandboxTitle = u"Runtime sandbox";
inline constexpr QStringView changed = u"Settings changed since this agent started";
inline constexpr QStringView restart = u"Restart to apply";
inline constexpr QStringView restartHelp = u"Restarts between turns. The conversation continues.";
inline constexpr QStringView save = u"Save \u00B7 applies at its next restart";
inline constexpr QStringView reset = u"Reset to profile";
inline constexpr QStringView restartThem = u"Restart them now";
inline constexpr QStringView retry = u"Retry";
inline constexpr QStringView ownSettings = u"with own settings";
inline constexpr QStringView allowHelp = u"Opened to the agent whenever it runs, not only to the startup commands.";
inline constexpr QStringView restartingButton = AgentRestart::restarting;
inline constexpr QStringView restarting = u"Restarting. Each restarts between turns; the conversations continue.";
inline constexpr QStringView notApplying = u"These settings don\u2019t apply right now.";
inline constexpr QStringView changedElsewhere
    = u"Changed somewhere else since you opened them: shown as they are now. Make your change again.";

// The mark on a board card whose agent would pick up changed settings at a restart; none
// once it has ended, since an ended agent starts afresh anyway.
[[nodiscard]] std::optional<QString> dot(const PlatformAgent &agent);

// What Auto mode does for the runtime's kind of reviewer; `runtime` is its display name.
[[nodiscard]] QString autoModeHelp(ProfileReviewer reviewer, const QString &runtime);
// Why Auto mode is on but cannot act.
[[nodiscard]] QString autoModeWait(ProfileReviewer reviewer, const QString &runtime);
// The runtime sandbox switch, off then on; `runtimeType` is the runtime's id.
[[nodiscard]] QString runtimeSandboxHelp(const std::optional<QString> &runtimeType, const QString &runtime);
// The help of an agent's own instructions field while `name` gives some.
[[nodiscard]] QString instructionsReplace(const QString &name);
// Setup text that runs `over` characters past its limit.
[[nodiscard]] QString setupOver(qsizetype over);
// The answer to a restart request for the agent called `name`.
[[nodiscard]] QString restarted(const QString &name, const AgentRestartOutcome &outcome);
// The line under a saved profile about the agents that pick it up; none for no agent.
[[nodiscard]] std::optional<QString> profileSaved(qint64 following);

} // namespace AgentSettingsCopy
} // namespace quenby
