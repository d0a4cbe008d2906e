/*
 * Turns build-time text, a table of polygon faces and the tile or artwork into version facts and
 * icon pictures. A request for an icon either skips the artwork (template) or fetches it for an
 * appearance, and both routes end in one renderer that paints into a transparent image. The pods
 * go from the constant table through a list built once, then a fitting transform, to the painter.
 */
#include "Design/LarkwellBrand.h"

#include "Design/AppIconArtwork.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby::LarkwellBrand {

namespace {

// The pods' faces, each eight numbers read as four x, y pairs, and its ink.
struct FaceRow
{
    std::array<qreal, 8> numbers;
    qreal ink;
};

// Row order is paint order. The four pairs of a row must run round the face's outline, since the
// polygon is closed from the last pair back to the first.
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

bool podsCanDraw(const QPainter *painter)
{
    return painter != nullptr && painter->isActive();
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

// Built on the first call and kept for the life of the program, so the reference stays valid. For
// i = 1 a point takes numbers 2 and 3 of its row.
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

// For a 146 x 146 rectangle at the origin the ratios are 1 and about 1.09, so s is 1 and the shift
// is (73, 65.4): the box's top, -65.4, lands on 0. An empty rectangle gives scale 0.
QTransform podsFit(const QRectF &rect)
{
    const qreal s = std::min(rect.height() / podsBox.height(), rect.width() / podsBox.width());
    return QTransform(
        s, 0, 0, s, rect.center().x() - podsBox.center().x() * s, rect.center().y() - podsBox.center().y() * s);
}

void drawPods(QPainter *painter, const QRectF &rect)
{
    if (!podsCanDraw(painter))
        return;
    painter->save();
    // Combined with the transform already set, so the caller's own offset or scale still holds;
    // the pen width below is in design units and scales too.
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
    // Size 18 at scale 1.5 gives 27 pixels. At least 1, because a painter cannot begin on an image
    // without pixels.
    const int pixels = std::max(1, int(std::lround(size * scale)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter begins, so that the drawing below is in points, not pixels.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The template flag wins even when artwork is given; a null image counts as no artwork.
    if (asTemplate)
        drawPods(&painter, templateBox(size));
    else if (artwork && !artwork->isNull())
        painter.drawImage(QRectF(0, 0, size, size), *artwork);
    else
        drawTile(painter, size, Appearance::dark);
    // Ended before the image is copied into the result, as a QImage copied while being painted is
    // duplicated in full.
    painter.end();
    return { image, asTemplate };
}

} // namespace quenby::LarkwellBrand
