#pragma once

#include "Support/JSONValue.h"

#include <QString>

#include <cmath>
#include <optional>

namespace quenby::MergeNumbers {

// A count in a merge answer ("changed", "bytes"): any number with its fraction cut off, so
// 3.9 counts 3; 0 when the member is missing, not a number, or too large to be a whole number
// exactly. The cut value goes through the one lenient whole-number rule, which refuses
// infinities, not-a-number and magnitudes from 9e15 on, so no such double reaches a cast.
[[nodiscard]] inline qint64 count(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    const std::optional<double> number = value ? value->number() : std::nullopt;
    if (!number)
        return 0;
    return JSONValue(std::trunc(*number)).lenientInt().value_or(0);
}

} // namespace quenby::MergeNumbers
