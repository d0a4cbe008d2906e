/*
 * Checks how many of a thread's items are held back, how the window grows in steps, and when it
 * shrinks again. The window is given the item count on each call and keeps only its size and its
 * count of batches. Virtual time drives the shrink timer, so its delay is tested to the
 * millisecond without waiting.
 */
#include "Shell/Chat/ThreadWindow.h"

#include "Support/VirtualTime.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(ThreadWindowTest, PageHoldsBackAllButTheNewestFortyAndACardHoldsNothing)
{
    VirtualTime time;
    ThreadWindow window(time.timer());
    struct Case
    {
        qsizetype current;
        bool footer;
        int held;
    };
    // With a footer all but 40 items are held, never fewer than zero: 41 - 40 = 1 and 2000 - 40 =
    // 1960. Without one nothing is held at any count.
    const Case cases[] = {
        { 0, true, 0 },
        { 40, true, 0 },
        { 41, true, 1 },
        { 2000, true, 1960 },
        { 2000, false, 0 },
        { 41, false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << (c.footer ? " page" : " card"));
        EXPECT_EQ(window.held(c.current, c.footer), c.held);
        // Items count from zero, so the number held is also the index of the first one shown.
        EXPECT_EQ(window.firstShown(c.current, c.footer), c.held);
    }
}

TEST(ThreadWindowTest, ShowingEarlierAddsTwentyAndCountsABatchOnlyWhileItemsAreHeld)
{
    VirtualTime time;
    ThreadWindow window(time.timer());
    EXPECT_FALSE(window.showEarlier(40, true));
    EXPECT_FALSE(window.showEarlier(100, false));
    EXPECT_EQ(window.shown(), 40);
    EXPECT_EQ(window.kept(), 0);

    // Five of 45 are held, yet the window grows by a full 20 to 60; the held count then stops at
    // zero instead of going to -15.
    EXPECT_TRUE(window.showEarlier(45, true));
    EXPECT_EQ(window.shown(), 60);
    EXPECT_EQ(window.kept(), 1);
    EXPECT_EQ(window.held(45, true), 0);
    // Nothing left to reveal: no batch is announced.
    EXPECT_FALSE(window.showEarlier(45, true));
    EXPECT_EQ(window.kept(), 1);
}

TEST(ThreadWindowTest, ShrinksBackAfterOneAndAHalfSecondsAtTheBottom)
{
    VirtualTime time;
    ThreadWindow window(time.timer());
    int shrinks = 0;
    window.shrank = [&] { ++shrinks; };
    ASSERT_TRUE(window.showEarlier(200, true));
    ASSERT_TRUE(window.showEarlier(200, true));
    ASSERT_EQ(window.shown(), 80);

    window.setAtBottom(true);
    time.advance(1499ms);
    EXPECT_EQ(window.shown(), 80);
    time.advance(1ms);
    // Both batches go in one step, from 80 straight to 40, with a single callback.
    EXPECT_EQ(window.shown(), 40);
    EXPECT_EQ(shrinks, 1);
}

TEST(ThreadWindowTest, LeavingTheBottomCancelsTheShrinkAndReturningStartsItAgain)
{
    VirtualTime time;
    ThreadWindow window(time.timer());
    int shrinks = 0;
    window.shrank = [&] { ++shrinks; };
    ASSERT_TRUE(window.showEarlier(200, true));
    window.setAtBottom(true);
    time.advance(1000ms);
    window.setAtBottom(false);
    // Far more than the 500 ms that were left, so a shrink that was still pending would show.
    time.advance(5000ms);
    EXPECT_EQ(window.shown(), 60);
    EXPECT_EQ(shrinks, 0);

    window.setAtBottom(true);
    time.advance(1000ms);
    // Had the first 1000 ms at the bottom counted, the shrink would have come 500 ms into this
    // stay.
    EXPECT_EQ(window.shown(), 60);
    time.advance(500ms);
    EXPECT_EQ(window.shown(), 40);
    EXPECT_EQ(shrinks, 1);
}

TEST(ThreadWindowTest, AtTheFirstWindowReachingTheBottomWaitsForNothing)
{
    VirtualTime time;
    ThreadWindow window(time.timer());
    int shrinks = 0;
    window.shrank = [&] { ++shrinks; };
    window.setAtBottom(true);
    time.advance(10s);
    EXPECT_EQ(shrinks, 0);
    EXPECT_EQ(window.shown(), 40);
}

} // namespace
