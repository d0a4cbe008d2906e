/*
 * Pins the menu of an agent's card on a board: which items appear for which state, what they are
 * called and what they carry. items() turns the agent, move options, boards, a files flag, devices
 * and a current time into an ordered list, and the tests compare titles in sequence, so a
 * reordered menu fails. Checks that index into the list depend on which items the arguments switch
 * on.
 */
#include "Board/BoardCardMenu.h"

#include "Agentd/PlatformDevice.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using Item = BoardCardMenu::Item;

// Passed in as the current time, so an age such as exactly 30 days does not depend on the clock.
const QDateTime menuNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
// Absent from menuDevices(), so "this computer" can come only from comparing ids.
const QString menuThisID = u"dev-cccccccccccc"_s;

QList<PlatformDevice> menuDevices()
{
    return { PlatformDevice { .id = u"dev-aaaaaaaaaaaa"_s, .name = u"Studio"_s, .online = true } };
}

PlatformAgent menuAgent(PlatformAgentState state, std::optional<QDateTime> updatedAt = {})
{
    return PlatformAgent { .id = u"agt-000000000001"_s, .name = u"Scout"_s, .state = state, .updatedAt = updatedAt };
}

QStringList menuTitles(const QList<Item> &items)
{
    QStringList titles;
    for (const Item &item : items)
        titles.append(item.title());
    return titles;
}

} // namespace

