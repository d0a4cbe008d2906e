#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quenby {

// Where the program's own modules are: the window (opened only by the modes that show or draw
// something) and the web previews' engine (opened only when the first web tab shows), so that
// a command-line run maps neither. Only the program's own folders are searched, never a path
// from the environment: a module is code run with the person's rights.
namespace ProgramModule {

// The places of the module `fileName` for an executable in `folder`, in the order to try:
// beside it (a build tree), then in the library folder of the installation it belongs to.
[[nodiscard]] QStringList pathsBeside(const QString &folder, QStringView fileName);

// The first of `paths` that is a file; empty when none is.
[[nodiscard]] QString firstPresent(const QStringList &paths);

// The folder of the running executable, read from the kernel, so it is known before any
// application object exists; empty if the kernel does not say.
[[nodiscard]] QString executableFolder();

} // namespace ProgramModule
} // namespace quenby
