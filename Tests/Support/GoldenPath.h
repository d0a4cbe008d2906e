#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace quenby::test {

// Where the golden picture `name` of the kit's renders lives: Tests/Quenby/Shell/Kit/Goldens
// in the source tree, found by walking up from the test program's folder (the build tree
// sits inside the source tree) and from the working folder. Compile-time paths are no use
// here: the shared compiler cache hands one worktree's objects to another.
inline QString goldenPath(const QString &name)
{
    const QString folder = QStringLiteral("Tests/Quenby/Shell/Kit/Goldens");
    for (const QString &start : { QCoreApplication::applicationDirPath(), QDir::currentPath() }) {
        QDir dir(start);
        do {
            if (dir.exists(folder))
                return dir.filePath(folder + u'/' + name);
        } while (dir.cdUp());
    }
    return folder + u'/' + name;
}

} // namespace quenby::test
