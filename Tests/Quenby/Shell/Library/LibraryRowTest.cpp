/*
 * Checks a library row and the table that holds such rows, by geometry, by single pixels and by
 * comparing whole pictures. Rows are built from an item, which carries the words and flags, and a
 * set of views, which carries the ready-made widgets. Tests that read colours fix the light
 * appearance for their duration. The table tests then stack rows under an optional head and check
 * how the heights add up.
 */
#include "Shell/Library/LibraryRow.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/RowContextMenu.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryChips.h"
#include "Shell/Library/LibraryColumns.h"
#include "Shell/Library/LibraryGroup.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Library/LibraryTableHead.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the light appearance for one scope. The destructor clears the override even when an ASSERT
// leaves the test early, so later tests aren't affected.
struct LightRows
{
    LightRows() { WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light); }
    ~LightRows() { WorkspaceTheme::setAppearanceOverride(std::nullopt); }
};

LibraryItem rowItem()
{
    LibraryItem item;
    item.title = u"Reviewer"_s;
    item.titleTag = u"NEW"_s;
    // Three names with a limit of two leave one over, which the column test relies on to see the
    // remainder.
    item.chips = LibraryViews::chips({ u"github"_s, u"linear"_s, u"sentry"_s }, 2);
    item.menu = { RowAction::open, RowAction::remove };
    return item;
}

// Returns new widgets each time, since every row needs its own. The tile and the trailing view are
// null, so these rows are built without them.
LibraryItemViews rowViews()
{
    return { nullptr, new LibraryMeta(u"3 skills"_s), new LibraryState(u"Ready"_s, LibraryState::Tone::ok), nullptr };
}

} // namespace

TEST(LibraryRowTest, CellsFollowTheColumnRuleAt988)
{
    LibraryRow row(rowItem(), rowViews());
    layOut(row, 988);
    EXPECT_EQ(row.height(), 56);
    EXPECT_EQ(row.nameCell()->geometry().x(), 14);
    EXPECT_EQ(row.nameCell()->width(), 333);
    // The name column is a fraction, 333.333 wide. The chips start at 14 + 333.333 + 14 = 361.333,
    // rounded to 361, while the name cell above is 333 whole points.
    EXPECT_EQ(row.chipsView()->x(), qRound(14 + 333.333 + 14));
    EXPECT_EQ(row.chipsView()->width(), 267);
    EXPECT_EQ(row.chipsView()->props().chips.shown, QStringList({ u"github"_s, u"linear"_s }));
    // One of the three chips didn't fit the limit, so the remainder mark must have a frame of its
    // own.
    EXPECT_FALSE(row.chipsView()->frames(row.chipsView()->width()).more.isEmpty());
    // The button's widget is larger than what it draws, so its frame is taken without the outset
    // before the centres are compared. One point is allowed for rounding.
    const QRect menu = KitOutsetItem::frame(*row.menuButton());
    const QList<LibraryColumns::Span> cells = LibraryColumns::cells(988);
    EXPECT_NEAR(menu.center().x(), cells[LibraryColumns::menu].x + 17, 1);
}

TEST(LibraryRowTest, DescriptionIsTakenAndNothingOfItIsDrawn)
{
    const LightRows light;
    LibraryItem plain = rowItem();
    LibraryItem described = rowItem();
    described.description = u"A long description that a card would show in two lines"_s;
    LibraryRow a(plain, rowViews());
    LibraryRow b(described, rowViews());
    layOut(a, 700);
    layOut(b, 700);
    // Equal pictures prove more than a missing label would: the description doesn't shift or
    // resize anything either.
    EXPECT_EQ(picture(a, WorkspaceTheme::surface()), picture(b, WorkspaceTheme::surface()));
}

