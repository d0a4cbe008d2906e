#include "Shell/Kit/SymbolImage.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SymbolImage {

namespace {

// Each drawing works in a 16 by 16 box; `paint` scales it into the caller's box.
using Drawing = std::function<void(QPainter &)>;

void personCropCircle(QPainter &p)
{
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.drawEllipse(QRectF(5.5, 3.75, 5, 5));
    QPainterPath shoulders;
    shoulders.moveTo(3.6, 12.9);
    shoulders.cubicTo(4.6, 10.6, 6.2, 9.9, 8, 9.9);
    shoulders.cubicTo(9.8, 9.9, 11.4, 10.6, 12.4, 12.9);
    p.drawPath(shoulders);
}

// The tool rows' status marks and disclosure chevron are drawn bold: a heavier stroke of
// their own over the shared 1.3.
void boldStroke(QPainter &p, qreal width)
{
    QPen pen = p.pen();
    pen.setWidthF(width);
    p.setPen(pen);
}

void checkmark(QPainter &p)
{
    boldStroke(p, 2.2);
    QPainterPath tick;
    tick.moveTo(2.5, 8.6);
    tick.lineTo(6.2, 12.3);
    tick.lineTo(13.5, 3.9);
    p.drawPath(tick);
}

void xmark(QPainter &p)
{
    boldStroke(p, 2.2);
    QPainterPath cross;
    cross.moveTo(3.5, 3.5);
    cross.lineTo(12.5, 12.5);
    cross.moveTo(12.5, 3.5);
    cross.lineTo(3.5, 12.5);
    p.drawPath(cross);
}

void chevronRight(QPainter &p)
{
    boldStroke(p, 2.0);
    QPainterPath chevron;
    chevron.moveTo(5.8, 2.5);
    chevron.lineTo(11.2, 8);
    chevron.lineTo(5.8, 13.5);
    p.drawPath(chevron);
}

void gearshape(QPainter &p)
{
    p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
    QPainterPath gear;
    constexpr int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // Alternating outer and inner radii give the teeth.
        const qreal angle = (i * 180.0 / teeth - 11.25) * M_PI / 180.0;
        const qreal next = ((i + 1) * 180.0 / teeth - 11.25) * M_PI / 180.0;
        const qreal radius = i % 2 == 0 ? 7.0 : 5.4;
        const QPointF from(8 + radius * std::cos(angle), 8 + radius * std::sin(angle));
        const QPointF to(8 + radius * std::cos(next), 8 + radius * std::sin(next));
        if (i == 0)
            gear.moveTo(from);
        else
            gear.lineTo(from);
        gear.lineTo(to);
    }
    gear.closeSubpath();
    p.drawPath(gear);
}

void bubbleLeft(QPainter &p)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2, 13, 9.5), 3.5, 3.5);
    QPainterPath tail;
    tail.moveTo(3.5, 10);
    tail.lineTo(2.5, 14.2);
    tail.lineTo(7, 11.4);
    p.drawPath(bubble.united(tail));
}

void creditcard(QPainter &p)
{
    p.drawRoundedRect(QRectF(1, 3, 14, 10), 2, 2);
    p.drawLine(QPointF(1, 6.5), QPointF(15, 6.5));
    p.drawLine(QPointF(3.5, 10), QPointF(7, 10));
}

void rectanglePortraitAndArrowRight(QPainter &p)
{
    QPainterPath door;
    door.moveTo(9, 4.5);
    door.lineTo(9, 2.5);
    door.quadTo(9, 1.5, 8, 1.5);
    door.lineTo(3, 1.5);
    door.quadTo(2, 1.5, 2, 2.5);
    door.lineTo(2, 13.5);
    door.quadTo(2, 14.5, 3, 14.5);
    door.lineTo(8, 14.5);
    door.quadTo(9, 14.5, 9, 13.5);
    door.lineTo(9, 11.5);
    p.drawPath(door);
    p.drawLine(QPointF(6, 8), QPointF(15, 8));
    p.drawPolyline(QList<QPointF> { { 12, 5 }, { 15, 8 }, { 12, 11 } });
}

