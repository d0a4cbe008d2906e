/*
 * Wraps the file system calls the tool store needs and turns failures of the changing ones into
 * PosixError, while the two queries answer false instead. `removeTree` hands each entry to
 * `removeToolchainEntry` through nftw.
 */
#include "ToolchainFiles.h"

#include "Support/AtomicFile.h"
#include "Support/PosixError.h"
#include "Support/PrivateFolder.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ToolchainFiles {
namespace {

int removeToolchainEntry(const char *path, const struct stat *, int, struct FTW *)
{
    // A value other than 0 stops the walk and becomes nftw's own result, so the error number
    // reaches `removeTree`. An entry that has already gone counts as removed.
    return ::remove(path) == 0 || errno == ENOENT ? 0 : errno;
}

} // namespace

void makeFolder(const QString &folder)
{
    if (const int error = PrivateFolder::makePath(QFile::encodeName(folder)))
        throw PosixError(error);
}

void writeAtomically(const QString &path, const QByteArray &bytes, mode_t mode)
{
    AtomicFile::write(path, bytes, mode);
}

void removeTree(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {
    };
    // lstat looks at the link itself, so a dangling link is still found and removed.
    if (::lstat(native.constData(), &status) != 0) {
        if (errno == ENOENT)
            return;
        throw PosixError(errno);
    }
    // Depth first so folders are empty when their turn comes; physical so a link is removed
    // as a link.
    const int result = ::nftw(native.constData(), removeToolchainEntry, 32, FTW_DEPTH | FTW_PHYS);
    if (result > 0)
        throw PosixError(result);
    // A negative result is nftw's own failure, with the reason in errno.
    if (result < 0)
        throw PosixError(errno);
}

bool isExecutableFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {
    };
    // The regular file test is needed because access also grants X_OK for a folder that may be
    // searched.
    return ::stat(native.constData(), &status) == 0 && S_ISREG(status.st_mode)
        && ::access(native.constData(), X_OK) == 0;
}

bool exists(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace quenby::ToolchainFiles
