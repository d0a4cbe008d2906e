/*
 * Drives marketplace tiles from icon id to painted pixels: tiles are given a name and perhaps an
 * icon, the shared icon store fetches the bytes from a fake catalog, and the result is read back
 * from pixels, request counts and paint events. The store outlives a single test, so the fixture
 * empties it before and after each one that uses it. Fetches finish only while events run, so the
 * tests show the window, spin until the store or the tile reports the outcome, and only then
 * assert.
 */
#include "Shell/Marketplace/Kit/MarketTile.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Models/McpIconImages.h"

#include "Fakes/Platform/FakeMcpCatalogArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/IconBytes.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QColor tileIconGreen(40, 170, 90);
const QColor tileIconPurple(120, 60, 200);

// The shared icon store, emptied, reading from a fake catalog; emptied again at the end.
class MarketTileIcons : public ::testing::Test
{
protected:
    MarketTileIcons()
    {
        images.resetForTests();
        // The token source is a coroutine that finishes at once with a fixed string, so the
        // store's requests go to the fake platform without any sign-in.
        images.use(CloudHTTPClient(platform.origin(), []() -> QCoro::Task<QString> { co_return u"token"_s; }));
        // The two icons differ in colour, so one sampled pixel tells which of them a tile drew;
        // they also differ in size and format.
        catalog().putIcon(u"io.example/green"_s, iconBytes({ 256, 256 }, "PNG", tileIconGreen, tileIconGreen));
        catalog().putIcon(u"io.example/purple"_s, iconBytes({ 96, 96 }, "JPEG", tileIconPurple, tileIconPurple));
    }
    // The destructor body runs before the members are destroyed, so the store is emptied while the
    // platform it reads from still exists.
    ~MarketTileIcons() override { images.resetForTests(); }

    FakeMcpCatalogArea &catalog() { return platform.area<FakeMcpCatalogArea>(); }
    int iconRequests() { return catalog().calls(FakeMcpCatalogArea::Route::icon); }

    McpIconImages &images = McpIconImages::shared();
    FakePlatform platform;
};

// Counts the paint events of the widgets it watches.
struct TilePaintCount : QObject
{
    // Keyed by the widget's address. Reading a widget that has not painted inserts a zero, so a
    // test can clear the map and still compare any tile's count with 0.
    std::map<const QObject *, int> paints;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // False lets the event go on to the widget, so counting a paint does not suppress it.
        return false;
    }
};

// Delivers paints that are still queued. Handling one event can post another, so a single pass
// could leave a repaint behind; three rounds give such follow-ups a chance to run without looping
// for ever.
void tileFlushPaints()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

TEST_F(MarketTileIcons, TenTilesOfOneServerShareOneRequestAndAllShowThePicture)
{
    const ScopedAppearance pinned(Appearance::light);
    QWidget window;
    std::vector<MarketTile *> tiles;
    for (int i = 0; i < 10; ++i) {
        auto *tile = new MarketTile({ .name = u"Green"_s, .size = 40, .icon = u"io.example/green"_s }, &window);
        // Tiles of 40 stand 48 apart, leaving gaps of 8: the last starts at 432 and ends at 472,
        // inside the window's 480.
        tile->move(i * 48, 0);
        tiles.push_back(tile);
    }
    window.resize(480, 40);
    // Nothing has been shown and no events have run, so this is the state before any fetch.
    EXPECT_FALSE(tiles.front()->showsPicture());
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    ASSERT_TRUE(spinFor([&] { return images.arrived(u"io.example/green"_s); }));
    EXPECT_EQ(iconRequests(), 1);

    const QImage drawn = picture(window, WorkspaceTheme::background());
    for (MarketTile *tile : tiles) {
        EXPECT_TRUE(tile->showsPicture());
        // The letter tile has gone; the picture sits in the middle, the surface around it
        // inside the inset, the hairline at the edge.
        const QPoint origin = tile->pos();
        EXPECT_TRUE(sameColor(drawn.pixelColor(origin + QPoint(20, 20)), tileIconGreen, 3));
        EXPECT_TRUE(sameColor(drawn.pixelColor(origin + QPoint(3, 20)), WorkspaceTheme::surface()));
        // Tolerance 0 here: the hairline only has to differ from the surface, however slightly.
        EXPECT_FALSE(sameColor(drawn.pixelColor(origin + QPoint(0, 20)), WorkspaceTheme::surface(), 0));
    }
    // The inset is 0.16 of the side: 6.4 of 40 points, so the picture starts past 7.
    EXPECT_TRUE(sameColor(drawn.pixelColor(QPoint(5, 20)), WorkspaceTheme::surface()));
    EXPECT_TRUE(sameColor(drawn.pixelColor(QPoint(8, 20)), tileIconGreen, 3));
}

