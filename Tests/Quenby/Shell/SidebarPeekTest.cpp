/*
 * Steps a SidebarPeek through virtual time to pin down when hovering shows it and when it hides.
 * Tests set the pointer flags, call settle() so the peek acts on them, and advance the clock to
 * just before and exactly onto a limit.
 */
#include "Shell/SidebarPeek.h"

#include "Support/VirtualTime.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace quenby;
using namespace quenby::test;
using std::chrono::milliseconds;

namespace {

// A peek whose hide and quiet time run in virtual time.
class SidebarPeekTest : public ::testing::Test
{
protected:
    // The clock is shared through a pointer that owns nothing, because it lives inside time.
    // Declaring time before peek keeps it alive for as long as the peek uses it.
    SidebarPeekTest()
        : peek(SidebarPeek::Services { .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
            .timer = [this] { return time.timer(); } })
    { }

    void pointer(bool button, bool panel)
    {
        peek.onButton = button;
        peek.onPanel = panel;
        peek.settle();
    }

    VirtualTime time;
    SidebarPeek peek;
};

TEST_F(SidebarPeekTest, HidesOnly220msAfterThePointerLeftBoth)
{
    pointer(true, false);
    EXPECT_TRUE(peek.shown());
    pointer(false, false);
    // 219 is the last millisecond before the limit; the next one makes 220.
    time.advance(milliseconds(219));
    EXPECT_TRUE(peek.shown());
    time.advance(milliseconds(1));
    EXPECT_FALSE(peek.shown());
}

TEST_F(SidebarPeekTest, CrossingFromTheButtonToThePanelOrComingBackKeepsItWithoutAFlicker)
{
    QSignalSpy changes(&peek, &SidebarPeek::shownChanged);
    pointer(true, false);
    pointer(false, false);
    time.advance(milliseconds(100));
    pointer(false, true); // onto the panel within the delay
    time.advance(milliseconds(500));
    pointer(false, false);
    time.advance(milliseconds(100));
    pointer(false, true); // back again
    time.advance(milliseconds(500));
    EXPECT_TRUE(peek.shown());
    // One change for the first showing, so neither crossing caused a hide.
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(SidebarPeekTest, AHidingClickKeepsHoverQuietFor600ms)
{
    pointer(true, false);
    peek.clicked(true);
    EXPECT_FALSE(peek.shown());
    EXPECT_FALSE(peek.onButton);
    // The quiet time counts from the click: hovering at 599 is ignored, at 600 it shows again.
    time.advance(milliseconds(599));
    pointer(true, false);
    EXPECT_FALSE(peek.shown());
    time.advance(milliseconds(1));
    pointer(true, false);
    EXPECT_TRUE(peek.shown());
}

TEST_F(SidebarPeekTest, APinnedPanelNeverHidesByThePointer)
{
    peek.pin();
    EXPECT_TRUE(peek.shown());
    pointer(false, false);
    time.advance(milliseconds(5000));
    EXPECT_TRUE(peek.shown());
    peek.clicked(true);
    EXPECT_TRUE(peek.shown()); // shown follows pinned
}

TEST_F(SidebarPeekTest, AHoldKeepsThePanelUntilReleasedThenItHidesAfterTheDelay)
{
    pointer(false, true);
    pointer(false, false);
    // A bare flag, so the hide already pending has to be cancelled separately.
    peek.held = true;
    peek.cancelLeaving();
    EXPECT_FALSE(peek.leaving());
    time.advance(milliseconds(1000));
    EXPECT_TRUE(peek.shown());
    peek.held = false;
    peek.settle();
    time.advance(milliseconds(220));
    EXPECT_FALSE(peek.shown());
}

TEST_F(SidebarPeekTest, AStaleHideNeverUndoesALaterPin)
{
    pointer(true, false);
    pointer(false, false);
    EXPECT_TRUE(peek.leaving());
    peek.pinned = true; // pinned by hand, without cancelling the hide
    time.advance(milliseconds(220));
    EXPECT_TRUE(peek.shown());
}

} // namespace
