#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace quenby::test {

// The golden picture `name` in the Goldens folder beside the test source `sourceFile` (pass
// __FILE__). Builds map source paths to paths relative to the checkout, so the checkout is
// found by walking up from the test program's folder until that source is there.
inline QString goldenPath(const char *sourceFile, const QString &name)
{
    const QString source = QString::fromUtf8(sourceFile);
    const QString folder = QFileInfo(source).path() + QStringLiteral("/Goldens/") + name;
    if (QFileInfo(source).isAbsolute())
        return folder;
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (QFileInfo::exists(dir.filePath(source)))
            return dir.filePath(folder);
    } while (dir.cdUp());
    return folder;
}

} // namespace quenby::test
