#pragma once

#include <QPainterPath>
#include <QRectF>

namespace quenby {

// A rounded outline whose corner follows its inset: drawn `inset` points inside its box, with
// a corner of `radius` less the inset, never more than half the shorter side and never below
// zero. An outline stroked inside the edge of a SoftRect is therefore concentric with it.
struct SoftRect
{
    qreal radius = 0;
    qreal inset = 0;

    // The corner radius the outline has in `box`.
    [[nodiscard]] qreal corner(const QRectF &box) const;
    [[nodiscard]] QPainterPath path(const QRectF &box) const;
    // A copy lying `amount` further inside.
    [[nodiscard]] SoftRect insetBy(qreal amount) const { return { radius, inset + amount }; }

    friend bool operator==(const SoftRect &, const SoftRect &) = default;
};

} // namespace quenby
