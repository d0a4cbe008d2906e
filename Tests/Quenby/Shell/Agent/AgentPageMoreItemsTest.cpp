/*
 * Checks the header's More menu by filling one Inputs value, passing it to
 * AgentPageMoreItems::of() and reading the list of items that comes back. moreInputs() gives a
 * plain starting point, and each test adds just the facts that should make an item appear, vanish
 * or be disabled. moreTitles() turns a list into strings so that order and dividers can be
 * compared at once. Submenus are items holding their own list, so their rows are checked by a
 * second look at that list.
 */
#include "Shell/Agent/AgentPageMoreItems.h"

#include "Cloud/CloudWords.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Item = AgentPageMoreItem;

const QString kMoreDevice = u"dev-0000000000m1"_s;

// The agent has no board, no unresolved merge and no placement set, so items that depend on those
// stay away until a test sets them.
PlatformAgent moreAgent(PlatformAgentState state = PlatformAgentState::idle)
{
    PlatformAgent agent;
    agent.id = u"agt-00000000m001"_s;
    agent.name = u"scout"_s;
    agent.state = state;
    return agent;
}

// There are no moves, copy switch or parent here, so the Move submenu and the merge item are
// absent by default. The shell flag and two boards are set, which is enough for the board submenu.
AgentPageMoreItems::Inputs moreInputs(PlatformAgentState state = PlatformAgentState::idle)
{
    AgentPageMoreItems::Inputs in;
    in.agent = moreAgent(state);
    in.hasShell = true;
    in.boards = { PlatformBoard(u"brd-1"_s, u"Launch"_s), PlatformBoard(u"brd-2"_s, u"Upkeep"_s) };
    return in;
}

// Dividers become a dash so that their position is compared too. Submenus give just their own
// title; their rows need a separate call on the submenu's list.
QStringList moreTitles(const QList<Item> &items)
{
    QStringList titles;
    for (const Item &item : items)
        titles.append(item.kind == Item::Kind::divider ? u"—"_s : item.title);
    return titles;
}

// Looks at the top level alone and returns null if no title matches, so a caller that dereferences
// the result must know the item is there. The pointer refers into the list passed in and is good
// only while that list lives unchanged.
const Item *moreFind(const QList<Item> &items, const QString &title)
{
    for (const Item &item : items) {
        if (item.title == title)
            return &item;
    }
    return nullptr;
}

// Every fact that adds an item is supplied, so this is where the full order is fixed. The board
// brings both "Move to another board" and "Show on board", the parent brings the merge item, and
// the unresolved merge brings "Resolve conflicts…".
TEST(AgentPageMoreItemsTest, ALiveAgentHasTheItemsInOrder)
{
    AgentPageMoreItems::Inputs in = moreInputs(PlatformAgentState::running);
    in.agent.board = u"brd-1"_s;
    in.agent.unresolvedMerge = u"mrg-1"_s;
    PlatformAgent parent = moreAgent();
    parent.name = u"origin"_s;
    in.parent = parent;
    in.moves = { MoveOption { PlatformPlacement::local(kMoreDevice), u"Move to Desk…"_s, std::nullopt } };

    const QList<Item> items = AgentPageMoreItems::of(in);

    EXPECT_EQ(moreTitles(items),
        (QStringList { u"Move"_s, u"Move to another board"_s, u"Settings…"_s, u"Restart"_s, u"Fork…"_s,
            u"Merge into origin…"_s, u"Resolve conflicts…"_s, u"Show on board"_s, u"—"_s, u"End…"_s }));
    // End is the one item after the divider, and it must be marked destructive as well as placed
    // last.
    EXPECT_EQ(items.back().destructive, true);
    EXPECT_EQ(items.back().does, Item::Does::end);
    EXPECT_EQ(moreFind(items, u"Restart"_s)->glyph, KitGlyph::reload);
    EXPECT_EQ(moreFind(items, u"Merge into origin…"_s)->does, Item::Does::merge);
}

// Moves, a copy switch and a parent are all supplied, and being terminated still outweighs them.
// With a board the menu holds "Show on board" alone, with no divider and no End.
TEST(AgentPageMoreItemsTest, AnEndedAgentHasAtMostShowOnBoard)
{
    AgentPageMoreItems::Inputs in = moreInputs(PlatformAgentState::terminated);
    in.moves = { MoveOption { PlatformPlacement::cloud(), u"Move to Cloud"_s, std::nullopt } };
    in.presync = PresyncToggle { u"Keep a cloud copy ready"_s, {}, false, {}, {}, {}, {} };
    in.parent = moreAgent();
    EXPECT_TRUE(AgentPageMoreItems::of(in).isEmpty());

    in.agent.board = u"brd-2"_s;
    EXPECT_EQ(moreTitles(AgentPageMoreItems::of(in)), QStringList { u"Show on board"_s });
}

