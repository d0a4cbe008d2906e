#include "Shell/Marketplace/Kit/ExploreFrame.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

struct FramePlace
{
    int row;
    int column;
    int columns;
};

FramePlace framePlace(const QGridLayout &grid, QWidget *widget)
{
    const int index = grid.indexOf(widget);
    int row = -1;
    int column = -1;
    int rows = 0;
    int columns = 0;
    if (index >= 0)
        grid.getItemPosition(index, &row, &column, &rows, &columns);
    return { row, column, columns };
}

class ExploreFrameTest : public ::testing::Test
{
protected:
    ExploreFrameTest()
        : frame(page, u"frame-scroll"_s, { search, { first, second, third } }, pills, { banner, shelves })
    { }

    [[nodiscard]] QGridLayout &grid() const
    {
        auto *found = search->parentWidget()->findChild<QGridLayout *>();
        EXPECT_TRUE(found);
        return *found;
    }

    QWidget page;
    QWidget *search = new QWidget;
    QWidget *first = new QWidget;
    QWidget *second = new QWidget;
    QWidget *third = new QWidget;
    QWidget *pills = new QWidget;
    QWidget *banner = new QWidget;
    QWidget *shelves = new QWidget;
    ExploreFrame frame;
};

TEST_F(ExploreFrameTest, TheToolsStandOnOneLineAndTheSearchTakesALineOfItsOwnOnANarrowPage)
{
    struct Case
    {
        const char *name;
        int width;
        FramePlace search;
        FramePlace filters[3];
        int stretched;
    };
    const Case cases[] = {
        { "wide", ExploreFrame::narrowWidth, { 0, 0, 1 }, { { 0, 1, 1 }, { 0, 2, 1 }, { 0, 3, 1 } }, 0 },
        { "narrow", ExploreFrame::narrowWidth - 1, { 0, 0, 4 }, { { 1, 0, 1 }, { 1, 1, 1 }, { 1, 2, 1 } }, 3 },
        { "wide again", 1400, { 0, 0, 1 }, { { 0, 1, 1 }, { 0, 2, 1 }, { 0, 3, 1 } }, 0 },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        frame.fit(each.width);
        QGridLayout &tools = grid();
        EXPECT_EQ(tools.count(), 4);
        const FramePlace placed = framePlace(tools, search);
        EXPECT_EQ(placed.row, each.search.row);
        EXPECT_EQ(placed.column, each.search.column);
        EXPECT_EQ(placed.columns, each.search.columns);
        QWidget *const filters[] = { first, second, third };
        for (int index = 0; index < 3; ++index) {
            const FramePlace filter = framePlace(tools, filters[index]);
            EXPECT_EQ(filter.row, each.filters[index].row) << index;
            EXPECT_EQ(filter.column, each.filters[index].column) << index;
        }
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(tools.columnStretch(column), column == each.stretched ? 1 : 0) << column;
    }
}

TEST_F(ExploreFrameTest, ThePartsFollowThePillsInOrderInsideTheNamedScroll)
{
    auto *scroll = page.findChild<QScrollArea *>(u"frame-scroll"_s);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    ASSERT_EQ(page.layout()->count(), 1);
    EXPECT_EQ(page.layout()->itemAt(0)->widget(), scroll);
    QWidget *content = scroll->widget();
    ASSERT_TRUE(content);
    auto *column = qobject_cast<QVBoxLayout *>(content->layout());
    ASSERT_TRUE(column);
    // The head (tools over pills), the parts in order, then the stretch.
    ASSERT_EQ(column->count(), 4);
    QLayout *head = column->itemAt(0)->layout();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->itemAt(0)->layout(), &grid());
    EXPECT_EQ(head->itemAt(1)->widget(), pills);
    EXPECT_EQ(column->itemAt(1)->widget(), banner);
    EXPECT_EQ(column->itemAt(2)->widget(), shelves);
    EXPECT_TRUE(column->itemAt(3)->spacerItem());
    for (QWidget *part : { search, first, second, third, pills, banner, shelves })
        EXPECT_TRUE(content->isAncestorOf(part));
}

} // namespace
