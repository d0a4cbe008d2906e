#pragma once

#include "Support/Clock.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <mutex>
#include <stop_token>

namespace quenby {

// An exclusive advisory lock (flock) on a small file, held by one copy of the application
// while it reads, renews and stores the account's token set, so that two copies never spend
// the same refresh token. The operating system drops the lock with the descriptor, so a copy
// that dies while holding it leaves nothing stale behind. The file's content is never used
// and the file is never deleted.
class AccountRenewalLock
{
public:
    // How often a busy lock is tried again and how long in all. Injectable so tests of the
    // longest wait do not take that long.
    struct Timing
    {
        std::chrono::milliseconds pause { 25 };
        std::chrono::milliseconds longestWait { 35'000 };
    };

    // One successful acquisition. Releasing unlocks and closes the descriptor exactly once,
    // whichever thread calls it and however often; the destructor releases too.
    class Lease
    {
    public:
        explicit Lease(int descriptor);
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;

        void release();

    private:
        std::mutex m_mutex;
        int m_descriptor;
    };

    // The real timing on the system clock.
    explicit AccountRenewalLock(QString path);
    AccountRenewalLock(QString path, Timing timing, std::shared_ptr<Clock> clock);

    [[nodiscard]] const QString &path() const { return m_path; }

    // Opens the lock file as LockFile::open does (its folder made or narrowed to 0700, the
    // file made or narrowed to 0600, either refused when another user owns it), then tries
    // the lock every `pause` until `longestWait` has passed on the monotonic clock. Fails
    // with AccountRenewalFailure::unreachable on time-out, LockFileFailure when the file or
    // its folder is not ours or not what it should be, PosixError when either cannot be made
    // or opened (a symbolic link is refused), CancelledError when `stop` is requested. No
    // descriptor stays open after a failure.
    [[nodiscard]] QCoro::Task<std::shared_ptr<Lease>> acquire(std::stop_token stop = {}) const;

private:
    QString m_path;
    Timing m_timing;
    std::shared_ptr<Clock> m_clock;
};

} // namespace quenby
