/*
 * Makes configurations from raw settings and checks the limits put on font size and scrollback,
 * the flags passed through, and the colours the last argument selects.
 */
#include "Terminal/TerminalConfig.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenby {
namespace {

TEST(TerminalConfigTest, SettingsAreClampedWhereTheyAreUsed)
{
    struct Case
    {
        double fontSize;
        qint64 scrollbackMB;
        double clampedSize;
        qint64 bytes;
    };
    // Sizes are held to 9 to 32 and scrollback to 1 to 100 MB of 1,000,000 bytes, so 500 gives
    // 100'000'000 and -3 gives 1'000'000. NaN needs a row of its own: it compares false with both
    // limits, so a plain clamp would let it through, where 9 is expected.
    const Case cases[] = {
        { 40, 500, 32, 100'000'000 },
        { 4, 0, 9, 1'000'000 },
        { 12.5, 10, 12.5, 10'000'000 },
        { std::numeric_limits<double>::quiet_NaN(), -3, 9, 1'000'000 },
        { 13, 1000, 13, 100'000'000 },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.fontSize);
        const TerminalConfig config = TerminalConfig::make(item.fontSize, item.scrollbackMB, true, false, true);
        EXPECT_EQ(config.fontSize, item.clampedSize);
        EXPECT_EQ(config.scrollbackBytes, item.bytes);
        EXPECT_TRUE(config.optionAsAlt);
        EXPECT_FALSE(config.cursorBlink);
    }
}

TEST(TerminalConfigTest, SchemesCarryTheirColours)
{
    const TerminalConfig dark = TerminalConfig::make(13, 10, true, true, true);
    EXPECT_EQ(dark.colors.background, 0x1b1714u);
    EXPECT_EQ(dark.colors.foreground, 0xf3ede4u);
    EXPECT_EQ(dark.colors.selection, 0x424548u);
    const TerminalConfig light = TerminalConfig::make(13, 10, true, true, false);
    EXPECT_EQ(light.colors.background, 0xf7f3eeu);
    EXPECT_EQ(light.colors.foreground, 0x2a2420u);
    EXPECT_EQ(light.colors.selection, 0xd9dedbu);
    EXPECT_FALSE(light.dark);
}

} // namespace
} // namespace quenby
