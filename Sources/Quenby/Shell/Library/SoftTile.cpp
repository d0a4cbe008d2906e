/*
 * Derives a tile's colours and proportions from a key and a side length, and paints the tile. The
 * key picks a tint through tintIndex(), so equal keys give equal tints. paint() lays that tint
 * over the surface, and fill() works out the resulting colour as one opaque value for a given
 * appearance; both use darkWash and must stay in step.
 */
#include "Shell/Library/SoftTile.h"

#include "Library/Marketplace.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

namespace quenby::SoftTile {
namespace {

// Shares of the tile's side: a side of 40 gives a corner of 11.2 and a glyph of 18.8.
constexpr qreal cornerRatio = 0.28;
constexpr qreal glyphRatio = 0.47;
constexpr qreal darkWash = 0.2;

} // namespace

int tintIndex(const QString &key)
{
    const int count = int(WorkspaceTheme::adaptiveAvatarTints().size());
    // The hue runs 0 to 7 over seven tints: a hue of 7 comes round to the first.
    return Marketplace::hue(key) % count;
}

QColor tint(const QString &key)
{
    return WorkspaceTheme::adaptiveAvatarTints()[std::size_t(tintIndex(key))].resolve(WorkspaceTheme::appearance());
}

qreal radius(qreal size)
{
    return size * cornerRatio;
}

qreal glyphSize(qreal size)
{
    return size * glyphRatio;
}

QColor glyphColor(Appearance appearance)
{
    return appearance == Appearance::dark
        ? WorkspaceTheme::adaptive(WorkspaceTheme::Token::ink).resolve(appearance)
        : WorkspaceTheme::adaptive(WorkspaceTheme::Token::tileLetter).resolve(appearance);
}

QColor fill(const QString &key, Appearance appearance)
{
    const QColor surface = WorkspaceTheme::adaptive(WorkspaceTheme::Token::surface).resolve(appearance);
    const QColor top = WorkspaceTheme::adaptiveAvatarTints()[std::size_t(tintIndex(key))].resolve(appearance);
    if (appearance != Appearance::dark)
        return top;
    // Per channel, a surface of 0.1 under a tint of 0.6 gives 0.1 × 0.8 + 0.6 × 0.2 = 0.2.
    const auto mix = [](float a, float b) { return a * (1 - float(darkWash)) + b * float(darkWash); };
    return QColor::fromRgbF(
        mix(surface.redF(), top.redF()), mix(surface.greenF(), top.greenF()), mix(surface.blueF(), top.blueF()));
}

void paint(QPainter &painter, const QRectF &box, const QString &key)
{
    const Appearance appearance = WorkspaceTheme::appearance();
    // The shorter side decides: a box of 40 by 30 gets a centred square of 30, with 5 left free on
    // each side.
    const qreal side = std::min(box.width(), box.height());
    const QRectF square(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const QPainterPath shape = KitShape::roundedRect(square, radius(side));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The surface goes first because the dark wash is translucent and would otherwise mix with
    // whatever lies beneath.
    painter.fillPath(shape, WorkspaceTheme::surface());
    QColor wash = tint(key);
    if (appearance == Appearance::dark)
        wash.setAlphaF(float(darkWash));
    painter.fillPath(shape, wash);
    painter.restore();
}

} // namespace quenby::SoftTile
