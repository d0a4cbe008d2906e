#include "Shell/ShellIcon.h"

#include "Shell/ShellIconView.h"
#include "Support/TempDir.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// An SVG whose view box is `side` wide, so a test can tell the variants apart.
QByteArray square(int side)
{
    return u"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %1\"><rect width=\"%1\" height=\"%1\"/></svg>"_s
        .arg(side)
        .toUtf8();
}

int sideOf(const std::shared_ptr<QSvgRenderer> &icon)
{
    return icon ? icon->viewBox().width() : -1;
}

} // namespace

TEST(ShellIconTest, PicksTheVariantOfTheAppearance)
{
    test::TempDir onlyLight;
    onlyLight.write(u"light/mark.svg"_s, square(10));
    test::TempDir both;
    both.write(u"light/mark.svg"_s, square(10));
    both.write(u"dark/mark.svg"_s, square(20));
    test::TempDir onlyDark;
    onlyDark.write(u"dark/mark.svg"_s, square(20));
    test::TempDir brokenDark;
    brokenDark.write(u"light/mark.svg"_s, square(10));
    brokenDark.write(u"dark/mark.svg"_s, "not a picture");
    const struct
    {
        const test::TempDir *root;
        bool dark;
        int side;
    } cases[] = {
        { &onlyLight, true, 10 }, { &onlyLight, false, 10 }, { &both, true, 20 }, { &both, false, 10 },
        { &onlyDark, false, -1 }, // the light appearance never takes a dark file
        { &onlyDark, true, 20 }, { &brokenDark, true, 10 }, // a file that does not load is passed over
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.side);
        SCOPED_TRACE(c.dark);
        EXPECT_EQ(sideOf(ShellIcon::image(u"mark"_s, c.dark, { c.root->path() })), c.side);
        EXPECT_EQ(sideOf(ShellIcon::image(u"nothing"_s, c.dark, { c.root->path() })), -1);
    }
    // The first root that has the file wins.
    EXPECT_EQ(ShellIcon::url(u"light"_s, u"mark"_s, { onlyDark.path(), both.path(), onlyLight.path() }),
        both.path() + u"/light/mark.svg"_s);
    EXPECT_EQ(ShellIcon::url(u"light"_s, u"mark"_s, { onlyDark.path() }), std::nullopt);
}

TEST(ShellIconTest, TheApplicationCarriesItsIconsInBothVariants)
{
    // The brand mark, and the picture of a profile of no known type that cards and sheet heads
    // show; each variant its own file, and each draws something.
    for (const QString &name : { u"mark"_s, u"type-custom"_s }) {
        for (const bool dark : { false, true }) {
            SCOPED_TRACE(qPrintable(name));
            SCOPED_TRACE(dark);
            const std::shared_ptr<QSvgRenderer> icon = ShellIcon::image(name, dark);
            ASSERT_TRUE(icon);
            EXPECT_TRUE(icon->isValid());
            const QString folder = dark ? u"dark"_s : u"light"_s;
            EXPECT_EQ(ShellIcon::url(folder, name), u":/Icons/"_s + folder + u'/' + name + u".svg"_s);
            QImage drawn(32, 32, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            {
                QPainter painter(&drawn);
                icon->render(&painter, QRectF(0, 0, 32, 32));
            }
            EXPECT_EQ(drawn.pixelColor(16, 16).alpha(), 255);
        }
    }
}

TEST(ShellIconTest, LooksOnlyAmongTheApplicationsResources)
{
    // The icons travel inside the executable; no folder on disk is searched.
    EXPECT_EQ(ShellIcon::roots(), QStringList { u":/Icons"_s });
    test::TempDir elsewhere;
    elsewhere.write(u"light/only-on-disk.svg"_s, square(10));
    EXPECT_EQ(ShellIcon::image(u"only-on-disk"_s, false), nullptr);
    EXPECT_NE(ShellIcon::image(u"only-on-disk"_s, false, { elsewhere.path() }), nullptr);
}

TEST(ShellIconTest, ViewStretchesTheIconOrDrawsNothing)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    ShellIconView mark({ u"mark"_s });
    mark.resize(30, 30);
    const QImage drawn = test::picture(mark);
    EXPECT_EQ(drawn.pixelColor(15, 15).alpha(), 255);
    EXPECT_EQ(drawn.pixelColor(1, 15).alpha(), 255);
    EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0); // the rounded corner

    ShellIconView missing({ u"no-such-icon"_s });
    missing.resize(30, 30);
    const QImage empty = test::picture(missing);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(empty.pixelColor(x, y).alpha(), 0);
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}
