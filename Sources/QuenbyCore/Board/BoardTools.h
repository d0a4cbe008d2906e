#pragma once

#include <QString>

namespace quenby {

struct PlatformPort;

// What the tool cards of a board (terminal and web) show about themselves.
namespace BoardTools {

// A port in the web card's port picker: the number, then " · " and the process when known.
[[nodiscard]] QString portLabel(const PlatformPort &port);
// The line in place of the picker when the agent serves no port.
[[nodiscard]] QString noPorts(bool asleep);
// The sentence for a refusal code of a port stream, matched exactly.
[[nodiscard]] QString refusal(const QString &code);

} // namespace BoardTools
} // namespace quenby
