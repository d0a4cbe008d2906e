#include "RegularFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby::RegularFile {

std::optional<QByteArray> read(const QString &path, qint64 limit, FinalLink link)
{
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (link == FinalLink::refuse ? O_NOFOLLOW : 0);
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags);
    if (descriptor < 0)
        return std::nullopt;
    struct RegularFileCloser
    {
        int descriptor;
        ~RegularFileCloser() { ::close(descriptor); }
    } closer { descriptor };

    struct stat facts
    {
    };
    if (limit < 0 || ::fstat(descriptor, &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size > limit)
        return std::nullopt;

    QByteArray bytes;
    bytes.resize(qsizetype(limit) + 1);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(descriptor, bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (count == 0)
            break;
        filled += count;
    }
    if (filled > limit)
        return std::nullopt;
    bytes.truncate(filled);
    return bytes;
}

} // namespace quenby::RegularFile
