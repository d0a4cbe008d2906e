#include "Board/CanvasView.h"

#include "Support/CanvasPrinting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quenby;

TEST(CanvasView, MapsBetweenCanvasAndView)
{
    const CanvasView view { { 30, -40 }, 0.5 };
    EXPECT_EQ(view.toScreen(CanvasPoint { 100, 200 }), (CanvasPoint { 80, 60 }));
    EXPECT_EQ(view.toScreen(CanvasRect { 100, 200, 40, 20 }), (CanvasRect { 80, 60, 20, 10 }));
    EXPECT_EQ(view.toCanvas({ 80, 60 }), (CanvasPoint { 100, 200 }));
    EXPECT_EQ((CanvasView { { -100, -50 }, 2 }).shown({ 800, 600 }), (CanvasRect { 50, 25, 400, 300 }));

    for (const double zoom : { 0.25, 0.6, 1.0, 1.3, 1.5 }) {
        const CanvasView zoomedView { { 17.5, -311 }, zoom };
        for (const CanvasPoint p : { CanvasPoint { 0, 0 }, CanvasPoint { -1234.5, 77 }, CanvasPoint { 9999, -3 } }) {
            const CanvasPoint back = zoomedView.toCanvas(zoomedView.toScreen(p));
            EXPECT_NEAR(back.x, p.x, 1e-9) << zoom;
            EXPECT_NEAR(back.y, p.y, 1e-9) << zoom;
        }
    }
}

TEST(CanvasView, ZoomStaysWithinLimitsAroundTheFixedPoint)
{
    const CanvasView view { { 10, 20 }, 1 };
    const CanvasPoint pointer { 300, 200 };
    const CanvasPoint under = view.toCanvas(pointer);
    struct Case
    {
        double factor;
        double zoom;
    };
    for (const Case &c : { Case { 10, 1.5 }, Case { 0.01, 0.25 }, Case { 1.2, 1.2 }, Case { 0.5, 0.5 } }) {
        const CanvasView zoomed = view.zoomed(c.factor, pointer);
        EXPECT_DOUBLE_EQ(zoomed.zoom, c.zoom) << c.factor;
        const CanvasPoint still = zoomed.toCanvas(pointer);
        EXPECT_NEAR(still.x, under.x, 1e-9) << c.factor;
        EXPECT_NEAR(still.y, under.y, 1e-9) << c.factor;
    }
}

TEST(CanvasView, PanCentreAndWheel)
{
    const CanvasView view { { 10, 20 }, 0.5 };
    EXPECT_EQ(view.panned(-5, 7), (CanvasView { { 5, 27 }, 0.5 }));
    EXPECT_EQ(view.centred({ 100, 50 }, { 800, 600 }), (CanvasView { { 350, 275 }, 0.5 }));

    EXPECT_DOUBLE_EQ(CanvasView::wheelZoom(10, true), std::exp(0.04));
    EXPECT_DOUBLE_EQ(CanvasView::wheelZoom(10, false), std::exp(0.4));
    EXPECT_DOUBLE_EQ(CanvasView::wheelZoom(0, false), 1);
    EXPECT_LT(CanvasView::wheelZoom(-3, true), 1);
}

TEST(CanvasView, FitFramesEverythingWithoutZoomingIn)
{
    struct Case
    {
        QList<CanvasRect> frames;
        CanvasView fitted;
    };
    const CanvasSize size { 1000, 700 };
    const Case cases[] = {
        { {}, { { 0, 0 }, 1 } },
        // Would be 5.8; a fit stops at 1 and centres the card.
        { { { 200, 300, 100, 100 } }, { { 250, 0 }, 1 } },
        // Point-like: divided by 1, then clamped.
        { { { 50, 50, 0, 0 } }, { { 450, 300 }, 1 } },
        // Across is the tighter: 880 / 2000.
        { { { 0, 0, 300, 300 }, { 1700, 700, 300, 300 } }, { { 60, 130 }, 0.44 } },
        // Spread too far: the smallest zoom.
        { { { 0, 0, 100, 100 }, { 7900, 0, 100, 100 } }, { { -500, 337.5 }, 0.25 } },
    };
    for (const Case &c : cases) {
        const CanvasView fitted = CanvasView::fit(c.frames, size, 60);
        EXPECT_DOUBLE_EQ(fitted.zoom, c.fitted.zoom) << c.frames.size();
        EXPECT_NEAR(fitted.offset.x, c.fitted.offset.x, 1e-9) << c.frames.size();
        EXPECT_NEAR(fitted.offset.y, c.fitted.offset.y, 1e-9) << c.frames.size();
    }
}

TEST(CanvasView, AFitCanKeepAStripAtTheTopFree)
{
    const QList<CanvasRect> frames { { 0, 0, 400, 200 }, { 0, 300, 400, 200 } };
    const CanvasSize size { 1000, 600 };
    // Without a strip, or one within the margin, it is the plain fit.
    EXPECT_EQ(CanvasView::fit(frames, size, 60, 0), CanvasView::fit(frames, size, 60));
    EXPECT_EQ(CanvasView::fit(frames, size, 60, 40), CanvasView::fit(frames, size, 60));
    // With a strip of 150, the cards fit between it and the bottom margin, centred there.
    const CanvasView below = CanvasView::fit(frames, size, 60, 150);
    EXPECT_DOUBLE_EQ(below.zoom, (600.0 - 150 - 60) / 500);
    EXPECT_NEAR(below.toScreen(CanvasPoint { 0, 0 }).y, 150, 1e-9);
    EXPECT_NEAR(below.toScreen(CanvasPoint { 0, 500 }).y, 540, 1e-9);
}

TEST(CanvasView, ClearingAStripMovesTheCardsUnderItDownOrFitsThemBelowIt)
{
    const CanvasSize size { 1000, 600 };
    const CanvasRect strip { 300, 0, 400, 70 };
    const CanvasRect upper { 100, 50, 300, 150 };
    const CanvasRect lower { 500, 460, 300, 150 };
    // Off every view below: a card not on show neither counts as under the strip nor keeps
    // the others from moving down.
    const QList<CanvasRect> frames { upper, lower, { 3000, 0, 300, 150 }, { 100, 2000, 300, 150 } };
    const struct
    {
        const char *name;
        CanvasView view;
        CanvasView cleared;
    } cases[] = {
        { "nothing under it", { { 0, 40 }, 1 }, { { 0, 40 }, 1 } },
        { "beside it is not under it", { { -350, 0 }, 1 }, { { -350, 0 }, 1 } },
        { "a card under it moves down just past it", { { 0, 0 }, 0.8 }, { { 0, 30 }, 0.8 } },
        { "one peeking out above it too", { { 0, -100 }, 0.8 }, { { 0, 30 }, 0.8 } },
        // Moving down would push the lower card further past the bottom: the cards on show fit
        // below the strip instead.
        { "no room below", { { 0, 0 }, 1 }, CanvasView::fit({ upper, lower }, size, 60, 70) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasView cleared = c.view.clearing(strip, frames, size, 60);
        EXPECT_NEAR(cleared.offset.x, c.cleared.offset.x, 1e-9);
        EXPECT_NEAR(cleared.offset.y, c.cleared.offset.y, 1e-9);
        EXPECT_DOUBLE_EQ(cleared.zoom, c.cleared.zoom);
        for (const CanvasRect &frame : frames)
            EXPECT_FALSE(cleared.toScreen(frame).intersects(strip));
    }
    EXPECT_LT(CanvasView::fit({ upper, lower }, size, 60, 70).zoom, 1);
}
