#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace quenby::test {

// The path of a small program that tests start as a separate process. The build puts these
// programs beside the test executables, so the path is found when the tests run rather than
// compiled in (a compiled-in path would tie every build to the folder it was made in).
[[nodiscard]] inline QString helperProgram(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace quenby::test
