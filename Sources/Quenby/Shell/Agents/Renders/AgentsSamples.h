#pragma once

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Board/PlatformBoard.h"
#include "Files/PlatformGitHubStatus.h"
#include "Files/PlatformWorkspaceRepository.h"
#include "Placement/PlatformCopy.h"
#include "Placement/PlatformMove.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentSettings.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformRuntime.h"
#include "Presentation/PaneTabs.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quenby {

class PlatformModel;
class ThisMacModel;
struct ThisMacStatus;

// The fixed sample content of the agent views and the seeded models built on it: one story
// of three computers, a "Launch week" board and the agents working on it, agents that ended,
// two moves and an agent's own settings. Every constant is built once on first read and never
// changes; every builder makes a new model its caller owns, which reaches no service and
// touches no setting.
namespace AgentsSamples {

// The sample person and project, one value wherever they appear.
inline constexpr QStringView person = u"Ensel";
inline constexpr QStringView project = u"quillet";
inline constexpr QStringView githubLogin = u"ostwyn";

// 14 October 2026 11:27 local time, or the platform samples' clock when the calendar cannot
// form it.
[[nodiscard]] const QDateTime &now();

// Profiles, in the order of `profiles()`.
[[nodiscard]] const PlatformDocument &backend();
[[nodiscard]] const PlatformDocument &reviewer();
[[nodiscard]] const PlatformDocument &frontend();
[[nodiscard]] const PlatformDocument &docsWriter();
[[nodiscard]] const PlatformDocument &analyst();
[[nodiscard]] const QList<PlatformDocument> &profiles();

[[nodiscard]] const PlatformBoard &launchWeek();
[[nodiscard]] const PlatformBoard &weekly();
[[nodiscard]] const PlatformBoard &docs();
[[nodiscard]] const QList<PlatformBoard> &boardList();
// The boards the render seed shows: the same list.
[[nodiscard]] const QList<PlatformBoard> &boards();

// This computer first, then the studio and the office computers.
[[nodiscard]] const QList<PlatformDevice> &macs();
// The same with this computer offline for seven minutes.
[[nodiscard]] const QList<PlatformDevice> &macsDown();
// "<person>’s Mac".
[[nodiscard]] QString macName();
[[nodiscard]] const QList<FolderGrant> &grants();
[[nodiscard]] const QList<PlatformWorkspaceRepository> &workspaceRepositories();
[[nodiscard]] const QList<PlatformCredential> &connected();

[[nodiscard]] const PlatformAgent &lead();
[[nodiscard]] const PlatformAgent &mover();
[[nodiscard]] const PlatformAgent &needsYou();
[[nodiscard]] const PlatformAgent &frontendAgent();
[[nodiscard]] const PlatformAgent &writer();
[[nodiscard]] const PlatformAgent &restarted();
[[nodiscard]] const PlatformAgent &migration();
[[nodiscard]] const PlatformAgent &unreachable();
[[nodiscard]] const PlatformAgent &pageAgent();
[[nodiscard]] const PlatformAgent &settingsAgent();
[[nodiscard]] const PlatformAgent &turning();
[[nodiscard]] const PlatformAgent &prototype();
[[nodiscard]] const PlatformAgent &endedOnMac();

[[nodiscard]] const QList<PlatformAgent> &fleet();
[[nodiscard]] const QList<PlatformAgent> &detailFleet();
[[nodiscard]] const QList<PlatformAgent> &ended();
[[nodiscard]] const QList<PlatformAgent> &studioAgents();

[[nodiscard]] const PlatformMove &midMove();
[[nodiscard]] const PlatformMove &failedMove();
[[nodiscard]] const QList<PlatformCopy> &keptOnStudio();
[[nodiscard]] const PlatformAgentSettings &ownSettings();

// This computer ready for agents, and not set up for them.
[[nodiscard]] const ThisMacStatus &readyStatus();
[[nodiscard]] const ThisMacStatus &notSetUpStatus();

// A seeded platform model holding these agents, computers, followed moves, GitHub status and
// credentials, with the sample runtimes and profiles.
[[nodiscard]] std::unique_ptr<PlatformModel> platform(const QList<PlatformAgent> &agents,
    const QList<PlatformDevice> &macs, const QMap<QString, PlatformMove> &following = {},
    const std::optional<PlatformGitHubStatus> &github = std::nullopt,
    const QList<PlatformCredential> &credentials = {});
// A seeded This Computer model, ready, standing for the first of `macs`; with no computer
// the not-set-up model. Also gives the render seed its This Computer status.
[[nodiscard]] std::unique_ptr<ThisMacModel> thisMac(const QList<PlatformDevice> &macs);
// A seeded This Computer model that is not set up; the render seed is left as it is.
[[nodiscard]] std::unique_ptr<ThisMacModel> unsetMac();
// Pane layouts by word: "three" tabs in one pane, "split" two panes side by side, "split3"
// a third below; any other word one pane of the first name. Names beyond what the word uses
// are left out; too few names make the layout the names allow.
[[nodiscard]] PaneTabs panes(const QString &word, const QStringList &names);
// The seven lines of a still terminal of an agent.
[[nodiscard]] QStringList terminal(const QString &name, const QString &id);
// The backend developer with own settings whose start-up commands failed or did not.
[[nodiscard]] PlatformAgent startupAgent(bool failed);
[[nodiscard]] PlatformAgentSettings startupSettings(bool failed);

} // namespace AgentsSamples
} // namespace quenby
