#include "LocalProcessTable.h"

#include "Runtimes/ProcessFiles.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quenby {
namespace {

// A process's argument and environment areas are never larger than this on a stock kernel;
// a file that is, is taken as unreadable rather than read without end.
constexpr qsizetype procFileLimit = 2'097'152;
constexpr qsizetype procFileFirstRead = 16'384;

// The bytes of one /proc file. The environment area holds every variable of a process, its
// secrets too, so every buffer that held part of it is overwritten before it is let go.
class ProcFileBytes
{
public:
    ProcFileBytes() = default;
    ProcFileBytes(const ProcFileBytes &) = delete;
    ProcFileBytes &operator=(const ProcFileBytes &) = delete;
    ~ProcFileBytes() { wipe(m_buffer); }

    // Reads the whole file `name` of the folder `folder`; false when it cannot be opened or
    // read, or passes the limit.
    bool read(int folder, const char *name)
    {
        const int descriptor = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return false;
        m_buffer = QByteArray(procFileFirstRead, '\0');
        bool complete = false;
        for (;;) {
            if (m_used == m_buffer.size() && !grow())
                break;
            const ssize_t count = ::read(descriptor, m_buffer.data() + m_used, size_t(m_buffer.size() - m_used));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                complete = count == 0;
                break;
            }
            m_used += count;
        }
        ::close(descriptor);
        return complete;
    }

    [[nodiscard]] QByteArrayView bytes() const { return QByteArrayView(m_buffer.constData(), m_used); }

private:
    static void wipe(QByteArray &buffer)
    {
        if (!buffer.isEmpty())
            ::explicit_bzero(buffer.data(), size_t(buffer.size()));
    }

    bool grow()
    {
        if (m_buffer.size() >= procFileLimit)
            return false;
        QByteArray larger(m_buffer.size() * 2, '\0');
        std::memcpy(larger.data(), m_buffer.constData(), size_t(m_used));
        wipe(m_buffer);
        m_buffer = std::move(larger);
        return true;
    }

    QByteArray m_buffer;
    qsizetype m_used = 0;
};

std::optional<QByteArray> procLink(int folder, const char *name)
{
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folder, name, target.data(), size_t(target.size()));
    // A target as long as the buffer may have been cut short.
    if (length <= 0 || length >= target.size())
        return std::nullopt;
    target.truncate(length);
    return target;
}

