#pragma once

#include "Design/Appearance.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QTransform>

#include <array>

class QPainter;
class QPainterPath;

namespace quenby {

// The brand's colours, its mark (a shell prompt: a three-block chevron beside a cursor bar)
// and the application icon's drawn tile that bears it, light and dark. It stands on Qt Gui
// alone: the build draws the application's two icon pictures from it (AppIconTool) before the
// application that carries them exists. All geometry is in a space whose origin is the
// top-left corner and whose y grows downward.
namespace LarkwellBrand {

// The brand colours, the same in every appearance.
[[nodiscard]] QColor mint();
[[nodiscard]] QColor forest();
[[nodiscard]] QColor cream();

// The mark's design box and its four blocks in design units, in drawing order: the chevron's
// upper, middle (the tip) and lower blocks, then the cursor bar.
inline constexpr QRectF markBox { 0, 0, 199, 142 };
[[nodiscard]] const std::array<QRectF, 4> &blocks();
// The radius of each block's corner arcs, in design units.
inline constexpr qreal blockCornerRadius = 4;

// The mark as one path of four closed subpaths, one per block in order, each a rectangle with
// corner arcs; its bounding box is exactly markBox.
[[nodiscard]] const QPainterPath &symbol();
// The transform that fits the mark into `rect`: the largest scale that keeps its proportions,
// centred.
[[nodiscard]] QTransform symbolFit(const QRectF &rect);
// `symbol()` fitted into `rect`.
[[nodiscard]] QPainterPath symbol(const QRectF &rect);
// Fills the fitted mark with `colour`; nothing without an active painter.
void drawMark(QPainter *painter, const QRectF &rect, const QColor &colour);

// The numbers of the drawn fallback tile of the icon at `size`.
struct TileGeometry
{
    QRectF tile; // the rounded tile, inset by a tenth of the size on each side
    qreal radius = 0; // its corner radius on both axes
    qreal strokeWidth = 0; // its outline's width, never under half a point
    QRectF markBox; // the box the mark is fitted into, centred on the image
};
[[nodiscard]] TileGeometry tileGeometry(qreal size);

// Draws the tile of an icon `size` points wide at the painter's origin: the graphite tile
// with the mint mark for the dark appearance, its cream counterpart with a forest mark for
// the light one; the same geometry in both. Nothing without an active painter.
void drawTile(QPainter &painter, qreal size, Appearance appearance = Appearance::dark);

// The application's icon picture for `appearance`: the tile drawn into a square of `pixels`,
// transparent around it. These are the pictures the application carries as "light.png" and
// "dark.png".
[[nodiscard]] QImage appIconPicture(Appearance appearance, int pixels);
// The side of those pictures, in pixels: the largest file of the icon set.
inline constexpr int appIconPixels = 1024;

} // namespace LarkwellBrand
} // namespace quenby
