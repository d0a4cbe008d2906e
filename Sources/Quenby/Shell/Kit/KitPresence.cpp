/*
 * Turns application events into a present or away state, plus a signal for windows coming into
 * view. Input only stamps the time and starts the timer if it is idle; when the timer fires,
 * checkAway compares the stamp with the clock and either waits out the remainder or reports the
 * person away. The next input reverses that and starts a new wait.
 */
#include "Shell/Kit/KitPresence.h"

#include "Support/ActionTimer.h"
#include "Support/Clock.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace quenby {

namespace {

std::unique_ptr<KitPresence> &sharedPresence()
{
    static std::unique_ptr<KitPresence> presence;
    return presence;
}

bool presenceInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

bool presenceLook(QEvent::Type type)
{
    return type == QEvent::Expose || type == QEvent::WindowStateChange || type == QEvent::Show
        || type == QEvent::WindowActivate;
}

} // namespace

KitPresence::KitPresence()
    : KitPresence(Services {})
{ }

KitPresence::KitPresence(Services services, QObject *parent)
    : QObject(parent)
    , m_clock(services.clock ? std::move(services.clock) : std::shared_ptr<const Clock>(Clock::system()))
    , m_timer(services.timer ? services.timer() : ActionTimer::eventLoop())
{
    // Stamped before the timer starts, since checkAway measures from it and 0 would not mean now.
    m_lastInput = m_clock->monotonic();
    // Whoever just started the application is about.
    arm(awayAfter);
    if (services.watchApplication && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_watching = true;
    }
}

KitPresence::~KitPresence()
{
    m_timer->stop();
    if (m_watching && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

KitPresence &KitPresence::shared()
{
    std::unique_ptr<KitPresence> &presence = sharedPresence();
    if (!presence)
        presence = std::make_unique<KitPresence>();
    return *presence;
}

void KitPresence::replaceShared(std::unique_ptr<KitPresence> presence)
{
    // Destroys the earlier object, so references taken from shared() before this must not be used
    // after it.
    sharedPresence() = std::move(presence);
}

void KitPresence::noteInput()
{
    m_lastInput = m_clock->monotonic();
    // A running wait is left alone, which keeps a stream of mouse moves down to a clock reading
    // each.
    if (!m_timer->isActive())
        arm(awayAfter);
    if (!m_about) {
        // Set before the signal, so a slot that asks about() gets the new state.
        m_about = true;
        Q_EMIT aboutChanged(true);
    }
}

void KitPresence::noteLooked()
{
    Q_EMIT looked();
}

void KitPresence::arm(std::chrono::nanoseconds wait)
{
    // Rounded up so the timer does not fire just short of the limit: 0.4 ms left becomes a wait of
    // 1 ms.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait);
    m_timer->start(std::max(ms, std::chrono::milliseconds(1)), [this] { checkAway(); });
}

void KitPresence::checkAway()
{
    // Input at 0 s and 15 s: the timer fires at 20 s, finds 5 s of quiet and waits 15 s more, to
    // 35 s.
    const std::chrono::nanoseconds quiet = m_clock->monotonic() - m_lastInput;
    if (quiet < awayAfter) {
        // Input came during the wait: wait out the rest of the quiet spell from it.
        arm(awayAfter - quiet);
        return;
    }
    if (m_about) {
        m_about = false;
        Q_EMIT aboutChanged(false);
    }
}

// One press can pass here more than once, for the window and then for its widgets; noteInput can
// be repeated without a second signal. The base call returns false, so events travel on to their
// targets.
bool KitPresence::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (presenceInput(type))
        noteInput();
    else if (presenceLook(type) && watched->isWindowType())
        noteLooked();
    else if (type == QEvent::WindowStateChange && watched->isWidgetType())
        noteLooked();
    return QObject::eventFilter(watched, event);
}

} // namespace quenby
