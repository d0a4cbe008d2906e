/*
 * Checks when the menu list scrolls and where it starts. Rows are 32 tall and the cap is 318, so
 * the expected heights and offsets follow from the row count alone. Most tests build a page that
 * gives the list its preferred height, then read its height, its offset or its scroll bar.
 */
#include "Shell/Kit/KitMenuList.h"

#include "Shell/Kit/MenuDivider.h"
#include "Shell/Kit/MenuRow.h"
#include "Support/WidgetProbe.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QList<KitMenuList::Row> menuListRows(int count)
{
    QList<KitMenuList::Row> rows;
    for (int index = 0; index < count; ++index)
        rows.append({ new MenuRow({ .title = u"Option %1"_s.arg(index + 1) }), QVariant(index) });
    return rows;
}

// A list in a page that gives it its size hint, as a popover does.
struct MenuListPage
{
    MenuListPage(int count, std::optional<QVariant> chosen = std::nullopt)
    {
        list = new KitMenuList({ .tallest = 318, .spacing = 0, .chosen = std::move(chosen) }, menuListRows(count));
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(list);
        // Takes the page's spare height, so the list is not stretched past its size hint.
        column->addStretch();
        test::layOut(page, 240);
    }
    QWidget page;
    KitMenuList *list = nullptr;
};

TEST(KitMenuListTest, NineRowsFitAndTenScrollUnderTheFieldsCap)
{
    const struct
    {
        int rows;
        int height;
        bool scrolls;
    } cases[] = {
        { 1, 32, false },
        { 9, 288, false },
        { 10, 318, true },
        { 30, 318, true },
    };
    // Nine rows make 288 and fit; ten make 320, just 2 over the cap, and scroll.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.rows);
        MenuListPage page(row.rows);
        EXPECT_EQ(page.list->contentHeight(), row.rows * 32);
        EXPECT_EQ(page.list->height(), row.height);
        EXPECT_EQ(page.list->scrolls(), row.scrolls);
        EXPECT_EQ(page.list->scrollArea()->verticalScrollBarPolicy(),
            row.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
}

TEST(KitMenuListTest, AListGivenLessThanItsRowsScrollsAndGivenRoomAgainStopsScrolling)
{
    MenuListPage page(5);
    EXPECT_FALSE(page.list->scrolls());
    page.list->resize(page.list->width(), 100);
    EXPECT_TRUE(page.list->scrolls());
    // Exactly 5 × 32: a list with just enough room must not scroll.
    page.list->resize(page.list->width(), 160);
    EXPECT_FALSE(page.list->scrolls());
    EXPECT_EQ(page.list->scrollOffset(), 0);
}

TEST(KitMenuListTest, TheChosenRowIsCentredWhenTheScrollingFormComesOn)
{
    // The twentieth of thirty rows: its middle at 19 × 32 + 16 = 624, the view 318 tall.
    MenuListPage chosen(30, QVariant(19));
    // That is 465, which puts the row's middle at the view's middle.
    EXPECT_EQ(chosen.list->scrollOffset(), 624 - 318 / 2);
    const QRect row = test::frameIn(*chosen.list, *chosen.list->rows()[19].widget);
    EXPECT_NEAR(row.center().y(), 318 / 2, 1);

    MenuListPage none(30);
    EXPECT_EQ(none.list->scrollOffset(), 0);
    // A chosen value no row carries scrolls nowhere; one near the end stops at the end.
    MenuListPage missing(30, QVariant(99));
    EXPECT_EQ(missing.list->scrollOffset(), 0);
    MenuListPage last(30, QVariant(29));
    // Centring row 29 would ask for 944 - 159 = 785, but the content of 960 ends at an offset of
    // 642.
    EXPECT_EQ(last.list->scrollOffset(), 30 * 32 - 318);
}

TEST(KitMenuListTest, ALaterChoiceScrollsNothing)
{
    MenuListPage page(30, QVariant(19));
    const int offset = page.list->scrollOffset();
    // Centring row 2 would bring the offset down to 0, so an unchanged 465 shows that a new choice
    // leaves the reader's place alone.
    page.list->setProps({ .tallest = 318, .spacing = 0, .chosen = QVariant(2) });
    EXPECT_EQ(page.list->scrollOffset(), offset);
}

TEST(KitMenuListTest, ADividerAddsElevenPoints)
{
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    // Measured outside any list, with the stretch below it, so the 11 is the divider's own height.
    auto *divider = new MenuDivider;
    column->addWidget(divider);
    column->addStretch();
    test::layOut(page, 200);
    EXPECT_EQ(divider->height(), 11);
}

} // namespace
} // namespace quenby
