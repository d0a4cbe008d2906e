#include "LockFile.h"

#include "Support/LockFileFailure.h"
#include "Support/PosixError.h"
#include "Support/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include <stdlib.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Whether the open file `descriptor` is the one that stands at `absolute` now.
bool lockFileStandsAt(int descriptor, const QString &absolute)
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return ::fstat(descriptor, &held) == 0 && ::lstat(QFile::encodeName(absolute).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Replacing a lock file is done by one copy at a time, under a flock of the private folder
// (which no one else can open): a copy that opened the old file late then finds it already
// replaced, instead of replacing the replacement some other copy has since locked.
class LockFolderTurn
{
public:
    explicit LockFolderTurn(const QString &folder)
        : m_descriptor(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    {
        if (m_descriptor < 0)
            throw PosixError(errno);
        while (::flock(m_descriptor, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(m_descriptor);
                throw PosixError(error);
            }
        }
    }
    ~LockFolderTurn() { ::close(m_descriptor); }
    LockFolderTurn(const LockFolderTurn &) = delete;
    LockFolderTurn &operator=(const LockFolderTurn &) = delete;

private:
    int m_descriptor;
};

// Puts a new private file at `absolute` in place of the one there; answers its descriptor.
int replaceLooseLockFile(const QString &absolute)
{
    // Made beside the old file, so the rename stays in one folder (and one file system).
    const QFileInfo info(absolute);
    QByteArray name = QFile::encodeName(info.path() + u"/."_s + info.fileName() + u".XXXXXX"_s);
    // mkostemp makes the file 0600 and never follows or reuses what is at the name.
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        throw PosixError(errno);
    if (::fchmod(descriptor, 0600) != 0 || ::rename(name.constData(), QFile::encodeName(absolute).constData()) != 0) {
        const int error = errno;
        ::unlink(name.constData());
        ::close(descriptor);
        throw PosixError(error);
    }
    return descriptor;
}

} // namespace

LockFile LockFile::open(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const uid_t owner = ::geteuid();
    if (const int error = PrivateFolder::ensure(QFileInfo(absolute).path(), owner)) {
        if (error == EPERM)
            throw LockFileFailure(LockFileFailure::Kind::notOwned, absolute);
        throw PosixError(error);
    }
    // Without O_NONBLOCK a pipe put at the path would hold the open until someone writes.
    const int descriptor = ::open(
        QFile::encodeName(absolute).constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (descriptor < 0) {
        // A folder or a socket where the file should be.
        if (errno == EISDIR || errno == ENXIO)
            throw LockFileFailure(LockFileFailure::Kind::notRegular, absolute);
        throw PosixError(errno);
    }
    // From here every way out closes the descriptor.
    LockFile file(descriptor, absolute);
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0)
        throw PosixError(errno);
    if (!S_ISREG(status.st_mode))
        throw LockFileFailure(LockFileFailure::Kind::notRegular, absolute);
    if (status.st_uid != owner)
        throw LockFileFailure(LockFileFailure::Kind::notOwned, absolute);
    // Made readable to others by hand or by an older copy. Narrowing it in place would not
    // do: whoever opened it before keeps a descriptor and so could hold the lock for ever.
    if ((status.st_mode & 077) != 0) {
        bool replacedMeanwhile = false;
        {
            const LockFolderTurn turn(QFileInfo(absolute).path());
            // Another copy may have replaced it while this one waited its turn: that file is
            // the lock now, opened again once the turn is given back.
            if (lockFileStandsAt(descriptor, absolute))
                file = LockFile(replaceLooseLockFile(absolute), absolute);
            else
                replacedMeanwhile = true;
        }
        if (replacedMeanwhile)
            return open(absolute);
    }
    return file;
}

LockFile::LockFile(int descriptor, QString path)
    : m_descriptor(descriptor)
    , m_path(std::move(path))
{ }

LockFile::LockFile(LockFile &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_path(std::move(other.m_path))
{ }

LockFile &LockFile::operator=(LockFile &&other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

LockFile::~LockFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool LockFile::tryLock()
{
    for (;;) {
        if (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return false;
            if (errno != EINTR)
                throw PosixError(errno);
            continue;
        }
        // A file replaced after it was opened here keeps no one else out: the lock is that of
        // the file at the path, opened again.
        if (lockFileStandsAt(m_descriptor, m_path))
            return true;
        *this = open(m_path);
    }
}

void LockFile::lock(const Wait &wait)
{
    // The time waited is counted in pauses rather than read from a clock, so a test's sleep
    // that returns at once still runs the wait out.
    std::chrono::milliseconds waited { 0 };
    for (;;) {
        if (tryLock())
            return;
        if (waited >= wait.limit)
            throw LockFileFailure(LockFileFailure::Kind::busy, m_path);
        const std::chrono::milliseconds pause = std::max(wait.pause, std::chrono::milliseconds(1));
        if (wait.sleep)
            wait.sleep(pause);
        else
            std::this_thread::sleep_for(pause);
        waited += pause;
    }
}

void LockFile::lock()
{
    lock(Wait());
}

void LockFile::unlock()
{
    if (m_descriptor >= 0)
        ::flock(m_descriptor, LOCK_UN);
}

int LockFile::takeDescriptor()
{
    return std::exchange(m_descriptor, -1);
}

} // namespace quenby