// The folder /proc/PID of one process. Files opened through it belong to the process the
// folder was opened for: once that process is gone they can no longer be opened, even when its
// pid has been given to a new process, so what is read through one folder never mixes two.
class ProcFolder
{
public:
    explicit ProcFolder(const QByteArray &path)
        : m_descriptor(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    { }
    ProcFolder(const ProcFolder &) = delete;
    ProcFolder &operator=(const ProcFolder &) = delete;
    ~ProcFolder()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    [[nodiscard]] bool isOpen() const { return m_descriptor >= 0; }
    [[nodiscard]] int descriptor() const { return m_descriptor; }
    bool read(const char *name, ProcFileBytes &bytes) const { return isOpen() && bytes.read(m_descriptor, name); }
    [[nodiscard]] std::optional<QByteArray> link(const char *name) const
    {
        return isOpen() ? procLink(m_descriptor, name) : std::nullopt;
    }

private:
    int m_descriptor;
};

int openProcessHandle(qint32 pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

} // namespace

LocalProcessTable::LocalProcessTable(QString root)
    : m_root(QFile::encodeName(root))
{ }

const LocalProcessTable &LocalProcessTable::shared()
{
    static const LocalProcessTable table;
    return table;
}

QByteArray LocalProcessTable::path(qint32 pid) const
{
    return m_root + '/' + QByteArray::number(pid);
}

QList<qint32> LocalProcessTable::processIDs() const
{
    QList<qint32> pids;
    DIR *folder = ::opendir(m_root.constData());
    if (!folder)
        return pids;
    while (const dirent *entry = ::readdir(folder)) {
        const char *name = entry->d_name;
        const char *end = name + std::strlen(name);
        qint32 pid = 0;
        const auto [stop, error] = std::from_chars(name, end, pid);
        if (error == std::errc() && stop == end && pid > 0)
            pids.append(pid);
    }
    ::closedir(folder);
    return pids;
}

std::optional<ProcessRecord> LocalProcessTable::record(qint32 pid) const
{
    const ProcFolder folder(path(pid));
    ProcFileBytes stat;
    ProcFileBytes status;
    if (!folder.read("stat", stat) || !folder.read("status", status))
        return std::nullopt;
    auto record = ProcessFiles::stat(stat.bytes());
    const auto uid = ProcessFiles::realUserID(status.bytes());
    if (!record || !uid || record->pid != pid)
        return std::nullopt;
    record->uid = *uid;
    return record;
}

std::optional<QString> LocalProcessTable::executable(qint32 pid) const
{
    const auto link = ProcFolder(path(pid)).link("exe");
    if (!link)
        return std::nullopt;
    return ProcessFiles::executable(*link);
}

std::optional<ProcessCommand> LocalProcessTable::command(qint32 pid, const QSet<QString> &keys) const
{
    const ProcFolder folder(path(pid));
    const auto link = folder.link("exe");
    if (!link)
        return std::nullopt;
    ProcFileBytes cmdline;
    if (!folder.read("cmdline", cmdline))
        return std::nullopt;
    auto arguments = ProcessFiles::arguments(cmdline.bytes());
    if (!arguments)
        return std::nullopt;
    ProcFileBytes environ;
    if (!folder.read("environ", environ))
        return std::nullopt;
    return ProcessCommand { ProcessFiles::executable(*link), std::move(*arguments),
        ProcessFiles::environment(environ.bytes(), keys) };
}

std::optional<QString> LocalProcessTable::workingDirectory(qint32 pid) const
{
    const auto link = ProcFolder(path(pid)).link("cwd");
    if (!link)
        return std::nullopt;
    return QFile::decodeName(*link);
}

std::optional<QStringList> LocalProcessTable::openFiles(qint32 pid) const
{
    const ProcFolder process(path(pid));
    if (!process.isOpen())
        return std::nullopt;
    const int listing = ::openat(process.descriptor(), "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return std::nullopt;
    // The listing's descriptor is kept open for the links below and closed with the stream.
    DIR *folder = ::fdopendir(listing);
    if (!folder) {
        ::close(listing);
        return std::nullopt;
    }
    QList<int> descriptors;
    while (const dirent *entry = ::readdir(folder)) {
        const char *name = entry->d_name;
        const char *end = name + std::strlen(name);
        int descriptor = -1;
        const auto [stop, error] = std::from_chars(name, end, descriptor);
        if (error == std::errc() && stop == end && descriptor >= 0)
            descriptors.append(descriptor);
    }
    std::sort(descriptors.begin(), descriptors.end());
    QStringList files;
    for (const int descriptor : std::as_const(descriptors)) {
        // A descriptor closed since the folder was listed is simply passed over.
        const auto link = procLink(listing, QByteArray::number(descriptor).constData());
        if (!link)
            continue;
        const auto file = ProcessFiles::openFile(*link);
        if (file && !files.contains(*file))
            files.append(*file);
    }
    ::closedir(folder);
    return files;
}

quint32 LocalProcessTable::effectiveUserID() const
{
    return quint32(::geteuid());
}

quint64 LocalProcessTable::bootSeconds() const
{
    // The kernel works "btime" out from the wall clock each time it is read, so it moves when
    // the clock is set; read once, it keeps the start times of one run comparable.
    std::call_once(m_bootOnce, [this] {
        ProcFileBytes stat;
        const ProcFolder root(m_root);
        if (!root.read("stat", stat))
            return;
        const QByteArrayView bytes = stat.bytes();
        const qsizetype at = bytes.indexOf("\nbtime ");
        if (at < 0)
            return;
        const char *start = bytes.data() + at + 7;
        std::from_chars(start, bytes.data() + bytes.size(), m_bootSeconds);
    });
    return m_bootSeconds;
}

quint64 LocalProcessTable::ticksPerSecond() const
{
    static const quint64 ticks = [] {
        const long value = ::sysconf(_SC_CLK_TCK);
        return value > 0 ? quint64(value) : quint64(100);
    }();
    return ticks;
}

bool LocalProcessTable::signal(qint32 pid, quint64 startTicks, int signal) const
{
    // The handle holds on to the process it was opened for: once the start time is checked
    // through it, the signal cannot reach a later process that was given the same id.
    const int handle = openProcessHandle(pid);
    if (handle < 0)
        return false;
    const auto current = record(pid);
    bool sent = false;
    if (current && current->startTicks == startTicks && current->uid == effectiveUserID() && !current->isZombie())
        sent = ::syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0) == 0;
    ::close(handle);
    return sent;
}

} // namespace quenby
