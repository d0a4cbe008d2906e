#pragma once

#include <QPointF>
#include <QStringView>

class QFont;
class QPainter;

namespace quenby {

// Numbers whose digits line up: every decimal digit 0 to 9 sits centred in a cell as wide as
// the widest digit of the font, so a count that changes from 18 to 11 keeps its width. The
// other characters keep their own advance.
namespace KitFigures {

// The width of one digit's cell in `font`: the widest digit's advance.
[[nodiscard]] qreal cell(const QFont &font);

// The width of `text` in `font` with its digits in cells.
[[nodiscard]] qreal width(const QFont &font, QStringView text);

// Draws `text` with the painter's font and pen from the baseline point `origin`, digits in
// their cells; gives the width drawn.
qreal draw(QPainter &painter, QPointF origin, QStringView text);

} // namespace KitFigures
} // namespace quenby
