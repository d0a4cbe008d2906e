/*
 * Holds KitShapedLine to the exact pixels QPainter::drawText produces, by painting the same text
 * both ways on equal canvases and comparing the images whole. draw is matched against drawText
 * with a box, drawAt against drawText with a baseline. One KitShapedLine is reused over several
 * draws on purpose, since what it keeps between calls is what could go stale, while the canvas is
 * new for each draw.
 */
#include "Shell/Kit/KitShapedLine.h"

#include "Design/WorkspaceFont.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The canvas is 260 × 40 in painter units whatever the ratio: at 2 it has 520 × 80 pixels, and the
// device pixel ratio scales the painting to match. The ratio is cut to a whole number for the
// size, so callers pass whole ratios; 1.5 would get the pixels of 1.
QImage shapedLineCanvas(qreal ratio)
{
    QImage image(QSize(260, 40) * int(ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised memory, so without the fill two canvases could differ where
    // nothing was drawn.
    image.fill(Qt::white);
    return image;
}

} // namespace

// Drawn from its shaping kept, a line lands on the very pixels drawText puts it on: words of
// several scripts, boxes roomier and tighter than the text, at both pixel ratios; and text
// drawText would take apart is drawn by drawText.
TEST(KitShapedLineTest, DrawsTheVeryPixelsDrawTextDraws)
{
    struct Case
    {
        const char *what;
        QString text;
        QFont font;
        QRect box;
    };
    const QList<Case> cases {
        { "a name", u"Backend Developer"_s, WorkspaceFont::font(13.5, QFont::DemiBold), QRect(3, 2, 200, 22) },
        { "a small line", u"Claude Code · Backend Developer"_s, WorkspaceFont::font(11), QRect(0, 20, 250, 15) },
        { "a box shorter than the text", u"Agent 12"_s, WorkspaceFont::font(13.5), QRect(10, 5, 120, 9) },
        { "a box narrower than the text", u"A rather long agent name"_s, WorkspaceFont::font(12.5), QRect(0, 0, 60, 30) },
        { "another script", u"وكيل المراجعة"_s, WorkspaceFont::font(13), QRect(4, 4, 200, 24) },
        { "a mark and an ellipsis", u"Éloïse’s agent…"_s, WorkspaceFont::font(12), QRect(1, 7, 180, 21) },
        { "a line break", u"Two\nlines"_s, WorkspaceFont::font(12), QRect(0, 0, 200, 40) },
    };
    for (const qreal ratio : { 1.0, 2.0 }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(ratio);
            QImage expected = shapedLineCanvas(ratio);
            {
                // The block ends this painter before the image is compared.
                QPainter painter(&expected);
                painter.setFont(c.font);
                painter.setPen(Qt::black);
                painter.drawText(c.box, Qt::AlignLeft | Qt::AlignVCenter, c.text);
            }
            // A new line for each case and ratio, so the first draw has to shape and cannot lean
            // on an earlier case.
            KitShapedLine line;
            // Twice from one shaping: the second draw reads what the first kept.
            for (int draw = 0; draw < 2; ++draw) {
                QImage drawn = shapedLineCanvas(ratio);
                QPainter painter(&drawn);
                painter.setFont(c.font);
                painter.setPen(Qt::black);
                line.draw(painter, c.box, c.text);
                painter.end();
                EXPECT_EQ(drawn, expected) << "draw " << draw;
            }
        }
    }
}

// Another text or another font is shaped anew, never drawn from the shaping kept.
TEST(KitShapedLineTest, ShapesAgainForAnotherTextOrFont)
{
    // One line serves all the calls below, so each call finds the shaping of the one before it.
    // The order matters: first only the text changes, from Scout to Scribe, then only the font,
    // from plain to bold.
    KitShapedLine line;
    const QRect box(0, 0, 250, 40);
    const auto drawnBy = [&](const QString &text, const QFont &font, bool kept) {
        QImage image = shapedLineCanvas(1);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        if (kept)
            line.draw(painter, box, text);
        else
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        return image;
    };
    const QFont plain = WorkspaceFont::font(13);
    const QFont bold = WorkspaceFont::font(13, QFont::Bold);
    EXPECT_EQ(drawnBy(u"Scout"_s, plain, true), drawnBy(u"Scout"_s, plain, false));
    EXPECT_EQ(drawnBy(u"Scribe"_s, plain, true), drawnBy(u"Scribe"_s, plain, false));
    EXPECT_EQ(drawnBy(u"Scribe"_s, bold, true), drawnBy(u"Scribe"_s, bold, false));
    // Guards the check above it: if bold and plain came out alike on this machine, a line that
    // ignored the font would pass there unnoticed.
    EXPECT_NE(drawnBy(u"Scribe"_s, bold, true), drawnBy(u"Scribe"_s, plain, false));
}

// From its baseline, too, a line lands where drawText(baseline, text) puts it, at whole and
// fractional baselines.
TEST(KitShapedLineTest, DrawsFromABaselineAsDrawTextDoes)
{
    struct Case
    {
        const char *what;
        QString text;
        QFont font;
        QPointF baseline;
    };
    const QList<Case> cases {
        { "a state word", u"Running"_s, WorkspaceFont::font(12.5, QFont::Medium), QPointF(14, 13.3671875) },
        { "a whole baseline", u"Needs you"_s, WorkspaceFont::font(12.5), QPointF(14, 20) },
        { "a fractional start", u"Paused"_s, WorkspaceFont::font(11.5), QPointF(13.75, 17.62) },
        { "another script", u"قيد التشغيل"_s, WorkspaceFont::font(12), QPointF(4, 22.4) },
        { "a tab", u"Two\tparts"_s, WorkspaceFont::font(12), QPointF(2, 20) },
    };
    for (const qreal ratio : { 1.0, 2.0 }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(ratio);
            QImage expected = shapedLineCanvas(ratio);
            {
                QPainter painter(&expected);
                // Both painters need the same hints, here and in the loop below, or a difference
                // in the pixels would say nothing about the line itself.
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setFont(c.font);
                painter.setPen(Qt::black);
                painter.drawText(c.baseline, c.text);
            }
            KitShapedLine line;
            // The first pass shapes the text, the second draws from what was kept; both have to
            // match the one expected image.
            for (int draw = 0; draw < 2; ++draw) {
                QImage drawn = shapedLineCanvas(ratio);
                QPainter painter(&drawn);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setFont(c.font);
                painter.setPen(Qt::black);
                line.drawAt(painter, c.baseline, c.text);
                painter.end();
                EXPECT_EQ(drawn, expected) << "draw " << draw;
            }
        }
    }
}
