#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// Programs that ship only with macOS (or come with Homebrew there). A setup that calls them
// was written for a Mac and fails on a cloud machine, so the import scan and the setup
// checks both name them.
namespace MacOnlyCommand {

// The program names, built once on first use and never changed.
[[nodiscard]] const QSet<QString> &names();

// The program name of a command's first word: blanks trimmed from both ends; a word that
// opens with a double or single quote runs to the same quote (or the end, no escapes),
// any other word to the first white space of any kind; then its last path component.
// Nothing for an empty word.
[[nodiscard]] std::optional<QString> firstWord(QStringView command);

// True when the command's program is one of `names`.
[[nodiscard]] bool isMacOnly(QStringView command);

} // namespace MacOnlyCommand
} // namespace quenby
