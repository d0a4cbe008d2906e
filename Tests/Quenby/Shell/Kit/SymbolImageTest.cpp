#include "Shell/Kit/SymbolImage.h"

#include "ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "WorkspaceTheme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// `symbol` drawn in `color` in a 16-point box, eight pixels to the point, on the ground.
QImage symbolPicture(const QString &symbol, const QColor &color)
{
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(8);
    image.fill(WorkspaceTheme::background());
    QPainter painter(&image);
    SymbolImage::paint(painter, symbol, QRectF(0, 0, 16, 16), color);
    return image;
}

TEST(SymbolImageTest, TheButtonsSymbolsHaveDrawingsAndUnknownNamesDrawNothing)
{
    const ScopedAppearance pinned(Appearance::light);
    for (const QString &symbol : { u"plus"_s, u"mic"_s }) {
        SCOPED_TRACE(symbol.toStdString());
        EXPECT_TRUE(SymbolImage::known(symbol));
        EXPECT_NE(symbolPicture(symbol, WorkspaceTheme::ink()), symbolPicture(u"none"_s, WorkspaceTheme::ink()));
    }
    EXPECT_FALSE(SymbolImage::known(u"mic.slash.circle"_s));
    QImage ground(128, 128, QImage::Format_ARGB32_Premultiplied);
    ground.setDevicePixelRatio(8);
    ground.fill(WorkspaceTheme::background());
    EXPECT_EQ(symbolPicture(u"mic.slash.circle"_s, WorkspaceTheme::ink()), ground);
}

TEST(SymbolImageTest, CrossingStrokesLayATranslucentColourOnce)
{
    const ScopedAppearance pinned(Appearance::light);
    // The secondary colour is translucent: where the plus's arms cross it must look as it
    // does along one arm.
    const QColor secondary = WorkspaceTheme::secondary();
    ASSERT_LT(secondary.alpha(), 255);
    const QImage plus = symbolPicture(u"plus"_s, secondary);
    const QColor arm = plus.pixelColor(4 * 8, 8 * 8);
    EXPECT_TRUE(test::sameColor(arm, test::over(secondary, WorkspaceTheme::background())));
    EXPECT_TRUE(test::sameColor(plus.pixelColor(8 * 8, 8 * 8), arm));
}

} // namespace
} // namespace quenby
