#pragma once

#include <QRectF>

class QPainter;

namespace quenby {

// The capsule behind a pill: filled with the outline colour and edged in it while on, on the
// surface with a hairline edge while off. Its owner paints it in whatever box the pill takes,
// so it never joins the accessibility tree.
struct PillFace
{
    bool on = false;

    void paint(QPainter &painter, const QRectF &box) const;
};

} // namespace quenby
