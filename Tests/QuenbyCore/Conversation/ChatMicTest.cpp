/*
 * Table tests pin down the static helpers of ChatMic: the help text, the joining of heard words to
 * typed text, and the numbers behind the level meter, the glyph and the bars. The helpers take
 * plain values, so a row needs no microphone and no event loop. The bar tests work at two depths:
 * one checks exact heights at chosen moments, the other checks bounds over the whole of
 * ChatMic::bars.
 */
#include "Conversation/ChatMic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(ChatMicTest, HelpPrefersOffThenBusy)
{
    struct Case
    {
        bool enabled;
        bool busy;
        QString expected;
    };
    const Case cases[] = {
        { false, false, u"Dictation is turned off in Settings"_s },
        { false, true, u"Dictation is turned off in Settings"_s },
        { true, true, u"Dictation is already listening"_s },
        { true, false, u"Dictate"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.busy);
        EXPECT_EQ(ChatMic::help(c.enabled, c.busy), c.expected);
    }
}

TEST(ChatMicTest, JoinedAddsOneSpaceOnlyWhenNeeded)
{
    struct Case
    {
        QString text;
        QString heard;
        QString expected;
    };
    // Heard text loses white space at both ends, Unicode kinds such as U+3000 and U+2029 included,
    // but keeps its inner spaces. If nothing is left, the typed text comes back unchanged,
    // trailing spaces and all. A space goes between only when the typed text is not empty and does
    // not already end in white space; a newline, tab or U+00A0 counts as such.
    const Case cases[] = {
        { u"Hello"_s, u"  world  "_s, u"Hello world"_s },
        { u"Hello "_s, u"world"_s, u"Hello world"_s },
        { u"Hello"_s, u"   "_s, u"Hello"_s },
        { u"Hello  "_s, u"\n\t \u2029"_s, u"Hello  "_s },
        { u""_s, u" hi \n"_s, u"hi"_s },
        { u""_s, u"  "_s, u""_s },
        { u"line\n"_s, u"next"_s, u"line\nnext"_s },
        { u"a\t"_s, u"\u3000b\u3000"_s, u"a\tb"_s },
        { u"a\u00A0"_s, u"b"_s, u"a\u00A0b"_s },
        { u"a\u2028"_s, u"b"_s, u"a\u2028b"_s },
        { u"ok 😀"_s, u"yes"_s, u"ok 😀 yes"_s },
        { u"one"_s, u" two  three "_s, u"one two  three"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + "|" + c.heard.toStdString());
        EXPECT_EQ(ChatMic::joined(c.text, c.heard), c.expected);
    }
}

TEST(ChatMicTest, LevelIsScaledAndKeptBetweenFloorAndOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // The rows fit a factor of 11/9 followed by a clamp to 0.12 through 1: 0.18 gives 0.22, 0.09
    // gives 0.11 and is lifted to 0.12, 0.9 gives 1.1 and is cut to 1.
    const std::pair<float, double> cases[] = {
        { 0.0f, 0.12 },
        { 1.0f, 1.0 },
        { 0.45f, 0.55 },
        { 0.09f, 0.12 },
        { 0.18f, 0.22 },
        { 0.9f, 1.0 },
        { 3.0f, 1.0 },
        { -1.0f, 0.12 },
        { infinity, 1.0 },
        { -infinity, 0.12 },
        // A microphone can report NaN; the meter shows its floor rather than NaN.
        { nan, 0.12 },
    };
    for (const auto &[input, expected] : cases) {
        SCOPED_TRACE(input);
        // The tolerance absorbs float inputs being compared with double results. A NaN result
        // would fail here, since no comparison with NaN holds.
        EXPECT_NEAR(ChatMic::level(input), expected, 1e-6);
    }
}

TEST(ChatMicTest, GlyphScalesAndRoundsHalvesAwayFromZero)
{
    struct Case
    {
        double size;
        double button;
        double expected;
    };
    // The result is size × button / 36, rounded to a whole number: 10 × 27 / 36 is 7.5 and becomes
    // 8, and the negative twin becomes -8 rather than -7.
    const Case cases[] = {
        { 18, 36, 18 }, // unscaled
        { 18, 30, 15 }, // exact
        { 10, 27, 8 }, // 7.5
        { 15, 30, 13 }, // 12.5
        { 1, 18, 1 }, // 0.5
        { 14, 20, 8 }, // 7.78
        { 14, 17, 7 }, // 6.61
        { -10, 27, -8 }, // -7.5
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " at " << c.button);
        EXPECT_EQ(ChatMic::glyph(c.size, c.button), c.expected);
    }
}

TEST(ChatMicTest, BarHeightFollowsLevelAndRipple)
{
    const double quarterTurn = std::numbers::pi / 18; // seconds × 9 = π/2
    struct Case
    {
        int index;
        double level;
        double seconds;
        double expected;
    };
    // Height is 4 plus 26 × the bar's share × level × ripple. The ripple swings between 0.64 and 1
    // around 0.82, with phase seconds × 9 + index × 1.7; bar 8 therefore starts at -8 × 1.7 / 9 to
    // cancel its own offset. Level 0.5 counts as 0.575, while 1 and 2 both count as 1. Indexes 22
    // and -1 have no bar and give the bare 4.
    const Case cases[] = {
        { 0, 1, 0, 0.82 * 26 * 0.35 + 4 },
        { 0, 1, quarterTurn, 26 * 0.35 + 4 },
        { 0, 1, -quarterTurn, 0.64 * 26 * 0.35 + 4 },
        { 0, 0.5, 0, 0.82 * 0.575 * 26 * 0.35 + 4 },
        { 0, 2, quarterTurn, 26 * 0.35 + 4 },
        { 8, 1, -8 * 1.7 / 9 + quarterTurn, 30 },
        { 21, 1, -21 * 1.7 / 9, 0.82 * 26 * 0.8 + 4 },
        { 22, 1, 0, 4 },
        { -1, 1, 0, 4 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "bar " << c.index << " level " << c.level << " at " << c.seconds);
        EXPECT_NEAR(ChatMic::barHeight(c.index, c.level, c.seconds), c.expected, 1e-9);
    }
}

TEST(ChatMicTest, BarsAreFlatAtLevelZeroAndNeverTallerThanTheirShare)
{
    for (std::size_t i = 0; i < ChatMic::bars.size(); ++i) {
        SCOPED_TRACE(i);
        for (const double seconds : { 0.0, 0.37, 1.5, 12.25 }) {
            EXPECT_DOUBLE_EQ(ChatMic::barHeight(int(i), 0, seconds), 4);
            const double full = ChatMic::barHeight(int(i), 1, seconds);
            // The ripple's extremes bound a full bar: a share of 0.35 stays between 9.824 and
            // 13.1. The 1e-9 leaves room for rounding at either end.
            EXPECT_GE(full, 0.64 * 26 * ChatMic::bars[i] + 4 - 1e-9);
            EXPECT_LE(full, 26 * ChatMic::bars[i] + 4 + 1e-9);
        }
    }
}

} // namespace