// The agent's current board is left out of the rows. If that leaves nothing to offer, as with a
// single board, the whole submenu goes rather than staying empty, and it also goes when there is
// no shell.
TEST(AgentPageMoreItemsTest, TheBoardSubmenuOffersTheOtherBoards)
{
    const struct
    {
        const char *name;
        std::optional<QString> board;
        QList<PlatformBoard> boards;
        bool hasShell;
        std::optional<QString> title;
        QStringList rows;
    } cases[] = {
        { "no board", std::nullopt, moreInputs().boards, true, u"Add to a board"_s, { u"Launch"_s, u"Upkeep"_s } },
        { "one of two", u"brd-1"_s, moreInputs().boards, true, u"Move to another board"_s, { u"Upkeep"_s } },
        { "the only board", u"brd-1"_s, { PlatformBoard(u"brd-1"_s, u"Launch"_s) }, true, std::nullopt, {} },
        { "no shell", std::nullopt, moreInputs().boards, false, std::nullopt, {} },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        AgentPageMoreItems::Inputs in = moreInputs();
        in.agent.board = row.board;
        in.boards = row.boards;
        in.hasShell = row.hasShell;
        const QList<Item> items = AgentPageMoreItems::of(in);
        const Item *sub = nullptr;
        for (const Item &item : items) {
            // Found by kind and glyph, because the title is one of the things being checked.
            if (item.kind == Item::Kind::submenu && item.glyph == KitGlyph::board)
                sub = &item;
        }
        // Stops the test when the submenu's presence is not as expected, so the dereferences below
        // are reached only with both a submenu and a title.
        ASSERT_EQ(sub != nullptr, row.title.has_value());
        if (!sub)
            continue;
        EXPECT_EQ(sub->title, *row.title);
        EXPECT_EQ(moreTitles(sub->items), row.rows);
        EXPECT_EQ(sub->items.first().does, Item::Does::board);
        // Checks the id that the row carries, not just its title: an agent on brd-1 is offered
        // brd-2 first, and an agent with no board is offered brd-1 first.
        EXPECT_EQ(sub->items.first().board, row.board ? u"brd-2"_s : u"brd-1"_s);
    }
}

// A refusal is added to the title after a dash. A code that CloudWords has a sentence for is
// replaced by that sentence, while one it doesn't know is shown as it stands. Either way the item
// stays in the menu, disabled.
TEST(AgentPageMoreItemsTest, RefusedItemsCarryASentenceNeverTheBareCodeAndCannotBeChosen)
{
    const QString known = u"move_destination_offline"_s;
    // The expected title below dereferences this sentence, so the code must be one that has its
    // own wording.
    ASSERT_TRUE(CloudWords::ownSentence(known));
    AgentPageMoreItems::Inputs in = moreInputs();
    in.moves = {
        MoveOption { PlatformPlacement::cloud(), u"Move to Cloud"_s, std::nullopt },
        MoveOption { PlatformPlacement::local(kMoreDevice), u"Move to Desk…"_s, known },
        MoveOption { PlatformPlacement::local(u"dev-0000000000m2"_s), u"Move to Attic…"_s, u"no_such_code_here"_s },
    };
    in.presync = PresyncToggle { u"Keep a cloud copy ready"_s, {}, false, kMoreDevice, {}, {}, u"no_such_code_here"_s };

    const QList<Item> items = AgentPageMoreItems::of(in);
    ASSERT_EQ(items.first().title, u"Move"_s);
    // A reference into items, so the list has to stay alive for the checks below. The divider
    // takes index 3, which puts the copy switch at 4.
    const QList<Item> &rows = items.first().items;
    EXPECT_EQ(moreTitles(rows),
        (QStringList { u"Move to Cloud"_s, u"Move to Desk… — "_s + *CloudWords::ownSentence(known),
            u"Move to Attic… — no_such_code_here"_s, u"—"_s, u"Keep a cloud copy ready — no_such_code_here"_s }));
    EXPECT_TRUE(rows.at(0).enabled);
    EXPECT_EQ(rows.at(0).glyph, KitGlyph::cloud);
    EXPECT_EQ(rows.at(0).to, PlatformPlacement::cloud());
    EXPECT_FALSE(rows.at(1).enabled);
    EXPECT_EQ(rows.at(1).glyph, KitGlyph::mac);
    EXPECT_FALSE(rows.at(2).enabled);
    EXPECT_EQ(rows.at(4).kind, Item::Kind::toggle);
    EXPECT_FALSE(rows.at(4).enabled);
}

