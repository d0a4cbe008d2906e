#include "Shell/Agent/AgentTile.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/LetterTile.h"
#include "Design/WorkspaceTheme.h"

#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(AgentTileTest, TheSnoreLettersRiseAndFadeOneAfterTheOther)
{
    EXPECT_EQ(AgentTile::letter(0, 0).ink, 0);
    EXPECT_NEAR(AgentTile::letter(0, 0.61).ink, 0.7, 1e-9);
    EXPECT_NEAR(AgentTile::letter(0, 1.2).ink, 0.7, 1e-9);
    EXPECT_NEAR(AgentTile::letter(0, 2.41).ink, 0, 1e-6);
    EXPECT_NEAR(AgentTile::letter(0, 2.41).rise, 1, 1e-9);
    EXPECT_LT(AgentTile::letter(0, 1.0).rise, 1);
    // The second starts 0.7 s later.
    EXPECT_EQ(AgentTile::letter(1, 0.7).ink, 0);
    EXPECT_NEAR(AgentTile::letter(1, 0.71 + 0.6).ink, 0.7, 1e-9);
}

TEST(AgentTileTest, EyesFollowTheFaceAndTheBlinkSqueezesThem)
{
    AgentTile tile({ .name = u"abc"_s, .size = 100, .face = TileFace::awake });
    EXPECT_TRUE(KitDecoration::isHidden(tile));
    EXPECT_EQ(tile.size(), QSize(100, 100));
    const QColor tint = WorkspaceTheme::avatarTints().at(LetterTile::tintIndex(u"abc"_s));
    const QImage open = picture(tile);
    EXPECT_TRUE(sameColor(open.pixelColor(50, 10), tint));
    // The awake eye's centre (x 0.345, y 0.495) is ink; a closed eye's slit is lower and wider.
    EXPECT_TRUE(sameColor(open.pixelColor(34, 49), WorkspaceTheme::tileLetter(), 8));
    EXPECT_TRUE(sameColor(open.pixelColor(34, 44), WorkspaceTheme::tileLetter(), 8));

    tile.setBlinking(true);
    const QImage blink = picture(tile);
    EXPECT_TRUE(sameColor(blink.pixelColor(34, 44), tint, 8));

    tile.setProps({ .name = u"abc"_s, .size = 100, .face = TileFace::shut });
    const QImage shut = picture(tile);
    EXPECT_TRUE(sameColor(shut.pixelColor(34, 44), tint, 8));
    EXPECT_TRUE(sameColor(shut.pixelColor(27, 52), WorkspaceTheme::tileLetter(), 8));
}