TEST_F(MarketTileIcons, WithoutAPictureTheTileIsTheLetterTile)
{
    const ScopedAppearance pinned(Appearance::light);
    struct Case
    {
        const char *what;
        std::optional<QString> icon;
    };
    // A bare 404 for the missing icon: the tile never gets a picture.
    for (const Case &item : { Case { "no icon", std::nullopt }, Case { "icon not there", u"io.example/none"_s } }) {
        SCOPED_TRACE(item.what);
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *tile
            = new MarketTile({ .name = u"Linear"_s, .key = u"linear-key"_s, .size = 40, .icon = item.icon }, &window);
        window.resize(40, 40);
        window.show();
        if (item.icon) {
            // Waits until the store no longer lists the id as asked for, which means the failed
            // answer is in. Without the wait the check below would pass merely because the request
            // was still open.
            ASSERT_TRUE(spinFor([&] { return !images.asked().contains(*item.icon); }));
        }
        EXPECT_FALSE(tile->showsPicture());
        LetterTile letter({ .name = u"Linear"_s, .key = u"linear-key"_s, .size = 40 });
        letter.resize(40, 40);
        // Compares whole images, so the reference letter tile needs the same name, key and size,
        // and both must be painted under the one pinned appearance.
        EXPECT_EQ(picture(window), picture(letter));
    }
}

TEST_F(MarketTileIcons, ATileRepaintsOnlyWhenItsOwnPictureArrives)
{
    QWidget window;
    auto *green = new MarketTile({ .name = u"Green"_s, .size = 40, .icon = u"io.example/green"_s }, &window);
    auto *waiting = new MarketTile({ .name = u"Waiting"_s, .size = 40, .icon = u"io.example/none"_s }, &window);
    auto *late = new MarketTile({ .name = u"Purple"_s, .size = 40, .icon = std::nullopt }, &window);
    waiting->move(50, 0);
    late->move(100, 0);
    window.resize(140, 40);
    // Declared after the window and so destroyed first; Qt drops an event filter whose object is
    // gone, so the tiles are not left with a dangling one.
    TilePaintCount count;
    for (MarketTile *tile : { green, waiting, late })
        tile->installEventFilter(&count);
    window.show();
    ASSERT_TRUE(spinFor([&] { return green->showsPicture() && !images.asked().contains(u"io.example/none"_s); }));
    // Uses up the paints caused by showing the window and by the green picture, so that those
    // counted after the clear come from the late tile's change.
    tileFlushPaints();

    // The late tile takes an icon: it loads it and repaints when it comes; the picture wakes
    // neither the tile that already has its own nor the one still without.
    count.paints.clear();
    late->setProps({ .name = u"Purple"_s, .size = 40, .icon = u"io.example/purple"_s });
    ASSERT_TRUE(spinFor([&] { return late->showsPicture(); }));
    tileFlushPaints();
    EXPECT_GE(count.paints[late], 1);
    EXPECT_EQ(count.paints[green], 0);
    EXPECT_EQ(count.paints[waiting], 0);
    // One request each for green, none and purple: the missing icon was not asked for again when
    // another picture arrived.
    EXPECT_EQ(iconRequests(), 3);
}

TEST_F(MarketTileIcons, AChangedIconShowsOnlyOnceItsOwnPictureIsStored)
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto *tile = new MarketTile({ .name = u"Green"_s, .size = 40, .icon = u"io.example/green"_s }, &window);
    window.resize(40, 40);
    window.show();
    ASSERT_TRUE(spinFor([&] { return tile->showsPicture(); }));

    // Added only now, so the store cannot already hold this picture when the tile's props change.
    catalog().putIcon(u"io.example/late"_s, iconBytes({ 64, 64 }, "PNG", tileIconPurple, tileIconPurple));
    tile->setProps({ .name = u"Late"_s, .size = 40, .icon = u"io.example/late"_s });
    // The old picture is not shown under the new name while the new one is on its way.
    EXPECT_FALSE(tile->showsPicture());
    // The tile is visible, so the new props ask for the icon at once, before any events run.
    EXPECT_TRUE(images.asked().contains(u"io.example/late"_s));
    ASSERT_TRUE(spinFor([&] { return tile->showsPicture(); }));
    EXPECT_TRUE(sameColor(picture(window).pixelColor(20, 20), tileIconPurple, 3));
}

TEST_F(MarketTileIcons, AHiddenTileAsksForNothingUntilShown)
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto *tile = new MarketTile({ .name = u"Green"_s, .size = 40, .icon = u"io.example/green"_s }, &window);
    // Changes icon and size while still hidden; only these last props may count, so the green icon
    // must never be asked for.
    tile->setProps({ .name = u"Green"_s, .size = 32, .icon = u"io.example/purple"_s });
    QCoreApplication::processEvents();
    EXPECT_TRUE(images.asked().isEmpty());
    window.show();
    // Checked straight after show() with no events run in between: being shown is itself what
    // makes the tile ask.
    EXPECT_EQ(images.asked(), QSet<QString> { u"io.example/purple"_s });
    EXPECT_EQ(tile->size(), QSize(32, 32));
}

TEST(MarketTileTest, TheTileIsDecorationAndTakesNoClicks)
{
    // No icon is given, so this test does without the fixture and its store.
    MarketTile tile({ .name = u"Sentry"_s, .size = 28 });
    EXPECT_TRUE(KitDecoration::isHidden(tile));
    EXPECT_TRUE(tile.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(tile.sizeHint(), QSize(28, 28));
}

} // namespace
} // namespace quenby::test
