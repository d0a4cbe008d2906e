/*
 * Builds one ExploreFrame over a bare page and seven plain widgets, then walks the layouts the
 * frame put on that page. The fixture hands the widgets over in its constructor, and each test
 * finds them again by pointer, through the tool row or the named scroll area. No window is shown,
 * so layouts are run by hand where a size matters.
 */
#include "Shell/Marketplace/Kit/ExploreFrame.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

class ExploreFrameTest : public ::testing::Test
{
protected:
    // Members are initialised in the order they are declared, so the page and all seven widgets
    // exist before `frame` is built from them. Moving `frame` higher in the class would hand it
    // uninitialised pointers.
    ExploreFrameTest()
        : frame(page, u"frame-scroll"_s, { search, { first, second, third } }, pills, { banner, shelves })
    { }

    // The layout that holds the search field.
    [[nodiscard]] QBoxLayout *toolRow() const
    {
        // Layouts are QObjects, so findChildren reaches nested ones too. indexOf gives -1 unless
        // the widget is a direct item, which rules out the outer layouts.
        for (auto *row : search->parentWidget()->findChildren<QBoxLayout *>()) {
            if (row->indexOf(search) >= 0)
                return row;
        }
        return nullptr;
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

TEST_F(ExploreFrameTest, TheToolsStandOnOneLineAtEveryWidth)
{
    for (const int width : { 1400, 939, 600, 320 }) {
        SCOPED_TRACE(width);
        page.resize(width, 700);
        // The page is never shown, so the layout has to be run here for the new width to take
        // effect.
        page.layout()->activate();
        QBoxLayout *row = toolRow();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->direction(), QBoxLayout::LeftToRight);
        ASSERT_EQ(row->count(), 4);
        QWidget *const order[] = { search, first, second, third };
        for (int index = 0; index < 4; ++index) {
            EXPECT_EQ(row->itemAt(index)->widget(), order[index]) << index;
            // The search field takes the width the filters leave.
            EXPECT_EQ(row->stretch(index), index == 0 ? 1 : 0) << index;
        }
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
    EXPECT_EQ(head->itemAt(0)->layout(), toolRow());
    EXPECT_EQ(head->itemAt(1)->widget(), pills);
    EXPECT_EQ(column->itemAt(1)->widget(), banner);
    EXPECT_EQ(column->itemAt(2)->widget(), shelves);
    EXPECT_TRUE(column->itemAt(3)->spacerItem());
    for (QWidget *part : { search, first, second, third, pills, banner, shelves })
        EXPECT_TRUE(content->isAncestorOf(part));
}

} // namespace
