#include "Design/LarkwellMark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace quenby::LarkwellBrand {

namespace {

// sRGB components, alpha 1.
struct BrandRgb
{
    float red;
    float green;
    float blue;

    [[nodiscard]] QColor colour() const { return QColor::fromRgbF(red, green, blue); }
};

// Every colour of the brand's drawings, in one place.
namespace palette {
constexpr BrandRgb mint { 0.741f, 0.925f, 0.82f };
constexpr BrandRgb forest { 0.075f, 0.18f, 0.145f };
constexpr BrandRgb cream { 0.96f, 0.97f, 0.94f };
} // namespace palette

// One look of the drawn icon tile: its gradient from the bottom edge to the top edge, its
// outline, and the mark's three evenly spaced colours.
struct TileLook
{
    BrandRgb bottom;
    BrandRgb top;
    BrandRgb edge;
    std::array<BrandRgb, 3> mark;
};

// The dark look is the graphite tile with the mint-to-teal mark. The light one turns it
// over: a cream tile, brightening upwards as the graphite darkens, with the mark in the
// deeper greens that read on it.
constexpr TileLook darkTile { { 0.114f, 0.125f, 0.129f }, { 0.071f, 0.078f, 0.082f }, { 0.169f, 0.184f, 0.188f },
    { { { 0.675f, 0.988f, 0.635f }, { 0.561f, 0.976f, 0.631f }, { 0.463f, 0.965f, 0.729f } } } };
constexpr TileLook lightTile { { 0.906f, 0.925f, 0.898f }, { 0.984f, 0.988f, 0.973f }, { 0.80f, 0.83f, 0.80f },
    { { { 0.224f, 0.573f, 0.2f }, { 0.129f, 0.525f, 0.231f }, { 0.055f, 0.478f, 0.341f } } } };

// The distance of a cubic's control points from the corner that makes a quarter circle.
constexpr qreal arcKappa = 0.5522847498307936;

// One block as a closed subpath: from the end of the top-left arc clockwise round the
// rectangle, each corner a quarter circle of `r`, ending where it began.
void addBlock(QPainterPath &path, const QRectF &block, qreal r)
{
    const qreal k = r * arcKappa;
    const qreal left = block.left();
    const qreal top = block.top();
    const qreal right = block.right();
    const qreal bottom = block.bottom();
    path.moveTo(left + r, top);
    path.lineTo(right - r, top);
    path.cubicTo(right - r + k, top, right, top + r - k, right, top + r);
    path.lineTo(right, bottom - r);
    path.cubicTo(right, bottom - r + k, right - r + k, bottom, right - r, bottom);
    path.lineTo(left + r, bottom);
    path.cubicTo(left + r - k, bottom, left, bottom - r + k, left, bottom - r);
    path.lineTo(left, top + r);
    path.cubicTo(left, top + r - k, left + r - k, top, left + r, top);
    path.closeSubpath();
}

// Paints the mark inside `box` with the tile's gradient, only between the gradient's start
// and end lines: past the end line the mark stays unpainted, as a gradient that does not
// extend leaves it.
void drawTileMark(QPainter &painter, const QRectF &box, const TileLook &look)
{
    const QPointF start = box.topLeft();
    const QPointF end(box.right(), box.top() + box.height() * 0.35);
    QLinearGradient gradient(start, end);
    for (int i = 0; i < int(look.mark.size()); ++i)
        gradient.setColorAt(i / 2.0, look.mark[size_t(i)].colour());

    // The band between the lines through `start` and `end` that stand square to the
    // gradient's direction.
    const QPointF along = end - start;
    const qreal length = std::hypot(along.x(), along.y());
    const QPointF across = QPointF(-along.y(), along.x()) / length * (box.width() + box.height()) * 2;
    const QPolygonF bandCorners { start - across, start + across, end + across, end - across };
    QPainterPath band;
    band.addPolygon(bandCorners);
    band.closeSubpath();

    painter.save();
    painter.setClipPath(symbol(box));
    painter.fillPath(band, gradient);
    painter.restore();
}

} // namespace

QColor mint()
{
    return palette::mint.colour();
}

QColor forest()
{
    return palette::forest.colour();
}

QColor cream()
{
    return palette::cream.colour();
}

const std::array<QRectF, 4> &blocks()
{
    static const std::array<QRectF, 4> table { {
        { 0, 0, 38, 40 },
        { 38, 40, 38, 62 },
        { 0, 102, 38, 40 },
        { 101, 110, 98, 32 },
    } };
    return table;
}

const QPainterPath &symbol()
{
    static const QPainterPath path = [] {
        QPainterPath made;
        for (const QRectF &block : blocks())
            addBlock(made, block, blockCornerRadius);
        return made;
    }();
    return path;
}

QTransform symbolFit(const QRectF &rect)
{
    const QRectF bounds = symbol().boundingRect();
    const qreal s = std::min(rect.height() / bounds.height(), rect.width() / bounds.width());
    return QTransform(
        s, 0, 0, s, rect.center().x() - bounds.center().x() * s, rect.center().y() - bounds.center().y() * s);
}

QPainterPath symbol(const QRectF &rect)
{
    return symbolFit(rect).map(symbol());
}

void drawMark(QPainter *painter, const QRectF &rect, const QColor &colour)
{
    if (painter == nullptr || !painter->isActive())
        return;
    QPainterPath fitted = symbol(rect);
    fitted.setFillRule(Qt::WindingFill);
    painter->fillPath(fitted, colour);
}

TileGeometry tileGeometry(qreal size)
{
    TileGeometry geometry;
    const qreal inset = size * 0.1;
    geometry.tile = QRectF(0, 0, size, size).adjusted(inset, inset, -inset, -inset);
    geometry.radius = size * 0.228;
    geometry.strokeWidth = std::max(size * 0.003, 0.5);
    const qreal width = size * 0.8 * 0.541;
    const qreal height = width * markBox.height() / markBox.width();
    geometry.markBox = QRectF(size / 2 - width / 2, size / 2 - height / 2, width, height);
    return geometry;
}

void drawTile(QPainter &painter, qreal size, Appearance appearance)
{
    if (!painter.isActive())
        return;
    const TileLook &look = appearance == Appearance::dark ? darkTile : lightTile;
    const TileGeometry geometry = tileGeometry(size);
    QPainterPath tile;
    tile.addRoundedRect(geometry.tile, geometry.radius, geometry.radius);
    QLinearGradient fill(QPointF(geometry.tile.center().x(), geometry.tile.bottom()),
        QPointF(geometry.tile.center().x(), geometry.tile.top()));
    fill.setColorAt(0, look.bottom.colour());
    fill.setColorAt(1, look.top.colour());
    painter.fillPath(tile, fill);
    painter.strokePath(tile, QPen(look.edge.colour(), geometry.strokeWidth));
    drawTileMark(painter, geometry.markBox, look);
}


QImage appIconPicture(Appearance appearance, int pixels)
{
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawTile(painter, pixels, appearance);
    painter.end();
    return picture;
}

} // namespace quenby::LarkwellBrand
