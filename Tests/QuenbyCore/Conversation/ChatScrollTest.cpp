/*
 * These tests cover two halves of chat scrolling: the stateless ChatScroll rules for the bottom,
 * the pill and the latest button, and ChatScrollFollow, which remembers the previous reading to
 * decide whether the view sticks to the bottom. The follow tests feed readings in order through
 * observe, because each decision depends on the one before. Its answer is only a request to
 * scroll; the scripts supply the next offset themselves.
 */
#include "Conversation/ChatScroll.h"
#include "Conversation/ChatScrollFollow.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(ChatScrollTest, AtBottomAllowsTheTolerance)
{
    // The first two values are added and the third may fall short of the sum by up to 8: 1020 -
    // 1012 is 8 and passes, 1020 - 1011.9 is 8.1 and does not. Being past the end, as in the last
    // line, also counts as the bottom.
    EXPECT_TRUE(ChatScroll::atBottom(1000, 20, 1020));
    EXPECT_TRUE(ChatScroll::atBottom(1000, 20, 1012));
    EXPECT_FALSE(ChatScroll::atBottom(1000, 20, 1011.9));
    EXPECT_TRUE(ChatScroll::atBottom(1000, 0, 1500));
}

TEST(ChatScrollTest, PillLabels)
{
    struct Case
    {
        bool atBottom;
        bool running;
        bool needsOK;
        std::optional<QString> expected;
    };
    // The order of precedence is at the bottom, then needsOK, then running. At the bottom there is
    // no pill at all, even with an OK pending, which is why the result is optional.
    const Case cases[] = {
        { true, true, true, std::nullopt },
        { true, false, false, std::nullopt },
        { false, true, true, u"Needs your OK below"_s },
        { false, false, true, u"Needs your OK below"_s },
        { false, true, false, u"New reply below"_s },
        { false, false, false, u"Latest"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.atBottom << c.running << c.needsOK);
        EXPECT_EQ(ChatScroll::pill(c.atBottom, c.running, c.needsOK), c.expected);
    }
}

TEST(ChatScrollTest, ShowsLatestPastAThirdHiddenWhenNotFollowing)
{
    // The limit is a third of the last argument, and it must be exceeded: with 300, a hidden 100
    // is not enough but 100.5 is. Following hides the button however much is hidden.
    EXPECT_FALSE(ChatScroll::showsLatest(true, 10000, 300));
    EXPECT_FALSE(ChatScroll::showsLatest(false, 100, 300));
    EXPECT_TRUE(ChatScroll::showsLatest(false, 100.5, 300));
    EXPECT_FALSE(ChatScroll::showsLatest(false, 0, 300));
}

// One reading of the scroll geometry and what must follow from it.
struct Reading
{
    const char *name;
    double offset;
    double contentHeight;
    double visibleHeight;
    bool scrollNow;
    bool followingAfter;
};

// The state is taken by value, so a script starts from exactly the state it is given, and that one
// copy then carries over from reading to reading.
void play(const char *script, ChatScrollFollow follow, const std::vector<Reading> &readings)
{
    SCOPED_TRACE(script);
    for (const Reading &r : readings) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(follow.observe(r.offset, r.contentHeight, r.visibleHeight), r.scrollNow);
        EXPECT_EQ(follow.following, r.followingAfter);
        // The reading is stored whatever was decided; a skipped update would make the next reading
        // compare against stale geometry.
        EXPECT_EQ(follow.offset, r.offset);
        EXPECT_EQ(follow.height, r.contentHeight);
        EXPECT_EQ(follow.visible, r.visibleHeight);
    }
}

TEST(ChatScrollFollowTest, StartsFollowingWithNoReading)
{
    const ChatScrollFollow follow;
    EXPECT_TRUE(follow.following);
    // These are optionals, so the test is for a missing reading; a stored offset of 0 would count
    // as one.
    EXPECT_FALSE(follow.offset || follow.height || follow.visible);
    EXPECT_EQ(follow, ChatScrollFollow {});
}

