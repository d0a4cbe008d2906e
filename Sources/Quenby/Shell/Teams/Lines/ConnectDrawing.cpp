/*
 * Paints the card outlines and line preview of connecting mode, and works out the rectangles they
 * cover. A preview is built from a card, a pointer position and a text, then the same value serves
 * both painting and the area calculation, so the two work from one geometry. No state is kept
 * between calls, and each painting function restores the painter before returning.
 */
#include "Shell/Teams/Lines/ConnectDrawing.h"

#include "Board/CanvasRect.h"
#include "Board/LineRouting.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Teams/Lines/CurvedLines.h"
#include "Shell/Teams/Lines/LineStrokes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace quenby::ConnectDrawing {
namespace {

// Measuring and drawing the pill share this font; with two different ones the text could outgrow
// its box.
QFont connectPillFont()
{
    return WorkspaceFont::font(12, QFont::Medium);
}

} // namespace

void outline(QPainter &painter, const QRectF &card, bool target)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor body = WorkspaceTheme::board();
    body.setAlphaF(float(outlineOpacity));
    painter.fillPath(KitShape::roundedRect(card, outlineRadius), body);
    // Inside the edge: the stroke is centred on a rectangle inset by half its width.
    const double width = target ? targetWidth : dashedWidth;
    QPen pen(WorkspaceTheme::coral(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // A dash pattern turns the solid pen into a dashed one, so skipping it keeps a target's edge
    // unbroken.
    if (!target)
        pen.setDashPattern(LineStrokes::dashes(6, 4, width));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double half = width / 2;
    // The radius shrinks with the inset to keep the corners concentric: a target's 2.5 stroke
    // gives an inset of 1.25 and a radius of 14.75.
    painter.drawPath(KitShape::roundedRect(card.adjusted(half, half, -half, -half), outlineRadius - half));
    if (target) {
        QPen ring(WorkspaceTheme::accentRing(), ringWidth);
        painter.setPen(ring);
        const QRectF around = card.adjusted(-ringOutset, -ringOutset, ringOutset, ringOutset);
        painter.drawPath(KitShape::roundedRect(around, ringRadius));
    }
    painter.restore();
}

QRectF outlineArea(const QRectF &card, bool target)
{
    // For a target this is 4 + 6 / 2 + 1 = 8 points; a plain outline is stroked inside the edge,
    // so one point for antialiasing is enough.
    const double reach = target ? ringOutset + ringWidth / 2 + 1 : 1;
    return card.adjusted(-reach, -reach, reach, reach);
}

Preview preview(const QRectF &from, QPointF at, const QString &pill)
{
    const CanvasRect source { from.x(), from.y(), from.width(), from.height() };
    const CanvasRect pointer { at.x(), at.y(), 0, 0 };
    const LineRoute route = LineRouting::route(source, pointer, {});
    Preview drawn;
    drawn.path = CurvedLines::path(route, [](const CanvasPoint &p) { return QPointF(p.x, p.y); });
    drawn.start = QPointF(route.start.x, route.start.y);
    drawn.at = at;
    drawn.pill = pill;
    if (!pill.isEmpty()) {
        const QFontMetricsF metrics(connectPillFont());
        // Padding is 9 points at each side and 4 above and below: text 80 by 15 gives 98 by 23,
        // and with the pointer at (100, 100) the box is centred on (170, 122) and starts at (121,
        // 110.5).
        const QSizeF size(9 + metrics.horizontalAdvance(pill) + 9, 4 + metrics.height() + 4);
        const QPointF centre = at + pillOffset;
        drawn.pillBox
            = QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
    }
    return drawn;
}

void paint(QPainter &painter, const Preview &preview)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor coral = WorkspaceTheme::coral();
    QPen pen(coral, previewWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setDashPattern(LineStrokes::dashes(6, 4, previewWidth));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(preview.path);
    // Without this the dots would also take the dashed stroke and grow past their radii of 4.5 and
    // 3.5.
    painter.setPen(Qt::NoPen);
    painter.setBrush(coral);
    painter.drawEllipse(preview.start, startDot / 2, startDot / 2);
    painter.drawEllipse(preview.at, pointerDot / 2, pointerDot / 2);
    if (!preview.pill.isEmpty()) {
        painter.fillPath(KitShape::capsule(preview.pillBox), WorkspaceTheme::ink());
        painter.setFont(connectPillFont());
        painter.setPen(WorkspaceTheme::textInverse());
        painter.drawText(preview.pillBox, Qt::AlignCenter | Qt::TextSingleLine, preview.pill);
    }
    painter.restore();
}

QRectF area(const Preview &preview)
{
    // 5.5 points, sized for the larger start dot; the pointer's dot, with a radius of 3.5, fits in
    // the same square.
    const double dot = startDot / 2 + 1;
    QRectF covered = preview.path.boundingRect().adjusted(-2, -2, 2, 2);
    covered |= QRectF(preview.start - QPointF(dot, dot), QSizeF(2 * dot, 2 * dot));
    covered |= QRectF(preview.at - QPointF(dot, dot), QSizeF(2 * dot, 2 * dot));
    if (!preview.pill.isEmpty())
        covered |= preview.pillBox.adjusted(-1, -1, 1, 1);
    return covered;
}

} // namespace quenby::ConnectDrawing
