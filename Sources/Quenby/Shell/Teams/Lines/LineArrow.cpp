#include "LineArrow.h"

#include <cmath>

namespace quenby {

QPainterPath LineArrow::path() const
{
    // atan2(0, 0) is 0: a head with no direction points along +x.
    const double d = std::atan2(tip.y() - from.y(), tip.x() - from.x());
    const auto back = [this](double angle, double by) {
        return QPointF(tip.x() - by * std::cos(angle), tip.y() - by * std::sin(angle));
    };
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(back(d - halfAngle, length));
    head.lineTo(back(d, notch * length));
    head.lineTo(back(d + halfAngle, length));
    head.closeSubpath();
    return head;
}

} // namespace quenby
