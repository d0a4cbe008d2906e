/*
 * Lists candidate paths for a module, picks the first that is a file, and finds the running
 * executable's folder through /proc.
 */
#include "Support/ProgramModule.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProgramModule {

QStringList pathsBeside(const QString &folder, QStringView fileName)
{
    // The installation puts the modules in lib/larkwell beside bin (Sources/Quenby/CMakeLists.txt).
    return { folder + u'/' + fileName, folder + u"/../lib/larkwell/"_s + fileName };
}

QString firstPresent(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString executableFolder()
{
    const QFileInfo executable(u"/proc/self/exe"_s);
    // Resolves the link to the real file; the result is empty when that file does not exist.
    const QString target = executable.canonicalFilePath();
    return target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
}

} // namespace quenby::ProgramModule
