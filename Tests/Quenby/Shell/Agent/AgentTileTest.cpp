#include "Shell/Agent/AgentTile.h"

#include "Design/WorkspaceTheme.h"
#include "Desktop/DesktopPreferences.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitPresence.h"
#include "Shell/Kit/LetterTile.h"

#include "Support/VirtualMotion.h"
#include "Support/VirtualTime.h"
#include "Support/WidgetProbe.h"

#include <QScrollArea>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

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

namespace {

// A tile on show whose face loop runs on virtual time, with the desktop's reduce-motion
// setting pinned for the test and put back after.
class AgentTileLoop : public ::testing::Test
{
protected:
    void SetUp() override { DesktopPreferences::shared().setReduceMotionOverride(false); }
    void TearDown() override { DesktopPreferences::shared().setReduceMotionOverride(std::nullopt); }

    std::unique_ptr<AgentTile> shown(const QString &name, TileFace face)
    {
        auto tile = std::make_unique<AgentTile>(
            AgentTile::Props { .name = name, .size = 40, .face = face, .clock = &m_motion.clock });
        tile->setAttribute(Qt::WA_DontShowOnScreen);
        tile->show();
        return tile;
    }

    VirtualTime m_time;
    VirtualMotion m_motion { m_time };
};

TEST_F(AgentTileLoop, AnAwakeTileBlinksFirstAtItsNamesDelayThenEveryPeriod)
{
    // The empty name starts at 0.07 s; "abc" at its own share of the period.
    for (const QString &name : { QString(), u"abc"_s }) {
        SCOPED_TRACE(name.toStdString());
        VirtualTime time;
        VirtualMotion motion(time);
        auto tile = std::make_unique<AgentTile>(
            AgentTile::Props { .name = name, .size = 40, .face = TileFace::awake, .clock = &motion.clock });
        tile->setAttribute(Qt::WA_DontShowOnScreen);
        tile->show();
        const auto first = std::chrono::milliseconds(std::lround(TileFace::Blink::delay(name) * 1000));
        time.advanceTo(first - std::chrono::milliseconds(1));
        EXPECT_FALSE(tile->blinking());
        time.advanceTo(first);
        EXPECT_TRUE(tile->blinking());
        // Shut for 0.12 s, then open for 5.6 s.
        time.advanceTo(first + std::chrono::milliseconds(119));
        EXPECT_TRUE(tile->blinking());
        time.advanceTo(first + std::chrono::milliseconds(120));
        EXPECT_FALSE(tile->blinking());
        time.advanceTo(first + std::chrono::milliseconds(120 + 5599));
        EXPECT_FALSE(tile->blinking());
        time.advanceTo(first + std::chrono::milliseconds(120 + 5600));
        EXPECT_TRUE(tile->blinking());
        EXPECT_EQ(tile->breaths(), 0);
    }
    EXPECT_EQ(std::lround(TileFace::Blink::delay(QString()) * 1000), 70);
}

TEST_F(AgentTileLoop, AnAsleepTileSnoresAtItsDelayAndEveryNineSecondsWithoutBlinking)
{
    auto tile = shown(QString(), TileFace::asleep);
    // 0.1125 s for the empty name.
    m_time.advanceTo(std::chrono::milliseconds(112));
    EXPECT_EQ(tile->breaths(), 0);
    m_time.advanceTo(std::chrono::milliseconds(113));
    EXPECT_EQ(tile->breaths(), 1);
    EXPECT_TRUE(tile->snore().has_value());
    m_time.advanceTo(std::chrono::milliseconds(113 + 8999));
    EXPECT_EQ(tile->breaths(), 1);
    m_time.advanceTo(std::chrono::milliseconds(113 + 9000));
    EXPECT_EQ(tile->breaths(), 2);
    m_time.advanceTo(std::chrono::milliseconds(113 + 9000 * 3));
    EXPECT_EQ(tile->breaths(), 4);
    EXPECT_FALSE(tile->blinking());
}

TEST_F(AgentTileLoop, AShutTileStartsNoTimer)
{
    auto tile = shown(u"ada"_s, TileFace::shut);
    m_time.advance(std::chrono::seconds(60));
    EXPECT_FALSE(tile->blinking());
    EXPECT_EQ(tile->breaths(), 0);
}

TEST_F(AgentTileLoop, ReduceMotionStopsTheLoopAndTurningItOffStartsItFromTheFirstWait)
{
    DesktopPreferences::shared().setReduceMotionOverride(true);
    auto awake = shown(QString(), TileFace::awake);
    auto asleep = shown(QString(), TileFace::asleep);
    m_time.advance(std::chrono::seconds(30));
    EXPECT_FALSE(awake->blinking());
    EXPECT_EQ(asleep->breaths(), 0);
    EXPECT_FALSE(asleep->snore().has_value());

    // Turned off at 30 s: the first blink comes 0.07 s later, the first snore 0.1125 s later.
    DesktopPreferences::shared().setReduceMotionOverride(false);
    m_time.advance(std::chrono::milliseconds(69));
    EXPECT_FALSE(awake->blinking());
    m_time.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(awake->blinking());
    m_time.advance(std::chrono::milliseconds(43));
    EXPECT_EQ(asleep->breaths(), 1);

    // Turned on in the middle of a blink: the eyes open at once and stay open.
    ASSERT_TRUE(awake->blinking());
    DesktopPreferences::shared().setReduceMotionOverride(true);
    EXPECT_FALSE(awake->blinking());
    EXPECT_EQ(awake->squeeze(), 1);
    m_time.advance(std::chrono::seconds(30));
    EXPECT_FALSE(awake->blinking());
    EXPECT_EQ(asleep->breaths(), 1);
}

TEST_F(AgentTileLoop, AChangedFaceOrNameReopensTheEyesAndStartsAgain)
{
    auto tile = shown(QString(), TileFace::awake);
    m_time.advanceTo(std::chrono::milliseconds(70));
    ASSERT_TRUE(tile->blinking());
    tile->setProps({ .name = QString(), .size = 40, .face = TileFace::asleep });
    EXPECT_FALSE(tile->blinking());
    EXPECT_EQ(tile->squeeze(), 1);
    // The asleep loop starts from its own first wait, counted from the change.
    m_time.advanceTo(std::chrono::milliseconds(70 + 112));
    EXPECT_EQ(tile->breaths(), 0);
    m_time.advanceTo(std::chrono::milliseconds(70 + 113));
    EXPECT_EQ(tile->breaths(), 1);

    // Back awake and asleep again: the count goes on.
    tile->setProps({ .name = QString(), .size = 40, .face = TileFace::awake });
    tile->setProps({ .name = QString(), .size = 40, .face = TileFace::asleep });
    m_time.advance(std::chrono::milliseconds(113));
    EXPECT_EQ(tile->breaths(), 2);

    // The same name and face again changes nothing: the loop keeps its place.
    tile->setProps({ .name = QString(), .size = 48, .face = TileFace::asleep });
    m_time.advance(std::chrono::milliseconds(8999));
    EXPECT_EQ(tile->breaths(), 2);
    m_time.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(tile->breaths(), 3);
}

TEST_F(AgentTileLoop, AHiddenTileStopsAndOpensItsEyes)
{
    auto tile = shown(QString(), TileFace::awake);
    m_time.advanceTo(std::chrono::milliseconds(70));
    ASSERT_TRUE(tile->blinking());
    tile->hide();
    EXPECT_FALSE(tile->blinking());
    m_time.advance(std::chrono::seconds(30));
    EXPECT_FALSE(tile->blinking());
}

} // namespace

