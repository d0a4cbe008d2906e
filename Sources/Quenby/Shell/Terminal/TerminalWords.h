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
// Asked before a link is opened whose text is not the address it opens.
[[nodiscard]] Question openLink();
// The clipboard write question's message around the start of the text the program would put
// there, given already cut and made safe to show.
[[nodiscard]] QString clipboardWriteShowing(const QString &start);
// "and 12 more requests": how many clipboard requests came while a question was open.
[[nodiscard]] QString moreRequests(int count);
// The line under a program's question counting the requests refused while it is open.
[[nodiscard]] QString refusedAfterRequest(int count);
// The same under the person's own paste question, where "more" would follow nothing the
// program asked.
[[nodiscard]] QString refusedDuringPaste(int count);
[[nodiscard]] QString allow();
// The paste question's third answer in an agent's terminal: the program there reads pastes in
// brackets, so this terminal stops asking.
[[nodiscard]] QString alwaysAllowHere();
[[nodiscard]] QString open();
[[nodiscard]] QString cancel();

// The terminal's accessible name.
[[nodiscard]] QString label();

} // namespace TerminalWords
} // namespace quenby
