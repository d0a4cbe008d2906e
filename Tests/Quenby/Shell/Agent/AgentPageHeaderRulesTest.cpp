/*
 * Pins the header's wording and choices by calling its rule functions with small hand-built values
 * and comparing the text, flag or step that comes back. No window, model or shell is involved, and
 * the tests share nothing but constant ids and two builders, so they can run in any order. Where a
 * rule has several outcomes, a table holds one row per case and SCOPED_TRACE names the row that
 * failed. The expected strings are the exact text shown to people, so a change of wording has to
 * be made here as well.
 */
#include "Shell/Agent/AgentPageHeaderRules.h"

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Board/BoardsSupport.h"
#include "Board/PlatformBoard.h"
#include "Placement/PlatformAgentPlace.h"
#include "Platform/PlatformAgent.h"
#include "Shell/AppSection.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using namespace AgentPageHeaderRules;

// The place tests pass this id as the current computer. The other id is never put in a device
// list, so it stands for a computer that has gone.
const QString kRulesHere = u"dev-0000000000a1"_s;
const QString kRulesAway = u"dev-0000000000b2"_s;

// The defaults give an idle cloud agent, so a test names just the property it is about. The id is
// the same on every call, so a list of several agents needs the others' ids changed.
PlatformAgent rulesAgent(PlatformAgentState state = PlatformAgentState::idle,
    PlatformPlacement placement = PlatformPlacement::cloud(), QString runtime = u"claude-code"_s)
{
    PlatformAgent agent;
    agent.id = u"agt-00000000r001"_s;
    agent.name = u"scout"_s;
    agent.runtimeType = std::move(runtime);
    agent.state = state;
    agent.placement = std::move(placement);
    return agent;
}

PlatformDevice rulesComputer(const QString &id, const QString &name)
{
    PlatformDevice device;
    device.id = id;
    device.name = name;
    device.online = true;
    return device;
}

// The title comes from looking the section's id up in the agents or boards passed in. An id that
// isn't found still gives a usable title: brd-9 becomes "the board" and the missing agent becomes
// "Agent". The conflicts section carries an agent id too, yet its title names the page and not the
// agent.
TEST(AgentPageHeaderRulesTest, TheBackTitleNamesThePageBehind)
{
    PlatformAgent other = rulesAgent();
    other.id = u"agt-00000000r002"_s;
    other.name = u"builder"_s;
    const BoardsSupport boards = BoardsSupport::present({ PlatformBoard(u"brd-1"_s, u"Launch"_s) });
    const struct
    {
        const char *name;
        AppSection section;
        QString title;
    } cases[] = {
        { "the Agents page", AppSection::of(AppSection::Page::platformAgents), u"Back to Agents"_s },
        { "a board", AppSection::boardOf(u"brd-1"_s), u"Back to Launch"_s },
        { "a board not found", AppSection::boardOf(u"brd-9"_s), u"Back to the board"_s },
        { "another agent", AppSection::agent(other.id), u"Back to builder"_s },
        { "an agent no longer listed", AppSection::agent(u"agt-00000000r404"_s), u"Back to Agent"_s },
        { "needs you", AppSection::of(AppSection::Page::needsYou), u"Back to Needs you"_s },
        { "conflicts", AppSection::mergeOf(other.id, u"mrg-1"_s), u"Back to Resolve conflicts"_s },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The agent looked for is second in the list, so taking the first one would give "Back to
        // scout" and fail.
        EXPECT_EQ(backName(row.section, { rulesAgent(), other }, boards), row.title);
    }
}

// A local placement is named from the device list first. If its id is missing there, an id equal
// to the current computer's still gives "This Computer", and any other id is reported as no longer
// connected. The placements here have no folder, so the help ends with the kept-copy wording.
TEST(AgentPageHeaderRulesTest, ThePlaceHelpSaysWhereTheAgentAndItsFilesAre)
{
    const QList<PlatformDevice> listed { rulesComputer(kRulesHere, u"Desk"_s) };
    const struct
    {
        const char *name;
        PlatformAgent agent;
        QList<PlatformDevice> devices;
        QString help;
    } cases[] = {
        { "in the cloud", rulesAgent(), listed, u"Cloud"_s },
        { "on this computer, listed", rulesAgent(PlatformAgentState::idle, PlatformPlacement::local(kRulesHere)), listed,
            u"Local — Desk · in a copy Larkwell keeps"_s },
        { "on this computer, not listed", rulesAgent(PlatformAgentState::idle, PlatformPlacement::local(kRulesHere)),
            {}, u"Local — This Computer · in a copy Larkwell keeps"_s },
        { "on a computer no longer listed",
            rulesAgent(PlatformAgentState::idle, PlatformPlacement::local(kRulesAway)), listed,
            u"Local — a computer no longer connected · in a copy Larkwell keeps"_s },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(placeHelp(row.agent, row.devices, kRulesHere, {}), row.help);
    }
}

