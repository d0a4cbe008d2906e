/*
 * Checks the split's arithmetic through the static firstLength and dragFraction, then the same
 * numbers in a live split driven by mouse events on its grab band. SplitFixture records the
 * fractions the split reports without feeding them back, so a test that wants the owner's part
 * played calls setProps itself. A drag runs press, move, release, and start() holds a value only
 * from the first move that counts until the release.
 */
#include "Shell/Kit/KitSplit.h"

#include "Support/WidgetProbe.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace quenby {
namespace {

// The share is taken of the total less the gap, not of the total: 601 with a gap of 1 leaves 600,
// and half of that is 300.
TEST(KitSplitTest, TheFirstChildTakesItsShareOfWhatTheDividerLeaves)
{
    const struct
    {
        int total;
        int gap;
        double fraction;
        int first;
    } rows[] = {
        { 601, 1, 0.5, 300 },
        { 600, 1, 0.25, 150 },
        { 101, 1, 0.85, 85 },
        { 101, 1, 0.0, 0 },
        // A negative fraction gives the first child nothing, not a negative length.
        { 400, 1, -0.3, 0 },
        // Fractions are shown as given, beyond 1 too: the owner limits them.
        { 101, 1, 1.2, 120 },
    };
    for (const auto &row : rows) {
        // Packs total and fraction into one number to tell the rows apart in a failure: 600 at
        // 0.25 reads 600025.
        SCOPED_TRACE(row.total * 1000 + int(row.fraction * 100));
        EXPECT_EQ(KitSplit::firstLength(row.total, row.gap, row.fraction), row.first);
    }
}

TEST(KitSplitTest, ADragReportsTheOriginPlusTheMovementOverTheSpanUnclamped)
{
    const struct
    {
        double origin;
        double movement;
        int total;
        double fraction;
    } rows[] = {
        { 0.5, 60, 600, 0.5 + 60.0 / 599.0 },
        { 0.5, 0, 600, 0.5 },
        { 0.5, -60, 600, 0.5 - 60.0 / 599.0 },
        // Past either end: the split reports it, the owner holds it to its range.
        { 0.5, 500, 600, 0.5 + 500.0 / 599.0 },
        { 0.5, -500, 600, 0.5 - 500.0 / 599.0 },
        // A content of a point or less (total − gap ≤ 1) divides by 1.
        { 0.5, 3, 2, 3.5 },
        { 0.5, 3, 1, 3.5 },
        { 0.5, -2, 0, -1.5 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.total * 1000 + int(row.movement));
        EXPECT_DOUBLE_EQ(KitSplit::dragFraction(row.origin, row.movement, row.total, 1), row.fraction);
    }
}

// The resize callback captures this, so a fixture has to stay where it was built and cannot be
// copied or moved while its split lives.
struct SplitFixture
{
    QWidget window;
    std::vector<double> reported;
    KitSplit *split = nullptr;
    QWidget *first = new QWidget;
    QWidget *second = new QWidget;

    // The default width of 601 leaves 600 after the one-point gap, so halves come out whole.
    explicit SplitFixture(bool horizontal, QSize size = QSize(601, 300))
    {
        split = new KitSplit({ .horizontal = horizontal,
                                 .fraction = 0.5,
                                 .resize = [this](double fraction) { reported.push_back(fraction); },
                                 .gap = 1,
                                 .grab = 9 },
            first, second, &window);
        // The window has no layout, so the split is placed by hand. At the origin its coordinates
        // equal the window's, which lets the tests write window points as split points.
        split->setGeometry(QRect(QPoint(0, 0), size));
        window.resize(size);
        // The window goes through showing and layout as usual but does not appear on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
    }

