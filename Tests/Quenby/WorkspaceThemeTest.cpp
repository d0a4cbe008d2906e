/*
 * Checks the theme's colours by forcing an appearance through a static override and then calling
 * the token functions. Tokens are functions, not constants, so one table entry can give two
 * colours: the call must come after the override is set. The override is shared by the tests here,
 * so a scope object clears it again however a test ends.
 */
#include "WorkspaceTheme.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quenby;

namespace {

// The destructor clears the override instead of bringing back an earlier one, so these scopes
// follow one another and are not nested.
struct ThemeAppearanceScope
{
    explicit ThemeAppearanceScope(WorkspaceTheme::Appearance appearance)
    {
        WorkspaceTheme::setAppearanceOverride(appearance);
    }
    ~ThemeAppearanceScope() { WorkspaceTheme::setAppearanceOverride(std::nullopt); }
};

// Colours are written as six hex digits with no alpha byte; the opacity stands beside them as a
// fraction from 0 to 1.
struct ToneCase
{
    const char *name;
    std::function<QColor()> token;
    QRgb light;
    float lightOpacity;
    QRgb dark;
    float darkOpacity;
};

} // namespace

TEST(WorkspaceThemeTest, TokensTakeTheirValueAndOpacityFromTheAppearance)
{
    const ToneCase cases[] = {
        { "background", WorkspaceTheme::background, 0xF7F3EE, 1, 0x1B1714, 1 },
        { "accent", WorkspaceTheme::accent, 0xB0431E, 1, 0xF59B7B, 1 },
        { "scrim", WorkspaceTheme::scrim, 0x2A2420, 0.35f, 0x000000, 0.60f },
        { "text3", WorkspaceTheme::text3, 0x2A2420, 0.62f, 0xF3EDE4, 0.56f },
        { "accentRing", WorkspaceTheme::accentRing, 0xFF7A4D, 0.22f, 0xFF7A4D, 0.28f },
        { "badLine", WorkspaceTheme::badLine, 0xC0362C, 0.35f, 0xFF7B72, 0.40f },
        { "infoBG", WorkspaceTheme::infoBG, 0xEAF1FB, 1, 0x172030, 1 },
        { "codeFG", WorkspaceTheme::codeFG, 0xF0EBE2, 1, 0xF0EBE2, 1 },
    };
    for (const ToneCase &c : cases) {
        SCOPED_TRACE(c.name);
        {
            const ThemeAppearanceScope light(WorkspaceTheme::Appearance::light);
            // rgb() reports an opaque alpha in its top byte, so 0xFFF7F3EE has to be masked to
            // 0xF7F3EE before it can equal the table's value.
            EXPECT_EQ(c.token().rgb() & 0xFFFFFF, c.light);
            // The tolerance is one step of an eight-bit alpha: 0.35 rounded to 89/255 is about
            // 0.349 and still passes.
            EXPECT_NEAR(c.token().alphaF(), c.lightOpacity, 1.0 / 255);
        }
        // The light scope has ended in its own block by now; ending later, it would clear this
        // override.
        const ThemeAppearanceScope dark(WorkspaceTheme::Appearance::dark);
        EXPECT_EQ(c.token().rgb() & 0xFFFFFF, c.dark);
        EXPECT_NEAR(c.token().alphaF(), c.darkOpacity, 1.0 / 255);
    }
}

TEST(WorkspaceThemeTest, SecondNamesAreTheSameColours)
{
    for (const auto appearance : { WorkspaceTheme::Appearance::light, WorkspaceTheme::Appearance::dark }) {
        const ThemeAppearanceScope scope(appearance);
        EXPECT_EQ(WorkspaceTheme::text(), WorkspaceTheme::ink());
        EXPECT_EQ(WorkspaceTheme::muted(), WorkspaceTheme::text3());
        EXPECT_EQ(WorkspaceTheme::coralInk(), WorkspaceTheme::accent());
        EXPECT_EQ(WorkspaceTheme::selection(), WorkspaceTheme::accentTint());
    }
}

TEST(WorkspaceThemeTest, TileTintsStayAndTeamAurasFollowTheAppearance)
{
    // Filled under light and kept as values, to be compared after the switch to dark.
    QList<QColor> lightTints;
    QList<QColor> lightAuras;
    {
        const ThemeAppearanceScope light(WorkspaceTheme::Appearance::light);
        lightTints = WorkspaceTheme::avatarTints();
        lightAuras = WorkspaceTheme::teamAuras();
    }
    const ThemeAppearanceScope dark(WorkspaceTheme::Appearance::dark);
    // The sizes are asserted first because first() must not be called on an empty list.
    ASSERT_EQ(lightTints.size(), 7);
    ASSERT_EQ(lightAuras.size(), 5);
    EXPECT_EQ(WorkspaceTheme::avatarTints(), lightTints);
    EXPECT_EQ(lightAuras.first().rgb() & 0xFFFFFF, 0x2E7D6Bu);
    EXPECT_EQ(WorkspaceTheme::teamAuras().first().rgb() & 0xFFFFFF, 0x4FB096u);
    EXPECT_EQ(WorkspaceTheme::teamAuras().last().rgb() & 0xFFFFFF, 0xE58AA8u);
}
