#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The names of the shells an agent machine offers, one per shell tab: "shell" first, then
// "shell-2" up to "shell-999".
namespace ShellSessions {

// The first and default shell.
inline const QString first = QStringLiteral("shell");

// The name when it is a valid session name: "shell", or "shell-" and a number from 2 to 999
// without a leading zero, matched as a whole. Nothing otherwise, also for no name.
[[nodiscard]] std::optional<QString> valid(const std::optional<QString> &name);

} // namespace ShellSessions
} // namespace quenby
