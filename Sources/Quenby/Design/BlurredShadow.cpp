#include "Design/BlurredShadow.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <vector>

namespace quenby {

namespace {

// Three box blurs in a row come within a few per cent of a Gaussian; these are the box
// radii for a standard deviation `sigma` (in pixels).
std::array<int, 3> boxRadiiForGauss(qreal sigma)
{
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4 * lower - 4);
    const int lowerCount = static_cast<int>(std::round(m));
    std::array<int, 3> radii {};
    for (int i = 0; i < passes; ++i)
        radii[i] = ((i < lowerCount ? lower : upper) - 1) / 2;
    return radii;
}

// One box blur of radius `radius` along a line of `count` values `stride` apart; values
// beyond the ends count as zero. Plain pointers and no branch per value: a window-sized
// shadow is millions of values, and the test build runs this unoptimised.
void boxBlurLine(uchar *line, int count, int stride, int radius, std::vector<int> &scratch)
{
    scratch.resize(size_t(count));
    int *values = scratch.data();
    const uchar *in = line;
    for (int i = 0; i < count; ++i, in += stride)
        values[i] = *in;
    const int window = 2 * radius + 1;
    const int rounding = window / 2;
    int sum = 0;
    for (int i = 0; i < std::min(radius, count); ++i)
        sum += values[i];
    // The window enters the line, slides along it, then leaves it; where the line is shorter
    // than the window, the middle run is empty and the first ends where the line does.
    const int entered = std::min(count, radius + 1);
    const int leaving = std::max(entered, count - radius);
    uchar *out = line;
    int i = 0;
    for (; i < entered; ++i, out += stride) {
        if (i + radius < count)
            sum += values[i + radius];
        *out = static_cast<uchar>((sum + rounding) / window);
    }
    for (; i < leaving; ++i, out += stride) {
        sum += values[i + radius] - values[i - radius - 1];
        *out = static_cast<uchar>((sum + rounding) / window);
    }
    for (; i < count; ++i, out += stride) {
        sum -= values[i - radius - 1];
        *out = static_cast<uchar>((sum + rounding) / window);
    }
}

void blurAlpha(QImage &alpha, qreal sigma)
{
    if (sigma <= 0)
        return;
    std::vector<int> scratch;
    const int width = alpha.width();
    const int height = alpha.height();
    const int bytesPerLine = static_cast<int>(alpha.bytesPerLine());
    uchar *bits = alpha.bits();
    for (const int radius : boxRadiiForGauss(sigma)) {
        if (radius <= 0)
            continue;
        for (int y = 0; y < height; ++y)
            boxBlurLine(bits + y * bytesPerLine, width, 1, radius, scratch);
        for (int x = 0; x < width; ++x)
            boxBlurLine(bits + x, height, bytesPerLine, radius, scratch);
    }
}

// The pictures made last, shared by every shadow the application's thread paints: the cards of a
// board are mostly of one size, and each blurring the very same shape again at every zoom would
// cost most of the step. Bounded by the pixels held, the least recently used going first.
struct SharedShadow
{
    QPainterPath shape;
    QColor color;
    qreal blurRadius;
    qreal devicePixelRatio;
    BlurredShadow::Picture picture;
};

constexpr qsizetype sharedShadowBytes = qsizetype(48) << 20;

// A picture drawn at another scale than it was made for (a board's cards at a zoom), scaled once
// for every shadow that shows it so.
struct SharedScaledShadow
{
    qint64 picture;
    QSize pixels;
    QImage image;
};

constexpr qsizetype sharedScaledBytes = qsizetype(16) << 20;

struct SharedShadows
{
    std::list<SharedShadow> pictures;
    qsizetype bytes = 0;
    std::list<SharedScaledShadow> scaled;
    qsizetype scaledBytes = 0;
};

// One store for the application's thread rather than one per thread: widgets paint there alone,
// and a thread-local in this library, which is loaded late, lands in dynamic TLS, whose blocks
// the leak checker of our toolchain misreads and crashes on at exit.
SharedShadows &sharedShadows()
{
    static SharedShadows shadows;
    return shadows;
}

BlurredShadow::Picture sharedRender(const QPainterPath &shape, const QColor &color, qreal blurRadius, qreal ratio)
{
    // A picture drawn on another thread is made for that paint alone.
    if (QCoreApplication::instance() == nullptr || QThread::currentThread() != QCoreApplication::instance()->thread())
        return BlurredShadow::render(shape, color, blurRadius, ratio);
    SharedShadows &shared = sharedShadows();
    for (auto it = shared.pictures.begin(); it != shared.pictures.end(); ++it) {
        if (it->blurRadius == blurRadius && it->devicePixelRatio == ratio && it->color == color
            && it->shape == shape) {
            shared.pictures.splice(shared.pictures.begin(), shared.pictures, it);
            return shared.pictures.front().picture;
        }
    }
    BlurredShadow::Picture made = BlurredShadow::render(shape, color, blurRadius, ratio);
    const qsizetype bytes = made.image.sizeInBytes();
    if (bytes > sharedShadowBytes / 4)
        return made;
    shared.pictures.push_front({ shape, color, blurRadius, ratio, made });
    shared.bytes += bytes;
    while (shared.bytes > sharedShadowBytes && shared.pictures.size() > 1) {
        shared.bytes -= shared.pictures.back().picture.image.sizeInBytes();
        shared.pictures.pop_back();
    }
    return made;
}

QImage scaledShadow(const QImage &picture, QSize pixels)
{
    QImage made = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // One pixel a device pixel: it is copied in device pixels.
    made.setDevicePixelRatio(1);
    return made;
}

QImage sharedScaled(const QImage &picture, QSize pixels)
{
    if (QCoreApplication::instance() == nullptr || QThread::currentThread() != QCoreApplication::instance()->thread())
        return scaledShadow(picture, pixels);
    SharedShadows &shared = sharedShadows();
    const qint64 key = picture.cacheKey();
    for (auto it = shared.scaled.begin(); it != shared.scaled.end(); ++it) {
        if (it->picture == key && it->pixels == pixels) {
            shared.scaled.splice(shared.scaled.begin(), shared.scaled, it);
            return shared.scaled.front().image;
        }
    }
    QImage made = scaledShadow(picture, pixels);
    const qsizetype bytes = made.sizeInBytes();
    if (bytes > sharedScaledBytes / 4)
        return made;
    shared.scaled.push_front({ key, pixels, made });
    shared.scaledBytes += bytes;
    while (shared.scaledBytes > sharedScaledBytes && shared.scaled.size() > 1) {
        shared.scaledBytes -= shared.scaled.back().image.sizeInBytes();
        shared.scaled.pop_back();
    }
    return made;
}

} // namespace

