#include "AccountRenewalLock.h"

#include "Account/AccountRenewalFailure.h"
#include "Support/Failure.h"
#include "Support/PosixError.h"
#include "Support/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <QCoroTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Waits `interval` on the event loop, or less when `stop` is requested meanwhile. The stop
// may come from any thread, so it only queues a restart of the timer on the timer's thread.
QCoro::Task<void> pause(std::chrono::milliseconds interval, std::stop_token stop)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(interval);
    std::stop_callback wake(stop, [&timer] {
        QMetaObject::invokeMethod(
            &timer, [&timer] { timer.start(0); }, Qt::QueuedConnection);
    });
    co_await timer;
}

QCoro::Task<std::shared_ptr<AccountRenewalLock::Lease>> acquireAt(
    QString path, AccountRenewalLock::Timing timing, std::shared_ptr<Clock> clock, std::stop_token stop)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (const int error = PrivateFolder::makePath(QFile::encodeName(QFileInfo(absolute).path())))
        throw PosixError(error);

    // flock needs no more than a read descriptor, so a lock file left read-only (restored
    // from a backup, say) still works; nothing is ever written to it.
    const int descriptor
        = ::open(QFile::encodeName(absolute).constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw PosixError(errno);
    // From here every way out that does not hand the lease over closes the descriptor.
    auto lease = std::make_shared<AccountRenewalLock::Lease>(descriptor);

    const auto deadline = clock->monotonic() + timing.longestWait;
    for (;;) {
        if (stop.stop_requested())
            throw CancelledError();
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            co_return lease;
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR)
            throw PosixError(error);
        if (clock->monotonic() >= deadline)
            throw AccountRenewalFailure::unreachable(u"Another app copy is still renewing the account"_s);
        co_await pause(timing.pause, stop);
    }
}

} // namespace

AccountRenewalLock::Lease::Lease(int descriptor)
    : m_descriptor(descriptor)
{ }

AccountRenewalLock::Lease::~Lease()
{
    release();
}

void AccountRenewalLock::Lease::release()
{
    std::lock_guard guard(m_mutex);
    if (m_descriptor < 0)
        return;
    ::flock(m_descriptor, LOCK_UN);
    ::close(m_descriptor);
    m_descriptor = -1;
}

AccountRenewalLock::AccountRenewalLock(QString path)
    : AccountRenewalLock(std::move(path), Timing(), Clock::system())
{ }

AccountRenewalLock::AccountRenewalLock(QString path, Timing timing, std::shared_ptr<Clock> clock)
    : m_path(std::move(path))
    , m_timing(timing)
    , m_clock(clock ? std::move(clock) : Clock::system())
{ }

QCoro::Task<std::shared_ptr<AccountRenewalLock::Lease>> AccountRenewalLock::acquire(std::stop_token stop) const
{
    // The work runs on copies, so the lock value may go away while a caller waits.
    return acquireAt(m_path, m_timing, m_clock, std::move(stop));
}

} // namespace quenby
