#include "Shell/Marketplace/Connections/ConnectionTile.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Models/McpIconImages.h"

#include "Fakes/Platform/FakeMcpCatalogArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/IconBytes.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QColor connectionIconAmber(230, 150, 30);

TEST(ConnectionTileTest, ACatalogConnectionShowsItsServerPictureOnceStored)
{
    const ScopedAppearance pinned(Appearance::light);
    McpIconImages &images = McpIconImages::shared();
    images.resetForTests();
    FakePlatform platform;
    platform.area<FakeMcpCatalogArea>().putIcon(
        u"io.example/amber"_s, iconBytes({ 128, 128 }, "WEBP", connectionIconAmber, connectionIconAmber));
    images.use(CloudHTTPClient(platform.origin(), []() -> QCoro::Task<QString> { co_return u"token"_s; }));

    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto *made = new ConnectionTile({ .title = u"Amber"_s, .size = 30 }, &window);
    auto *catalog = new ConnectionTile({ .title = u"Amber"_s, .size = 30, .icon = u"io.example/amber"_s }, &window);
    catalog->move(40, 0);
    window.resize(70, 30);
    // The letter first, drawn as a connection made by hand is.
    const QImage before = picture(window, WorkspaceTheme::background());
    window.show();
    ASSERT_TRUE(spinFor([&] { return catalog->showsPicture(); }));
    EXPECT_FALSE(made->showsPicture());

    const QImage after = picture(window, WorkspaceTheme::background());
    EXPECT_TRUE(sameColor(after.pixelColor(40 + 15, 15), connectionIconAmber, 4));
    EXPECT_TRUE(sameColor(after.pixelColor(40 + 3, 15), WorkspaceTheme::surface()));
    // The hand-made connection keeps its letter, pixel for pixel.
    EXPECT_EQ(after.copy(0, 0, 30, 30), before.copy(0, 0, 30, 30));
    EXPECT_NE(after.copy(40, 0, 30, 30), before.copy(40, 0, 30, 30));

    // A connection still being set up keeps its dashed edge over the picture: somewhere
    // along the top edge the ground shows between dashes.
    catalog->setProps({ .title = u"Amber"_s, .dashed = true, .size = 30, .icon = u"io.example/amber"_s });
    const QImage dashed = picture(window, WorkspaceTheme::background());
    int darkest = 255;
    int lightest = 0;
    for (int x = 40 + 10; x < 40 + 20; ++x) {
        darkest = std::min(darkest, qGray(dashed.pixel(x, 0)));
        lightest = std::max(lightest, qGray(dashed.pixel(x, 0)));
    }
    EXPECT_GT(lightest - darkest, 8) << "the top edge is one unbroken line";
    // Faded: the picture and its backing are laid over the ground at 0.55.
    const auto faded = [](const QColor &over, const QColor &under) {
        const qreal a = ConnectionTile::dashedOpacity;
        return QColor::fromRgbF(float(a * over.redF() + (1 - a) * under.redF()),
            float(a * over.greenF() + (1 - a) * under.greenF()), float(a * over.blueF() + (1 - a) * under.blueF()));
    };
    const QColor backing = faded(WorkspaceTheme::surface(), WorkspaceTheme::background());
    EXPECT_TRUE(sameColor(dashed.pixelColor(40 + 15, 15), faded(connectionIconAmber, backing), 4))
        << dashed.pixelColor(40 + 15, 15).name().toStdString();
    // The letter of a dashed tile fades as well; its edge is dashed like the picture's.
    made->setProps({ .title = u"Amber"_s, .dashed = true, .size = 30 });
    const QImage letter = picture(window, WorkspaceTheme::background());
    const auto inkiest = [](const QImage &image) {
        int least = 255;
        for (int y = 6; y < 24; ++y) {
            for (int x = 6; x < 24; ++x)
                least = std::min(least, qGray(image.pixel(x, y)));
        }
        return least;
    };
    EXPECT_GT(inkiest(letter), inkiest(before) + 40);
    // Between the dashes shows the letter tile's tint, faded over the ground.
    const QColor tint = WorkspaceTheme::avatarTints().at(LetterTile::tintIndex(u"Amber"_s));
    bool letterGap = false;
    for (int x = 10; x < 20; ++x)
        letterGap = letterGap || sameColor(letter.pixelColor(x, 0), faded(tint, WorkspaceTheme::background()), 3);
    EXPECT_TRUE(letterGap);
    images.resetForTests();
}

// Without a picture the tile is the kit's letter tile of its title, whatever radius the
// caller gives the picture: tinted from the title, with the letter tile's corners (0.28 of
// the side, 12.32 at 44 points) and no outline of its own.
TEST(ConnectionTileTest, WithoutAPictureItIsTheLetterTileOfItsTitle)
{
    const struct
    {
        const char *what;
        QString title;
        qreal size;
        std::optional<qreal> radius;
    } cases[] = {
        { "a result row", u"Postgres"_s, 26, std::nullopt },
        { "the profile editor's list", u"github"_s, 30, std::nullopt },
        { "the picked server's head, radius 8", u"Linear"_s, 44, 8 },
        { "an empty title", u" "_s, 44, 8 },
    };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        for (const auto &each : cases) {
            SCOPED_TRACE(each.what);
            ConnectionTile tile({ .title = each.title, .size = each.size, .radius = each.radius });
            LetterTile letters({ .name = each.title, .size = each.size });
            ASSERT_EQ(tile.size(), letters.size());
            const QImage drawn = picture(tile);
            EXPECT_EQ(drawn, picture(letters));
            const QColor tint = WorkspaceTheme::avatarTints().at(LetterTile::tintIndex(each.title));
            const QColor top = drawn.pixelColor(int(each.size / 2), 2);
            EXPECT_TRUE(sameColor(top, tint)) << top.name().toStdString();
            // The corner is the letter tile's own: at 44 points a radius of 8 would fill (2, 2).
            EXPECT_EQ(qAlpha(drawn.pixel(1, 1)), 0);
            if (each.size == 44) {
                EXPECT_LT(qAlpha(drawn.pixel(2, 2)), 128);
            }
        }
    }
}

} // namespace
} // namespace quenby::test
