/*
 * Builds card menus from lists of items and checks what comes out: the row texts and flags, the
 * glyph for each kind of item and the calls that a choice makes. Two small builders make the
 * items, and a finished menu is flattened into text lines, so one list comparison covers order,
 * dividers, shortcuts, disabled rows and submenus together. The last test shows the menu, clicks
 * its rows and reads the recorded choices after each click.
 */
#include "Shell/Board/AgentCardMenu.h"

#include "Board/PlatformBoard.h"
#include "Cloud/CloudWords.h"
#include "Placement/MoveOption.h"
#include "Shell/Kit/KitMenuWindow.h"
#include "Shell/Kit/MenuRow.h"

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

// A value in disabledBy marks the move as refused and holds the code of the reason; nullopt leaves
// the move open to choice.
Item acmMove(PlatformPlacement to, QString title, std::optional<QString> disabledBy = std::nullopt)
{
    Item item = acmItem(Item::move);
    item.option = MoveOption { std::move(to), std::move(title), std::move(disabledBy) };
    return item;
}

// One line per menu row, as a person reads the menu: "---" for a divider, a "[off]" mark
// for a row that cannot be chosen, "(bad)" for one drawn in the bad colour, a shortcut after
// " | ", and "> " for the rows of a submenu.
QStringList acmLines(const QList<KitMenuWindow::Entry> &entries, const QString &indent = QString())
{
    QStringList lines;
    for (const KitMenuWindow::Entry &entry : entries) {
        // A divider belongs to the entry below it, so it adds a line of its own ahead of that
        // entry and the list can hold more lines than the menu has entries.
        if (entry.dividerBefore)
            lines.append(indent + u"---"_s);
        QString line = indent + entry.title;
        if (entry.shortcut)
            line += u" | "_s + *entry.shortcut;
        if (!entry.enabled)
            line += u" [off]"_s;
        if (entry.danger)
            line += u" (bad)"_s;
        lines.append(line);
        // Each level adds one "> " to the indent it was given, so a board under the move row reads
        // "> Launch". An entry with no submenu adds nothing here, which ends the recursion.
        lines += acmLines(entry.submenu, indent + u"> "_s);
    }
    return lines;
}

} // namespace

TEST(AgentCardMenuTest, EntriesShowInOrderWithSeparatorsDangerAndDisabledMoves)
{
    Item boards = acmItem(Item::moveToBoard);
    // The ampersand must come through as it stands; Qt reads a single & in many widget texts as
    // the mark of a shortcut letter.
    boards.boards = { PlatformBoard(u"brd-000000000002"_s, u"Research & Ops"_s), PlatformBoard(u"brd-000000000003"_s, u"Launch"_s) };
    const QString refusal = u"device_offline"_s;
    // The expected text takes the same words as the menu, with the code as fallback, so a change
    // of wording does not break the table.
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
            { u"Open | Return"_s, u"Files | Ctrl+Shift+F"_s, u"Settings…"_s, u"Terminal"_s, u"Web preview"_s, u"Move to the cloud"_s,
                u"Move to M2 Max — "_s + why + u" [off]"_s, u"Move to another board"_s, u"> Research & Ops"_s,
                u"> Launch"_s, u"Remove from board"_s, u"---"_s, u"End… (bad)"_s } },
        { "an ended agent with files",
            { acmItem(Item::startEnded), acmItem(Item::browseFiles), acmItem(Item::download),
                acmItem(Item::removeFromBoard), acmItem(Item::remove) },
            { u"Start"_s, u"Browse files"_s, u"Download .zip"_s, u"---"_s, u"Remove from board"_s, u"Delete… (bad)"_s } },
        { "an ended agent kept long", { acmItem(Item::removeFromBoard) }, { u"Remove from board"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The test owns the menu, and the callback stays empty because no row is clicked here.
        const std::unique_ptr<KitMenuWindow> menu(AgentCardMenu::menu(c.items, {}));
        EXPECT_EQ(acmLines(menu->entries()), c.lines);
        // The window draws exactly these rows, faded where they cannot be chosen.
        ASSERT_EQ(menu->rows().size(), c.items.size());
        // Rows and entries share one index, which is why their number is asserted first. Boards of
        // a submenu and dividers are not rows: the live agent has 10 items and 10 rows but 13
        // lines, from two boards and one divider.
        for (qsizetype i = 0; i < menu->rows().size(); ++i) {
            EXPECT_EQ(menu->rows().at(i)->props().title, menu->entries().at(i).title);
            EXPECT_EQ(menu->rows().at(i)->props().danger, menu->entries().at(i).danger);
            EXPECT_EQ(menu->rows().at(i)->isEnabled(), menu->entries().at(i).enabled);
        }
        EXPECT_TRUE(menu->windowFlags().testFlag(Qt::Popup)) << "a window of its own";
        EXPECT_EQ(menu->objectName(), u"card-menu"_s);
    }
    // A refusal without a sentence shows its code itself.
    EXPECT_EQ(AgentCardMenu::text(acmMove(PlatformPlacement::cloud(), u"Move to the cloud"_s, u"zz_unknown"_s)),
        u"Move to the cloud — zz_unknown"_s);
}

TEST(AgentCardMenuTest, EachEntryHasItsGlyph)
{
    // The glyph of a move depends on where it goes, so that kind appears twice, once for the cloud
    // and once for a device. The other kinds have one fixed glyph each, and some share it, such as
    // files and browseFiles.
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
    const std::unique_ptr<KitMenuWindow> menu(
        AgentCardMenu::menu(items, [&](const Item &item, const std::optional<PlatformBoard> &board) {
            // An empty string stands for a choice that came without a board, so both cases fit in
            // one comparable pair.
            chosen.append({ item.value, board ? board->id : QString() });
        }));
    menu->popup(QPoint(100, 100));
    // The row pointers are taken once and used again after the menu has closed and been shown
    // anew, so the test relies on the menu keeping its rows.
    const QList<MenuRow *> rows = menu->rows();
    ASSERT_EQ(rows.size(), 4);
    rows[0]->click();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0], std::make_pair(Item::open, QString()));
    EXPECT_FALSE(menu->isVisible()) << "a choice closes the menu";

    // The submenu's own row chooses nothing; it opens the boards, and they do.
    menu->popup(QPoint(100, 100));
    rows[1]->click();
    EXPECT_EQ(chosen.size(), 1);
    ASSERT_NE(menu->submenu(), nullptr);
    ASSERT_EQ(menu->submenu()->rows().size(), 2);
    // Index 1 is Launch, the second board given, so the recorded id must end in 3; a mix-up with
    // the first board would show.
    menu->submenu()->rows()[1]->click();
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[1], std::make_pair(Item::moveToBoard, u"brd-000000000003"_s));
    EXPECT_FALSE(menu->isVisible()) << "a choice in the submenu closes the whole menu";

    // A disabled move cannot be chosen.
    menu->popup(QPoint(100, 100));
    EXPECT_FALSE(rows[2]->isEnabled());
    rows[2]->click();
    EXPECT_EQ(chosen.size(), 2);
    rows[3]->click();
    ASSERT_EQ(chosen.size(), 3);
    EXPECT_EQ(chosen[2].first, Item::end);
}
