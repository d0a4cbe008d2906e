/*
 * Lays the library's tools row out at chosen widths and checks where the search and the filters
 * land, then types into the search and changes a filter to see the bindings and the layout follow.
 * ToolsPage holds the values that the widgets read and write through closures. Expected positions
 * are built from the filters' own size hints, so they hold whatever widths the font gives. The
 * last case draws the row with pills and chips and compares the wide sheet with a golden picture.
 */
#include "Shell/Library/LibraryTools.h"

#include "Shell/Library/LibraryChips.h"
#include "Shell/Library/LibraryMenu.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Marketplace/Kit/MarketplaceSearch.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

struct ToolsPage
{
    QString search;
    QVariant where = 1;
    QVariant sort = u"recent"_s;

    KitBinding<QString> searchBinding()
    {
        return { [this] { return search; }, [this](const QString &value) { search = value; } };
    }
    // Makes new menus on each call, bound to this page by pointer; menus from two calls would
    // share the same two values.
    QList<QWidget *> filters()
    {
        return {
            new LibraryMenu({ u"Where"_s, { { 1, u"Anywhere"_s }, { 2, u"This Computer"_s } },
                { [this] { return where; }, [this](const QVariant &value) { where = value; } } }),
            new LibraryMenu({ u"Sort"_s, { { u"recent"_s, u"Recent"_s }, { u"name"_s, u"Name"_s } },
                { [this] { return sort; }, [this](const QVariant &value) { sort = value; } } }),
        };
    }
};

} // namespace

TEST(LibraryToolsTest, AWideRowIsOneLineWithTheSearchTakingTheRest)
{
    // The page is declared before the tools so that it outlives them: their bindings point into
    // it.
    ToolsPage page;
    LibraryTools tools({ u"Search agents"_s, page.searchBinding(), page.filters() });
    const QSize where = tools.filters().at(0)->sizeHint();
    const QSize sort = tools.filters().at(1)->sizeHint();
    // The narrowest single line: a search of 240, then each filter after a gap of 8.
    EXPECT_EQ(tools.wideWidth(), 240 + 8 + where.width() + 8 + sort.width());

    test::layOut(tools, 900);
    EXPECT_FALSE(tools.stacked());
    EXPECT_EQ(tools.height(), 36);
    const QRect field = test::frameIn(tools, *tools.search());
    // The search gets what the filters and two gaps of 8 leave: with filters of 100 and 80 it
    // would be 900 - 16 - 180 = 704 wide.
    EXPECT_EQ(field, QRect(0, 0, 900 - 16 - where.width() - sort.width(), 36));
    // QRect::right() is the last column inside the rectangle, so one is added before the gap; for
    // the same reason 899 is the right end of a row 900 wide.
    EXPECT_EQ(tools.filters().at(0)->geometry(), QRect(QPoint(field.right() + 1 + 8, 0), where));
    EXPECT_EQ(tools.filters().at(1)->geometry().right(), 899);

    // At exactly wideWidth() the row is still one line, with the search down to its least width.
    test::layOut(tools, tools.wideWidth());
    EXPECT_FALSE(tools.stacked());
    EXPECT_EQ(tools.search()->width(), 240);
}

TEST(LibraryToolsTest, ARowTooNarrowStacksWithTheFiltersWrapping)
{
    ToolsPage page;
    LibraryTools tools({ u"Search agents"_s, page.searchBinding(), page.filters() });
    const QSize where = tools.filters().at(0)->sizeHint();
    const QSize sort = tools.filters().at(1)->sizeHint();

    // One less than the limit is enough to stack. The filters then start at 36 + 8 = 44.
    test::layOut(tools, tools.wideWidth() - 1);
    EXPECT_TRUE(tools.stacked());
    EXPECT_EQ(tools.search()->geometry(), QRect(0, 0, tools.wideWidth() - 1, 36));
    EXPECT_EQ(tools.filters().at(0)->geometry(), QRect(QPoint(0, 44), where));
    EXPECT_EQ(tools.filters().at(1)->geometry(), QRect(QPoint(where.width() + 8, 44), sort));
    EXPECT_EQ(tools.height(), 36 + 8 + 36);

    // One less than both filters and their gap need, so the second wraps to 44 + 36 + 8 = 88.
    const int narrow = where.width() + 8 + sort.width() - 1;
    test::layOut(tools, narrow);
    EXPECT_EQ(tools.filters().at(1)->geometry(), QRect(QPoint(0, 88), sort));
    EXPECT_EQ(tools.heightForWidth(narrow), 36 + 8 + 36 + 8 + 36);
}

