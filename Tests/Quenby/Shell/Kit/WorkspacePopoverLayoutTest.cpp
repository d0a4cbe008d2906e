#include "Shell/Kit/WorkspacePopoverLayout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quenby {

void PrintTo(const WorkspacePopoverLayout::Placement &placement, std::ostream *out)
{
    const QRectF &f = placement.frame;
    *out << "(" << f.x() << ", " << f.y() << ", " << f.width() << " x " << f.height() << ")"
         << (placement.above ? " above" : " below") << (placement.scrolls ? " scrolling" : "");
}

namespace {

using WorkspacePopoverLayout::Placement;

struct Case
{
    const char *name;
    QSizeF window;
    QRectF anchor;
    qreal ideal;
    Placement expected;
};

TEST(WorkspacePopoverLayoutTest, PlacesThePanelBesideItsAnchor)
{
    const Case cases[] = {
        // Room above 622, below 2: it fits above.
        { "footer anchor", { 1000, 700 }, { 20, 640, 100, 40 }, 300, { { 8, 330, 200, 300 }, true, false } },
        // Room above 0: below, its top 10 under the anchor.
        { "anchor at the top", { 1000, 700 }, { 20, 10, 100, 40 }, 300, { { 8, 60, 200, 300 }, false, false } },
        // A wide anchor gives its width and left edge, unclamped, even past the window's edge.
        { "wide anchor", { 900, 700 }, { 800, 640, 160, 40 }, 300, { { 800, 330, 160, 300 }, true, false } },
        { "anchor exactly 140 wide", { 900, 700 }, { 5, 640, 140, 40 }, 100, { { 5, 530, 140, 100 }, true, false } },
        // Above is preferred while it fits, though below has more room.
        { "fits both sides", { 1000, 700 }, { 20, 300, 100, 40 }, 100, { { 8, 190, 200, 100 }, true, false } },
        { "fits only below", { 1000, 700 }, { 20, 100, 100, 40 }, 200, { { 8, 150, 200, 200 }, false, false } },
        // Too tall for either side: the whole room of the roomier side, and the content scrolls.
        { "too tall, more room above", { 1000, 700 }, { 20, 640, 100, 40 }, 900, { { 8, 8, 200, 622 }, true, true } },
        { "too tall, more room below", { 1000, 700 }, { 20, 100, 100, 40 }, 1000,
            { { 8, 150, 200, 542 }, false, true } },
        { "too tall, equal room", { 1000, 700 }, { 20, 340, 100, 20 }, 500, { { 8, 8, 200, 322 }, true, true } },
        // A narrow anchor's panel ends 24 right of the anchor's centre...
        { "narrow anchor mid-window", { 1000, 700 }, { 400, 640, 40, 40 }, 100,
            { { 244, 530, 200, 100 }, true, false } },
        // ...kept 8 inside the right edge...
        { "narrow anchor at the right edge", { 1000, 700 }, { 950, 640, 40, 40 }, 100,
            { { 792, 530, 200, 100 }, true, false } },
        // ...and the left edge wins in a window narrower than the panel.
        { "window narrower than the panel", { 150, 700 }, { 100, 640, 40, 40 }, 100,
            { { 8, 530, 134, 100 }, true, false } },
        { "window narrower than its insets", { 10, 700 }, { 0, 640, 10, 40 }, 100,
            { { 8, 530, 0, 100 }, true, false } },
        // Near the window's bottom edge the panel keeps 8 more for its pointer.
        { "anchor below the window", { 1000, 700 }, { 20, 800, 100, 40 }, 100, { { 8, 584, 200, 100 }, true, false } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qreal askedWidth = -1;
        const Placement placement = WorkspacePopoverLayout::place(c.window, c.anchor, [&](qreal width) {
            askedWidth = width;
            return c.ideal;
        });
        EXPECT_EQ(placement, c.expected);
        EXPECT_EQ(askedWidth, c.expected.frame.width());
    }
}

TEST(WorkspacePopoverLayoutTest, TheWidthFollowsTheAnchorAndTheWindow)
{
    EXPECT_EQ(WorkspacePopoverLayout::panelWidth({ 1000, 700 }, { 0, 0, 139.5, 20 }), 200);
    EXPECT_EQ(WorkspacePopoverLayout::panelWidth({ 1000, 700 }, { 0, 0, 320, 20 }), 320);
    EXPECT_EQ(WorkspacePopoverLayout::panelWidth({ 300, 700 }, { 0, 0, 320, 20 }), 284);
    EXPECT_EQ(WorkspacePopoverLayout::panelWidth({ 300, 700 }, { 0, 0, 320, 20 }, 20), 260);
}

} // namespace
} // namespace quenby
