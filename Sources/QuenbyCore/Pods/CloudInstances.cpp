#include "CloudInstances.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudInstances {

QString describeElapsed(double seconds)
{
    const long long whole = std::llround(seconds);
    if (whole >= 3600)
        return QString::number(whole / 3600) + u"h "_s + QString::number(whole % 3600 / 60) + u'm';
    if (whole >= 60)
        return QString::number(whole / 60) + u'm';
    return QString::number(whole) + u's';
}

QString describeMachineHours(double hours)
{
    // Written so that NaN also falls here.
    if (!(hours > 0))
        return u"0 machine-hours"_s;
    // A pod that has just started has used something; it never reads as 0.00.
    const double rounded = std::max(std::round(hours * 100.0) / 100.0, 0.01);
    return QString::number(rounded, 'f', 2) + u" machine-hours"_s;
}

} // namespace quenby::CloudInstances