TEST(BoardCardMenuTest, ItemsByAgentStateFilesAndBoards)
{
    const QList<PlatformBoard> onlyThis { { u"brd-1"_s, u"Launch"_s } };
    // The menu is opened on brd-1, which sits in the middle: leaving it out must still keep brd-2
    // before brd-3.
    const QList<PlatformBoard> three { { u"brd-2"_s, u"Plans"_s }, { u"brd-1"_s, u"Launch"_s }, { u"brd-3"_s, u"Ops"_s } };
    const QList<MoveOption> moves { { PlatformPlacement::cloud(), u"Cloud"_s, std::nullopt },
                                    { PlatformPlacement::local(u"dev-aaaaaaaaaaaa"_s), u"Studio"_s, u"device_offline"_s } };
    struct Case
    {
        const char *name;
        PlatformAgent agent;
        bool files;
        QList<PlatformBoard> boards;
        QStringList titles;
    };
    // The limit for an ended agent is 30 days, 2,592,000 seconds, and reaching it is enough: at
    // exactly 30 days only Remove from board is left, while at 29 days, or with no update time,
    // Start and Delete… remain. The files flag adds two items to an ended agent but one to a live
    // one. A state the client does not know gets no terminal, preview, moves or End…, although
    // moves were passed.
    const std::vector<Case> cases {
        { "ended 31 days ago", menuAgent(PlatformAgentState::terminated, menuNow.addDays(-31)), true, three,
          { u"Remove from board"_s } },
        { "ended exactly 30 days ago", menuAgent(PlatformAgentState::terminated, menuNow.addSecs(-2'592'000)), true, three,
          { u"Remove from board"_s } },
        { "ended 29 days ago with files", menuAgent(PlatformAgentState::terminated, menuNow.addDays(-29)), true, three,
          { u"Start"_s, u"Browse files"_s, u"Download .zip"_s, u"Remove from board"_s, u"Delete…"_s } },
        { "ended 29 days ago without files", menuAgent(PlatformAgentState::terminated, menuNow.addDays(-29)), false, three,
          { u"Start"_s, u"Remove from board"_s, u"Delete…"_s } },
        { "ended without update time", menuAgent(PlatformAgentState::terminated), false, onlyThis,
          { u"Start"_s, u"Remove from board"_s, u"Delete…"_s } },
        { "running on its only board", menuAgent(PlatformAgentState::running), true, onlyThis,
          { u"Open"_s, u"Files"_s, u"Settings…"_s, u"Terminal"_s, u"Web preview"_s, u"Move to cloud"_s, u"Move to Studio"_s,
            u"Remove from board"_s, u"End…"_s } },
        { "idle with other boards, no files", menuAgent(PlatformAgentState::idle), false, three,
          { u"Open"_s, u"Settings…"_s, u"Terminal"_s, u"Web preview"_s, u"Move to cloud"_s, u"Move to Studio"_s,
            u"Move to another board"_s, u"Remove from board"_s, u"End…"_s } },
        { "unknown state", menuAgent(PlatformAgentState::fromRaw(u"frozen"_s)), true, three,
          { u"Open"_s, u"Files"_s, u"Settings…"_s, u"Move to another board"_s, u"Remove from board"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Item> items =
            BoardCardMenu::items(c.agent, moves, c.boards, u"brd-1"_s, c.files, menuThisID, menuDevices(), menuNow);
        EXPECT_EQ(menuTitles(items), c.titles);
    }

    // The board item carries the other boards in their order; a move keeps why it is disabled.
    const QList<Item> items =
        BoardCardMenu::items(menuAgent(PlatformAgentState::running), moves, three, u"brd-1"_s, false, menuThisID, menuDevices(), menuNow);
    const auto boardItem = std::find_if(items.begin(), items.end(), [](const Item &i) { return i.value == Item::moveToBoard; });
    // Has to be fatal: a plain EXPECT would go on and dereference the end iterator.
    ASSERT_NE(boardItem, items.end());
    EXPECT_EQ(boardItem->boards, (QList<PlatformBoard> { three[0], three[2] }));
    // Without files, Open, Settings…, Terminal, Web preview and Move to cloud take 0 to 4, so
    // Studio is at 5. Its title was rewritten from Studio to Move to Studio, and the reason
    // device_offline was kept.
    EXPECT_EQ(items[5], (Item { .value = Item::move,
                                .option = MoveOption { PlatformPlacement::local(u"dev-aaaaaaaaaaaa"_s), u"Move to Studio"_s,
                                                       u"device_offline"_s } }));
}

TEST(BoardCardMenuTest, MoveTitlesByDestination)
{
    const PlatformPlacement::FolderRef folder { u"fld-000000000001"_s, false };
    struct Case
    {
        PlatformPlacement to;
        QString optionTitle;
        QString itemTitle;
        QString placementTitle;
    };
    // Item titles are made from the placement, which is why "?", "S" and "E" do not show up. The
    // folder row is the exception: the item keeps the option's title, since title() for the same
    // placement names only the computer. A device id that is neither listed nor this computer gets
    // the general wording.
    const std::vector<Case> cases {
        { PlatformPlacement::cloud(), u"Cloud"_s, u"Move to cloud"_s, u"Move to cloud"_s },
        { PlatformPlacement::unknown(u"mars"_s), u"?"_s, u"Move to mars"_s, u"Move to mars"_s },
        { PlatformPlacement::local(menuThisID), u"Here"_s, u"Move to this computer"_s, u"Move to this computer"_s },
        { PlatformPlacement::local(menuThisID, folder), u"Move to Projects"_s, u"Move to Projects"_s, u"Move to this computer"_s },
        { PlatformPlacement::local(u"dev-aaaaaaaaaaaa"_s), u"S"_s, u"Move to Studio"_s, u"Move to Studio"_s },
        { PlatformPlacement::local(u"dev-eeeeeeeeeeee"_s), u"E"_s, u"Move to another computer"_s, u"Move to another computer"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.itemTitle.toStdString());
        const QList<Item> items = BoardCardMenu::items(menuAgent(PlatformAgentState::running), { { c.to, c.optionTitle, std::nullopt } },
                                                       {}, u"brd-1"_s, false, menuThisID, menuDevices(), menuNow);
        // Four fixed items, the single move at index 4, then Remove from board and End… make 7, as
        // neither files nor other boards are given. The assert also guards the indexing below.
        ASSERT_EQ(items.size(), 7);
        EXPECT_EQ(items[4].value, Item::move);
        EXPECT_EQ(items[4].title(), c.itemTitle);
        EXPECT_EQ(BoardCardMenu::title(c.to, menuThisID, menuDevices()), c.placementTitle);
    }
}

TEST(BoardCardMenuTest, OnlyEndAndDeleteAreDangerousAndOnlyOpenAndFilesHaveShortcuts)
{
    struct Case
    {
        Item::Case value;
        QString title;
        std::optional<QString> shortcut;
        bool danger;
    };
    // These items have titles of their own; move takes its title from its option and is checked
    // after the loop. takeOff and removeFromBoard share a title, so a title does not identify an
    // item.
    const std::vector<Case> cases {
        { Item::moveToBoard, u"Move to another board"_s, {}, false },
        { Item::open, u"Open"_s, u"Return"_s, false },
        { Item::files, u"Files"_s, u"Ctrl+Shift+F"_s, false },
        { Item::settings, u"Settings…"_s, {}, false },
        { Item::terminal, u"Terminal"_s, {}, false },
        { Item::web, u"Web preview"_s, {}, false },
        { Item::takeOff, u"Remove from board"_s, {}, false },
        { Item::end, u"End…"_s, {}, true },
        { Item::startEnded, u"Start"_s, {}, false },
        { Item::browseFiles, u"Browse files"_s, {}, false },
        { Item::download, u"Download .zip"_s, {}, false },
        { Item::removeFromBoard, u"Remove from board"_s, {}, false },
        { Item::remove, u"Delete…"_s, {}, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const Item item { .value = c.value };
        EXPECT_EQ(item.title(), c.title);
        EXPECT_EQ(item.shortcut(), c.shortcut);
        EXPECT_EQ(item.danger(), c.danger);
    }
    const Item move { .value = Item::move, .option = MoveOption { PlatformPlacement::cloud(), u"Move to cloud"_s, std::nullopt } };
    EXPECT_EQ(move.title(), u"Move to cloud"_s);
    EXPECT_FALSE(move.shortcut());
    EXPECT_FALSE(move.danger());
}

} // namespace quenby
