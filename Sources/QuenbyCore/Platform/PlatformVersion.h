#pragma once

#include "Support/JSONValue.h"

#include <optional>

namespace quenby {

// The version numbers of the platform's versioned documents (profiles, credentials).
namespace PlatformVersion {

// A read's version: any number with its fraction dropped; 0 when the value is missing, not
// a number, or a number that does not fit 64 bits (such a value must never reach a cast).
[[nodiscard]] qint64 truncated(const std::optional<JSONValue> &value);

// A save's new version under the answer's "version": a whole number that fits 64 bits.
// Throws DecodingError for an answer that is not an object or has no such number.
[[nodiscard]] qint64 saved(const JSONValue &answer);

} // namespace PlatformVersion
} // namespace quenby