TEST(ChatScrollFollowTest, FollowingScripts)
{
    // The distance to the bottom is content height - visible height - offset. The second reading
    // leaves one point over and still counts as fitting, so no scroll is requested.
    play("content that fits keeps following and never scrolls", ChatScrollFollow {},
        { { "fits", 0, 300, 300, false, true }, { "fits with a point to spare", 0, 301, 300, false, true } });

    // Growth from 1000 to 1100 at offset 700 leaves 100 hidden. The offset did not go up, so
    // following holds and a scroll is requested.
    play("growing content is followed", ChatScrollFollow {},
        { { "at the bottom", 700, 1000, 300, false, true }, { "content grew", 700, 1100, 300, true, true },
            { "grew again", 800, 1300, 300, true, true } });

    // Letting go needs an offset lower than the previous one, and here a single point is enough.
    // Moving down takes hold again only near the end: at 600 of 1200 there are 300 left, at 880
    // only 20.
    play("scrolling up lets go, scrolling back near the bottom takes hold", ChatScrollFollow {},
        { { "at the bottom", 700, 1000, 300, false, true }, { "up one point", 699, 1000, 300, false, false },
            { "further up", 400, 1000, 300, false, false },
            { "content grows while away", 400, 1200, 300, false, false },
            { "down but still far", 600, 1200, 300, false, false },
            { "down to 20 above the bottom", 880, 1200, 300, true, true },
            { "grows again", 880, 1250, 300, true, true } });

    // The offset falls by 0.4, which is too little to be taken for the reader's own scroll.
    play("half a point up is not a scroll", ChatScrollFollow {},
        { { "near the bottom", 600, 1000, 300, true, true },
            { "content grows, offset nudged up", 599.6, 1010, 300, true, true } });

    // The offset drops by 10 here, but the visible height changed in the same reading, so the drop
    // is put down to the resize.
    play("a shrinking visible height does not let go", ChatScrollFollow {},
        { { "reading", 600, 1000, 300, true, true }, { "keyboard-like resize", 590, 1000, 250, true, true } });

    play("content growth with a scroll up lets go", ChatScrollFollow {},
        { { "reading", 700, 1000, 300, false, true }, { "up while growing", 500, 1100, 300, false, false } });

    play("content shrinking to fit takes hold again", ChatScrollFollow {},
        { { "reading", 700, 1000, 300, false, true }, { "up", 100, 1000, 300, false, false },
            { "shrinks to fit", 0, 250, 300, false, true } });

    // With no earlier offset there is no direction to judge, so a first reading keeps whichever
    // state it was given; the next script shows the same for a view that follows.
    play("the first reading never changes following unless everything fits",
        ChatScrollFollow { false, std::nullopt, std::nullopt, std::nullopt },
        { { "first reading far from the bottom", 0, 1000, 300, false, false } });
    play("the first reading far from the bottom keeps following", ChatScrollFollow {},
        { { "first reading far from the bottom", 0, 1000, 300, true, true } });

    // Both readings move down. 1000 - 300 - 675 leaves 25, one too many; 676 leaves 24, which is
    // the inclusive limit.
    play("moving down but more than 24 from the bottom stays let go", ChatScrollFollow { false, 100.0, 1000.0, 300.0 },
        { { "down to 25 above", 675, 1000, 300, false, false }, { "down to 24 above", 676, 1000, 300, true, true } });
}

TEST(ChatScrollFollowTest, PressedLatestAndSentTakeHold)
{
    ChatScrollFollow follow;
    follow.observe(700, 1000, 300);
    follow.observe(200, 1000, 300);
    // Without this, the checks after pressedLatest would pass even if it did nothing.
    ASSERT_FALSE(follow.following);
    follow.pressedLatest();
    EXPECT_TRUE(follow.following);
    // The offset has not moved since the last reading, so the regained hold survives and the 600
    // points below are scrolled to.
    EXPECT_TRUE(follow.observe(200, 1100, 300));

    follow.observe(100, 1100, 300);
    ASSERT_FALSE(follow.following);
    follow.sent();
    EXPECT_TRUE(follow.following);
    // Taking hold keeps the stored reading, so a later scroll can still be told from a resize or
    // growth.
    EXPECT_EQ(follow.offset, 100.0);
}

} // namespace
