#pragma once

#include "Shell/Kit/KitMotionClient.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class QWidget;

namespace quenby {

class ActionTimer;
class Clock;
class KitPresence;

// The one clock every small animation of the window moves on: each client asks to be woken at
// the time its picture next changes (the next frame of a blink, the start of the next one
// seconds away), and one timer waits for the earliest of them all, so a page of faces costs
// one wake per change instead of an animation object each ticking every frame.
//
// Nothing ticks unseen. A client woken while it cannot be seen (see `seen`) parks instead of
// asking again; parked clients are woken once more when a window is shown, exposed or restored,
// when the view they sit in moves (`recheck`) and when the person comes back after being away.
// While the person is away every waiting client is parked and the timer stops.
//
// Time is in milliseconds from the clock's making, on the injected monotonic clock.
class KitMotionClock final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<const Clock> clock;
        // The clock's one wait; empty takes the event loop's timer.
        std::function<std::unique_ptr<ActionTimer>()> timer;
        // Null takes the shared one.
        KitPresence *presence = nullptr;
    };

    KitMotionClock();
    explicit KitMotionClock(Services services, QObject *parent = nullptr);
    ~KitMotionClock() override;

    // The window's one clock, made on first use.
    [[nodiscard]] static KitMotionClock &shared();
    // Puts `clock` in the shared one's place (tests); null makes a fresh one at next use.
    static void replaceShared(std::unique_ptr<KitMotionClock> clock);

    [[nodiscard]] double now() const;
    // Wakes `client` at `at`, in place of any earlier wake it asked for.
    void wake(KitMotionClient &client, double at);
    // Forgets the client: no wake, not parked.
    void cancel(KitMotionClient &client);
    // Keeps the client aside until it may be seen again.
    void park(KitMotionClient &client);
    [[nodiscard]] bool parked(const KitMotionClient &client) const;
    [[nodiscard]] bool waiting(const KitMotionClient &client) const;
    // Wakes every parked client now, to look whether it is seen.
    void recheck();

    [[nodiscard]] bool about() const;
    // Whether the clock's timer waits for anything.
    [[nodiscard]] bool ticking() const;

    // Whether motion drawn in `widget` can be seen now: it shows, in a window that is exposed and
    // not minimised (or kept off the screen on purpose, for renders and tests), and some of it
    // lies inside the views it sits in (scroll areas, or the graphics view of a proxied card).
    [[nodiscard]] static bool seen(const QWidget &widget);

private:
    void arm();
    void fire();
    void parkAll();

    std::shared_ptr<const Clock> m_clock;
    std::unique_ptr<ActionTimer> m_timer;
    KitPresence *m_presence = nullptr;
    qint64 m_origin = 0;
    QHash<KitMotionClient *, double> m_due;
    QSet<KitMotionClient *> m_parked;
    // Cancelled while a round of wakes runs: not to be woken in it.
    QSet<KitMotionClient *> m_cancelled;
    double m_armedFor = -1;
    bool m_firing = false;
};

} // namespace quenby
