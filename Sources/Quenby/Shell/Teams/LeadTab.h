#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace quenby {

// The small tag that marks a team's lead: the crown at 10 points and "Lead" in 10.5
// semibold, 4 apart, padded 7 at both sides, on the given colour, its top corners rounded so
// it stands on the edge of whatever it marks. Decoration, painted by its owner.
namespace LeadTab {

inline constexpr double height = 18;
inline constexpr double glyphSize = 10;
inline constexpr double spacing = 4;
inline constexpr double padding = 7;
inline constexpr double radius = 6;

[[nodiscard]] QSizeF size();
void paint(QPainter &painter, QPointF topLeft, const QColor &color);

} // namespace LeadTab
} // namespace quenby