void xmarkCircle(QPainter &p)
{
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

void arrowUpRight(QPainter &p)
{
    p.drawLine(QPointF(3.5, 12.5), QPointF(12.5, 3.5));
    p.drawPolyline(QList<QPointF> { { 5.5, 3.5 }, { 12.5, 3.5 }, { 12.5, 10.5 } });
}

// The send arrow, in the heavier stroke of a semibold symbol.
void arrowUp(QPainter &p)
{
    QPen pen = p.pen();
    pen.setWidthF(2.1);
    p.setPen(pen);
    QPainterPath arrow;
    arrow.moveTo(8, 14);
    arrow.lineTo(8, 2.5);
    arrow.moveTo(3, 7.5);
    arrow.lineTo(8, 2.5);
    arrow.lineTo(13, 7.5);
    p.drawPath(arrow);
}

// A filled disc with the arrow cut out of it, so whatever lies behind shows through the arrow.
void arrowDownCircleFill(QPainter &p)
{
    QPainterPath disc;
    disc.addEllipse(QRectF(1, 1, 14, 14));
    QPainterPath arrow;
    arrow.moveTo(8, 4.5);
    arrow.lineTo(8, 11.2);
    arrow.moveTo(5.2, 8.4);
    arrow.lineTo(8, 11.2);
    arrow.lineTo(10.8, 8.4);
    QPainterPathStroker stroker;
    stroker.setWidth(1.7);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QColor color = p.pen().color();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(disc.subtracted(stroker.createStroke(arrow).simplified()));
}

void squareGrid2x2(QPainter &p)
{
    for (const qreal x : { 1.5, 9.0 })
        for (const qreal y : { 1.5, 9.0 })
            p.drawRoundedRect(QRectF(x, y, 5.5, 5.5), 1.3, 1.3);
}

// Filled dots, each with its line of text.
void listBullet(QPainter &p)
{
    for (const qreal y : { 3.5, 8.0, 12.5 }) {
        p.drawLine(QPointF(6, y), QPointF(14.5, y));
        p.save();
        p.setBrush(p.pen().color());
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(2.4, y), 1.15, 1.15);
        p.restore();
    }
}

void paperplane(QPainter &p)
{
    // The wings from the nose down to the tail, and the fold from the tail to the nose.
    QPainterPath plane;
    plane.moveTo(14.5, 1.5);
    plane.lineTo(1.5, 7.2);
    plane.lineTo(6.6, 9.4);
    plane.lineTo(8.8, 14.5);
    plane.closeSubpath();
    p.drawPath(plane);
    p.drawLine(QPointF(6.6, 9.4), QPointF(14.5, 1.5));
}

// Strokes that cross or meet are one path, so a translucent colour is not laid twice where
// they overlap.
void plus(QPainter &p)
{
    QPainterPath cross;
    cross.moveTo(8, 2);
    cross.lineTo(8, 14);
    cross.moveTo(2, 8);
    cross.lineTo(14, 8);
    p.drawPath(cross);
}

void mic(QPainter &p)
{
    // The capsule, the cradle under it and the stand.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(5.5, 1.5, 5, 8.5), 2.5, 2.5);
    shape.moveTo(3, 7.5);
    shape.cubicTo(3, 10.6, 5.2, 12.5, 8, 12.5);
    shape.cubicTo(10.8, 12.5, 13, 10.6, 13, 7.5);
    shape.moveTo(8, 12.5);
    shape.lineTo(8, 14.5);
    p.drawPath(shape);
}

// The folder's outline with a notch cut where the badge sits, so the badge reads on its own.
void folderOutline(QPainter &p, bool notched)
{
    QPainterPath folder;
    folder.moveTo(1.5, 4);
    folder.quadTo(1.5, 2.5, 3, 2.5);
    folder.lineTo(5.8, 2.5);
    folder.lineTo(7.3, 4.2);
    folder.lineTo(13, 4.2);
    folder.quadTo(14.5, 4.2, 14.5, 5.7);
    folder.lineTo(14.5, 12);
    folder.quadTo(14.5, 13.5, 13, 13.5);
    folder.lineTo(3, 13.5);
    folder.quadTo(1.5, 13.5, 1.5, 12);
    folder.closeSubpath();
    if (!notched) {
        p.drawPath(folder);
        return;
    }
    QPainterPath notch;
    notch.addEllipse(QPointF(12.6, 11.6), 4.2, 4.2);
    p.save();
    QPainterPath clip;
    clip.addRect(QRectF(-2, -2, 20, 20));
    p.setClipPath(clip.subtracted(notch));
    p.drawPath(folder);
    p.restore();
}

