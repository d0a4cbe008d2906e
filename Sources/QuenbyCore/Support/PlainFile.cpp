#include "PlainFile.h"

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
        const int error = errno;
        struct stat info = {};
        if (error != EEXIST)
            throw PosixError(error);
        if (::stat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            throw PosixError(ENOTDIR);
    }
}

void write(const QString &path, const QByteArray &bytes)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        throw PosixError(errno);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            ::close(descriptor);
            throw PosixError(error);
        }
        done += written;
    }
    if (::close(descriptor) != 0)
        throw PosixError(errno);
}

} // namespace quenby::PlainFile
