#pragma once

#include <QDateTime>
#include <QString>

namespace quenby {

// The sentences around a connection's tool list.
namespace McpToolWords {

[[nodiscard]] QString onMachine();
[[nodiscard]] QString listing();
// "Couldn’t list its tools: " + reason + ".".
[[nodiscard]] QString failed(const QString &reason);
// "listed " + when, relative to `now` in US English with full unit names and numbers: the
// largest calendar unit (years, months, weeks, days, hours, minutes, seconds) in which the
// two times differ, counted whole in the person's time zone: "listed 5 minutes ago",
// "listed 1 day ago"; a time after `now` reads "in …", and the same moment "in 0 seconds".
[[nodiscard]] QString listed(const QDateTime &at, const QDateTime &now);
[[nodiscard]] QString noTools();
[[nodiscard]] QString listTools();
[[nodiscard]] QString listAgain();

} // namespace McpToolWords
} // namespace quenby
