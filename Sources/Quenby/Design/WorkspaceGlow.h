#pragma once

#include <QLinearGradient>
#include <QtGlobal>

#include <array>

class QRectF;

namespace quenby {

// The coral glow of glow-filled pieces, at rest, under the pointer and pressed. The colours
// are the same in both appearances.
namespace WorkspaceGlow {

struct Glow
{
    // 0xRRGGBB, fully opaque, at 0, 0.55 and 1 along the gradient.
    std::array<quint32, 3> stops;

    // The gradient over `box`, from its top-leading corner to its bottom-trailing one (the
    // leading side is the right one in a right-to-left layout).
    [[nodiscard]] QLinearGradient over(const QRectF &box, Qt::LayoutDirection direction = Qt::LeftToRight) const;
};

inline constexpr qreal middleStop = 0.55;

inline constexpr Glow gradient { { 0xFFC56B, 0xFF7A4D, 0xE0527A } };
inline constexpr Glow hover { { 0xFFD27A, 0xFF8A5C, 0xEA5E7A } };
inline constexpr Glow pressed { { 0xF5B24F, 0xF06A3D, 0xCC4468 } };

} // namespace WorkspaceGlow
} // namespace quenby
