/*
 * Paints the halo first, so the sprite lies on top, then sorts the sprite's cells by colour code
 * into three paths and fills each that has any. The painter's state is saved and restored around
 * it all.
 */
#include "Onboarding/PixelBunnyView.h"

#include "Onboarding/OpeningColour.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace quenby::PixelBunnyView {

void draw(PixelBunny::Pose pose, QPainter &painter, const QPointF &at, qreal pixel, const PixelBunny::Palette &palette,
    bool blinking, qreal opacity)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // The sprite is eight pixels square; the halo's circle is twice that across.
    const QPointF centre = at + QPointF(4 * pixel, 4 * pixel);
    // With a pixel of 4 the circle's radius is 32 and the gradient is clear from 30.4 on, so the
    // circle's edge never shows.
    const qreal haloRadius = 8 * pixel;
    QRadialGradient halo(centre, haloRadius * 0.95);
    halo.setColorAt(0, openingColour(palette.halo, 0.9 * opacity));
    halo.setColorAt(1, openingColour(palette.halo, 0));
    painter.setBrush(halo);
    painter.drawEllipse(centre, haloRadius, haloRadius);

    // One path per colour, filled once: ink, eye, belly.
    std::array<QPainterPath, 3> paths;
    // Rounded corners can make squares overlap: from 0 with a pixel of 2.5, those starting at 3
    // and 5 share half a point. Winding fill keeps that strip painted.
    for (QPainterPath &path : paths)
        path.setFillRule(Qt::WindingFill);
    const std::span<const PixelBunny::Row> rows = PixelBunny::rows(pose);
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = 0; j < rows[i].size(); ++j) {
            const quint8 code = rows[i][j];
            if (code == PixelBunny::emptyCode)
                continue;
            // Ink is the default, which is how a blinking eye gets its colour.
            size_t target = 0;
            if (code == PixelBunny::eyeCode && !blinking)
                target = 1;
            else if (code == PixelBunny::bellyCode)
                target = 2;
            paths[target].addRect(
                QRectF(std::round(at.x() + pixel * qreal(j)), std::round(at.y() + pixel * qreal(i)), pixel, pixel));
        }
    }
    // Same order as the path indexes chosen above.
    const std::array<quint32, 3> colours { palette.ink, palette.eye, palette.belly };
    for (size_t index = 0; index < paths.size(); ++index) {
        if (!paths[index].isEmpty())
            painter.fillPath(paths[index], openingColour(colours[index], opacity));
    }
    painter.restore();
}

} // namespace quenby::PixelBunnyView
