#pragma once

#include <QString>

namespace quenby {

// The sentences of a terminal tab.
namespace TerminalWords {

// The three questions a terminal asks before the clipboard is read or written for a program,
// or before lines that could run as commands are pasted.
struct Question
{
    QString title;
    QString message;
};
[[nodiscard]] Question pasteLines();
[[nodiscard]] Question clipboardRead();
[[nodiscard]] Question clipboardWrite();
[[nodiscard]] QString allow();
[[nodiscard]] QString cancel();

// The terminal's accessible name.
[[nodiscard]] QString label();

} // namespace TerminalWords
} // namespace quenby