TEST(LibraryToolsTest, NoFiltersStillShowTheSearchOnOneLine)
{
    ToolsPage page;
    LibraryTools tools({ u"Search"_s, page.searchBinding(), {} });
    EXPECT_EQ(tools.wideWidth(), 240);
    test::layOut(tools, 600);
    EXPECT_FALSE(tools.stacked());
    EXPECT_EQ(tools.search()->geometry(), QRect(0, 0, 600, 36));
    // With no filters there is nothing to stack: even below 240 the height stays that of one line.
    EXPECT_EQ(tools.heightForWidth(200), 36);
}

TEST(LibraryToolsTest, TheSearchWritesThePageAndItsClearButtonEmptiesIt)
{
    ToolsPage page;
    LibraryTools tools({ u"Search"_s, page.searchBinding(), page.filters() });
    test::layOut(tools, 700);
    QTest::keyClicks(tools.search()->editor(), u"rev"_s);
    EXPECT_EQ(page.search, u"rev"_s);
    tools.search()->clearButton()->click();
    EXPECT_EQ(page.search, QString());
    EXPECT_TRUE(tools.search()->editor()->text().isEmpty());
}

TEST(LibraryToolsTest, AFilterShowingALongerTitleMovesTheRow)
{
    ToolsPage page;
    LibraryTools tools({ u"Search"_s, page.searchBinding(), page.filters() });
    test::layOut(tools, 900);
    const int before = tools.search()->width();
    // The value changes without the menu knowing, so refresh() makes it read the binding again;
    // processing events then lets the row lay itself out for the longer title.
    page.where = 2;
    static_cast<LibraryMenu *>(tools.filters().at(0))->refresh();
    QApplication::processEvents();
    EXPECT_LT(tools.search()->width(), before);
    EXPECT_EQ(tools.filters().at(1)->geometry().right(), 899);
}

TEST(LibraryToolsTest, RendersWideAndStacked)
{
    for (const int width : { 720, 260 }) {
        SCOPED_TRACE(width);
        ToolsPage page;
        page.search = width > 500 ? QString() : u"review"_s;
        test::RenderSheet sheet(u"library-tools-%1"_s.arg(width));
        auto *tools = new LibraryTools({ u"Search agents"_s, page.searchBinding(), page.filters() });
        tools->setFixedWidth(width);
        tools->setFixedHeight(tools->heightForWidth(width));
        sheet.add(width > 500 ? u"Wide"_s : u"Stacked"_s, tools);
        QVariant pill = 0;
        auto *pills = new LibraryPills({ { { 0, u"All"_s, 12 }, { 1, u"Running"_s, 0 }, { 2, u"Ended"_s, 3 } },
            { [&pill] { return pill; }, [&pill](const QVariant &value) { pill = value; } } });
        sheet.add(u"Pills"_s, pills);
        sheet.add(
            u"Chips"_s, new LibraryChips({ LibraryViews::chips({ u"reviewer"_s, u"planner"_s, u"tester"_s }, 2) }));
        const QImage light = sheet.renderAll();
        ASSERT_FALSE(light.isNull());
        // The golden covers the wide sheet; at 260 the checks are that the sheet renders and that
        // the row stacks.
        if (width == 720) {
            EXPECT_LT(
                test::RenderSheet::goldenDifference(light,
                    test::RenderSheet::goldenPath(u"Quenby/Shell/Library/Goldens"_s, u"library-tools-light.png"_s)),
                0.01);
        }
        EXPECT_EQ(tools->stacked(), width < 500);
    }
}
