/*
 * Makes folders and writes files by path, turning a failed mkdir into a PosixError; the writing
 * itself is left to AtomicFile.
 */
#include "PlainFile.h"

#include "Support/AtomicFile.h"
#include "Support/PosixError.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby::PlainFile {

void makePath(const QString &folder)
{
    const QString absolute = QDir(folder).absolutePath();
    QString path;
    for (const QString &name : absolute.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + name;
        const QByteArray encoded = QFile::encodeName(path);
        if (::mkdir(encoded.constData(), 0777) == 0)
            continue;
        // Saved at once, since the stat below may overwrite errno.
        const int error = errno;
        struct stat info = {};
        if (error != EEXIST)
            throw PosixError(error);
        // stat follows links, so a link to a folder passes as a folder here.
        if (::stat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            throw PosixError(ENOTDIR);
    }
}

void write(const QString &path, const QByteArray &bytes)
{
    AtomicFile::writeOutput(path, bytes);
}

} // namespace quenby::PlainFile
