#pragma once

#include "Board/BoardCardState.h"
#include "Conversation/ConversationModel.h"
#include "Placement/PresyncToggle.h"
#include "Platform/AgentChatMode.h"
#include "Platform/AgentPageTab.h"

#include <QList>
#include <QString>

#include <optional>

class QDateTime;

namespace quenby {

class BoardsSupport;
struct AppSection;
struct FolderGrant;
struct MoveCapability;
struct PlatformAgent;
struct PlatformCredential;
struct PlatformDevice;
struct PlatformDocument;

// The decisions of an agent page's header that need no widget: the back button's title, the
// place line's help, the ready copy's switch and line, the start button, the chat/terminal
// switch and its question, the full-size button and the tab keys.
namespace AgentPageHeaderRules {

// "Back to " and the name of the page behind: an agent's name (the page's title "Agent" when
// it is not listed), a board's name ("the board" when it is not found), or the page's title.
[[nodiscard]] QString backName(
    const AppSection &section, const QList<PlatformAgent> &agents, const BoardsSupport &boards);

// The place text's help: where the agent runs, where its files are and, for an asleep agent
// in a folder on a computer, what a restart costs; the known parts joined by " · ".
[[nodiscard]] QString placeHelp(const PlatformAgent &agent, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice, const QList<FolderGrant> &grants);

// The keep-a-copy-ready switch for the agent, with the credentials its profile grants it.
[[nodiscard]] std::optional<PresyncToggle> presyncToggle(const PlatformAgent &agent,
    const std::optional<MoveCapability> &capability, const QList<PlatformDevice> &devices,
    const QList<PlatformDocument> &profiles, const QList<PlatformCredential> &credentials,
    const std::optional<QString> &thisDevice, const QDateTime &now);

// The header's line on the kept copy: its state, then " · " and its share; none while no
// copy is kept.
[[nodiscard]] std::optional<QString> copyReadyLine(const std::optional<PresyncToggle> &toggle);

// The state chip: "Restarting…" in the starting colour while a restart is under way,
// otherwise the card's own.
struct Chip
{
    BoardCardChip chip = BoardCardChip::idle;
    QString word;
    friend bool operator==(const Chip &, const Chip &) = default;
};
[[nodiscard]] Chip chip(const BoardCardState &card, bool restartUnderWay);

// The start button's title ("Starting…" while a start runs, else "Restore" or "Start"), or
// none for an agent that is not started from here.
[[nodiscard]] std::optional<QString> startTitle(const PlatformAgent &agent, bool starting);

// Whether the chat/terminal switch shows: a listed agent that is not ended, on the chat tab.
[[nodiscard]] bool showsModeSwitch(const std::optional<PlatformAgent> &agent, AgentPageTab tab);
// A switch segment's title: the mode's name, ": " and its description.
[[nodiscard]] QString modeTitle(AgentChatMode mode);

// The full-size button: shown off the chat tab; its symbol and help follow `panelFull`.
[[nodiscard]] bool showsFullSize(AgentPageTab tab);
[[nodiscard]] QString fullSizeSymbol(bool panelFull);
[[nodiscard]] QString fullSizeHelp(bool panelFull);

// The runtime that shares one conversation between chat and terminal, so switching never
// interrupts anything.
[[nodiscard]] bool sharesConversation(const PlatformAgent &agent);

// What a pick of the chat/terminal switch does.
enum class ModeStep {
    // The mode is already showing.
    nothing,
    // The agent is busy in chat: the page asks before switching to the terminal.
    ask,
    showTerminal,
    showChat,
    // The terminal holds the conversation or a session of it is registered: hand the
    // conversation back to the chat (hold "chat"), close the session, then show the chat.
    reclaimThenChat,
};
// Before the terminal: a shared conversation switches at once; a working agent or one
// waiting for an OK asks; any other switches at once.
[[nodiscard]] ModeStep askTerminal(bool sharesConversation, const ConversationModel::Status &status);
// A pick of `wanted` while `current` shows; `terminalSession` is whether the shared terminal
// registry holds a session of this agent.
[[nodiscard]] ModeStep chooseMode(AgentChatMode wanted, AgentChatMode current, bool sharesConversation,
    const ConversationModel::Status &status, bool terminalSession);

// The tab the Ctrl+digit key opens (`digit` 1 to 9) among the visible tabs, or none.
[[nodiscard]] std::optional<AgentPageTab> tabForKey(const QList<AgentPageTab> &tabs, int digit);

} // namespace AgentPageHeaderRules
} // namespace quenby
