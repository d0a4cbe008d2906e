#pragma once

#include <QPointF>
#include <QStringView>

class QFont;
class QPainter;

namespace quenby {

// Text whose digits all take the same width, so times and counts that change do not shift
// what follows them. Qt offers no call for the font's own tabular figures, so each digit is
// drawn centred in a cell as wide as the widest digit of the font; other characters keep
// their own advance. One line only.
namespace KitDigits {

// The width `text` takes in `font` with its digits in equal cells.
[[nodiscard]] qreal width(const QFont &font, QStringView text);

// Draws `text` in `font` from `origin` (the left end of its baseline) with the painter's pen.
void draw(QPainter &painter, const QFont &font, QStringView text, QPointF origin);

} // namespace KitDigits
} // namespace quenby
