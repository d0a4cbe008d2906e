#include "PlatformProfileSummary.h"

#include "Support/JSONValue.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The number with its fraction dropped. NaN, infinities and values outside 64 bits would
// make the conversion undefined, so they count as no version (0).
qint64 truncatedVersion(const std::optional<JSONValue> &value)
{
    if (!value)
        return 0;
    if (const auto exact = value->integer())
        return *exact;
    const auto number = value->number();
    if (!number || !std::isfinite(*number))
        return 0;
    const double whole = std::trunc(*number);
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (whole < -limit || whole >= limit)
        return 0;
    return static_cast<qint64>(whole);
}

} // namespace

std::optional<PlatformProfileSummary> PlatformProfileSummary::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json)
        return std::nullopt;
    const auto id = json->member(u"id"_s).value_or(JSONValue()).string();
    if (!id)
        return std::nullopt;

    PlatformProfileSummary summary;
    summary.id = *id;
    summary.name = json->member(u"name"_s).value_or(JSONValue()).string().value_or(*id);
    summary.extends = json->member(u"extends"_s).value_or(JSONValue()).string();
    summary.version = truncatedVersion(json->member(u"version"_s));
    return summary;
}

} // namespace quenby
