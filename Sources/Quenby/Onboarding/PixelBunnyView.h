#pragma once

#include "Onboarding/PixelBunny.h"

#include <QtGlobal>

class QPainter;
class QPointF;

namespace quenby {

// Draws the opening's pixel figure.
namespace PixelBunnyView {

// Draws `pose` with its top-left corner at `at`, each sprite pixel `pixel` points square:
// first a soft halo centred on the sprite (a circle of eight pixels' radius whose radial
// gradient fades out by 95 % of it), then one fill per colour. The squares' corners are taken to
// whole points so neighbours meet without seams. While `blinking` the eye is drawn in ink.
// `opacity` applies to the halo and the sprite alike.
void draw(PixelBunny::Pose pose, QPainter &painter, const QPointF &at, qreal pixel, const PixelBunny::Palette &palette,
    bool blinking, qreal opacity);

} // namespace PixelBunnyView
} // namespace quenby
