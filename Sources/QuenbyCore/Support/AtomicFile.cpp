#include "Support/AtomicFile.h"

#include "Support/PosixError.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby::AtomicFile {

void write(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QByteArray pattern = QFile::encodeName(path) + ".XXXXXX";
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        throw PosixError(errno);
    const auto fail = [&](int error) {
        ::close(descriptor);
        ::unlink(pattern.constData());
        throw PosixError(error);
    };
    if (::fchmod(descriptor, mode) != 0)
        fail(errno);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (step < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        written += step;
    }
    if (::fsync(descriptor) != 0)
        fail(errno);
    if (::close(descriptor) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        throw PosixError(error);
    }
    if (::rename(pattern.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        throw PosixError(error);
    }
}

} // namespace quenby::AtomicFile
