/*
 * Measures, places and paints the tag. size() derives the box from the text's metrics,
 * onBaseline() puts such a box on a line of text and paint() draws into it; they share font() and
 * the two paddings, so what is measured matches what is painted.
 */
#include "Shell/Library/SoonTag.h"

#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>

namespace quenby::SoonTag {
namespace {

constexpr qreal soonPadX = 5;
constexpr qreal soonPadY = 2;
constexpr qreal soonRadius = 7;

QString soonText()
{
    return QStringLiteral("SOON");
}

} // namespace

QFont font()
{
    return WorkspaceFont::font(10);
}

QSizeF size()
{
    const QFontMetricsF metrics(font());
    return { metrics.horizontalAdvance(soonText()) + 2 * soonPadX, metrics.height() + 2 * soonPadY };
}

QRectF onBaseline(qreal left, qreal baseline)
{
    const QFontMetricsF metrics(font());
    // Undoes the offset paint() applies: for baseline 20 and ascent 10 the top is 20 - 10 - 2 = 8,
    // and paint() draws the text at 8 + 2 + 10 = 20 again.
    return QRectF(QPointF(left, baseline - metrics.ascent() - soonPadY), size());
}

void paint(QPainter &painter, const QRectF &box)
{
    painter.save();
    KitShape::strokeInside(painter, box, soonRadius, WorkspaceTheme::line(), 1);
    painter.setFont(font());
    painter.setPen(WorkspaceTheme::text3());
    const QFontMetricsF metrics(font());
    painter.drawText(QPointF(box.left() + soonPadX, box.top() + soonPadY + metrics.ascent()), soonText());
    painter.restore();
}

} // namespace quenby::SoonTag