// With no destinations the submenu holds the switch by itself, and its size of 1 shows that no
// divider is added above it. The last check takes the switch away too, and then Move is no longer
// the first item.
TEST(AgentPageMoreItemsTest, ACopyReadySwitchAloneStillMakesTheMoveSubmenu)
{
    AgentPageMoreItems::Inputs in = moreInputs();
    in.presync = PresyncToggle { u"Keep a cloud copy ready"_s, {}, true, kMoreDevice, u"Ready"_s, {}, {} };
    const QList<Item> items = AgentPageMoreItems::of(in);
    ASSERT_EQ(items.first().title, u"Move"_s);
    ASSERT_EQ(items.first().items.size(), 1);
    const Item &toggle = items.first().items.first();
    EXPECT_EQ(toggle.kind, Item::Kind::toggle);
    EXPECT_TRUE(toggle.checked);
    EXPECT_TRUE(toggle.enabled);
    EXPECT_EQ(toggle.glyph, KitGlyph::download);
    EXPECT_EQ(toggle.does, Item::Does::presync);

    EXPECT_NE(moreTitles(AgentPageMoreItems::of(moreInputs())).first(), u"Move"_s);
}

// An idle agent can restart, and one already restarting keeps the item, retitled and disabled.
// When its computer isn't answering, the item is disabled and a text row gives the reason. Created
// and archived agents get no restart item at all.
TEST(AgentPageMoreItemsTest, TheRestartItemFollowsItsStateAndTheComputer)
{
    PlatformDevice away;
    away.id = kMoreDevice;
    away.name = u"Desk"_s;
    away.online = false;
    const QString reason = u"Desk isn’t answering. Restart when it’s back."_s;
    const struct
    {
        const char *name;
        PlatformAgentState state;
        bool onAwayComputer;
        bool underWay;
        QStringList rows;
        bool enabled;
    } cases[] = {
        { "idle", PlatformAgentState::idle, false, false, { u"Restart"_s }, true },
        { "under way", PlatformAgentState::running, false, true, { u"Restarting…"_s }, false },
        { "computer not answering", PlatformAgentState::idle, true, false, { u"Restart"_s, reason }, false },
        { "created", PlatformAgentState::created, false, false, {}, false },
        { "archived", PlatformAgentState::archived, false, false, {}, false },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        AgentPageMoreItems::Inputs in = moreInputs(row.state);
        if (row.onAwayComputer)
            in.agent.placement = PlatformPlacement::local(kMoreDevice);
        // The offline computer is listed in every case, so it is the agent's placement, not the
        // mere presence of an offline device, that disables the item.
        in.devices = { away };
        in.restartUnderWay = row.underWay;
        // Collects the restart item and any text row in menu order, so an unexpected text row
        // fails the comparison too. With no restart item, enabled keeps its false, which is what
        // those rows expect.
        QStringList rows;
        bool enabled = false;
        for (const Item &item : AgentPageMoreItems::of(in)) {
            if (item.does == Item::Does::restart) {
                rows.append(item.title);
                enabled = item.enabled;
            }
            if (item.kind == Item::Kind::text) {
                rows.append(item.title);
                EXPECT_FALSE(item.enabled);
            }
        }
        EXPECT_EQ(rows, row.rows);
        EXPECT_EQ(enabled, row.enabled);
    }
}

TEST(AgentPageMoreItemsTest, TheMergeItemNeedsALiveParent)
{
    AgentPageMoreItems::Inputs in = moreInputs();
    PlatformAgent parent = moreAgent(PlatformAgentState::terminated);
    parent.name = u"origin"_s;
    in.parent = parent;
    EXPECT_FALSE(moreTitles(AgentPageMoreItems::of(in)).contains(u"Merge into origin…"_s));
    // Inputs holds its own copy of the parent, so the state is changed there and not on the local
    // variable. Nothing else differs between the two checks, so the parent's state alone brings
    // the item back.
    in.parent->state = PlatformAgentState::idle;
    EXPECT_TRUE(moreTitles(AgentPageMoreItems::of(in)).contains(u"Merge into origin…"_s));
}

} // namespace
} // namespace quenby::test