void folderBadgeQuestionmark(QPainter &p)
{
    folderOutline(p, true);
    QPen pen = p.pen();
    pen.setWidthF(1.2);
    p.setPen(pen);
    QPainterPath mark;
    mark.moveTo(10.9, 10.2);
    mark.cubicTo(10.9, 8.9, 14.3, 8.9, 14.3, 10.3);
    mark.cubicTo(14.3, 11.3, 12.6, 11.4, 12.6, 12.6);
    p.drawPath(mark);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(pen.color());
    p.drawEllipse(QPointF(12.6, 14.5), 0.75, 0.75);
    p.restore();
}

void externaldriveBadgeExclamationmark(QPainter &p)
{
    // The drive's body, cut where the badge sits, with its light and its parting line.
    QPainterPath body;
    body.moveTo(1.5, 9.5);
    body.lineTo(3.3, 4.2);
    body.quadTo(3.7, 3.2, 4.8, 3.2);
    body.lineTo(11.2, 3.2);
    body.quadTo(12.3, 3.2, 12.7, 4.2);
    body.lineTo(14.5, 9.5);
    body.lineTo(14.5, 12.5);
    body.quadTo(14.5, 14, 13, 14);
    body.lineTo(3, 14);
    body.quadTo(1.5, 14, 1.5, 12.5);
    body.closeSubpath();
    body.moveTo(1.5, 9.5);
    body.lineTo(14.5, 9.5);
    QPainterPath notch;
    notch.addEllipse(QPointF(13, 3.4), 4.3, 4.3);
    p.save();
    QPainterPath clip;
    clip.addRect(QRectF(-2, -2, 20, 20));
    p.setClipPath(clip.subtracted(notch));
    p.drawPath(body);
    p.restore();
    p.save();
    p.setBrush(p.pen().color());
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(4.3, 11.8), 0.8, 0.8);
    p.restore();
    QPen pen = p.pen();
    pen.setWidthF(1.6);
    p.setPen(pen);
    p.drawLine(QPointF(13, 0.4), QPointF(13, 4.2));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(pen.color());
    p.drawEllipse(QPointF(13, 6.6), 0.85, 0.85);
    p.restore();
}

void pauseCircle(QPainter &p)
{
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QPainterPath bars;
    bars.moveTo(6.3, 5.2);
    bars.lineTo(6.3, 10.8);
    bars.moveTo(9.7, 5.2);
    bars.lineTo(9.7, 10.8);
    p.drawPath(bars);
}

// Two arrows out to the corners: make larger.
void arrowUpLeftAndArrowDownRight(QPainter &p)
{
    QPainterPath arrows;
    arrows.moveTo(2.5, 2.5);
    arrows.lineTo(6.6, 6.6);
    arrows.moveTo(2.5, 7);
    arrows.lineTo(2.5, 2.5);
    arrows.lineTo(7, 2.5);
    arrows.moveTo(13.5, 13.5);
    arrows.lineTo(9.4, 9.4);
    arrows.moveTo(13.5, 9);
    arrows.lineTo(13.5, 13.5);
    arrows.lineTo(9, 13.5);
    p.drawPath(arrows);
}

// Two arrows in from the corners: make smaller.
void arrowDownRightAndArrowUpLeft(QPainter &p)
{
    QPainterPath arrows;
    arrows.moveTo(2, 2);
    arrows.lineTo(6.8, 6.8);
    arrows.moveTo(6.8, 2.8);
    arrows.lineTo(6.8, 6.8);
    arrows.lineTo(2.8, 6.8);
    arrows.moveTo(14, 14);
    arrows.lineTo(9.2, 9.2);
    arrows.moveTo(9.2, 13.2);
    arrows.lineTo(9.2, 9.2);
    arrows.lineTo(13.2, 9.2);
    p.drawPath(arrows);
}

// A key lying on its side: the bow a ring at the left, the blade to the right with two bits.
void keyHorizontal(QPainter &p)
{
    p.drawEllipse(QPointF(4.6, 8), 3.3, 3.3);
    QPainterPath blade;
    blade.moveTo(7.9, 8);
    blade.lineTo(15, 8);
    blade.moveTo(12.4, 8);
    blade.lineTo(12.4, 10.6);
    blade.moveTo(14.6, 8);
    blade.lineTo(14.6, 10);
    p.drawPath(blade);
}

