#pragma once

#include "Design/LarkwellMark.h"
#include "Design/WorkspaceTheme.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <array>
#include <optional>

class QPainter;
class QPainterPath;

namespace quenby {

// The product's drawn identity and its facts: the brand colours, the mark and the icon's drawn
// tile (LarkwellMark.h), the pods (four isometric cubes, the monochrome tray symbol), the
// application icon, and the version. All geometry is in a space whose origin is the top-left
// corner and whose y grows downward.
namespace LarkwellBrand {

// This build's version text; the fallback when the build gave none.
[[nodiscard]] QString version();
inline constexpr QStringView fallbackVersion = u"0.2.3";
// The version shown for a build that carries `built`: `built`, or the fallback when empty.
[[nodiscard]] QString versionOf(const QString &built);

// The build type this program was built as ("RelWithDebInfo", "Check", "Sanitize"...);
// "unnamed" for a build that gave none.
[[nodiscard]] QString buildType();

// The product's web site, a setting shown in the About panel and in update sentences.
inline constexpr QStringView webHost = u"larkwell.app";

// The product's public release history, a setting opened from the Updates settings page.
inline constexpr QStringView releaseHistory = u"https://larkwell.app/releases";

// One face of the pods: four points in the pods' design units and the alpha of the black that
// fills and strokes it.
struct PodFace
{
    std::array<QPointF, 4> points;
    qreal ink = 1;
};

// The twelve faces, three per cube (left side, right side, top), the cubes from the upper one
// to the lower one, which is drawn last and covers the sides of its neighbours.
[[nodiscard]] const QList<PodFace> &podFaces();
// The box the pods are fitted by (its centre is 0, 7.6).
inline constexpr QRectF podsBox { -66.7, -65.4, 133.4, 146 };
// The transform that fits the pods into `rect`: scaled by the smaller of the two ratios,
// the box's centre on the rectangle's.
[[nodiscard]] QTransform podsFit(const QRectF &rect);
// Draws the pods fitted into `rect`, black with each face's alpha; nothing without an active
// painter.
void drawPods(QPainter *painter, const QRectF &rect);

// Where the template drawing fits the pods in an icon of `size`.
[[nodiscard]] QRectF templateBox(qreal size);

// An application icon picture.
struct Icon
{
    QImage image; // size x size points at the image's device pixel ratio
    // A mask: only its alpha counts (drawn black), the colour is chosen where it is shown,
    // as the desktop's tray cannot tint a picture itself.
    bool isTemplate = false;
};

// The application icon at `size` points drawn at `scale` pixels per point. Not a template:
// the application-icon artwork for `appearance` (the appearance in force when none is given)
// when there is one, else the drawn tile. A template: the pods.
[[nodiscard]] Icon icon(
    qreal size, bool asTemplate, std::optional<WorkspaceTheme::Appearance> appearance = {}, qreal scale = 1);
// The same with the artwork given (none: the drawn tile, in its dark look, or the pods).
[[nodiscard]] Icon iconWithArtwork(const std::optional<QImage> &artwork, qreal size, bool asTemplate, qreal scale = 1);

} // namespace LarkwellBrand
} // namespace quenby
