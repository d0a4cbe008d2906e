/*
 * Compares the palette with literal values by two routes: the plain functions, which follow the
 * appearance pinned at the time of the call, and the adaptive constants, which are resolved for an
 * appearance passed in. The last test covers the state with no pin, so it needs the tests before
 * it to have left neither an override nor a dark appearance behind.
 */
#include "Design/Palette.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(PaletteTest, EachColourResolvesToItsValueInEachAppearanceFullyOpaque)
{
    const struct
    {
        const char *name;
        // A pointer rather than a colour, so that the lookup runs inside the loop, after the
        // appearance has been pinned.
        QColor (*color)();
        quint32 light;
        quint32 dark;
    } rows[] = {
        { "background", Palette::background, 0xFBF9F5, 0x171513 },
        { "surface", Palette::surface, 0xFFFFFF, 0x1F1B18 },
        { "border", Palette::border, 0xB3AEA6, 0x4E4943 },
        { "mint", Palette::mint, 0xFF7A4D, 0xFF7A4D },
        { "muted", Palette::muted, 0x8D8C8A, 0x7D7972 },
        { "cream", Palette::cream, 0x1C1917, 0xEDE7DC },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            // The pin lasts for one pass of the loop, so the light and dark lookups do not affect
            // each other.
            const ScopedAppearance pinned(appearance);
            const QColor color = row.color();
            const quint32 value = appearance == Appearance::dark ? row.dark : row.light;
            // rgb() carries the alpha in its top byte; the mask removes it to match the six-digit
            // values of the table.
            EXPECT_EQ(color.rgb() & 0xFFFFFF, value);
            EXPECT_EQ(color.alpha(), 255);
            EXPECT_EQ(color.alphaF(), 1.0f);
        }
    }
}

TEST(PaletteTest, CreamIsNearBlackInLightAndCreamInDark)
{
    // No pin is needed here, as resolve() is told the appearance. The leading FF is the opaque
    // alpha byte.
    EXPECT_EQ(Palette::creamColor.resolve(Appearance::light).rgb(), 0xFF1C1917u);
    EXPECT_EQ(Palette::creamColor.resolve(Appearance::dark).rgb(), 0xFFEDE7DCu);
    EXPECT_EQ(Palette::backgroundColor.resolve(Appearance::light).rgb(), 0xFFFBF9F5u);
    EXPECT_EQ(Palette::backgroundColor.resolve(Appearance::dark).rgb(), 0xFF171513u);
}

TEST(PaletteTest, MintIsTheSameCoralInBothAppearances)
{
    EXPECT_EQ(Palette::mintColor.resolve(Appearance::light), Palette::mintColor.resolve(Appearance::dark));
    EXPECT_EQ(Palette::mintColor.resolve(Appearance::light).rgb(), 0xFFFF7A4Du);
}

TEST(PaletteTest, WithNothingPinnedAndNothingAppliedTheColoursAreLight)
{
    // Preconditions: if either fails, the colour below would say nothing about the default.
    ASSERT_FALSE(WorkspaceTheme::appearanceOverride().has_value());
    ASSERT_EQ(WorkspaceTheme::appearance(), Appearance::light);
    EXPECT_EQ(Palette::cream().rgb(), 0xFF1C1917u);
}

} // namespace
} // namespace quenby
