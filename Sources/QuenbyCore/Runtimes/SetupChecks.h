#pragma once

#include "Runtimes/SetupVerdict.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class QRegularExpression;

namespace quenby {

// Looks at each item of a runtime's own setup for what would not work on a cloud machine:
// a program only macOS has, a path into a Mac's own folders, a program the machine lacks, a
// secret nobody has provided, a link, a file that cannot be read. The checks read the
// item's files but never change anything, and nothing here fails: every problem is one
// sentence or is passed over.
//
// Synchronous and stateless apart from the constants below, which are built once; callable
// from any thread.
namespace SetupChecks {

// A file larger than this is passed over: setup files are written by hand and a few
// kilobytes long.
inline constexpr qint64 readLimit = 2'000'000;

// The programs every cloud machine has.
[[nodiscard]] const QSet<QString> &machinePrograms();
// A path into a Mac's own folders (/Users/..., /Applications/..., /opt/homebrew, ...).
[[nodiscard]] const QRegularExpression &macPath();
// This computer's home folders: the user's own and the people's folders under /home in the
// password database, read once. A path into one of them names a folder a pod does not have;
// any other path under /home (/home/agent, the pod's own) is the pod's.
[[nodiscard]] QStringList localHomes();
// Replaces what localHomes() answers, for tests; none reads the machine's own again.
void setLocalHomes(std::optional<QStringList> homes);
// "${NAME}", a reference to a named secret; the name is the first capture.
[[nodiscard]] const QRegularExpression &reference();

// The item's verdict. `userHome` is the user's home folder, `installed` the programs the
// cloud machine will have beyond `machinePrograms`, `keys` the names of secrets already
// saved as keys.
[[nodiscard]] SetupVerdict check(
    const SetupItem &item, const QString &userHome, const QSet<QString> &installed, const QSet<QString> &keys);

// Why the item cannot be imported in its present form; nothing when it can.
[[nodiscard]] std::optional<QString> reason(
    const SetupItem &item, const QString &userHome, const QSet<QString> &installed, const QSet<QString> &keys);

// Checks a file or a folder's whole tree; `relative` is its path in the runtime's home, for
// the sentence, and `paths` whether a Mac path in a file counts.
[[nodiscard]] std::optional<QString> fileReason(const QString &location, const QString &relative, bool paths);

// The first problem among the commands: a Mac-only program, a Mac path, a Mac app, or a
// program neither the machine nor `installed` has.
[[nodiscard]] std::optional<QString> commandReason(const QStringList &commands, const QSet<QString> &installed);

// The first "${NAME}" in `text` whose name is not in `defined`.
[[nodiscard]] std::optional<QString> missingSecret(const QString &text, const QSet<QString> &defined);

// The first Mac path in `text`, without trailing ".", ":" and ";": "Points at a Mac folder (…)",
// or "Points at a folder on this computer (…)" for one in localHomes().
[[nodiscard]] std::optional<QString> pathReason(const QString &text);

// The first Mac-only program among the command's simple commands.
[[nodiscard]] std::optional<QString> macOnlyIn(QStringView command);

// The first Mac-only program a markdown text runs: in a code fence, or on a "!" line.
[[nodiscard]] std::optional<QString> macOnlyInCode(QStringView text);

// The simple commands of a command text: the trimmed pieces between "|", ";" and "&",
// empty ones dropped. Quotes and redirections get no special treatment.
[[nodiscard]] QStringList segments(QStringView command);

// The quoted value of `key` on a line of TOML text, up to the same quote or the end; no
// escapes are understood.
[[nodiscard]] std::optional<QString> tomlString(QStringView text, QStringView key);

} // namespace SetupChecks
} // namespace quenby
