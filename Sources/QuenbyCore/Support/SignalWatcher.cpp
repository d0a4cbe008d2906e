/*
 * Carries POSIX signals into Qt through a pipe. The handler counts the delivery and writes the
 * signal's number as one byte; a socket notifier on the read end then calls drain, which emits
 * `caught` from ordinary code, where a receiver is free of the limits on signal handlers. The
 * handler can reach only globals, so the two arrays tie each signal number to the write end of the
 * one watcher that claimed it. Construction claims signals and saves their earlier actions, and
 * destruction puts those back.
 */
#include "SignalWatcher.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcSignals, "signals")

// Per signal number: the pipe its handler writes to, plus one (0: none), and its deliveries.
// Lock-free atomics, which a handler may touch.
std::array<std::atomic<int>, NSIG> watchedPipes {};
// Kept for the whole process and not reset when a watcher ends. A delivery counts even when its
// byte finds the pipe full.
std::array<std::atomic<int>, NSIG> deliveryCounts {};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void signalWatcherHandler(int number)
{
    // The handler may interrupt code that is about to look at errno, and write can change it.
    const int savedErrno = errno;
    if (number > 0 && number < NSIG) {
        deliveryCounts[std::size_t(number)].fetch_add(1);
        // Undoes the plus one: descriptor 7 is stored as 8 and read back as 7, while an unclaimed
        // 0 becomes -1 and nothing is written.
        const int pipe = watchedPipes[std::size_t(number)].load() - 1;
        if (pipe >= 0) {
            const unsigned char byte = static_cast<unsigned char>(number);
            // The pipe does not block: with it full, the signals already in it are enough.
            (void)!::write(pipe, &byte, 1);
        }
    }
    errno = savedErrno;
}

} // namespace

struct SignalWatcher::State
{
    QList<int> numbers;
    // Runs parallel to `numbers`: the entry at an index is the action that signal had before.
    QList<struct sigaction> previous;
    int readEnd = -1;
    int writeEnd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    bool complete = false;
};

SignalWatcher::SignalWatcher(const QList<int> &numbers, QObject *parent)
    : QObject(parent)
    , m_state(std::make_unique<State>())
{
    int ends[2] = { -1, -1 };
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcSignals) << "no pipe for signals:" << errno;
        return;
    }
    m_state->readEnd = ends[0];
    m_state->writeEnd = ends[1];
    m_state->notifier = std::make_unique<QSocketNotifier>(m_state->readEnd, QSocketNotifier::Read);
    connect(m_state->notifier.get(), &QSocketNotifier::activated, this, &SignalWatcher::drain);

    bool complete = true;
    for (const int number : numbers) {
        if (number <= 0 || number >= NSIG) {
            complete = false;
            continue;
        }
        int expected = 0;
        // Claims the signal only if its entry is still 0, so a number watched elsewhere or listed
        // twice is refused and leaves the watcher incomplete. The claim precedes sigaction so that
        // the handler finds the pipe from its first delivery.
        if (!watchedPipes[std::size_t(number)].compare_exchange_strong(expected, m_state->writeEnd + 1)) {
            qCWarning(lcSignals) << "signal" << number << "is already watched";
            complete = false;
            continue;
        }
        struct sigaction action
        {
        };
        action.sa_handler = signalWatcherHandler;
        sigemptyset(&action.sa_mask);
        // Lets system calls that support it resume after the handler instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        struct sigaction before
        {
        };
        if (::sigaction(number, &action, &before) != 0) {
            // Gives the claim back, or no later watcher could take this signal.
            watchedPipes[std::size_t(number)].store(0);
            complete = false;
            continue;
        }
        m_state->numbers.append(number);
        m_state->previous.append(before);
    }
    m_state->complete = complete;
}

SignalWatcher::~SignalWatcher()
{
    // Only signals this watcher took over are in the list. Each action is restored before its
    // entry is cleared, and the pipe is closed last, since an entry left behind would name a
    // closed or reused descriptor.
    for (qsizetype i = 0; i < m_state->numbers.size(); ++i) {
        const int number = m_state->numbers.at(i);
        ::sigaction(number, &m_state->previous.at(i), nullptr);
        watchedPipes[std::size_t(number)].store(0);
    }
    m_state->notifier.reset();
    if (m_state->readEnd >= 0)
        ::close(m_state->readEnd);
    if (m_state->writeEnd >= 0)
        ::close(m_state->writeEnd);
}

bool SignalWatcher::watching() const
{
    // True only if every requested signal was taken; after a partial failure the others are still
    // caught.
    return m_state->complete && m_state->readEnd >= 0;
}

int SignalWatcher::deliveries(int number)
{
    if (number <= 0 || number >= NSIG)
        return 0;
    return deliveryCounts[std::size_t(number)].load();
}

void SignalWatcher::drain()
{
    unsigned char bytes[64];
    for (;;) {
        const ssize_t count = ::read(m_state->readEnd, bytes, sizeof bytes);
        if (count < 0 && errno == EINTR)
            continue;
        // An empty pipe gives -1 with EAGAIN, because the read end does not block; this is how the
        // loop normally ends.
        if (count <= 0)
            return;
        // Guards the members as well as the emit: after deletion, the next read would go through a
        // destroyed m_state.
        const QPointer<SignalWatcher> self(this);
        for (ssize_t i = 0; i < count; ++i) {
            Q_EMIT caught(int(bytes[i]));
            // A receiver may have ended the watcher.
            if (!self)
                return;
        }
    }
}

} // namespace quenby