// A tick in a ring, in the thin stroke of a light-weight symbol: nothing waits.
void checkmarkCircle(QPainter &p)
{
    QPen pen = p.pen();
    pen.setWidthF(1.0);
    p.setPen(pen);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QPainterPath tick;
    tick.moveTo(5.2, 8.3);
    tick.lineTo(7.2, 10.3);
    tick.lineTo(10.9, 5.9);
    p.drawPath(tick);
}

void symbolLock(QPainter &p)
{
    // The shackle over the body, one united outline so a translucent ink lays once.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(3, 7, 10, 7.5), 1.6, 1.6);
    shape.moveTo(5.2, 7);
    shape.lineTo(5.2, 4.8);
    shape.arcTo(QRectF(5.2, 2, 5.6, 5.6), 180, -180);
    shape.lineTo(10.8, 7);
    p.drawPath(shape);
}

void symbolLine3Horizontal(QPainter &p)
{
    QPainterPath lines;
    for (const qreal y : { 4.0, 8.0, 12.0 }) {
        lines.moveTo(2.5, y);
        lines.lineTo(13.5, y);
    }
    p.drawPath(lines);
}

void symbolShield(QPainter &p)
{
    // Flat top, straight sides, and the two curves meeting in the point below.
    QPainterPath outline;
    outline.moveTo(8, 1.6);
    outline.lineTo(13.4, 3.6);
    outline.lineTo(13.4, 7.4);
    outline.cubicTo(13.4, 10.9, 11, 13.3, 8, 14.6);
    outline.cubicTo(5, 13.3, 2.6, 10.9, 2.6, 7.4);
    outline.lineTo(2.6, 3.6);
    outline.closeSubpath();
    p.drawPath(outline);
}

// A warning: a rounded triangle with the mark inside, a bar over a dot.
void exclamationmarkTriangle(QPainter &p)
{
    QPainterPath triangle;
    triangle.moveTo(6.7, 2.3);
    triangle.quadTo(8, 0.6, 9.3, 2.3);
    triangle.lineTo(14.8, 12.2);
    triangle.quadTo(15.6, 14, 13.6, 14);
    triangle.lineTo(2.4, 14);
    triangle.quadTo(0.4, 14, 1.2, 12.2);
    triangle.closeSubpath();
    p.drawPath(triangle);
    boldStroke(p, 1.6);
    p.drawLine(QPointF(8, 5.6), QPointF(8, 9.2));
    const QColor ink = p.pen().color();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(8, 11.7), 0.95, 0.95);
    p.restore();
}

// A verified mark: a seal with a wavy rim of twelve rounded points, filled, the tick cut out
// of it so the ground shows through.
void checkmarkSealFill(QPainter &p)
{
    constexpr int points = 12;
    constexpr qreal outer = 7.4;
    constexpr qreal inner = 6.1;
    const QPointF centre(8, 8);
    const auto at = [&centre](qreal radius, qreal turn) {
        const qreal angle = turn * 2 * 3.14159265358979323846 - 3.14159265358979323846 / 2;
        return centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
    };
    // Each point is a curve through its tip, between the dips on either side.
    QPainterPath seal;
    seal.moveTo(at(inner, -0.5 / points));
    for (int i = 0; i < points; ++i) {
        const qreal tip = qreal(i) / points;
        seal.quadTo(at(outer + 0.9, tip), at(inner, tip + 0.5 / points));
    }
    seal.closeSubpath();
    QPainterPath tick;
    tick.moveTo(5.3, 8.2);
    tick.lineTo(7.2, 10.1);
    tick.lineTo(10.8, 6.1);
    QPainterPathStroker stroker;
    stroker.setWidth(1.6);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QColor color = p.pen().color();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(seal.subtracted(stroker.createStroke(tick).simplified()));
}

// An outlined five-pointed star, one point straight up, its inner corners at two fifths of
// the outer reach so it reads as a star and not a pentagon at 12 points.
void symbolStar(QPainter &p)
{
    constexpr int points = 5;
    constexpr qreal outer = 7.0;
    constexpr qreal inner = 2.9;
    constexpr qreal pi = 3.14159265358979323846;
    const QPointF centre(8, 8.5);
    QPainterPath outline;
    for (int i = 0; i < points * 2; ++i) {
        const qreal radius = i % 2 ? inner : outer;
        const qreal angle = qreal(i) * pi / points - pi / 2;
        const QPointF at = centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
        if (i == 0)
            outline.moveTo(at);
        else
            outline.lineTo(at);
    }
    outline.closeSubpath();
    p.drawPath(outline);
}

