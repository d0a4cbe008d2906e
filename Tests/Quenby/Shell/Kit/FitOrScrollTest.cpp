/*
 * Checks two containers that scroll only when their content lacks room, one by height and one by
 * width. Both get a block with a known size hint, are shown without appearing on screen, and are
 * then asked whether they scroll. Events have to be processed before the answers are read, since
 * layouts settle through posted events.
 */
#include "Shell/Kit/FitOrScroll.h"

#include "Shell/Kit/KitNarrowScroll.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;

namespace {

// Content with a size hint that a test can change. Its minimum is far smaller than the hints used
// here, so the minimum does not decide the outcome.
class FitBlock final : public QWidget
{
public:
    explicit FitBlock(QSize size)
        : m_size(size)
    { }
    void setSize(QSize size)
    {
        m_size = size;
        // Tells the layout around the block that its hint changed; without this the container
        // would go on using the old one.
        updateGeometry();
    }
    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return QSize(20, 10); }

private:
    QSize m_size;
};

void showAt(QWidget &widget, QSize size)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(size);
    widget.show();
    QCoreApplication::processEvents();
}

} // namespace

TEST(FitOrScrollTest, ScrollsOnlyWhenTheContentIsTallerThanTheHeightGiven)
{
    const struct
    {
        int height;
        bool scrolls;
    } cases[] = { { 200, false }, { 199, true }, { 400, false }, { 50, true } };
    // The content is 200 tall, so a height of exactly 200 still fits and 199 is the first to
    // scroll.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        auto *content = new FitBlock(QSize(120, 200));
        FitOrScroll fit(content);
        showAt(fit, QSize(300, c.height));
        EXPECT_EQ(fit.scrolls(), c.scrolls);
        EXPECT_EQ(
            fit.scrollArea()->verticalScrollBarPolicy(), c.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
}

TEST(FitOrScrollTest, SwitchesBackWhenTheContentShrinks)
{
    auto *content = new FitBlock(QSize(120, 200));
    FitOrScroll fit(content);
    showAt(fit, QSize(300, 150));
    ASSERT_TRUE(fit.scrolls());
    content->setSize(QSize(120, 100));
    // The geometry change travels as a posted event, so it is delivered before the new state is
    // read.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(fit.scrolls());
}

TEST(FitOrScrollTest, ReportsTheContentsSizeSoItsSheetFollowsIt)
{
    auto *content = new FitBlock(QSize(120, 640));
    FitOrScroll fit(content);
    // Far taller than a scroll area's own hint: the layout around it sees the content's size.
    EXPECT_EQ(fit.sizeHint(), QSize(120, 640));
    // And may give it any height less, down to nothing.
    EXPECT_EQ(fit.minimumSizeHint().height(), 0);

    QWidget sheet;
    auto *column = new QVBoxLayout(&sheet);
    // Without margins the sheet's hint is exactly the content's 300.
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new FitOrScroll(new FitBlock(QSize(120, 300))));
    EXPECT_EQ(sheet.sizeHint().height(), 300);
}

TEST(KitNarrowScrollTest, NarrowerThanTheLeastWidthScrollsSidewaysAndKeepsTheViewWide)
{
    const struct
    {
        int width;
        bool scrolls;
        int viewWidth;
    } cases[] = { { 769, true, 770 }, { 770, false, 770 }, { 900, false, 900 }, { 300, true, 770 } };
    // The limit of 770 is what counts, not the view's own hint of 400: at 769 the view stays 770
    // wide and scrolls, and at 900 it grows to fill the width.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        auto *view = new FitBlock(QSize(400, 120));
        KitNarrowScroll *narrow = kitScrollsWhenNarrow(view, 770);
        narrow->setAttribute(Qt::WA_DontShowOnScreen);
        narrow->resize(c.width, 200);
        narrow->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(narrow->scrolls(), c.scrolls);
        EXPECT_EQ(narrow->scrollArea()->horizontalScrollBar()->isVisible(), c.scrolls);
        EXPECT_EQ(view->width(), c.viewWidth);
        // The checks above are expectations and not asserts, so a failed one does not return early
        // and skip this.
        delete narrow;
    }
}
