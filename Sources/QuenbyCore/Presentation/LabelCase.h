#pragma once

#include <QString>

namespace quenby {

// The label form of a text, for column and section titles: a title written all in capitals
// ("BEFORE", "HEAD~1") keeps its first character and lowers the rest ("Before", "Head~1");
// any other text, mixed case or without a letter, is shown as written. Unlike a badge's
// words, one letter is enough, and a first character in lower case stays so.
[[nodiscard]] QString labelCase(const QString &text);

} // namespace quenby
