/*
 * Turns an agent's records and the page's current state into the texts and choices its header
 * shows. The functions are free-standing and keep nothing between calls, so the same inputs give
 * the same decision. An empty optional stands for "nothing to show". presyncToggle's result is the
 * input of copyReadyLine. chooseMode passes a pick of the terminal on to askTerminal; both only
 * name the step, and carrying it out is left to the caller.
 */
#include "AgentPageHeaderRules.h"

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Board/BoardsSupport.h"
#include "Placement/MoveCapability.h"
#include "Placement/PlatformAgentPlace.h"
#include "Placement/PlatformLocation.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Presentation/AgentPageHeader.h"
#include "Presentation/AgentRestart.h"
#include "Presentation/AgentsTable.h"
#include "Shell/AppSection.h"
#include "Support/TextRules.h"

#include <QDateTime>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace quenby::AgentPageHeaderRules {

QString backName(const AppSection &section, const QList<PlatformAgent> &agents, const BoardsSupport &boards)
{
    switch (section.page) {
    case AppSection::Page::platformAgent:
        // The list is searched by id, and the first match wins. Running off its end is the
        // unlisted case, which falls through to the section's own title below.
        for (const PlatformAgent &agent : agents) {
            if (agent.id == section.id)
                return AgentPageHeader::backToPage(TextRules::decidingLine(agent.name));
        }
        return AgentPageHeader::backToPage(section.title());
    case AppSection::Page::board: {
        const std::optional<QString> board = AgentsTable::boardName(section.id, boards);
        // A board that is not found goes on as nullopt rather than as an empty string, so
        // AgentPageHeader::back can tell the two apart and choose the wording itself.
        return AgentPageHeader::back(board ? std::optional(TextRules::decidingLine(*board)) : std::nullopt);
    }
    default:
        return AgentPageHeader::backToPage(section.title());
    }
}

QString placeHelp(const PlatformAgent &agent, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice, const QList<FolderGrant> &grants)
{
    // The location line goes in unchecked, while the two optional parts are tested for both
    // absence and emptiness before they join it.
    QStringList parts { PlatformLocation::line(agent, devices, thisDevice) };
    for (const std::optional<QString> &part :
        { PlatformLocation::folderLine(agent, devices, grants), PlatformAgentPlace::asleepNote(agent) }) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    // Drops an empty location line, which would otherwise leave the text starting with a stray " ·
    // ". QString() compares equal to an empty string, so both kinds go.
    parts.removeAll(QString());
    return parts.join(u" · "_s);
}

std::optional<PresyncToggle> presyncToggle(const PlatformAgent &agent,
    const std::optional<MoveCapability> &capability, const QList<PlatformDevice> &devices,
    const QList<PlatformDocument> &profiles, const QList<PlatformCredential> &credentials,
    const std::optional<QString> &thisDevice, const QDateTime &now)
{
    // The credentials are narrowed to the granted ones first, because presync judges the switch by
    // the list it is handed.
    const QList<PlatformCredential> granted = PlatformLocation::granted(agent, profiles, credentials);
    return PlatformLocation::presync(agent, capability, devices, thisDevice, granted, now);
}

std::optional<QString> copyReadyLine(const std::optional<PresyncToggle> &toggle)
{
    // A toggle without a state counts as no kept copy, even if it carries a share. With state "A"
    // and share "B" the line reads "A · B"; without the share it is just "A".
    if (!toggle || !toggle->state)
        return std::nullopt;
    if (toggle->share)
        return *toggle->state + u" · "_s + *toggle->share;
    return toggle->state;
}

Chip chip(const BoardCardState &card, bool restartUnderWay)
{
    // The restart wins over the card: whatever chip and word the card holds are ignored until the
    // flag drops.
    if (restartUnderWay)
        return { BoardCardChip::starting, AgentRestart::restarting.toString() };
    return { card.chip, card.word };
}

std::optional<QString> startTitle(const PlatformAgent &agent, bool starting)
{
    // Tested before `starting`, so an agent that cannot be started gets no title even while the
    // caller says a start runs.
    if (!agent.state.canStart())
        return std::nullopt;
    return starting ? u"Starting…"_s : agent.state.startWords();
}

bool showsModeSwitch(const std::optional<PlatformAgent> &agent, AgentPageTab tab)
{
    // The presence test must stay first, since the last operand dereferences the optional.
    return agent && tab == AgentPageTab::chat && !agent->state.isEnded();
}

QString modeTitle(AgentChatMode mode)
{
    return mode.title() + u": "_s + mode.help();
}

bool showsFullSize(AgentPageTab tab)
{
    return tab != AgentPageTab::chat;
}

QString fullSizeSymbol(bool panelFull)
{
    return panelFull ? u"arrow.down.right.and.arrow.up.left"_s : u"arrow.up.left.and.arrow.down.right"_s;
}

QString fullSizeHelp(bool panelFull)
{
    return panelFull ? u"Back beside the chat"_s : u"Full size"_s;
}

bool sharesConversation(const PlatformAgent &agent)
{
    return agent.runtimeType == u"codex";
}

ModeStep askTerminal(bool sharesConversation, const ConversationModel::Status &status)
{
    // Comes before the status is looked at, so a shared conversation never leads to the question,
    // even while the agent is working.
    if (sharesConversation)
        return ModeStep::showTerminal;
    const bool busy = std::holds_alternative<ConversationModel::Working>(status)
        || std::holds_alternative<ConversationModel::NeedsOK>(status);
    return busy ? ModeStep::ask : ModeStep::showTerminal;
}

ModeStep chooseMode(AgentChatMode wanted, AgentChatMode current, bool sharesConversation,
    const ConversationModel::Status &status, bool terminalSession)
{
    // Must come first: picking the mode already showing would otherwise ask about, or reclaim, a
    // conversation that needs no change.
    if (wanted == current)
        return ModeStep::nothing;
    if (wanted == AgentChatMode::terminal)
        return askTerminal(sharesConversation, status);
    const bool held = std::holds_alternative<ConversationModel::HeldByTerminal>(status);
    // Either sign is enough. A registered session leads to the reclaim even when the status does
    // not say the terminal holds the conversation, and the reverse holds too.
    return held || terminalSession ? ModeStep::reclaimThenChat : ModeStep::showChat;
}

std::optional<AgentPageTab> tabForKey(const QList<AgentPageTab> &tabs, int digit)
{
    // Keys count from 1 and the list from 0. With three tabs, digit 3 opens index 2, while 0 and 4
    // give none; an empty list refuses every digit.
    if (digit < 1 || digit > tabs.size())
        return std::nullopt;
    return tabs.at(digit - 1);
}

} // namespace quenby::AgentPageHeaderRules