    // Takes points in window coordinates and maps them to the band anew for each event, because
    // the band may have moved since the last one. Events go straight to the band, so a point far
    // outside its nine points still reaches it, as it would while the button is held.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QWidget *band = split->grabBand();
        const QPointF local = band->mapFrom(&window, QPointF(at));
        // A move names no button as its cause and carries the held ones in buttons; a press or
        // release names the left button. A release therefore passes NoButton for buttons.
        QMouseEvent event(type, local, QPointF(at), band->mapToGlobal(local),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(band, &event);
    }
};

TEST(KitSplitTest, SideBySideChildrenAndTheBandReachingFourPointsIntoEach)
{
    // The divider lies at 300, one point wide, so the second child starts at 301. The band of 9 is
    // centred on it: (9 − 1) / 2 = 4 points to each side, from 296.
    SplitFixture f(true);
    EXPECT_EQ(f.first->geometry(), QRect(0, 0, 300, 300));
    EXPECT_EQ(f.second->geometry(), QRect(301, 0, 300, 300));
    EXPECT_EQ(f.split->grabBand()->geometry(), QRect(296, 0, 9, 300));
    EXPECT_EQ(f.split->grabBand()->cursor().shape(), Qt::SplitHCursor);

    SplitFixture stacked(false, QSize(300, 601));
    EXPECT_EQ(stacked.first->geometry(), QRect(0, 0, 300, 300));
    EXPECT_EQ(stacked.second->geometry(), QRect(0, 301, 300, 300));
    EXPECT_EQ(stacked.split->grabBand()->geometry(), QRect(0, 296, 300, 9));
    EXPECT_EQ(stacked.split->grabBand()->cursor().shape(), Qt::SplitVCursor);
}

TEST(KitSplitTest, ANegativeFractionGivesTheFirstChildNothing)
{
    SplitFixture f(true);
    // Props are replaced whole, so this split has no resize callback from here on. With a first
    // length of 0 the divider moves to the leading edge and the second child gets the other 600
    // points.
    f.split->setProps({ .horizontal = true, .fraction = -0.2, .gap = 1, .grab = 9 });
    EXPECT_EQ(f.first->width(), 0);
    EXPECT_EQ(f.second->geometry(), QRect(1, 0, 600, 300));
}

TEST(KitSplitTest, ADragMeasuresFromTheFractionItBeganWithHoweverTheOwnerRedraws)
{
    SplitFixture f(true, QSize(600, 300));
    f.mouse(QEvent::MouseButtonPress, QPoint(300, 100), Qt::LeftButton);
    // A press alone does not begin a drag; the origin is set by the first move that counts.
    EXPECT_FALSE(f.split->start());
    f.mouse(QEvent::MouseMove, QPoint(330, 100), Qt::LeftButton);
    ASSERT_EQ(f.reported.size(), 1U);
    EXPECT_EQ(f.split->start(), 0.5);
    // The owner shows what it stored; the drag still counts from 0.5.
    f.split->setProps({ .horizontal = true, .fraction = f.reported.back(), .resize = f.split->props().resize });
    // Now 60 points from the press. Counting them from the fraction just stored, 0.5 + 30/599,
    // would give 0.5 + 90/599 instead. The 40 points downwards play no part in a side-by-side
    // split.
    f.mouse(QEvent::MouseMove, QPoint(360, 140), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(f.reported.back(), 0.5 + 60.0 / 599.0);
    f.mouse(QEvent::MouseMove, QPoint(300, 100), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(f.reported.back(), 0.5);
    const std::size_t reports = f.reported.size();
    f.mouse(QEvent::MouseButtonRelease, QPoint(300, 100), Qt::NoButton);
    // Nothing is reported at the end, and the origin is forgotten.
    EXPECT_EQ(f.reported.size(), reports);
    EXPECT_FALSE(f.split->start());
}

TEST(KitSplitTest, APressThatMovesLessThanAPointReportsNothing)
{
    SplitFixture f(false, QSize(300, 600));
    f.mouse(QEvent::MouseButtonPress, QPoint(100, 300), Qt::LeftButton);
    // Sub-point wandering arrives as fractional window positions on high-density screens.
    QWidget *band = f.split->grabBand();
    // Built by hand because the fixture's mouse() takes whole points only, and the half point is
    // what this test is about.
    QMouseEvent nudge(QEvent::MouseMove, band->mapFrom(&f.window, QPointF(100.5, 300.5)), QPointF(100.5, 300.5),
        QPointF(100.5, 300.5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(band, &nudge);
    f.mouse(QEvent::MouseButtonRelease, QPoint(100, 300), Qt::NoButton);
    EXPECT_TRUE(f.reported.empty());
    EXPECT_FALSE(f.split->start());
}

TEST(KitSplitTest, AStackedDragFollowsTheVerticalMovementOnly)
{
    SplitFixture f(false, QSize(300, 600));
    f.mouse(QEvent::MouseButtonPress, QPoint(100, 300), Qt::LeftButton);
    f.mouse(QEvent::MouseMove, QPoint(180, 240), Qt::LeftButton);
    // An assertion, not an expectation: back() on an empty vector is undefined.
    ASSERT_FALSE(f.reported.empty());
    // The 80 points sideways are ignored; 60 upwards over a content of 600 − 1 give −60/599.
    EXPECT_DOUBLE_EQ(f.reported.back(), 0.5 - 60.0 / 599.0);
}

} // namespace
} // namespace quenby
