/*
 * Checks SoftTile's colour and size rules as plain functions, then compares them with what
 * LibraryGlyphTile really paints. A key gives an index, the index a tint, and the tint with the
 * appearance gives the fill. The painted tests read single pixels from a grabbed picture and
 * compare them with that same fill, so the widget and the functions can't drift apart. A
 * ScopedAppearance must be alive while a picture is taken, because the tile looks up its colours
 * when it paints.
 */
#include "Shell/Library/SoftTile.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Library/LibraryGlyphTile.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(SoftTileTest, TheKeyPicksTheTintWhateverItsCase)
{
    const struct
    {
        QString key;
        int index;
        // The tint is expected to be the same in light and dark; the appearance comes in later, in
        // fill(). An empty key is valid and has a fixed tint of its own.
        const char *tint;
    } cases[] = {
        { u"abc"_s, 3, "#f1e6c8" },
        { u"ABC"_s, 3, "#f1e6c8" },
        { QString(), 5, "#f2dce3" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(SoftTile::tintIndex(c.key), c.index);
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            const ScopedAppearance pinned(appearance);
            EXPECT_EQ(SoftTile::tint(c.key).name(), QLatin1StringView(c.tint));
        }
    }
}

TEST(SoftTileTest, EveryKeyFallsOnOneOfTheSevenTints)
{
    for (const QString &key : { u"a"_s, u"team"_s, u"Research crew"_s, u"ü"_s, u"x y z"_s, u"42"_s }) {
        SCOPED_TRACE(key.toStdString());
        const int index = SoftTile::tintIndex(key);
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 7);
    }
}

TEST(SoftTileTest, GlyphAndCornersGrowWithTheSize)
{
    const struct
    {
        // Both measures are fixed shares of the side, 0.47 for the glyph and 0.28 for the corner
        // radius: 56 * 0.47 = 26.32 and 56 * 0.28 = 15.68.
        qreal size;
        qreal glyph;
        qreal radius;
    } cases[] = { { 56, 26.32, 15.68 }, { 32, 15.04, 8.96 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_NEAR(SoftTile::glyphSize(c.size), c.glyph, 1e-9);
        EXPECT_NEAR(SoftTile::radius(c.size), c.radius, 1e-9);
    }
}

TEST(SoftTileTest, LightShowsTheFullTintAndDarkAWashOverTheSurface)
{
    namespace Theme = WorkspaceTheme;
    LibraryGlyphTile tile({ .glyph = KitGlyph::teams, .key = u"abc"_s, .size = 56 });
    EXPECT_EQ(tile.size(), QSize(56, 56));
    EXPECT_TRUE(KitDecoration::isHidden(tile));
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        const ScopedAppearance pinned(appearance);
        const QColor expected = SoftTile::fill(u"abc"_s, appearance);
        // A corner of the glyph's frame: inside the rounded square, clear of the glyph.
        const QImage picture = test::picture(tile);
        EXPECT_TRUE(test::sameColor(picture.pixelColor(10, 10), expected))
            << picture.pixelColor(10, 10).name().toStdString() << " against " << expected.name().toStdString();
        // Outside the rounded corner nothing is drawn.
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
        const QColor glyph = SoftTile::glyphColor(appearance);
        EXPECT_EQ(glyph, appearance == Appearance::dark ? Theme::ink() : Theme::tileLetter());
    }
    const QColor surfaceDark = Theme::adaptive(Theme::Token::surface).resolve(Appearance::dark);
    // No appearance is pinned here: fill() and resolve() take it as an argument, so the result
    // doesn't depend on the current one.
    const QColor dark = SoftTile::fill(u"abc"_s, Appearance::dark);
    EXPECT_EQ(SoftTile::fill(u"abc"_s, Appearance::light).name(), u"#f1e6c8"_s);
    // A fifth of the way from the surface to the tint.
    EXPECT_NEAR(dark.redF(), surfaceDark.redF() * 0.8 + QColor(0xF1, 0xE6, 0xC8).redF() * 0.2, 0.01);
    EXPECT_NEAR(dark.blueF(), surfaceDark.blueF() * 0.8 + QColor(0xF1, 0xE6, 0xC8).blueF() * 0.2, 0.01);
}

TEST(SoftTileTest, TheTileFollowsTheAppearanceAtItsNextPaint)
{
    LibraryGlyphTile tile({ .glyph = KitGlyph::teams, .key = u"team"_s, .size = 32 });
    QImage light;
    {
        // The braces end the light pin before the dark one starts, while the tile itself lives on,
        // so a colour kept from construction or from the first paint would show up below.
        const ScopedAppearance pinned(Appearance::light);
        light = test::picture(tile);
    }
    const ScopedAppearance pinned(Appearance::dark);
    const QImage dark = test::picture(tile);
    // At x 5 and half height the pixel is past the reach of the 8.96 corner radius and left of the
    // 15.04 wide glyph in the middle, so it shows bare fill.
    EXPECT_TRUE(test::sameColor(dark.pixelColor(5, 16), SoftTile::fill(u"team"_s, Appearance::dark)));
    EXPECT_FALSE(test::sameColor(light.pixelColor(5, 16), dark.pixelColor(5, 16)));
}

} // namespace
} // namespace quenby