TEST(LibraryRowTest, SelectionWinsOverHoverAndAttentionBarRunsTheFullHeight)
{
    const LightRows light;
    const QColor ground = WorkspaceTheme::surface();
    const struct
    {
        bool selected;
        // Hover is blended over the ground, while the selection colour is expected as it is. With
        // both set, the result must equal selection alone, with no hover on top.
        bool hovering;
        QColor fill;
    } cases[] = {
        { false, false, ground },
        { false, true, over(WorkspaceTheme::hover(), ground) },
        { true, false, WorkspaceTheme::selection() },
        { true, true, WorkspaceTheme::selection() },
    };
    for (const auto &c : cases) {
        // Numbers the four cases 0 to 3, so selected without hover is traced as 2.
        SCOPED_TRACE(c.selected * 2 + c.hovering);
        LibraryItem item = rowItem();
        item.selected = c.selected;
        item.attention = true;
        LibraryRow row(item, rowViews());
        layOut(row, 700);
        row.setHovering(c.hovering);
        const QImage image = picture(row, ground);
        // This point lies right of the attention bar and left of the name cell at 14, so it shows
        // the bare fill.
        EXPECT_TRUE(sameColor(image.pixelColor(8, 4), c.fill));
        // Top, middle and the last line above the bottom rule, which is at 55 in a row 56 high.
        for (const int y : { 0, 28, 54 }) {
            EXPECT_TRUE(sameColor(image.pixelColor(0, y), WorkspaceTheme::warnDot())) << y;
            EXPECT_TRUE(sameColor(image.pixelColor(2, y), WorkspaceTheme::warnDot())) << y;
        }
        // The bar covers columns 0 to 2, so column 3 is the first to show the fill.
        EXPECT_TRUE(sameColor(image.pixelColor(3, 4), c.fill));
        EXPECT_TRUE(sameColor(image.pixelColor(300, 55), over(WorkspaceTheme::line(), c.fill)));
    }
}

TEST(LibraryRowTest, EmptyMenuKeepsItsCellShowsNoButtonAndOffersNothing)
{
    LibraryItem item = rowItem();
    // The chips below keep the width of 267 they have with a full menu, which shows that the empty
    // menu cell still takes its space.
    item.menu.clear();
    LibraryRow row(item, rowViews());
    layOut(row, 988);
    EXPECT_FALSE(row.menuButton()->props().visible);
    EXPECT_EQ(row.chipsView()->width(), 267);
    // The context menu object still exists for such a row. It merely has no entries.
    ASSERT_NE(RowContextMenu::of(row), nullptr);
    EXPECT_TRUE(RowContextMenu::of(row)->menu()->isEmpty());
}

TEST(LibraryRowTest, IdentifierFrameStateAndClick)
{
    int opened = 0;
    LibraryItem item = rowItem();
    item.selected = true;
    item.open = [&opened] { ++opened; };
    QWidget page;
    auto *row = new LibraryRow(item, rowViews(), &page);
    // Placed 20 down in its page, so the frame check tells page coordinates from the row's own.
    row->setGeometry(0, 20, 700, 56);
    layOut(page, 700);
    auto *found = byIdentifier(page, u"library-row"_s);
    ASSERT_EQ(found, row);
    EXPECT_EQ(frameIn(page, *found), QRect(0, 20, 700, 56));
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(row);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_TRUE(node->state().selected);
    EXPECT_EQ(row->menuButton()->props().label, u"Actions for Reviewer"_s);
    // Hits the row itself, well to the left of the menu button, so the click goes to the item's
    // open action.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(200, 28));
    EXPECT_EQ(opened, 1);
    QTest::mouseDClick(row, Qt::LeftButton, {}, QPoint(200, 28));
    EXPECT_EQ(opened, 1) << "a row has no double-click action";
}

