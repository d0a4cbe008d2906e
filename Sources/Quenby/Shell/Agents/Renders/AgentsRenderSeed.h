#pragma once

#include "Agentd/ThisMacStatus.h"
#include "Board/BoardsSupport.h"
#include "Library/LibraryViews.h"
#include "Placement/NewAgentLocation.h"
#include "Placement/PlatformCopy.h"
#include "Platform/AgentChatMode.h"
#include "Platform/AgentPageTab.h"
#include "Platform/EndedAgentStart.h"
#include "Platform/PlatformAgentFilter.h"
#include "Platform/PlatformAgentSettings.h"
#include "Presentation/PaneTabs.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

struct ProfileDraft;

// The starting states a render gives the agent views in place of their own: a chosen tab, a
// selected row, an open sheet, a fixed clock. One process draws one picture, so a render
// sets what it needs before it builds a view and never sets it back. Only the code that
// builds a view reads these values and copies them into the view's props; no view reads them
// while it draws or changes its state. Unset members leave every view as it would start.
namespace AgentsRenderSeed {

struct LastSavedAt
{
    QDateTime at;
    QString reason;
};

struct LaunchInitial
{
    NewAgentLocation::Choice location = NewAgentLocation::Choice::cloud();
    NewAgentLocation::FolderChoice folder = NewAgentLocation::FolderChoice::copy();
};

struct ReopenRefusal
{
    QString agent;
    EndedAgentStart::Refusal refusal;
};

struct Values
{
    // In place of the current time wherever a view shows a time relative to it.
    std::optional<QDateTime> now;
    // In place of the boards model's boards.
    std::optional<BoardsSupport> boards;
    // The agent page's tab.
    std::optional<AgentPageTab> tab;
    // The agents list's filter, selected agent and cards-or-list layout.
    std::optional<PlatformAgentFilter> filter;
    std::optional<QString> selected;
    std::optional<LibraryViews::Layout> layout;
    // By agent id: its last saved version, and its saved copies.
    QMap<QString, LastSavedAt> lastSaved;
    QMap<QString, QList<PlatformCopy>> copies;
    // The agent page's chat or terminal.
    std::optional<AgentChatMode> chatMode;
    // The address each web pane shows, by pane name.
    QMap<QString, QString> webSamples;
    // Handed to every agent page the window builds as the page's files answer.
    std::optional<bool> files;
    // The reply box: dictation shown listening at this level, and the pointer on the
    // microphone.
    std::optional<double> listening;
    bool micHovered = false;
    // The This Computer status the move sheet offers places from.
    std::optional<ThisMacStatus> thisMac;
    // The agents list: the report shown for an ended agent, and a refused reopen.
    std::optional<QString> endReport;
    std::optional<ReopenRefusal> reopenRefusal;
    // The agent page's own-settings sheet open, and what that sheet starts from.
    bool settingsOpen = false;
    bool advancedOpen = false;
    std::optional<QString> scrollTo;
    std::optional<PlatformAgentSettings> agentSettings;
    std::function<void(ProfileDraft &)> draftEdit;
    // The agent page's pane layouts of its terminal and web tabs.
    std::optional<PaneTabs> terminalPanes;
    std::optional<PaneTabs> webPanes;
    // The agents list's new-agent sheet open, and what that sheet preselects.
    bool launching = false;
    std::optional<QString> profile;
    std::optional<LaunchInitial> launchInitial;
    std::optional<QString> launchRepository;
    bool launchReadOnly = false;
};

// The values of this process; renders write them, view builders read them.
[[nodiscard]] Values &current();
// Every member back to unset, for tests.
void reset();

} // namespace AgentsRenderSeed
} // namespace quenby
