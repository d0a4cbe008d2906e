/*
 * Reads regular files through one descriptor that is opened, checked and closed by OpenRegular.
 * The four public functions differ in how they name the file and treat a final link; they then
 * hand the open file to readOpen, which gathers the bytes under a limit, or to streamOpen, which
 * passes them on in blocks. A file that could not be opened or is not regular shows up there as
 * one that is not open.
 */
#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby::RegularFile {

namespace {

// An open descriptor of a regular file, closed with the value.
class OpenRegular
{
public:
    OpenRegular(const QString &path, FinalLink link)
        : OpenRegular(AT_FDCWD, QFile::encodeName(path), link)
    { }
    OpenRegular(int folder, const QByteArray &name, FinalLink link)
    {
        // O_NONBLOCK keeps the open of a pipe without a writer from waiting, and O_NOCTTY keeps a
        // terminal from becoming the controlling one. Both matter because the type is known only
        // after the open.
        const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (link == FinalLink::refuse ? O_NOFOLLOW : 0);
        m_descriptor = ::openat(folder, name.constData(), flags);
        if (m_descriptor < 0)
            return;
        // The check is made on the descriptor, not the path, so it describes the very file that
        // will be read even if the name is replaced meanwhile.
        if (::fstat(m_descriptor, &m_facts) != 0 || !S_ISREG(m_facts.st_mode)) {
            ::close(m_descriptor);
            m_descriptor = -1;
        }
    }
    ~OpenRegular()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    OpenRegular(const OpenRegular &) = delete;
    OpenRegular &operator=(const OpenRegular &) = delete;

    [[nodiscard]] bool isOpen() const { return m_descriptor >= 0; }
    // The size when the file was opened; it is not refreshed, so readers still have to count what
    // they get.
    [[nodiscard]] qint64 size() const { return qint64(m_facts.st_size); }

    // Up to `length` bytes into `into`: the count read, 0 at the end, -1 on a failure.
    [[nodiscard]] qsizetype readSome(char *into, qsizetype length) const
    {
        for (;;) {
            const ssize_t count = ::read(m_descriptor, into, size_t(length));
            if (count >= 0)
                return qsizetype(count);
            if (errno != EINTR)
                return -1;
        }
    }

private:
    int m_descriptor = -1;
    struct stat m_facts
    {
    };
};

} // namespace

namespace {

std::optional<QByteArray> readOpen(const OpenRegular &file, qint64 limit)
{
    if (!file.isOpen() || limit < 0 || file.size() > limit)
        return std::nullopt;

    // Room for what the file held when it was looked at and one byte more, grown only while
    // it keeps growing: a large limit costs nothing for a small file.
    QByteArray bytes;
    // With a limit of 10 and a file of 4 bytes the buffer starts at 5, and the spare byte lets the
    // next read report the end without growing it.
    bytes.resize(qsizetype(std::min(file.size(), limit)) + 1);
    qsizetype filled = 0;
    for (;;) {
        const qsizetype count = file.readSome(bytes.data() + filled, bytes.size() - filled);
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += count;
        // Checked before growing, so a full buffer that gets past here is at most `limit` bytes
        // long and the resize below always adds room. With a limit of 10, sizes go 5, 10, 11, and
        // an 11th byte ends the read with nothing.
        if (filled > limit)
            return std::nullopt;
        if (filled == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, limit + 1)));
    }
    bytes.truncate(filled);
    return bytes;
}

} // namespace

std::optional<QByteArray> read(const QString &path, qint64 limit, FinalLink link)
{
    return readOpen(OpenRegular(path, link), limit);
}

std::optional<QByteArray> readAt(int folder, const QString &name, qint64 limit)
{
    return readOpen(OpenRegular(folder, QFile::encodeName(name), FinalLink::refuse), limit);
}

namespace {

bool streamOpen(const OpenRegular &file, const std::function<bool(QByteArrayView)> &piece)
{
    if (!file.isOpen())
        return false;
    QByteArray block;
    block.resize(64 * 1024);
    for (;;) {
        const qsizetype count = file.readSome(block.data(), block.size());
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        // The view points into `block`, which the next read overwrites, so `piece` must copy
        // whatever it wants to keep.
        if (!piece(QByteArrayView(block.constData(), count)))
            return true;
    }
}

} // namespace

bool stream(const QString &path, const std::function<bool(QByteArrayView)> &piece, FinalLink link)
{
    return streamOpen(OpenRegular(path, link), piece);
}

bool streamAt(int folder, const QString &name, const std::function<bool(QByteArrayView)> &piece)
{
    return streamOpen(OpenRegular(folder, QFile::encodeName(name), FinalLink::refuse), piece);
}

} // namespace quenby::RegularFile