TEST(LibraryRowTest, ARowShownForAnotherItemDrawsItsTitleInTheSameTurn)
{
    const LightRows light;
    LibraryItem longer = rowItem();
    longer.title = u"Reviewer of pull requests"_s;
    LibraryItem untagged = rowItem();
    untagged.title = u"Writer"_s;
    untagged.titleTag.reset();
    // Copied from the untagged item, so this step changes the title and the font but not the tag.
    LibraryItem mono = untagged;
    mono.title = u"release-notes-writer"_s;
    mono.mono = true;
    // Longer words on the same line, then the tag gone, then the code font: each is drawn
    // before the event loop turns again, as a row built for that item draws it.
    LibraryRow reused(rowItem(), rowViews());
    layOut(reused, 988);
    for (const LibraryItem &next : { longer, untagged, mono, rowItem() }) {
        SCOPED_TRACE(next.title.toStdString());
        // The last step goes back to the first item, so the tag and the usual font must also
        // return, not just disappear.
        reused.setItem(next);
        ASSERT_TRUE(reused.titleView()->isVisibleTo(&reused));
        EXPECT_EQ(reused.titleView()->shownText().toStdString(), next.title.toStdString());
        const QImage now = picture(reused, WorkspaceTheme::surface());
        // A row built from nothing serves as the reference. Anything left over from the previous
        // item would show up as a difference.
        LibraryRow built(next, rowViews());
        layOut(built, 988);
        EXPECT_EQ(now, picture(built, WorkspaceTheme::surface()));
        // Runs only after the checks, so they can't pass thanks to work that was put off. It also
        // clears pending events before the next item.
        QApplication::processEvents();
    }
}

TEST(LibraryTableTest, HeadShowsTheFirstFourLabelsOverTheRowsCells)
{
    const struct
    {
        // Labels past the fourth are dropped, and a short list is filled up with empty ones, so
        // the head has four in either case.
        QStringList columns;
        QStringList shown;
    } cases[] = {
        { { u"Profile"_s, u"Skills and connections"_s, u"Agents"_s, u"Changed"_s, u"Five"_s, u"Six"_s },
            { u"Profile"_s, u"Skills and connections"_s, u"Agents"_s, u"Changed"_s } },
        { { u"Team"_s, u"Members"_s }, { u"Team"_s, u"Members"_s, QString(), QString() } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.columns.join(u',').toStdString());
        EXPECT_EQ(LibraryTableHead(c.columns).shownLabels(), c.shown);
    }
}

// A row is 56 high with its rule on the last line, and the table ends one short of that. One row
// gives 55, three give 3 * 56 - 1 = 167, and two under a head give 36 + 2 * 56 - 1 = 147.
TEST(LibraryTableTest, LastRuleFallsOutsideAndHeadIsThirtySixHigh)
{
    const struct
    {
        QStringList columns;
        int rows;
        int height;
        int firstRowTop;
    } cases[] = { { {}, 1, 55, 0 }, { {}, 3, 167, 0 }, { { u"Profile"_s }, 2, 36 + 111, 36 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        QList<QWidget *> rows;
        for (int i = 0; i < c.rows; ++i)
            rows.append(new LibraryRow(rowItem(), rowViews()));
        LibraryTable table(c.columns, rows);
        layOut(table, 988);
        EXPECT_EQ(table.height(), c.height);
        // Without column labels there is no head at all, and the first row starts at 0.
        EXPECT_EQ(table.head() != nullptr, !c.columns.isEmpty());
        EXPECT_EQ(rows.first()->y(), c.firstRowTop);
        // QRect::bottom is the last line inside the rectangle. For a single row that is 55, equal
        // to the table's height and so just outside it, since the table's own lines run from 0 to
        // 54.
        EXPECT_EQ(rows.last()->geometry().bottom(), table.height());
    }
}

TEST(LibraryTableTest, GroupHeadShowsTheTitleInLabelForm)
{
    // Words all in capitals are changed to sentence form. A note that wasn't given stays unset
    // instead of becoming an empty one.
    EXPECT_EQ(LibraryGroup(u"ADDED BY YOU"_s).shownTitle(), u"Added by you"_s);
    EXPECT_EQ(LibraryGroup(u"Added by you"_s, u"Not in Explore"_s).note(), u"Not in Explore"_s);
    EXPECT_FALSE(LibraryGroup(u"Mine"_s).note().has_value());
}
