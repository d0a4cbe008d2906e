#include "AccountRenewalLock.h"

#include "Account/AccountRenewalFailure.h"
#include "Support/Failure.h"
#include "Support/LockFile.h"

#include <QTimer>

#include <QCoroTimer>

#include <sys/file.h>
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
    // The file is the owner's alone in a private folder: anyone else who could open it could
    // hold it (flock needs only a read descriptor) and stop every renewal.
    LockFile file = LockFile::open(path);

    const auto deadline = clock->monotonic() + timing.longestWait;
    for (;;) {
        if (stop.stop_requested())
            throw CancelledError();
        if (file.tryLock())
            co_return std::make_shared<AccountRenewalLock::Lease>(file.takeDescriptor());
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