// The folder reference holds just an id, and the path in the help comes from the grant with that
// id. The grant's own name, "site", does not appear by itself.
TEST(AgentPageHeaderRulesTest, AnAsleepAgentInAFolderAddsWhatARestartCosts)
{
    FolderGrant grant;
    grant.id = u"fld-00000000f001"_s;
    grant.name = u"site"_s;
    grant.path = u"/srv/site"_s;
    const PlatformAgent asleep = rulesAgent(PlatformAgentState::suspended,
        PlatformPlacement::local(kRulesHere, PlatformPlacement::FolderRef { grant.id, false }));
    // The note is taken from the function that words it, so this test checks that it is appended
    // last and leaves its wording free to change. The assertion must come first because the note
    // is dereferenced below.
    const std::optional<QString> note = PlatformAgentPlace::asleepNote(asleep);
    ASSERT_TRUE(note);
    const QString help = placeHelp(asleep, { rulesComputer(kRulesHere, u"Desk"_s) }, kRulesHere, { grant });
    EXPECT_EQ(help, u"Local — Desk · in /srv/site · "_s + *note);
}

// No toggle at all and a toggle that is off both give no line, even when the off toggle carries a
// reason it is disabled. Once on, the state stands alone until there is a share, which is then
// joined to it with a dot.
TEST(AgentPageHeaderRulesTest, TheCopyReadyLineShowsOnlyWhileACopyIsKept)
{
    PresyncToggle off { u"Keep a cloud copy ready"_s, u"help"_s, false, kRulesHere, std::nullopt, std::nullopt,
        u"device_not_ready"_s };
    EXPECT_EQ(copyReadyLine(std::nullopt), std::nullopt);
    EXPECT_EQ(copyReadyLine(off), std::nullopt);

    // Copied from the off toggle, so the kept-copy fields start out equal and just the ones set
    // below explain the new result.
    PresyncToggle on = off;
    on.isOn = true;
    on.disabledBy.reset();
    on.state = u"Preparing the copy…"_s;
    EXPECT_EQ(copyReadyLine(on), u"Preparing the copy…"_s);
    on.share = u"Used less than 1% of this month's cloud credits"_s;
    EXPECT_EQ(copyReadyLine(on), u"Preparing the copy… · Used less than 1% of this month's cloud credits"_s);
}

// The same card is used for both calls, so the flag alone turns "Working" into "Restarting…". It
// replaces the chip's kind as well as its word.
TEST(AgentPageHeaderRulesTest, ARestartUnderWayOverridesTheCardsChip)
{
    BoardCardState card;
    card.chip = BoardCardChip::running;
    card.word = u"Working"_s;
    EXPECT_EQ(chip(card, false), (Chip { BoardCardChip::running, u"Working"_s }));
    EXPECT_EQ(chip(card, true), (Chip { BoardCardChip::starting, u"Restarting…"_s }));
}

// A start under way outranks the state: an archived agent reads "Restore" at rest but "Starting…"
// once starting. Running and terminated agents get nullopt, meaning no button, rather than an
// empty title.
TEST(AgentPageHeaderRulesTest, TheStartButtonRestoresStartsOrIsAbsent)
{
    const struct
    {
        PlatformAgentState state;
        bool starting;
        std::optional<QString> title;
    } cases[] = {
        { PlatformAgentState::archived, false, u"Restore"_s },
        { PlatformAgentState::failed, false, u"Start"_s },
        { PlatformAgentState::created, false, u"Start"_s },
        { PlatformAgentState::archived, true, u"Starting…"_s },
        { PlatformAgentState::running, false, std::nullopt },
        { PlatformAgentState::terminated, false, std::nullopt },
    };
    for (const auto &row : cases) {
        // The agent is built here just to get the state's raw text for the failure message, as the
        // rows have no name of their own.
        SCOPED_TRACE(rulesAgent(row.state).state.raw().toStdString());
        EXPECT_EQ(startTitle(rulesAgent(row.state), row.starting), row.title);
    }
}

// The first call meets every condition, and each of the next three breaks a single one: the tab,
// the state, or being listed.
TEST(AgentPageHeaderRulesTest, TheModeSwitchShowsOnlyOnTheChatOfALiveListedAgent)
{
    EXPECT_TRUE(showsModeSwitch(rulesAgent(), AgentPageTab::chat));
    EXPECT_FALSE(showsModeSwitch(rulesAgent(), AgentPageTab::shell));
    EXPECT_FALSE(showsModeSwitch(rulesAgent(PlatformAgentState::terminated), AgentPageTab::chat));
    EXPECT_FALSE(showsModeSwitch(std::nullopt, AgentPageTab::chat));
    EXPECT_EQ(modeTitle(AgentChatMode::terminal), u"Terminal: The same conversation in the agent’s own terminal app"_s);
    EXPECT_EQ(modeTitle(AgentChatMode::chat), u"Chat: The conversation as chat"_s);
}

