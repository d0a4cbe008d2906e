#include "Design/LarkwellBrand.h"

#include "Design/AppIconArtwork.h"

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
// The drawn icon tile: its gradient from the bottom edge to the top edge, and its outline.
constexpr BrandRgb tileBottom { 0.114f, 0.125f, 0.129f };
constexpr BrandRgb tileTop { 0.071f, 0.078f, 0.082f };
constexpr BrandRgb tileEdge { 0.169f, 0.184f, 0.188f };
// The mark on the tile, three evenly spaced colours.
constexpr std::array<BrandRgb, 3> tileMark { {
    { 0.675f, 0.988f, 0.635f },
    { 0.561f, 0.976f, 0.631f },
    { 0.463f, 0.965f, 0.729f },
} };
} // namespace palette

// The pods' faces, each eight numbers read as four x, y pairs, and its ink.
struct FaceRow
{
    std::array<qreal, 8> numbers;
    qreal ink;
};

constexpr std::array<FaceRow, 12> faceRows { {
    // upper cube: left, right, top
    { { -27, -44.8, 0, -29.2, 0, -4.4, -27, -20 }, 0.7 },
    { { 27, -44.8, 0, -29.2, 0, -4.4, 27, -20 }, 0.45 },
    { { 0, -60.4, 27, -44.8, 0, -29.2, -27, -44.8 }, 1.0 },
    // right cube
    { { 7.6, 20, 34.6, 35.6, 34.6, 55.6, 7.6, 40 }, 0.7 },
    { { 61.7, 20, 34.6, 35.6, 34.6, 55.6, 61.7, 40 }, 0.45 },
    { { 34.6, 4.4, 61.7, 20, 34.6, 35.6, 7.6, 20 }, 1.0 },
    // left cube
    { { -61.7, 20, -34.6, 35.6, -34.6, 55.6, -61.7, 40 }, 0.7 },
    { { -7.6, 20, -34.6, 35.6, -34.6, 55.6, -7.6, 40 }, 0.45 },
    { { -34.6, 4.4, -7.6, 20, -34.6, 35.6, -61.7, 20 }, 1.0 },
    // lower cube
    { { -27, 40, 0, 55.6, 0, 75.6, -27, 60 }, 0.7 },
    { { 27, 40, 0, 55.6, 0, 75.6, 27, 60 }, 0.45 },
    { { 0, 24.4, 27, 40, 0, 55.6, -27, 40 }, 1.0 },
} };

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

bool canDraw(const QPainter *painter)
{
    return painter != nullptr && painter->isActive();
}

// Paints the mark inside `box` with the tile's gradient, only between the gradient's start
// and end lines: past the end line the mark stays unpainted, as a gradient that does not
// extend leaves it.
void drawTileMark(QPainter &painter, const QRectF &box)
{
    const QPointF start = box.topLeft();
    const QPointF end(box.right(), box.top() + box.height() * 0.35);
    QLinearGradient gradient(start, end);
    for (int i = 0; i < int(palette::tileMark.size()); ++i)
        gradient.setColorAt(i / 2.0, palette::tileMark[size_t(i)].colour());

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

void drawTile(QPainter &painter, qreal size)
{
    const TileGeometry geometry = tileGeometry(size);
    QPainterPath tile;
    tile.addRoundedRect(geometry.tile, geometry.radius, geometry.radius);
    QLinearGradient fill(QPointF(geometry.tile.center().x(), geometry.tile.bottom()),
        QPointF(geometry.tile.center().x(), geometry.tile.top()));
    fill.setColorAt(0, palette::tileBottom.colour());
    fill.setColorAt(1, palette::tileTop.colour());
    painter.fillPath(tile, fill);
    painter.strokePath(tile, QPen(palette::tileEdge.colour(), geometry.strokeWidth));
    drawTileMark(painter, geometry.markBox);
}

} // namespace

QString versionOf(const QString &built)
{
    return built.isEmpty() ? fallbackVersion.toString() : built;
}

QString version()
{
    return versionOf(QStringLiteral(LARKWELL_VERSION));
}

QString buildType()
{
    const QString built = QStringLiteral(LARKWELL_BUILD_TYPE);
    return built.isEmpty() ? QStringLiteral("unnamed") : built;
}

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
    if (!canDraw(painter))
        return;
    QPainterPath fitted = symbol(rect);
    fitted.setFillRule(Qt::WindingFill);
    painter->fillPath(fitted, colour);
}

const QList<PodFace> &podFaces()
{
    static const QList<PodFace> faces = [] {
        QList<PodFace> made;
        for (const FaceRow &row : faceRows) {
            PodFace face;
            for (size_t i = 0; i < face.points.size(); ++i)
                face.points[i] = QPointF(row.numbers[2 * i], row.numbers[2 * i + 1]);
            face.ink = row.ink;
            made.append(face);
        }
        return made;
    }();
    return faces;
}

QTransform podsFit(const QRectF &rect)
{
    const qreal s = std::min(rect.height() / podsBox.height(), rect.width() / podsBox.width());
    return QTransform(
        s, 0, 0, s, rect.center().x() - podsBox.center().x() * s, rect.center().y() - podsBox.center().y() * s);
}

void drawPods(QPainter *painter, const QRectF &rect)
{
    if (!canDraw(painter))
        return;
    painter->save();
    painter->setTransform(podsFit(rect), true);
    QPen pen;
    pen.setWidthF(0.6);
    pen.setJoinStyle(Qt::MiterJoin);
    for (const PodFace &face : podFaces()) {
        QColor ink(Qt::black);
        ink.setAlphaF(float(face.ink));
        pen.setColor(ink);
        painter->setPen(pen);
        painter->setBrush(ink);
        painter->drawPolygon(face.points.data(), int(face.points.size()));
    }
    painter->restore();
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

QRectF templateBox(qreal size)
{
    return QRectF(0, 0, size, size).adjusted(size * 0.04, size * 0.02, -size * 0.04, -size * 0.02);
}

Icon icon(qreal size, bool asTemplate, std::optional<WorkspaceTheme::Appearance> appearance, qreal scale)
{
    if (asTemplate)
        return iconWithArtwork(std::nullopt, size, true, scale);
    return iconWithArtwork(
        AppIconArtwork::image(appearance.value_or(WorkspaceTheme::appearance())), size, false, scale);
}

Icon iconWithArtwork(const std::optional<QImage> &artwork, qreal size, bool asTemplate, qreal scale)
{
    const int pixels = std::max(1, int(std::lround(size * scale)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (asTemplate)
        drawPods(&painter, templateBox(size));
    else if (artwork && !artwork->isNull())
        painter.drawImage(QRectF(0, 0, size, size), *artwork);
    else
        drawTile(painter, size);
    painter.end();
    return { image, asTemplate };
}

} // namespace quenby::LarkwellBrand
