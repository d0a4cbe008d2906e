#include "Shell/Kit/SymbolImage.h"

#include "Design/ScopedAppearance.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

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

TEST(SymbolImageTest, TheNoticeAndSizeSymbolsHaveDistinctDrawings)
{
    const ScopedAppearance pinned(Appearance::light);
    const QList<QString> symbols { u"folder.badge.questionmark"_s, u"externaldrive.badge.exclamationmark"_s,
        u"pause.circle"_s, u"arrow.up.left.and.arrow.down.right"_s, u"arrow.down.right.and.arrow.up.left"_s };
    const QImage blank = symbolPicture(u"none"_s, WorkspaceTheme::ink());
    QList<QImage> pictures;
    for (const QString &symbol : symbols) {
        SCOPED_TRACE(symbol.toStdString());
        EXPECT_TRUE(SymbolImage::known(symbol));
        const QImage picture = symbolPicture(symbol, WorkspaceTheme::ink());
        EXPECT_NE(picture, blank);
        EXPECT_FALSE(pictures.contains(picture));
        pictures.append(picture);
    }
    // The two size arrows are one another's opposites: the one that makes larger reaches the
    // corners with its heads, the one that makes smaller has its heads near the middle.
    const QImage larger = pictures.at(3);
    const QImage smaller = pictures.at(4);
    const auto inked = [](const QImage &image, qreal x, qreal y) {
        return !test::sameColor(image.pixelColor(int(x * 8), int(y * 8)), WorkspaceTheme::background());
    };
    EXPECT_TRUE(inked(larger, 2.5, 5));
    EXPECT_FALSE(inked(smaller, 2.5, 5));
    EXPECT_TRUE(inked(smaller, 6.8, 4.5));
    EXPECT_FALSE(inked(larger, 6.8, 4.5));

    QImage sheet(symbols.size() * 136, 136, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(WorkspaceTheme::background());
    QPainter painter(&sheet);
    for (int i = 0; i < pictures.size(); ++i) {
        QImage large = pictures.at(i);
        large.setDevicePixelRatio(1);
        painter.drawImage(QPoint(i * 136 + 4, 4), large);
    }
    painter.end();
    test::RenderSheet::save(sheet, u"symbol-image-notices"_s);
}

TEST(SymbolImageTest, TheLockHandleAndShieldHaveDistinctDrawings)
{
    const ScopedAppearance pinned(Appearance::light);
    const QImage blank = symbolPicture(u"none"_s, WorkspaceTheme::ink());
    QList<QImage> pictures;
    for (const QString &symbol : { u"lock"_s, u"line.3.horizontal"_s, u"shield"_s }) {
        SCOPED_TRACE(symbol.toStdString());
        EXPECT_TRUE(SymbolImage::known(symbol));
        const QImage picture = symbolPicture(symbol, WorkspaceTheme::ink());
        EXPECT_NE(picture, blank);
        EXPECT_FALSE(pictures.contains(picture));
        pictures.append(picture);
    }
    const auto inked = [](const QImage &image, qreal x, qreal y) {
        return !test::sameColor(image.pixelColor(int(x * 8), int(y * 8)), WorkspaceTheme::background());
    };
    // The handle's three bars with clear gaps between them; the shield's point at the bottom.
    EXPECT_TRUE(inked(pictures.at(1), 8, 4));
    EXPECT_FALSE(inked(pictures.at(1), 8, 6));
    EXPECT_TRUE(inked(pictures.at(1), 8, 12));
    EXPECT_TRUE(inked(pictures.at(2), 8, 14.5));
    EXPECT_FALSE(inked(pictures.at(2), 3, 14.5));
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

TEST(SymbolImageTest, TheCredentialKeyIsDrawnWithItsBowAtTheLeft)
{
    const ScopedAppearance pinned(Appearance::light);
    ASSERT_TRUE(SymbolImage::known(u"key.horizontal"_s));
    const QImage key = symbolPicture(u"key.horizontal"_s, WorkspaceTheme::ink());
    EXPECT_NE(key, symbolPicture(u"plus"_s, WorkspaceTheme::ink()));
    // The bow's ring is stroked and hollow; the blade runs along the middle line to the right.
    EXPECT_FALSE(test::sameColor(key.pixelColor(int(1.3 * 8), 8 * 8), WorkspaceTheme::background()));
    EXPECT_TRUE(test::sameColor(key.pixelColor(int(4.6 * 8), 8 * 8), WorkspaceTheme::background()));
    EXPECT_FALSE(test::sameColor(key.pixelColor(11 * 8, 8 * 8), WorkspaceTheme::background()));
    EXPECT_TRUE(test::sameColor(key.pixelColor(11 * 8, 4 * 8), WorkspaceTheme::background()));
}

TEST(SymbolImageTest, TheQuietCheckIsARingWithATickInside)
{
    const ScopedAppearance pinned(Appearance::light);
    EXPECT_TRUE(SymbolImage::known(u"checkmark.circle"_s));
    const QImage circle = symbolPicture(u"checkmark.circle"_s, WorkspaceTheme::ok());
    const QImage check = symbolPicture(u"checkmark"_s, WorkspaceTheme::ok());
    const QImage ring = symbolPicture(u"xmark.circle"_s, WorkspaceTheme::ok());
    EXPECT_NE(circle, check);
    EXPECT_NE(circle, ring);
    const auto inked = [&circle](qreal x, qreal y) {
        return !test::sameColor(circle.pixelColor(int(x * 8), int(y * 8)), WorkspaceTheme::background());
    };
    // The ring at its left and top, the tick's corner low in the middle, and the ring's
    // middle otherwise clear.
    EXPECT_TRUE(inked(1.5, 8));
    EXPECT_TRUE(inked(8, 1.5));
    EXPECT_TRUE(inked(7.2, 10.2));
    EXPECT_FALSE(inked(8, 5));
    EXPECT_FALSE(inked(4, 4));
}

TEST(SymbolImageTest, TheWarningTriangleHasItsMarkInsideAndItsMiddleClear)
{
    const ScopedAppearance pinned(Appearance::light);
    ASSERT_TRUE(SymbolImage::known(u"exclamationmark.triangle"_s));
    const QImage warning = symbolPicture(u"exclamationmark.triangle"_s, WorkspaceTheme::ink());
    const QColor ground = WorkspaceTheme::background();
    const auto inked = [&](qreal x, qreal y) { return !test::sameColor(warning.pixelColor(int(x * 8), int(y * 8)), ground); };
    // The bar and the dot of the mark, the base and a slope of the triangle.
    EXPECT_TRUE(inked(8, 7.4));
    EXPECT_TRUE(inked(8, 11.7));
    EXPECT_TRUE(inked(8, 14));
    EXPECT_TRUE(inked(3.2, 8.6));
    // Between the bar and the dot, and beside the mark, the triangle is open.
    EXPECT_FALSE(inked(8, 10.4));
    EXPECT_FALSE(inked(5.5, 11.5));
    // The check mark is another drawing.
    EXPECT_NE(warning, symbolPicture(u"checkmark"_s, WorkspaceTheme::ink()));
}

TEST(SymbolImageTest, TheVerifiedSealIsFilledWithItsTickCutOut)
{
    const ScopedAppearance pinned(Appearance::light);
    ASSERT_TRUE(SymbolImage::known(u"checkmark.seal.fill"_s));
    const QImage seal = symbolPicture(u"checkmark.seal.fill"_s, WorkspaceTheme::info());
    const QColor ground = WorkspaceTheme::background();
    const auto is = [&seal](qreal x, qreal y, const QColor &color) {
        return test::sameColor(seal.pixelColor(int(x * 8), int(y * 8)), color);
    };
    // Filled all round the tick, in the colour it was given.
    for (const QPointF &inside : { QPointF(8, 3), QPointF(3, 8), QPointF(13, 8), QPointF(8, 13), QPointF(8, 7) }) {
        SCOPED_TRACE(inside.x() * 100 + inside.y());
        EXPECT_TRUE(is(inside.x(), inside.y(), WorkspaceTheme::info()));
    }
    // The tick is a hole: the ground shows at its corner and along its long stroke.
    EXPECT_TRUE(is(7.2, 10.0, ground));
    EXPECT_TRUE(is(9.0, 8.1, ground));
    // The rim is wavy: a tip reaches further out than the dip beside it.
    EXPECT_TRUE(is(8, 1.1, WorkspaceTheme::info()));
    EXPECT_TRUE(is(9.4, 1.1, ground));
    // The corners of the box stay clear, and it differs from the plain tick.
    EXPECT_TRUE(is(0.6, 0.6, ground));
    EXPECT_NE(seal, symbolPicture(u"checkmark"_s, WorkspaceTheme::info()));
}

TEST(SymbolImageTest, TheStarIsAnOutlineWithFivePointsAndAnOpenMiddle)
{
    const ScopedAppearance pinned(Appearance::light);
    ASSERT_TRUE(SymbolImage::known(u"star"_s));
    const QImage star = symbolPicture(u"star"_s, WorkspaceTheme::secondary());
    const auto inked = [&star](qreal x, qreal y) {
        return !test::sameColor(star.pixelColor(int(x * 8), int(y * 8)), WorkspaceTheme::background());
    };
    // Its five tips, one straight up, and the inner corners between them are on the line.
    struct Spot
    {
        qreal x;
        qreal y;
        bool ink;
    };
    const Spot spots[] = {
        { 8.0, 1.6, true }, // the top tip
        { 1.45, 6.35, true }, // the left tip
        { 14.55, 6.35, true }, // the right tip
        { 3.9, 14.1, true }, // the lower left tip
        { 12.1, 14.1, true }, // the lower right tip
        { 8.0, 11.4, true }, // the inner corner between the lower tips
        { 8.0, 8.5, false }, // the open middle
        { 8.0, 14.2, false }, // between the lower tips
        { 3.0, 2.5, false }, // beside the top tip
        { 13.0, 2.5, false },
    };
    for (const Spot &spot : spots) {
        SCOPED_TRACE(spot.x * 100 + spot.y);
        EXPECT_EQ(inked(spot.x, spot.y), spot.ink);
    }
    EXPECT_NE(star, symbolPicture(u"checkmark.seal.fill"_s, WorkspaceTheme::secondary()));
}

TEST(SymbolImageTest, TheOverlayWarningsHaveDistinctDrawings)
{
    const ScopedAppearance pinned(Appearance::light);
    const QImage blank = symbolPicture(u"none"_s, WorkspaceTheme::ink());
    const QImage circle = symbolPicture(u"exclamationmark.circle"_s, WorkspaceTheme::ink());
    const QImage mic = symbolPicture(u"mic.slash.fill"_s, WorkspaceTheme::ink());
    for (const QString &symbol : { u"exclamationmark.circle"_s, u"mic.slash.fill"_s })
        EXPECT_TRUE(SymbolImage::known(symbol)) << symbol.toStdString();
    EXPECT_NE(circle, blank);
    EXPECT_NE(mic, blank);
    EXPECT_NE(mic, symbolPicture(u"mic"_s, WorkspaceTheme::ink()));
    const auto inked = [](const QImage &image, qreal x, qreal y) {
        return !test::sameColor(image.pixelColor(int(x * 8), int(y * 8)), WorkspaceTheme::background());
    };
    // The mark's stroke and its dot, parted by a gap; the ring clear inside.
    EXPECT_TRUE(inked(circle, 8, 6));
    EXPECT_FALSE(inked(circle, 8, 10.2));
    EXPECT_TRUE(inked(circle, 8, 11.6));
    EXPECT_FALSE(inked(circle, 4.5, 8));
    // The microphone is filled, and the slash runs through a clear gap cut out of it.
    EXPECT_TRUE(inked(mic, 9.7, 4));
    EXPECT_TRUE(inked(mic, 8, 8.4));
    EXPECT_FALSE(inked(mic, 7.1, 8.85));
}

} // namespace
} // namespace quenby
