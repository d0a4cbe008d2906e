#include "PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby::PrivateFolder {

int makePath(const QByteArray &folder)
{
    struct stat status
    {
    };
    if (::stat(folder.constData(), &status) == 0)
        return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash > 0) {
        if (const int error = makePath(folder.left(slash)))
            return error;
    }
    if (::mkdir(folder.constData(), 0700) != 0) {
        // Another copy may have made it between the check and here.
        const int error = errno;
        if (error == EEXIST && ::stat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode))
            return 0;
        return error;
    }
    // The umask may have taken bits off; the folder is the owner's alone, no more, no less.
    if (::chmod(folder.constData(), 0700) != 0)
        return errno;
    return 0;
}

int ensure(const QString &folder, uid_t owner)
{
    const QByteArray path = QFile::encodeName(folder);
    // A link would be followed while the folder is made; it is caught by the open below.
    struct stat status
    {
    };
    if (::lstat(path.constData(), &status) != 0) {
        if (errno != ENOENT)
            return errno;
        if (const int error = makePath(path))
            return error;
    }
    // The checks and the change go through one descriptor, so a folder swapped for a link
    // between them cannot turn the chmod onto something else.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOTDIR && ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode))
            return ELOOP;
        return error;
    }
    int error = 0;
    if (::fstat(descriptor, &status) != 0)
        error = errno;
    else if (!S_ISDIR(status.st_mode))
        error = ENOTDIR;
    else if (status.st_uid != owner)
        error = EPERM;
    else if ((status.st_mode & 07777) != 0700 && ::fchmod(descriptor, 0700) != 0)
        error = errno;
    ::close(descriptor);
    return error;
}

} // namespace quenby::PrivateFolder
