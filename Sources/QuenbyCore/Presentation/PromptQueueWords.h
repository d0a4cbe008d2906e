#pragma once

#include <QString>

namespace quenby {

// How the reply box and the board word the prompt queue.
namespace PromptQueueWords {

// "Queued · sends when <name> finishes".
[[nodiscard]] QString waiting(const QString &name);
[[nodiscard]] QString row();
[[nodiscard]] QString rowShort();
[[nodiscard]] QString sending();
[[nodiscard]] QString handed();
[[nodiscard]] QString edit();
[[nodiscard]] QString drop();
// "+<n> more queued", for the rows left out.
[[nodiscard]] QString more(int count);
// Rows shown in a board card's reply box and on the agent page.
inline constexpr int cardRows = 2;
inline constexpr int pageRows = 5;
// The text on one line: every kind of line break splits it, each piece is trimmed of spaces
// and tabs, empty pieces go, and the rest are joined with single spaces.
[[nodiscard]] QString line(const QString &text);

} // namespace PromptQueueWords
} // namespace quenby
