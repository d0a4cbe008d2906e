/*
 * Turns the pointer, pin and hold flags into one shown state. Callers write a flag and then call
 * settle(), which shows the panel or starts the single hide timer. Both paths end in show(), which
 * signals real changes only.
 */
#include "SidebarPeek.h"

#include "Support/ActionTimer.h"
#include "Support/Clock.h"

#include <QPointer>

namespace quenby {

SidebarPeek::SidebarPeek(QObject *parent)
    : SidebarPeek(Services {}, parent)
{ }

SidebarPeek::SidebarPeek(Services services, QObject *parent)
    : QObject(parent)
    , m_clock(services.clock ? std::move(services.clock) : Clock::system())
    , m_leaving(services.timer ? services.timer() : ActionTimer::eventLoop())
{ }

SidebarPeek::~SidebarPeek() = default;

void SidebarPeek::pin()
{
    pinned = true;
    cancelLeaving();
    show(true);
}

void SidebarPeek::settle()
{
    // Each call drops the running wait, so a repeated settle() starts the full 220 ms again.
    cancelLeaving();
    if (pinned)
        return;
    if (onButton || onPanel) {
        // After a hiding click at 10.0 s, a call at 10.3 s shows nothing and one at 10.6 s shows;
        // no timer retries in between.
        const bool quiet = m_quietUntil && m_clock->monotonic() < *m_quietUntil;
        if (!quiet)
            show(true);
        return;
    }
    if (held)
        return;
    QPointer<SidebarPeek> self(this);
    m_leaving->start(hideDelay, [self] {
        // Everything is asked again: a hide that fell due must not undo a pin or a hold that
        // came after it was started.
        if (!self || self->onButton || self->onPanel || self->pinned || self->held)
            return;
        self->show(false);
    });
}

void SidebarPeek::show(bool on)
{
    if (m_shown == on)
        return;
    // Stored before the signal, so slots reading shown() see the new value.
    m_shown = on;
    Q_EMIT shownChanged(on);
}

void SidebarPeek::clicked(bool hiding)
{
    cancelLeaving();
    onButton = false;
    onPanel = false;
    if (hiding)
        m_quietUntil = m_clock->monotonic() + quietTime;
    show(pinned);
}

void SidebarPeek::cancelLeaving()
{
    m_leaving->stop();
}

bool SidebarPeek::leaving() const
{
    return m_leaving->isActive();
}

} // namespace quenby
