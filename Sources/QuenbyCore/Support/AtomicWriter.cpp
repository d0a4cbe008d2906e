#include "Support/AtomicWriter.h"

#include "Support/PosixError.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby {

namespace {

constexpr int atomicWriterAttempts = 100;

QByteArray atomicWriterSuffix()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(".");
    for (int at = 0; at < 8; ++at)
        suffix.append(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

} // namespace

AtomicWriter::AtomicWriter(const QString &path, std::optional<mode_t> mode, LinkAtPath link)
    : m_path(QFile::encodeName(path))
    , m_link(link)
{
    refuseLink();
    // O_EXCL with O_CREAT already refuses any existing name, a link among them; O_NOFOLLOW
    // says so once more for readers of this line.
    for (int attempt = 0; attempt < atomicWriterAttempts && m_descriptor < 0; ++attempt) {
        m_temporary = m_path + atomicWriterSuffix();
        m_descriptor = ::open(
            m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode ? *mode : mode_t(0666));
        if (m_descriptor < 0 && errno != EEXIST && errno != EINTR)
            throw PosixError(errno);
    }
    if (m_descriptor < 0)
        throw PosixError(EEXIST);
    // open() leaves the umask's bits out; an exact mode asked for is set whatever the umask.
    if (mode && ::fchmod(m_descriptor, *mode) != 0) {
        const int error = errno;
        discard();
        throw PosixError(error);
    }
}

AtomicWriter::~AtomicWriter()
{
    discard();
}

void AtomicWriter::write(QByteArrayView bytes)
{
    if (m_descriptor < 0)
        throw PosixError(EBADF);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(m_descriptor, bytes.data() + written, size_t(bytes.size() - written));
        if (step < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            discard();
            throw PosixError(error);
        }
        written += step;
    }
}

void AtomicWriter::commit()
{
    if (m_descriptor < 0)
        throw PosixError(EBADF);
    const auto fail = [this](int error) {
        discard();
        throw PosixError(error);
    };
    if (::fsync(m_descriptor) != 0)
        fail(errno);
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0)
        fail(errno);
    try {
        refuseLink();
    } catch (const PosixError &) {
        discard();
        throw;
    }
    if (::rename(m_temporary.constData(), m_path.constData()) != 0)
        fail(errno);
    m_temporary.clear();
}

void AtomicWriter::replace(const QString &path, QByteArrayView bytes, std::optional<mode_t> mode, LinkAtPath link)
{
    AtomicWriter writer(path, mode, link);
    writer.write(bytes);
    writer.commit();
}

void AtomicWriter::refuseLink() const
{
    struct stat status
    {
    };
    if (m_link == LinkAtPath::refuse && ::lstat(m_path.constData(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            throw PosixError(ELOOP);
        // A pipe, socket or device planted there is no earlier report or picture to replace:
        // someone wants to see what is written, or to stall the writer.
        if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
            throw PosixError(EEXIST);
    }
}

void AtomicWriter::discard()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

} // namespace quenby
