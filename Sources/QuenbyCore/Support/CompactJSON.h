#pragma once

#include <QByteArray>

#include <optional>

namespace quenby {

class JSONValue;

// JSON text for a peer that reads one value per line: no spaces and no line breaks, the
// members of every object in ascending key order, "/" written as it is, and every other
// character in the standard JSON escaping, as UTF-8; what JsonBytes escapes is escaped too.
namespace CompactJSON {

// Nothing when the value cannot be written faithfully: text holding half of a surrogate
// pair (no UTF-8 for it exists, and a substitute would change what was asked for) or a
// number that is not finite (JSON has no form for it).
[[nodiscard]] std::optional<QByteArray> encode(const JSONValue &value);

} // namespace CompactJSON
} // namespace quenby
