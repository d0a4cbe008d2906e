/*
 * Checks how the magnifying view sizes the widget it hosts: the widget is laid out at the view's
 * size divided by the zoom, then drawn enlarged to fill the view. The views are really shown, but
 * kept off the screen, and events are processed before measuring.
 */
#include "Shell/Board/BoardMagnifyingView.h"

#include <QApplication>
#include <QGraphicsProxyWidget>

#include <gtest/gtest.h>

#include <limits>

using namespace quenby;

TEST(BoardMagnifyingViewTest, TheHostedWidgetIsLaidOutAtTheSizeDividedByTheZoom)
{
    struct Case
    {
        const char *name;
        double zoom;
        QSizeF bounds;
    };
    // The last three cases share one result: 16000 is 800 / 0.05, so 0.05 is the least zoom, and
    // values that are not finite fall back to it.
    const QList<Case> cases {
        { "zoom 2", 2.0, { 400, 300 } },
        { "zoom 1", 1.0, { 800, 600 } },
        { "below the least: the least", 0.01, { 16000, 12000 } },
        { "not a number: the least", std::numeric_limits<double>::quiet_NaN(), { 16000, 12000 } },
        { "infinite: the least", std::numeric_limits<double>::infinity(), { 16000, 12000 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *root = new QWidget;
        BoardMagnifyingView view(root);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        // Set before the resize, because a zoom is applied when the view is next resized.
        view.setZoom(c.zoom);
        view.resize(800, 600);
        view.show();
        QApplication::processEvents();
        EXPECT_EQ(view.bounds(), c.bounds);
        EXPECT_EQ(QSizeF(root->size()), c.bounds);
        EXPECT_EQ(view.root(), root);
        // Drawn magnified: the hosted widget's far corner lands on the view's.
        const QPoint corner = view.mapFromScene(QPointF(c.bounds.width(), c.bounds.height()));
        EXPECT_NEAR(corner.x(), 800, 1);
        EXPECT_NEAR(corner.y(), 600, 1);
    }
}

TEST(BoardMagnifyingViewTest, ANewZoomTakesEffectAtTheNextResize)
{
    auto *root = new QWidget;
    BoardMagnifyingView view(root);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.bounds(), QSizeF(800, 600));
    view.setZoom(4);
    EXPECT_EQ(view.bounds(), QSizeF(800, 600));
    // The waiting zoom of 4 is used now: 400 / 4 = 100 on both sides.
    view.resize(400, 400);
    QApplication::processEvents();
    EXPECT_EQ(view.bounds(), QSizeF(100, 100));
}
