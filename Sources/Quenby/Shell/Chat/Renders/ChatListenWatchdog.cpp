#include "ChatListenWatchdog.h"

#include "Support/Clock.h"

#include <cstdlib>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString ChatListenWatchdog::freezeCheck()
{
    return u"the app never freezes while the box listens"_s;
}

QString ChatListenWatchdog::freezeNote()
{
    return u"frozen"_s;
}

QString ChatListenWatchdog::frozenWords(const QString &phase, std::chrono::nanoseconds limit)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return u"the main thread never came back from: "_s + phase + u" (over "_s + QString::number(seconds) + u" s)"_s;
}

ChatListenWatchdog::ChatListenWatchdog(QString report, Timing timing, std::shared_ptr<const Clock> clock)
    : m_report(std::move(report))
    , m_timing(timing)
    , m_clock(std::move(clock))
    , m_began(m_clock->monotonic())
    , m_sofar(SelfCheckReport::Kind::chat)
{ }

ChatListenWatchdog::ChatListenWatchdog(QString report)
    : ChatListenWatchdog(std::move(report), Timing {}, Clock::system())
{ }

// The thread's own stop (std::jthread) wakes its sleep and ends it.
ChatListenWatchdog::~ChatListenWatchdog() = default;

void ChatListenWatchdog::start()
{
    if (m_thread.joinable())
        return;
    m_thread = std::jthread([this](std::stop_token stop) { watch(std::move(stop)); });
}

void ChatListenWatchdog::begin(const QString &name, const SelfCheckReport &sofar)
{
    const std::lock_guard guard(m_lock);
    m_name = name;
    m_began = m_clock->monotonic();
    m_sofar = sofar;
}

bool ChatListenWatchdog::finish()
{
    bool frozen = false;
    {
        const std::lock_guard guard(m_lock);
        frozen = m_frozen;
        m_running = false;
    }
    if (!frozen)
        m_thread.request_stop();
    // After a freeze the watchdog is writing its report and then ends the process; the check
    // waits for that rather than write a second report or let the process end with 0.
    if (m_thread.joinable())
        m_thread.join();
    return !frozen;
}

ChatListenWatchdog::Look ChatListenWatchdog::look()
{
    QString phase;
    SelfCheckReport sofar;
    {
        const std::lock_guard guard(m_lock);
        if (!m_running)
            return Look { true, std::nullopt };
        if (m_clock->monotonic() - m_began <= m_timing.limit)
            return Look {};
        m_frozen = true;
        m_running = false;
        phase = m_name;
        sofar = m_sofar;
    }
    sofar.check(freezeCheck(), false);
    sofar.note(freezeNote(), frozenWords(phase, m_timing.limit));
    return Look { false, std::move(sofar) };
}

void ChatListenWatchdog::watch(std::stop_token stop)
{
    for (;;) {
        {
            // Nothing is held while sleeping but this lock of the sleep's own, so a frozen main
            // thread can never keep the watchdog from looking.
            std::unique_lock sleep(m_sleepLock);
            m_wake.wait_for(sleep, stop, m_timing.tick, [] { return false; });
        }
        if (stop.stop_requested())
            return;
        const Look seen = look();
        if (seen.finished)
            return;
        if (seen.freeze) {
            (void)seen.freeze->write(m_report);
            // At once and from here: the main thread is never waited for, and no exit
            // handler may run into the objects it is still using.
            std::_Exit(1);
        }
    }
}

} // namespace quenby
