#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// The pod records keep their timestamps as the platform wrote them; readers turn them into
// dates here, and an unreadable one is simply no date.
namespace CloudTimestamp {

// An internet date-time (RFC 3339) with fractional seconds, else one without them: a full
// date with dashes, "T", a time with colons and a zone ("Z" or an offset such as +02:00).
// Absent or empty text, or anything else, gives no date. Safe to call from any thread.
[[nodiscard]] std::optional<QDateTime> parse(const std::optional<QString> &text);

// The member `key` of a JSON object read as above; a member that is not text is no date.
[[nodiscard]] std::optional<QDateTime> member(const JSONValue &object, const QString &key);

} // namespace CloudTimestamp
} // namespace quenby