// The argument is whether the panel is full now, while the help and symbol describe what pressing
// the button will do. So true gives the way back.
TEST(AgentPageHeaderRulesTest, TheFullSizeButtonFlipsItsSymbolAndHelp)
{
    EXPECT_FALSE(showsFullSize(AgentPageTab::chat));
    EXPECT_TRUE(showsFullSize(AgentPageTab::shell));
    EXPECT_EQ(fullSizeHelp(false), u"Full size"_s);
    EXPECT_EQ(fullSizeHelp(true), u"Back beside the chat"_s);
    EXPECT_EQ(fullSizeSymbol(false), u"arrow.up.left.and.arrow.down.right"_s);
    EXPECT_EQ(fullSizeSymbol(true), u"arrow.down.right.and.arrow.up.left"_s);
}

// Asking for the mode already showing does nothing, even with work under way and a session
// registered. Going to the terminal asks first if the agent is working or waiting for an OK,
// unless the two modes share the conversation. Going back to chat reclaims the conversation if the
// terminal holds it or a session is registered; either one is enough.
TEST(AgentPageHeaderRulesTest, PickingAModeAsksSwitchesOrReclaimsTheConversation)
{
    using Status = ConversationModel::Status;
    const Status working = ConversationModel::Working {};
    const Status asking = ConversationModel::NeedsOK {};
    const Status idle = ConversationModel::Idle {};
    const Status offline = ConversationModel::Offline {};
    const Status held = ConversationModel::HeldByTerminal {};
    const struct
    {
        const char *name;
        AgentChatMode wanted;
        AgentChatMode current;
        bool shares;
        Status status;
        bool session;
        ModeStep step;
    } cases[] = {
        { "the mode showing", AgentChatMode::chat, AgentChatMode::chat, false, working, true, ModeStep::nothing },
        { "terminal while working", AgentChatMode::terminal, AgentChatMode::chat, false, working, false, ModeStep::ask },
        { "terminal while asking", AgentChatMode::terminal, AgentChatMode::chat, false, asking, false, ModeStep::ask },
        { "terminal while idle", AgentChatMode::terminal, AgentChatMode::chat, false, idle, false,
            ModeStep::showTerminal },
        { "terminal while offline", AgentChatMode::terminal, AgentChatMode::chat, false, offline, false,
            ModeStep::showTerminal },
        { "terminal while held", AgentChatMode::terminal, AgentChatMode::chat, false, held, false,
            ModeStep::showTerminal },
        { "codex while working", AgentChatMode::terminal, AgentChatMode::chat, true, working, false,
            ModeStep::showTerminal },
        { "chat while the terminal holds it", AgentChatMode::chat, AgentChatMode::terminal, false, held, false,
            ModeStep::reclaimThenChat },
        { "chat with a session registered", AgentChatMode::chat, AgentChatMode::terminal, false, idle, true,
            ModeStep::reclaimThenChat },
        { "chat with neither", AgentChatMode::chat, AgentChatMode::terminal, false, idle, false, ModeStep::showChat },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(chooseMode(row.wanted, row.current, row.shares, row.status, row.session), row.step);
    }
    // This decides the "shares" column above: codex shares the conversation between the modes, and
    // the default claude-code runtime does not.
    EXPECT_TRUE(sharesConversation(rulesAgent(PlatformAgentState::running, PlatformPlacement::cloud(), u"codex"_s)));
    EXPECT_FALSE(sharesConversation(rulesAgent()));
}

// Keys count from 1 over the tabs that are visible, not over a fixed set. Key 4 therefore finds
// nothing among three tabs but finds files once that tab is there, and 0 is out of range rather
// than the first tab.
TEST(AgentPageHeaderRulesTest, TheTabKeysCountTheVisibleTabs)
{
    const QList<AgentPageTab> noFiles { AgentPageTab::chat, AgentPageTab::shell, AgentPageTab::web };
    EXPECT_EQ(tabForKey(noFiles, 1), AgentPageTab(AgentPageTab::chat));
    EXPECT_EQ(tabForKey(noFiles, 3), AgentPageTab(AgentPageTab::web));
    EXPECT_EQ(tabForKey(noFiles, 4), std::nullopt);
    EXPECT_EQ(tabForKey(noFiles, 0), std::nullopt);
    EXPECT_EQ(tabForKey({ AgentPageTab::chat, AgentPageTab::shell, AgentPageTab::web, AgentPageTab::files }, 4),
        AgentPageTab(AgentPageTab::files));
}

} // namespace
} // namespace quenby::test
