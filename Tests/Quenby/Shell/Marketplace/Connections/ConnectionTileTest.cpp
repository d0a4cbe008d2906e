#include "Shell/Marketplace/Connections/ConnectionTile.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Models/McpIconImages.h"

#include "Fakes/Platform/FakeMcpCatalogArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/IconBytes.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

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
    bool gap = false;
    for (int x = 40 + 10; x < 40 + 20; ++x)
        gap = gap || sameColor(dashed.pixelColor(x, 0), dashed.pixelColor(40 + 15, 3), 2);
    EXPECT_TRUE(gap);
    images.resetForTests();
}

} // namespace
} // namespace quenby::test
