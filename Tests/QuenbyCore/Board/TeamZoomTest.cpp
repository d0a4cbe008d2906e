/*
 * Checks the geometry of the team canvas: the rectangle of a card, fitting and stepping the zoom,
 * dragging a card, and the area where cards may be placed. A view is an offset plus a zoom, and
 * canvas positions become screen positions by scaling and then adding the offset, so screen
 * distances are divided by the zoom on the way back. The expected numbers mostly follow from a
 * viewport of 800 by 600.
 */
#include "Board/TeamZoom.h"

#include "Board/TeamNode.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Position is the one thing that varies; the other fields are fillers.
TeamNode zoomMember(double x, double y)
{
    return TeamNode { u"m"_s, u"p"_s, u"M"_s, false, x, y };
}

constexpr double kZoomNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kZoomInfinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(TeamZoomTest, RectAndShowsUseTheCardSize)
{
    EXPECT_EQ(TeamZoom::rect(zoomMember(10, -20)), (CanvasRect { 10, -20, 230, 58 }));

    // With a card of 230 by 58, the last corner that still fits is 300 - 230 = 70 across and 100 -
    // 58 = 42 down. Touching an edge counts as inside, while 70.5 puts the right side at 300.5 and
    // fails.
    const CanvasRect area { 0, 0, 300, 100 };
    struct Case
    {
        const char *what;
        CanvasPoint corner;
        bool shown;
    };
    const QList<Case> cases {
        { "inside", { 10, 10 }, true },
        { "right edge touching", { 70, 42 }, true },
        { "top-left corner on the edge", { 0, 0 }, true },
        { "sticks out right", { 70.5, 0 }, false },
        { "sticks out below", { 0, 42.001 }, false },
        { "starts left of it", { -0.1, 0 }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TeamZoom::shows(c.corner, area), c.shown);
    }
}

TEST(TeamZoomTest, FitOpensAnEmptyTeamAtTheStartAndOtherwiseFitsEveryCard)
{
    EXPECT_EQ(TeamZoom::fit({}, { 800, 600 }), (CanvasView { { 60, 60 }, 1 }));

    const QList<TeamNode> nodes { zoomMember(0, 0), zoomMember(1000, 400) };
    const CanvasView expected = CanvasView::fit(
        { CanvasRect { 0, 0, 230, 58 }, CanvasRect { 1000, 400, 230, 58 } }, { 800, 600 }, 60);
    EXPECT_EQ(TeamZoom::fit(nodes, { 800, 600 }), expected);
    // Everything fitted lies in the viewport with the margin.
    const CanvasView view = TeamZoom::fit(nodes, { 800, 600 });
    const CanvasRect farCard = view.toScreen(TeamZoom::rect(nodes[1]));
    // The cards span 1230 units across and 800 - 120 = 680 pixels are free, so the zoom has to
    // drop to about 0.55 or less. The tiny tolerance absorbs floating-point rounding.
    EXPECT_LE(farCard.maxX(), 800 - 60 + 1e-9);
    EXPECT_GE(view.toScreen(TeamZoom::rect(nodes[0])).x, 60 - 1e-9);
}

TEST(TeamZoomTest, ZoomedStepsAboutTheMiddleWithinTheRange)
{
    struct Case
    {
        const char *what;
        CanvasView view;
        bool in;
        CanvasView expected;
    };
    // A step multiplies or divides the zoom by 1.25, held between 0.25 and 1.5. From 1 with no
    // offset, zooming in gives 400 - 400 * 1.25 = -100 across. From 1.4 the step would reach 1.75,
    // so the offset must be worked out from the held 1.5. At a limit the view stays exactly as it
    // was.
    const QList<Case> cases {
        { "in from 1", { { 0, 0 }, 1 }, true, { { -100, -75 }, 1.25 } },
        { "out from 1", { { 0, 0 }, 1 }, false, { { 80, 60 }, 0.8 } },
        { "in at the top", { { 13, -7 }, 1.5 }, true, { { 13, -7 }, 1.5 } },
        { "out at the bottom", { { 13, -7 }, 0.25 }, false, { { 13, -7 }, 0.25 } },
        { "in held at the top", { { 0, 0 }, 1.4 }, true, { { 400 - 400 / 1.4 * 1.5, 300 - 300 / 1.4 * 1.5 }, 1.5 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CanvasView answer = TeamZoom::zoomed(c.view, c.in, { 800, 600 });
        EXPECT_DOUBLE_EQ(answer.zoom, c.expected.zoom);
        EXPECT_DOUBLE_EQ(answer.offset.x, c.expected.offset.x);
        EXPECT_DOUBLE_EQ(answer.offset.y, c.expected.offset.y);
        // The canvas point under the middle stays there.
        EXPECT_NEAR(answer.toCanvas({ 400, 300 }).x, c.view.toCanvas({ 400, 300 }).x, 1e-9);
        EXPECT_NEAR(answer.toCanvas({ 400, 300 }).y, c.view.toCanvas({ 400, 300 }).y, 1e-9);
    }
}

TEST(TeamZoomTest, MovedScalesTheDragAndRoundsToWholeUnits)
{
    struct Case
    {
        const char *what;
        double across;
        double down;
        double zoom;
        CanvasPoint expected;
    };
    // The drag is in screen units and is divided by the zoom: 25 / 0.5 adds 50 to 100. A zoom of
    // zero would divide by zero and a negative one would reverse the drag, so both fall back to 1.
    const QList<Case> cases {
        { "half zoom doubles", 25, -10, 0.5, { 150, 80 } },
        { "a half rounds away from zero", 0.5, -0.5, 1, { 101, 100 } },
        { "zoom 0 counts as 1", 7, 3, 0, { 107, 103 } },
        { "negative zoom counts as 1", 7, 3, -2, { 107, 103 } },
        { "zoom that is no number counts as 1", 7, 3, kZoomNaN, { 107, 103 } },
        { "infinite zoom counts as 1", 7, 3, kZoomInfinity, { 107, 103 } },
        // A drag that is no number would put the card where no save can write it.
        { "a translation that is no number is none", kZoomNaN, kZoomInfinity, 1, { 100, 100 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TeamZoom::moved(zoomMember(100, 100), c.across, c.down, c.zoom), c.expected);
    }
    // Rounding applies to the position even without a drag, and a negative half also goes away
    // from zero.
    EXPECT_EQ(TeamZoom::moved(zoomMember(-100.5, 0), 0, 0, 1), (CanvasPoint { -101, 0 }));
}

TEST(TeamZoomTest, PlaceableIsTheViewportInsideItsBandsInCanvasUnits)
{
    struct Case
    {
        const char *what;
        CanvasView view;
        CanvasSize size;
        CanvasRect expected;
    };
    // The bands are 64 above and below and 24 at each side, in screen pixels. At the start the
    // offset is 60, so the left edge is 24 - 60 = -36 and the width 800 - 48 = 752; at zoom 0.5
    // all four numbers are doubled. A width of 40 would leave -8, which becomes 0 while the corner
    // stays put.
    const QList<Case> cases {
        { "at the start", TeamZoom::start, { 800, 600 }, { -36, 4, 752, 472 } },
        { "zoomed out", { { 0, 0 }, 0.5 }, { 800, 600 }, { 48, 128, 1504, 944 } },
        { "too narrow", { { 0, 0 }, 1 }, { 40, 600 }, { 24, 64, 0, 472 } },
        { "too low", { { 0, 0 }, 1 }, { 800, 100 }, { 24, 64, 752, 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TeamZoom::placeable(c.view, c.size, 64, 64, 24), c.expected);
    }
}
