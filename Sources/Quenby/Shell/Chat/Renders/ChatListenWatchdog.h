#pragma once

#include "Renders/SelfCheckReport.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace quenby {

class Clock;

// Watches the chat listening check's phases from a thread of its own. The check drives
// dictation on the main thread, so a main thread that blocks would otherwise hang the check
// for ever and leave no report: when one phase lasts longer than the limit, the watchdog
// writes the report itself, with the results up to that phase's start and the freeze
// recorded, and ends the process with status 1 without waiting for the main thread.
//
// Exactly one of the two writes the report: the watchdog's freeze decision and the check's
// finish() are taken under one lock, so whichever comes first wins.
class ChatListenWatchdog
{
public:
    struct Timing
    {
        // Longest time a phase may last; exactly this long is no freeze.
        std::chrono::nanoseconds limit = std::chrono::seconds(12);
        // How often the watchdog looks.
        std::chrono::nanoseconds tick = std::chrono::milliseconds(500);
    };

    // What one look saw.
    struct Look
    {
        // The check finished: the watch is over.
        bool finished = false;
        // The main thread is frozen: the report to write, with the freeze recorded.
        std::optional<SelfCheckReport> freeze;
    };

    // The check the freeze is recorded under and the note that says where.
    [[nodiscard]] static QString freezeCheck();
    [[nodiscard]] static QString freezeNote();

    // Watches for the check whose report goes to `report`. The first phase counts from now.
    ChatListenWatchdog(QString report, Timing timing, std::shared_ptr<const Clock> clock);
    explicit ChatListenWatchdog(QString report);
    ~ChatListenWatchdog();
    ChatListenWatchdog(const ChatListenWatchdog &) = delete;
    ChatListenWatchdog &operator=(const ChatListenWatchdog &) = delete;

    // Starts the watching thread; once, right after creation.
    void start();

    // A phase begins: its name and a copy of the results so far, which is what a freeze in
    // this phase reports. Called on the main thread before every phase.
    void begin(const QString &name, const SelfCheckReport &sofar);

    // The check is done. Answers true when the check is to write its own report; after that
    // the watchdog writes nothing and its thread has ended. When a freeze was already found
    // the watchdog owns the report: with its thread running this does not return, since the
    // watchdog ends the process; without one it answers false.
    [[nodiscard]] bool finish();

    // One look, as the thread takes it at every tick: under the lock, whether the check
    // finished, or whether the phase begun last has lasted longer than the limit, which
    // claims the report for the watchdog.
    [[nodiscard]] Look look();

    // "the main thread never came back from: " with the phase and the limit in whole seconds.
    [[nodiscard]] static QString frozenWords(const QString &phase, std::chrono::nanoseconds limit);

private:
    void watch(std::stop_token stop);

    const QString m_report;
    const Timing m_timing;
    const std::shared_ptr<const Clock> m_clock;

    std::mutex m_lock;
    QString m_name;
    std::chrono::nanoseconds m_began;
    SelfCheckReport m_sofar;
    bool m_running = true;
    bool m_frozen = false;

    // The thread's sleep between looks, cut short when the watch stops.
    std::mutex m_sleepLock;
    std::condition_variable_any m_wake;
    std::jthread m_thread;
};

} // namespace quenby
