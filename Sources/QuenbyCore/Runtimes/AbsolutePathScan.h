#pragma once

#include "Runtimes/ImportFinding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <initializer_list>

namespace quenby {

// Finds absolute paths that point outside the folder an agent works in, in the copy of a
// runtime's setup. The tests are on text only: nothing is resolved, expanded or looked up,
// and case matters, because the machine the setup will run on is not this one.
namespace AbsolutePathScan {

// True when `path` begins with "/" and is neither `folderRoot` itself nor below it. A
// trailing "/" on `folderRoot` does not change the answer; with the root "/" nothing is
// outside.
[[nodiscard]] bool outsideFolder(QStringView path, const QString &folderRoot);

// The values between matching double or single quotes, in text order; inside a value every
// character counts as written (no escapes), and a value left open at the end is dropped.
[[nodiscard]] QStringList quotedValues(QStringView text);

// Walks a line-oriented configuration file and hands over, for every line whose key is one
// of `keys` (compared in small letters), its 1-based number and the quoted values after the
// first "=", comments included. Lines below a projects table header are passed over: they
// describe folders of this machine, not the setup. Lines end at a line feed; a carriage
// return before it belongs to the line end, so files written with CR LF count the same.
void forEachKeyedLine(QStringView text, std::initializer_list<QStringView> keys,
    const std::function<void(qint64 line, const QStringList &values)> &visit);

// One finding per quoted value outside the folder on the "command", "cwd" and "args" lines.
[[nodiscard]] QList<ImportFinding> scanTOML(QStringView text, const QString &file, const QString &folderRoot);

} // namespace AbsolutePathScan
} // namespace quenby
