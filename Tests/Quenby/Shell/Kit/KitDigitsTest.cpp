/*
 * Checks that digits are measured and drawn in cells of one shared width, so that a text keeps its
 * width when its digits change. The first test compares KitDigits::width with sums built from font
 * metrics, and the second draws a "1" into an image and looks at where the ink fell.
 */
#include "Shell/Kit/KitDigits.h"

#include "Support/WidgetProbe.h"
#include "WorkspaceFont.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(KitDigitsTest, EachDigitTakesTheWidestDigitsCellAndOtherCharactersTheirOwn)
{
    WorkspaceFont::registerUnbundled();
    const QFont font = WorkspaceFont::font(12);
    const QFontMetricsF metrics(font);
    qreal cell = 0;
    for (const QChar digit : u"0123456789"_s)
        cell = std::max(cell, metrics.horizontalAdvance(digit));
    // In "2m 14s" three digits take a cell each and the rest, "m", a space and "s", is measured as
    // one string.
    const struct
    {
        QString text;
        qreal width;
    } cases[] = {
        { u""_s, 0 },
        { u"1"_s, cell },
        { u"10:08"_s, 4 * cell + metrics.horizontalAdvance(u':') },
        { u"2m 14s"_s, 3 * cell + metrics.horizontalAdvance(u"m s"_s) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_NEAR(KitDigits::width(font, c.text), c.width, 0.5);
    }
}

TEST(KitDigitsTest, ANarrowDigitIsDrawnInTheMiddleOfItsCell)
{
    WorkspaceFont::registerUnbundled();
    const QFont font = WorkspaceFont::font(24);
    const qreal cell = KitDigits::width(font, u"1");
    // int() drops the fraction, so the 2 keeps the image wider than the cell: a cell of 14.6 gives
    // 16 columns.
    QImage image(int(cell) + 2, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter ends with this block, before the image is read.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        KitDigits::draw(painter, font, u"1", QPointF(0, 30));
    }
    const QRect ink = test::inkedBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // The "1" is narrower than its cell and sits near the cell's middle, not at its left.
    EXPECT_LT(ink.width(), cell * 0.8);
    // Pixel x covers x to x + 1, so half a pixel is added to compare its middle with the cell's.
    EXPECT_NEAR(ink.center().x() + 0.5, cell / 2, 2.5);
}
