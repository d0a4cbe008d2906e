#include "Shell/Board/AgentCardMenu.h"

#include "Board/PlatformBoard.h"
#include "Cloud/CloudWords.h"
#include "Placement/MoveOption.h"
#include "Shell/Kit/RowMenuItems.h"
#include "Shell/Kit/RowMenuStyle.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Item = BoardCardMenu::Item;

Item acmItem(Item::Case value)
{
    Item item;
    item.value = value;
    return item;
}

Item acmMove(PlatformPlacement to, QString title, std::optional<QString> disabledBy = std::nullopt)
{
    Item item = acmItem(Item::move);
    item.option = MoveOption { std::move(to), std::move(title), std::move(disabledBy) };
    return item;
}

// One line per menu item, as a person reads the menu: "---" for a separator, a "[off]" mark
// for an item that cannot be chosen, "(bad)" for one drawn in the bad colour, and "> " for
// the items of a submenu.
QStringList acmLines(const QMenu &menu, const QString &indent = QString())
{
    QStringList lines;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            lines.append(indent + u"---"_s);
            continue;
        }
        QString line = indent + action->text();
        if (!action->isEnabled())
            line += u" [off]"_s;
        if (RowMenuItems::destructive(*action))
            line += u" (bad)"_s;
        lines.append(line);
        if (action->menu())
            lines += acmLines(*action->menu(), indent + u"> "_s);
    }
    return lines;
}

} // namespace

TEST(AgentCardMenuTest, EntriesShowInOrderWithSeparatorsDangerAndDisabledMoves)
{
    Item boards = acmItem(Item::moveToBoard);
    boards.boards = { PlatformBoard(u"brd-000000000002"_s, u"Research & Ops"_s), PlatformBoard(u"brd-000000000003"_s, u"Launch"_s) };
    const QString refusal = u"device_offline"_s;
    const QString why = CloudWords::ownSentence(refusal).value_or(refusal);
    const struct
    {
        const char *name;
        QList<Item> items;
        QStringList lines;
    } cases[] = {
        { "empty", {}, {} },
        { "a live agent",
            { acmItem(Item::open), acmItem(Item::files), acmItem(Item::settings), acmItem(Item::terminal),
                acmItem(Item::web), acmMove(PlatformPlacement::cloud(), u"Move to the cloud"_s),
                acmMove(PlatformPlacement::cloud(), u"Move to M2 Max"_s, refusal), boards, acmItem(Item::takeOff),
                acmItem(Item::end) },
            { u"Open"_s, u"Files"_s, u"Settings…"_s, u"Terminal"_s, u"Web preview"_s, u"Move to the cloud"_s,
                u"Move to M2 Max — "_s + why + u" [off]"_s, u"Move to another board"_s, u"> Research && Ops"_s,
                u"> Launch"_s, u"Remove from board"_s, u"---"_s, u"End… (bad)"_s } },
        { "an ended agent with files",
            { acmItem(Item::startEnded), acmItem(Item::browseFiles), acmItem(Item::download),
                acmItem(Item::removeFromBoard), acmItem(Item::remove) },
            { u"Start"_s, u"Browse files"_s, u"Download .zip"_s, u"---"_s, u"Remove from board"_s, u"Delete… (bad)"_s } },
        { "an ended agent kept long", { acmItem(Item::removeFromBoard) }, { u"Remove from board"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMenu> menu(AgentCardMenu::menu(c.items, {}, nullptr));
        EXPECT_EQ(acmLines(*menu), c.lines);
        EXPECT_NE(qobject_cast<RowMenuStyle *>(menu->style()), nullptr) << "drawn with the row menu's style";
    }
    // An unknown refusal reads as its code.
    EXPECT_EQ(AgentCardMenu::text(acmMove(PlatformPlacement::cloud(), u"Move to the cloud"_s, u"zz_unknown"_s)),
        u"Move to the cloud — zz_unknown"_s);
}

TEST(AgentCardMenuTest, EachEntryHasItsGlyph)
{
    const struct
    {
        Item item;
        KitGlyph glyph;
    } cases[] = {
        { acmMove(PlatformPlacement::cloud(), u"Cloud"_s), KitGlyph::cloud },
        { acmMove(PlatformPlacement::local(u"dev-1"_s), u"Here"_s), KitGlyph::mac },
        { acmItem(Item::moveToBoard), KitGlyph::board },
        { acmItem(Item::open), KitGlyph::open },
        { acmItem(Item::files), KitGlyph::folder },
        { acmItem(Item::settings), KitGlyph::gear },
        { acmItem(Item::terminal), KitGlyph::terminal },
        { acmItem(Item::web), KitGlyph::web },
        { acmItem(Item::takeOff), KitGlyph::x },
        { acmItem(Item::end), KitGlyph::stop },
        { acmItem(Item::startEnded), KitGlyph::agents },
        { acmItem(Item::browseFiles), KitGlyph::folder },
        { acmItem(Item::download), KitGlyph::download },
        { acmItem(Item::removeFromBoard), KitGlyph::x },
        { acmItem(Item::remove), KitGlyph::trash },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item.title().toStdString());
        EXPECT_EQ(AgentCardMenu::glyph(c.item), c.glyph);
    }
}

TEST(AgentCardMenuTest, AChoiceCallsChooseOnceAndTheSubmenuGivesItsBoard)
{
    Item boards = acmItem(Item::moveToBoard);
    boards.boards = { PlatformBoard(u"brd-000000000002"_s, u"Research"_s), PlatformBoard(u"brd-000000000003"_s, u"Launch"_s) };
    const QList<Item> items { acmItem(Item::open), boards, acmMove(PlatformPlacement::cloud(), u"Away"_s, u"x_y"_s),
        acmItem(Item::end) };
    QList<std::pair<Item::Case, QString>> chosen;
    const std::unique_ptr<QMenu> menu(
        AgentCardMenu::menu(items, [&](const Item &item, const std::optional<PlatformBoard> &board) {
            chosen.append({ item.value, board ? board->id : QString() });
        }, nullptr));
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 5); // open, boards, move, separator, end
    actions[0]->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0], std::make_pair(Item::open, QString()));
    // The submenu's own item does nothing; its boards do.
    actions[1]->trigger();
    EXPECT_EQ(chosen.size(), 1);
    ASSERT_NE(actions[1]->menu(), nullptr);
    actions[1]->menu()->actions()[1]->trigger();
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[1], std::make_pair(Item::moveToBoard, u"brd-000000000003"_s));
    // A disabled move cannot be chosen.
    EXPECT_FALSE(actions[2]->isEnabled());
    actions[2]->activate(QAction::Trigger);
    EXPECT_EQ(chosen.size(), 2);
    actions[4]->trigger();
    ASSERT_EQ(chosen.size(), 3);
    EXPECT_EQ(chosen[2].first, Item::end);
}
