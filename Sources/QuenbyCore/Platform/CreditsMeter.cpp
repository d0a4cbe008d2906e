#include "CreditsMeter.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CreditsMeter {

QString percent(double share)
{
    // Not a number counts as nothing left, like a negative share.
    const double bounded = std::isnan(share) ? 0.0 : std::clamp(share, 0.0, 1.0);
    // std::round takes halves away from zero.
    const auto whole = static_cast<qint64>(std::round(bounded * 100.0));
    if (whole == 0 && bounded > 0)
        return u"<1%"_s;
    return QString::number(whole) + u'%';
}

} // namespace quenby::CreditsMeter
