#pragma once

// The input as a JSON document for the targets whose readers take one already read.

#include "Support/DecodingError.h"
#include "Support/JSONValue.h"

#include <optional>

namespace quenby::fuzz {

inline std::optional<JSONValue> jsonOf(const QByteArray &bytes)
{
    try {
        return JSONValue::fromJSON(bytes);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace quenby::fuzz
