#include "Shell/Chat/SecondTicker.h"

#include "Support/ActionTimer.h"
#include "Support/Clock.h"

namespace quenby {

SecondTicker::SecondTicker(std::shared_ptr<const Clock> clock, std::unique_ptr<ActionTimer> timer, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_timer(std::move(timer))
{ }

SecondTicker::~SecondTicker()
{
    m_timer->stop();
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
}

std::shared_ptr<SecondTicker> SecondTicker::shared()
{
    // Held by its users only: with no line alive it goes, and nothing of it outlives the
    // application object at exit.
    static std::weak_ptr<SecondTicker> kept;
    std::shared_ptr<SecondTicker> ticker = kept.lock();
    if (!ticker) {
        ticker = std::make_shared<SecondTicker>(Clock::system(), ActionTimer::eventLoop());
        kept = ticker;
    }
    return ticker;
}

void SecondTicker::join(const QObject *user)
{
    if (!user || m_users.contains(user))
        return;
    m_users.insert(user);
    m_watches.insert(user, connect(user, &QObject::destroyed, this, [this, user] { leave(user); }));
    if (m_users.size() == 1) {
        m_started = m_clock->monotonic();
        schedule();
    }
}

void SecondTicker::leave(const QObject *user)
{
    if (!m_users.remove(user))
        return;
    disconnect(m_watches.take(user));
    if (m_users.isEmpty())
        m_timer->stop();
}

bool SecondTicker::joined(const QObject *user) const
{
    return m_users.contains(user);
}

bool SecondTicker::running() const
{
    return m_timer->isActive();
}

QDateTime SecondTicker::now() const
{
    return m_clock->now();
}

void SecondTicker::schedule()
{
    // Whole seconds from the start, so a late beat does not push every later one back.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock->monotonic() - m_started);
    const auto into = elapsed.count() > 0 ? elapsed % interval : std::chrono::milliseconds(0);
    m_timer->start(interval - into, [this] { tick(); });
}

void SecondTicker::tick()
{
    if (m_users.isEmpty())
        return;
    // Scheduled first: a user that leaves while it handles the beat stops the next one.
    schedule();
    emit ticked(m_clock->now());
}

} // namespace quenby
