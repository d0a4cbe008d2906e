#include "PlatformVersion.h"

#include "Support/DecodingError.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformVersion {

qint64 truncated(const std::optional<JSONValue> &value)
{
    if (!value)
        return 0;
    // Integers are held exactly; asking for them first keeps versions above 2^53 intact.
    if (const std::optional<qint64> whole = value->integer())
        return *whole;
    const std::optional<double> number = value->number();
    if (!number || !std::isfinite(*number))
        return 0;
    const double dropped = std::trunc(*number);
    // 2^63 is exactly representable; anything from there on (or below -2^63) does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (dropped >= limit || dropped < -limit)
        return 0;
    return static_cast<qint64>(dropped);
}

qint64 saved(const JSONValue &answer)
{
    if (answer.kind() != JSONValue::Kind::Object)
        throw DecodingError(QString(), u"expected an object"_s);
    const std::optional<JSONValue> version = answer.member(u"version"_s);
    if (!version)
        throw DecodingError(u"version"_s, u"missing"_s);
    const std::optional<qint64> whole = version->integer();
    if (!whole)
        throw DecodingError(u"version"_s, u"expected a whole number"_s);
    return *whole;
}

} // namespace quenby::PlatformVersion