namespace {

TEST_F(AgentTileLoop, ATileOutOfViewParksAndGoesOnOncePaintedAgain)
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(200, 200);
    auto *scroll = new QScrollArea(&window);
    scroll->setGeometry(0, 0, 200, 200);
    auto *content = new QWidget;
    content->resize(180, 2000);
    auto *tile = new AgentTile({ .name = QString(), .size = 40, .face = TileFace::awake, .clock = &m_motion.clock }, content);
    tile->move(0, 1900);
    scroll->setWidget(content);
    window.show();
    // Woken for its first blink out of view: it parks, and nothing ticks for it.
    m_time.advanceTo(std::chrono::milliseconds(70));
    EXPECT_FALSE(tile->blinking());
    EXPECT_TRUE(tile->parked());
    EXPECT_FALSE(m_motion.clock.ticking());
    m_time.advance(std::chrono::seconds(30));
    EXPECT_FALSE(tile->blinking());

    // Scrolled into view and painted: the loop goes on where it stands, blinking on its beat.
    scroll->ensureWidgetVisible(tile);
    (void)picture(*tile);
    EXPECT_FALSE(tile->parked());
    // 30.07 s in: the sixth blink after the first falls at 0.07 + 6 × 5.72 = 34.39 s.
    m_time.advanceTo(std::chrono::milliseconds(34389));
    EXPECT_FALSE(tile->blinking());
    m_time.advanceTo(std::chrono::milliseconds(34390));
    EXPECT_TRUE(tile->blinking());
}

TEST(AgentTileAway, NothingTicksWhileThePersonIsAway)
{
    DesktopPreferences::shared().setReduceMotionOverride(false);
    VirtualTime time;
    VirtualMotion motion(time, true);
    AgentTile tile({ .name = QString(), .size = 40, .face = TileFace::asleep, .clock = &motion.clock });
    tile.setAttribute(Qt::WA_DontShowOnScreen);
    tile.show();
    time.advanceTo(std::chrono::milliseconds(113));
    EXPECT_EQ(tile.breaths(), 1);
    time.advanceTo(KitPresence::awayAfter + std::chrono::seconds(60));
    const int breaths = tile.breaths();
    EXPECT_FALSE(motion.clock.ticking());
    time.advance(std::chrono::seconds(60));
    EXPECT_EQ(tile.breaths(), breaths);
    // Back: the next snore on the beat counts again.
    motion.presence.noteInput();
    time.advance(std::chrono::seconds(9));
    EXPECT_EQ(tile.breaths(), breaths + 1);
    DesktopPreferences::shared().setReduceMotionOverride(std::nullopt);
}

} // namespace