BlurredShadow::Picture BlurredShadow::render(
    const QPainterPath &shape, const QColor &color, qreal blurRadius, qreal devicePixelRatio)
{
    const qreal sigma = std::max(blurRadius, qreal(0)) / 2;
    // Three standard deviations hold all but a trace of the blur.
    const qreal margin = std::ceil(3 * sigma) + 1;
    const QRectF area = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    const QSize pixels = (area.size() * devicePixelRatio).toSize();
    if (pixels.isEmpty())
        return {};

    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.translate(-area.topLeft());
        painter.fillPath(shape, Qt::black);
    }
    blurAlpha(alpha, sigma * devicePixelRatio);

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, alpha);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return { image, area.topLeft() };
}

void BlurredShadow::paint(QPainter &painter, const QPainterPath &shape, const QColor &color, qreal blurRadius,
    QPointF offset, const QRectF &covered)
{
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1;
    // Kept at the origin, so a shape that only moves reuses the picture.
    const QPointF corner = shape.boundingRect().topLeft();
    const QPainterPath placed = shape.translated(-corner);
    if (placed != m_shape || color != m_color || blurRadius != m_blurRadius || ratio != m_devicePixelRatio) {
        m_picture = sharedRender(placed, color, blurRadius, ratio);
        m_shape = placed;
        m_color = color;
        m_blurRadius = blurRadius;
        m_devicePixelRatio = ratio;
    }
    if (m_picture.image.isNull())
        return;
    const QPointF at = corner + m_picture.origin + offset;
    const QTransform device = painter.deviceTransform();
    const qreal made = m_picture.image.devicePixelRatio();
    const qreal scale = device.m11() / made;
    // Drawn scaled (a card on a zoomed board), the picture is scaled once and copied pixel for
    // pixel: a scaled draw samples the whole picture again for every shadow at every paint, and
    // blurring again for every zoom would cost more than the scaling.
    if (device.type() <= QTransform::TxScale && scale > 0 && std::abs(device.m11() - device.m22()) < 1e-9
        && std::abs(scale - 1) > 1e-6 && device.isInvertible()) {
        const QSizeF wanted = QSizeF(m_picture.image.size()) * scale;
        const QSize pixels(qRound(wanted.width()), qRound(wanted.height()));
        if (pixels.isEmpty())
            return;
        const QImage scaled = sharedScaled(m_picture.image, pixels);
        // Placed on whole device pixels, whatever lies between the painter's coordinates and
        // the device (a view's zoom, a widget's place in the window, the screen's ratio).
        const QPointF placed = device.map(at);
        const QPoint origin(qRound(placed.x()), qRound(placed.y()));
        painter.save();
        painter.setWorldTransform(
            QTransform::fromTranslate(origin.x(), origin.y()) * device.inverted() * painter.worldTransform());
        // What the caller covers next is left out, in whole pixels within it: most of a card's
        // shadow lies under the card.
        const QRectF under = covered.isEmpty() ? QRectF() : device.mapRect(covered).translated(-origin);
        const QRect hidden = QRect(QPoint(int(std::ceil(under.left())), int(std::ceil(under.top()))),
            QPoint(int(std::floor(under.right())) - 1, int(std::floor(under.bottom())) - 1))
                                 .intersected(scaled.rect());
        if (hidden.isEmpty()) {
            painter.drawImage(QPointF(0, 0), scaled);
        } else {
            const int width = scaled.width();
            const int height = scaled.height();
            const QRect bands[] = { { 0, 0, width, hidden.top() },
                { 0, hidden.bottom() + 1, width, height - hidden.bottom() - 1 },
                { 0, hidden.top(), hidden.left(), hidden.height() },
                { hidden.right() + 1, hidden.top(), width - hidden.right() - 1, hidden.height() } };
            for (const QRect &band : bands) {
                if (!band.isEmpty())
                    painter.drawImage(band.topLeft(), scaled, band);
            }
        }
        painter.restore();
        return;
    }
    painter.drawImage(at, m_picture.image);
}

} // namespace quenby