// A ring with the exclamation mark standing in it: its stroke and the dot under it.
void exclamationmarkCircle(QPainter &p)
{
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.drawLine(QPointF(8, 4.4), QPointF(8, 9));
    const QColor ink = p.pen().color();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(8, 11.6), 0.95, 0.95);
}

// The filled microphone crossed out. The slash is parted from the microphone by a clear gap
// cut out of the shape, not painted over it, so the card beneath shows through the gap.
void micSlashFill(QPainter &p)
{
    const QColor ink = p.pen().color();
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(5.25, 1.25, 5.5, 8.75), 2.75, 2.75);
    QPainterPath cradle;
    cradle.moveTo(3, 7.5);
    cradle.cubicTo(3, 10.6, 5.2, 12.5, 8, 12.5);
    cradle.cubicTo(10.8, 12.5, 13, 10.6, 13, 7.5);
    cradle.moveTo(8, 12.5);
    cradle.lineTo(8, 14.5);
    QPainterPathStroker line;
    line.setWidth(1.3);
    line.setCapStyle(Qt::RoundCap);
    line.setJoinStyle(Qt::RoundJoin);
    QPainterPath slash;
    slash.moveTo(2.2, 1.8);
    slash.lineTo(13.8, 14.2);
    QPainterPathStroker gap;
    gap.setWidth(3.6);
    gap.setCapStyle(Qt::FlatCap);
    const QPainterPath shape = capsule.united(line.createStroke(cradle)).subtracted(gap.createStroke(slash));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(shape.united(line.createStroke(slash)));
}

const QHash<QString, Drawing> &drawings()
{
    static const QHash<QString, Drawing> table {
        { u"person.crop.circle"_s, personCropCircle },
        { u"checkmark"_s, checkmark },
        { u"xmark"_s, xmark },
        { u"chevron.right"_s, chevronRight },
        { u"gearshape"_s, gearshape },
        { u"bubble.left"_s, bubbleLeft },
        { u"creditcard"_s, creditcard },
        { u"rectangle.portrait.and.arrow.right"_s, rectanglePortraitAndArrowRight },
        { u"xmark.circle"_s, xmarkCircle },
        { u"arrow.up.right"_s, arrowUpRight },
        { u"arrow.up"_s, arrowUp },
        { u"arrow.down.circle.fill"_s, arrowDownCircleFill },
        { u"square.grid.2x2"_s, squareGrid2x2 },
        { u"list.bullet"_s, listBullet },
        { u"paperplane"_s, paperplane },
        { u"plus"_s, plus },
        { u"mic"_s, mic },
        { u"folder.badge.questionmark"_s, folderBadgeQuestionmark },
        { u"externaldrive.badge.exclamationmark"_s, externaldriveBadgeExclamationmark },
        { u"pause.circle"_s, pauseCircle },
        { u"arrow.up.left.and.arrow.down.right"_s, arrowUpLeftAndArrowDownRight },
        { u"arrow.down.right.and.arrow.up.left"_s, arrowDownRightAndArrowUpLeft },
        { u"key.horizontal"_s, keyHorizontal },
        { u"checkmark.circle"_s, checkmarkCircle },
        { u"lock"_s, symbolLock },
        { u"line.3.horizontal"_s, symbolLine3Horizontal },
        { u"shield"_s, symbolShield },
        { u"exclamationmark.triangle"_s, exclamationmarkTriangle },
        { u"checkmark.seal.fill"_s, checkmarkSealFill },
        { u"star"_s, symbolStar },
        { u"exclamationmark.circle"_s, exclamationmarkCircle },
        { u"mic.slash.fill"_s, micSlashFill },
    };
    return table;
}

} // namespace

bool known(const QString &symbol)
{
    return drawings().contains(symbol);
}

void paint(QPainter &painter, const QString &symbol, const QRectF &box, const QColor &color)
{
    const auto found = drawings().constFind(symbol);
    if (found == drawings().cend() || box.isEmpty())
        return;
    const qreal side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 16.0, side / 16.0);
    QPen pen(color, 1.3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    (*found)(painter);
    painter.restore();
}

} // namespace quenby::SymbolImage
