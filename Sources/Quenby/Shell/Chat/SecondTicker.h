#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>

#include <chrono>
#include <memory>

namespace quenby {

class ActionTimer;
class Clock;

// One beat a second for every line on screen that shows a time ticking by (the working
// line's elapsed time), so a thread with many of them wakes once a second, not once per
// line. It runs only while some user has joined, and stops the moment the last one leaves
// (hidden, or destroyed), so nothing wakes the process while no such line is visible.
class SecondTicker final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds interval { 1000 };

    // `clock` gives the tick's time; `timer` measures each second (tests hand in one they
    // drive).
    SecondTicker(std::shared_ptr<const Clock> clock, std::unique_ptr<ActionTimer> timer, QObject *parent = nullptr);
    ~SecondTicker() override;

    // The ticker the lines of the application share, on the system clock and the event
    // loop; made on first use and kept while anyone holds it.
    [[nodiscard]] static std::shared_ptr<SecondTicker> shared();

    // Counts `user` among those that need the beat (once, however often it joins); the
    // first one starts it. A user that is destroyed leaves by itself.
    void join(const QObject *user);
    // The last one to leave stops it.
    void leave(const QObject *user);
    [[nodiscard]] bool joined(const QObject *user) const;

    [[nodiscard]] bool running() const;
    [[nodiscard]] int users() const { return int(m_users.size()); }
    [[nodiscard]] const std::shared_ptr<const Clock> &clock() const { return m_clock; }
    [[nodiscard]] QDateTime now() const;

signals:
    // Once a second while it runs, with the clock's time.
    void ticked(const QDateTime &now);

private:
    void schedule();
    void tick();

    std::shared_ptr<const Clock> m_clock;
    std::unique_ptr<ActionTimer> m_timer;
    QSet<const QObject *> m_users;
    QHash<const QObject *, QMetaObject::Connection> m_watches;
    std::chrono::nanoseconds m_started { 0 };
};

} // namespace quenby
