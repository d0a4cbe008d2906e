#include "Onboarding/TourOpeningCanvas.h"

#include "Onboarding/OpeningColour.h"
#include "Onboarding/PixelBunnyView.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace quenby {
namespace {

constexpr int kBands = 4;
// The field drifts this many phase units per second.
constexpr double kDrift = 0.9;

// The cells' geometry, gathered into one path for the ground and one batch of squares per colour
// and band for the dots, so that a redraw issues a fixed number of fills however many cells
// there are. The ground is a path so that neighbouring cells merge without seams at any scale;
// the dots never touch, and a batch of squares fills many times faster than a path of them.
struct FieldPaths
{
    QPainterPath ground;
    std::array<std::array<QList<QRectF>, kBands>, TourOpening::fieldColours.size()> dots;
};

FieldPaths fieldPaths(const TourOpening::Frame &frame, double time, const QSizeF &area)
{
    FieldPaths paths;
    paths.ground.setFillRule(Qt::WindingFill);
    const double cell = TourOpening::cell;
    const int columns = static_cast<int>(std::ceil(area.width() / cell));
    const int rows = static_cast<int>(std::ceil(area.height() / cell));
    const double phase = time * kDrift;
    // Dots at no opacity draw nothing; skipping them spares the field's arithmetic.
    const bool dotsShow = frame.fieldOpacity > 0;

    for (int r = 0; r < rows; ++r) {
        const double top = cell * r;
        const int rowBand = TourOpeningCanvas::band(r, area.height());
        // Neighbouring covered cells of a row join the ground as one run: the same area as one
        // square per cell, in far fewer pieces.
        int runStart = -1;
        const auto closeRun = [&](int end) {
            if (runStart >= 0)
                paths.ground.addRect(QRectF(cell * runStart, top, cell * (end - runStart), cell));
            runStart = -1;
        };
        for (int q = 0; q < columns; ++q) {
            const double left = cell * q;
            if (frame.bloomRadius > 0) {
                const double distance = std::hypot(left + cell / 2 - frame.bloomX, top + cell / 2 - frame.bloomY);
                if (TourOpening::uncovered(distance, frame.bloomRadius, TourOpening::bayerAt(q, r))) {
                    closeRun(q);
                    continue;
                }
            }
            if (runStart < 0)
                runStart = q;
            if (!dotsShow)
                continue;
            if (const std::optional<int> colour = TourOpening::field(left, top, area.height(), phase, q, r)) {
                paths.dots[static_cast<size_t>(*colour)][static_cast<size_t>(rowBand)].append(
                    QRectF(left + 0.5, top + 0.5, cell - 1, cell - 1));
            }
        }
        closeRun(columns);
    }
    return paths;
}

} // namespace

TourOpeningCanvas::TourOpeningCanvas(QWidget *parent)
    : TourOpeningCanvas(Props(), parent)
{ }

TourOpeningCanvas::TourOpeningCanvas(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TourOpeningCanvas::setProps(Props props)
{
    m_props = std::move(props);
    update();
}

int TourOpeningCanvas::band(int row, double height)
{
    const double raw = 4 * (TourOpening::cell * row / height - 0.36) / 0.24;
    // Compared before the conversion, so a row far outside the area converts nothing too large.
    if (!(raw > 0))
        return 0;
    if (raw >= kBands - 1)
        return kBands - 1;
    return static_cast<int>(raw);
}

void TourOpeningCanvas::paint(QPainter &painter, const TourOpening::Frame &frame, double time, const QSizeF &area)
{
    if (!(area.width() > 0 && area.height() > 0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const FieldPaths paths = fieldPaths(frame, time, area);
    if (!paths.ground.isEmpty())
        painter.fillPath(paths.ground, openingColour(TourOpening::ground, 1));
    for (size_t colour = 0; colour < paths.dots.size(); ++colour) {
        for (size_t band = 0; band < paths.dots[colour].size(); ++band) {
            const QList<QRectF> &dots = paths.dots[colour][band];
            if (dots.isEmpty())
                continue;
            const double opacity = (0.3 + double(band) / 6) * frame.fieldOpacity;
            painter.setBrush(openingColour(TourOpening::fieldColours[colour], opacity));
            painter.drawRects(dots.constData(), static_cast<int>(dots.size()));
        }
    }

    painter.setBrush(Qt::NoBrush);
    for (const TourOpening::Dust &dust : frame.dust) {
        painter.fillRect(QRectF(std::round(dust.x), std::round(dust.y), dust.size, dust.size),
            openingColour(PixelBunny::night.dust, dust.alpha));
    }

    if (frame.bunnyOpacity > 0) {
        PixelBunnyView::draw(frame.pose, painter, QPointF(frame.x, frame.y), TourOpening::pixel, PixelBunny::night,
            frame.blinking, frame.bunnyOpacity);
    }
    painter.restore();
}

QImage TourOpeningCanvas::image(const TourOpening::Frame &frame, double time, const QSize &size, qreal devicePixelRatio)
{
    QImage picture(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, frame, time, QSizeF(size));
    return picture;
}

void TourOpeningCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_props.frame, m_props.time, QSizeF(size()));
}

} // namespace quenby
