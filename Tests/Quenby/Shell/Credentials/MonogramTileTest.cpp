/*
 * Checks the monogram tile by its size formulas and widget properties, then by drawing it and
 * reading pixels back. The pixel tests run once per appearance, and pin it before any theme colour
 * is read, so the expected colours and the drawn tile come from the same theme. The last test also
 * saves each picture as a render sheet and compares the light row with the dark one.
 */
#include "Shell/Credentials/MonogramTile.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(MonogramTileTest, TheLetterAndCornersScaleWithTheTile)
{
    // For a side of 40 the letter is 0.42 of it (16.8) and the corner radius 0.22 of it (8.8).
    EXPECT_DOUBLE_EQ(MonogramTile::letterSize(40), 16.8);
    EXPECT_DOUBLE_EQ(MonogramTile::cornerRadius(40), 8.8);
    MonogramTile tile({ .letter = u"O"_s, .color = QColor(u"#2f6fde"_s), .size = 40 });
    EXPECT_EQ(tile.size(), QSize(40, 40));
    EXPECT_TRUE(tile.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(MonogramTileTest, TheTileIsTheSurfaceTintedByItsColourWithARimAndTheLetterInTheColour)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Has to come before the tile and the surface colour, which both follow the theme. Being
        // declared first, it is also released last, after the tile is gone.
        const ScopedAppearance pinned(appearance);
        const QColor blue(u"#2f6fde"_s);
        MonogramTile tile({ .letter = u"G"_s, .color = blue, .size = 40 });
        const QImage shown = test::picture(tile);

        // Inside, away from the letter: the surface with 12 % of the colour over it.
        const QColor surface = WorkspaceTheme::surface();
        // Source-over mixing, channel by channel. The blue's red channel is 47/255, about 0.18, so
        // over a surface channel of 1.0 an alpha of 0.12 gives 0.88 + 0.02 = 0.90.
        const auto blend = [&](qreal alpha) {
            return QColor::fromRgbF(surface.redF() * (1 - alpha) + blue.redF() * alpha,
                surface.greenF() * (1 - alpha) + blue.greenF() * alpha,
                surface.blueF() * (1 - alpha) + blue.blueF() * alpha);
        };
        EXPECT_TRUE(test::sameColor(shown.pixelColor(5, 20), blend(0.12), 3)) << shown.pixelColor(5, 20).name().toStdString();
        // On the rim, midway down the leading edge: 30 % more of the colour over that.
        const QColor inside = blend(0.12);
        // The rim lies over the already tinted inside, so the colour's total share here is 1 -
        // 0.88 * 0.7 = 0.384, not 0.30 or 0.42.
        const QColor rimmed = QColor::fromRgbF(inside.redF() * 0.7 + blue.redF() * 0.3,
            inside.greenF() * 0.7 + blue.greenF() * 0.3, inside.blueF() * 0.7 + blue.blueF() * 0.3);
        EXPECT_TRUE(test::sameColor(shown.pixelColor(0, 20), rimmed, 6)) << shown.pixelColor(0, 20).name().toStdString()
                                                                          << " against " << rimmed.name().toStdString();
        // The corner outside the rounding stays clear.
        EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
        // Somewhere in the middle the letter is drawn in the colour itself.
        bool letterSeen = false;
        // Which pixels a glyph covers depends on the font, so the central 16 by 16 block is
        // searched and both loops stop at the first match.
        for (int x = 12; x < 28 && !letterSeen; ++x) {
            for (int y = 12; y < 28 && !letterSeen; ++y)
                letterSeen = test::sameColor(shown.pixelColor(x, y), blue, 24);
        }
        EXPECT_TRUE(letterSeen);
    }
}

TEST(MonogramTileTest, RendersLightAndDark)
{
    QList<QImage> pictures;
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        QWidget row;
        // The layout is installed on the row, so each tile added becomes the row's child. That
        // lets findChildren reach the tiles and leaves their deletion to the row.
        auto *layout = new QHBoxLayout(&row);
        layout->addWidget(new MonogramTile({ .letter = u"C"_s, .color = QColor(u"#d0603a"_s), .size = 32 }));
        layout->addWidget(new MonogramTile({ .letter = u"O"_s, .color = QColor(u"#2f6fde"_s), .size = 40 }));
        layout->addWidget(new MonogramTile({ .letter = u"G"_s, .color = WorkspaceTheme::ink(), .size = 32 }));
        test::layOut(row, 160);
        const QImage shown = test::picture(row, WorkspaceTheme::background());
        // Each tile is filled in its colour with its letter over it.
        for (const MonogramTile *tile : row.findChildren<MonogramTile *>()) {
            const QRect frame = test::frameIn(row, *tile);
            EXPECT_GT(test::inkShare(shown, frame, WorkspaceTheme::background()), 0.5);
            // Taken near the top edge, well above the middle, as the base colour the letter must
            // stand out from. For a 40 px tile the middle is the 20 px square left after 10 px
            // come off each side.
            const QColor fill = shown.pixelColor(frame.center().x(), frame.top() + 3);
            const QRect middle
                = frame.adjusted(frame.width() / 4, frame.height() / 4, -frame.width() / 4, -frame.height() / 4);
            EXPECT_GT(test::inkShare(shown, middle, fill), 0.05) << "no letter on the tile";
        }
        pictures.append(shown);
        test::RenderSheet::save(
            shown, appearance == Appearance::light ? u"monogram-tiles-light"_s : u"monogram-tiles-dark"_s);
    }
    ASSERT_EQ(pictures.size(), 2);
    test::expectLooksDiffer(pictures.at(0), pictures.at(1));
}

} // namespace
} // namespace quenby
