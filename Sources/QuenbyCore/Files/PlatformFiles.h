#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// What the files service's answers and requests share: the page size of folder listings and
// the date form on the wire.
namespace PlatformFiles {

// Entries asked for in one folder read.
inline constexpr int pageSize = 500;

// A date as the service takes it: an internet date-time in UTC with milliseconds, ending in Z.
[[nodiscard]] QString iso(const QDateTime &date);

// The member `key` read as an internet date-time with fractional seconds, else without them;
// a member that is not text, or text of another form, is no date.
[[nodiscard]] std::optional<QDateTime> dateMember(const JSONValue &object, const QString &key);

} // namespace PlatformFiles
} // namespace quenby
