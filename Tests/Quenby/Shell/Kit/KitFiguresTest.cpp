#include "Shell/Kit/KitFigures.h"

#include "Design/WorkspaceFont.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(KitFiguresTest, EveryDigitTakesTheWidestDigitsCell)
{
    WorkspaceFont::registerUnbundled();
    for (const QFont &font : { WorkspaceFont::font(12), WorkspaceFont::font(12.5, QFont::Medium) }) {
        SCOPED_TRACE(qPrintable(font.toString()));
        const QFontMetricsF metrics(font);
        qreal widest = 0;
        for (const QString &digit : u"0 1 2 3 4 5 6 7 8 9"_s.split(u' '))
            widest = std::max(widest, metrics.horizontalAdvance(digit));
        EXPECT_DOUBLE_EQ(KitFigures::width(font, u"1111"_s), 4 * widest);
        EXPECT_DOUBLE_EQ(KitFigures::width(font, u"Open 11"_s), KitFigures::width(font, u"Open 88"_s));
        EXPECT_DOUBLE_EQ(KitFigures::width(font, u"Open 11"_s), metrics.horizontalAdvance(u"Open "_s) + 2 * widest);
        // Other characters keep their own advance.
        EXPECT_DOUBLE_EQ(KitFigures::width(font, u"Open"_s), metrics.horizontalAdvance(u"Open"_s));
        EXPECT_DOUBLE_EQ(KitFigures::width(font, QString()), 0);

        QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        EXPECT_DOUBLE_EQ(KitFigures::draw(painter, QPointF(4, 30), u"$1204"_s), KitFigures::width(font, u"$1204"_s));
    }
}

TEST(KitFiguresTest, ANarrowDigitIsCentredInItsCell)
{
    WorkspaceFont::registerUnbundled();
    const QFont font = WorkspaceFont::font(24);
    const auto inked = [&font](const QString &text) {
        QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        KitFigures::draw(painter, QPointF(10, 30), text);
        painter.end();
        QRect bounds;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    };
    const qreal cell = KitFigures::width(font, u"0"_s);
    const QRect one = inked(u"1"_s);
    // The ink of "1" sits about the middle of its cell.
    EXPECT_NEAR(one.center().x() + 0.5, 10 + cell / 2, 2);
}

} // namespace
} // namespace quenby
