#pragma once

#include <QRectF>

class QFont;
class QPainter;

namespace quenby {

// The small outlined "SOON" tag after a title whose feature is not there yet: 10 pt text in
// `text3` inside a hairline of radius 7, 5 pt either side and 2 above and below.
namespace SoonTag {

[[nodiscard]] QFont font();
[[nodiscard]] QSizeF size();
// Paints the tag in `box` (as large as `size()`), its text on the box's own baseline.
void paint(QPainter &painter, const QRectF &box);
// The box of a tag whose text sits on `baseline`, starting at `left`.
[[nodiscard]] QRectF onBaseline(qreal left, qreal baseline);

} // namespace SoonTag
} // namespace quenby
