/*
 * Turns side mouse buttons, Ctrl with a bracket key, native swipes and sideways touchpad scrolling
 * into steps back or forward in the shell. A filter on the whole application picks out events for
 * widgets in the root's window. Buttons and native swipes act at once and are consumed, while
 * wheel events are only watched and pass on. Those are gathered into a gesture, which is judged
 * when the end timer fires.
 */
#include "NavigationGestures.h"

#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

namespace quenby {

namespace {

// A wheel notch is 120 units of angle; a touchpad's scrolling comes in pixels or in parts of
// a notch.
constexpr int wheelNotch = 120;
// Angle units per point of travel where no pixel delta is given.
constexpr double anglePerPoint = 8.0;

// One value for the whole process, shared by every instance; empty until the first wheel swipe and
// after forgetSwipe.
std::optional<std::chrono::nanoseconds> &lastSwipe()
{
    static std::optional<std::chrono::nanoseconds> at;
    return at;
}

// Without pixels, an angle of 120 or -240 is whole notches and not precise, while 30 leaves a
// remainder and is.
bool precise(const QWheelEvent &event)
{
    if (!event.pixelDelta().isNull())
        return true;
    const QPoint angle = event.angleDelta();
    return angle.x() % wheelNotch != 0 || angle.y() % wheelNotch != 0;
}

// Pixels are taken as they are; an angle of 40 becomes 5 points.
QPointF travel(const QWheelEvent &event)
{
    if (!event.pixelDelta().isNull())
        return QPointF(event.pixelDelta());
    return QPointF(event.angleDelta()) / anglePerPoint;
}

} // namespace

NavigationGestures::NavigationGestures(AppShell &shell, QWidget &root, Services services, QObject *parent)
    : QObject(parent)
    , m_shell(&shell)
    , m_root(&root)
    , m_services(std::move(services))
{
    // endGesture reads the clock without checking it, so there must be one from here on.
    if (!m_services.clock)
        m_services.clock = Clock::system();
    m_end = m_services.timer ? m_services.timer() : ActionTimer::eventLoop();

    // Window shortcuts, so a focused terminal of another window keeps its keys.
    const QPointer<AppShell> weak(&shell);
    const auto bind = [&root, weak](QKeySequence keys, void (AppShell::*go)()) -> QShortcut * {
        auto *shortcut = new QShortcut(keys, &root);
        shortcut->setContext(Qt::WindowShortcut);
        // Holding the keys down goes one step, not through the whole history.
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [weak, go] {
            if (weak)
                (weak.data()->*go)();
        });
        return shortcut;
    };
    // Only this shortcut is remembered, as only the back key can be switched off.
    m_backKey = bind(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), &AppShell::goBack);
    bind(QKeySequence(Qt::CTRL | Qt::Key_BracketRight), &AppShell::goForward);

    qApp->installEventFilter(this);
}

NavigationGestures::~NavigationGestures()
{
    // qApp is null once the application object has been destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

void NavigationGestures::setBackKeyEnabled(bool enabled)
{
    if (m_backKey)
        m_backKey->setEnabled(enabled);
}

bool NavigationGestures::backKeyEnabled() const
{
    return m_backKey && m_backKey->isEnabled();
}

std::optional<std::chrono::nanoseconds> NavigationGestures::swipedAt()
{
    return lastSwipe();
}

void NavigationGestures::forgetSwipe()
{
    lastSwipe().reset();
}

// The filter sees events for all objects of the application, windows and plain objects included.
// The cast to QWidget in the wheel case relies on this check.
bool NavigationGestures::ours(QObject *watched) const
{
    if (!m_root || !watched->isWidgetType())
        return false;
    return static_cast<QWidget *>(watched)->window() == m_root->window();
}

bool NavigationGestures::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second of two quick presses as a double click, so without this case it would
    // not take a step.
    case QEvent::MouseButtonDblClick: {
        if (!m_shell || !ours(watched))
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::BackButton)
            return used(*event, &AppShell::goBack);
        if (mouse->button() == Qt::ForwardButton)
            return used(*event, &AppShell::goForward);
        return false;
    }
    case QEvent::Wheel: {
        if (!m_shell || !ours(watched))
            return false;
        auto *under = static_cast<QWidget *>(watched);
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (!repeated(*under, *wheel))
            trackWheel(*under, *wheel);
        // Scrolling always goes on to the widget under the pointer.
        return false;
    }
    case QEvent::NativeGesture: {
        if (!m_shell || !ours(watched))
            return false;
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() != Qt::SwipeNativeGesture)
            return false;
        const double dx = gesture->delta().x();
        if (dx > 0)
            return used(*event, &AppShell::goBack);
        if (dx < 0)
            return used(*event, &AppShell::goForward);
        return false;
    }
    default:
        return false;
    }
}

// Callers have already checked that the shell exists. Returning true keeps the event from its
// receiver.
bool NavigationGestures::used(QEvent &event, void (AppShell::*go)())
{
    // Accepted, so the application does not offer it to the parents of its receiver in turn.
    event.accept();
    (m_shell.data()->*go)();
    return true;
}

// On a repeat the record is left alone, so a grandparent is still compared with the first
// receiver. Equal values at a widget that is no ancestor count as a new event.
bool NavigationGestures::repeated(QWidget &receiver, const QWheelEvent &event)
{
    // An event its receiver ignores is delivered again to each parent in turn, and the filter
    // sees every delivery; only the first one counts.
    const bool again = m_lastWheel && m_lastWheel->receiver && m_lastWheel->timestamp == event.timestamp()
        && m_lastWheel->global == event.globalPosition() && m_lastWheel->angle == event.angleDelta()
        && m_lastWheel->pixel == event.pixelDelta() && receiver.isAncestorOf(m_lastWheel->receiver);
    if (!again)
        m_lastWheel = LastWheel { &receiver, event.timestamp(), event.globalPosition(), event.angleDelta(),
            event.pixelDelta() };
    return again;
}

void NavigationGestures::trackWheel(QWidget &under, const QWheelEvent &event)
{
    // Gliding after the fingers lift, and stepped wheels, never swipe.
    if (event.phase() == Qt::ScrollMomentum || !precise(event))
        return;
    if (!m_inGesture) {
        // Whether a gesture may swipe is settled at its first event and holds to its end, even if
        // the pointer then comes over another widget.
        m_inGesture = true;
        const bool allowed = m_services.swipeBetweenPages ? m_services.swipeBetweenPages() : true;
        // On a board two fingers pan the canvas.
        m_judging = allowed && !m_shell->section().is(AppSection::Page::board) && !swipesElsewhere(&under);
        if (m_judging)
            m_swipe.began();
    }
    QPointer<NavigationGestures> self(this);
    // Started for gestures that are not judged too: without endGesture, m_inGesture would stay set
    // and no later gesture would be looked at.
    m_end->start(gestureEnd, [self] {
        if (self)
            self->endGesture();
    });
    if (!m_judging)
        return;
    const QPointF moved = travel(event);
    m_swipe.moved(moved.x(), moved.y(), event.inverted());
}

void NavigationGestures::endGesture()
{
    // Cleared before any return, so the next wheel event begins a new gesture.
    m_inGesture = false;
    if (!m_judging)
        return;
    m_judging = false;
    const std::optional<SwipeNavigation::Step> step = m_swipe.ended();
    if (!step || !m_shell)
        return;
    // Recorded before the shell moves, so code run by that step already finds this swipe in
    // swipedAt.
    lastSwipe() = m_services.clock->monotonic();
    if (*step == SwipeNavigation::Step::back)
        m_shell->goBack();
    else
        m_shell->goForward();
}

// Looks from the widget up through its parents for an area that can itself scroll sideways, where
// the gesture belongs to the scrolling.
bool NavigationGestures::swipesElsewhere(QWidget *under)
{
    for (QWidget *widget = under; widget; widget = widget->parentWidget()) {
        const auto *area = qobject_cast<QAbstractScrollArea *>(widget);
        if (!area || area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            continue;
        const QScrollBar *bar = area->horizontalScrollBar();
        // A range of 0 or 1 does not count as scrollable; from 2 on the area keeps the gesture.
        if (bar && bar->maximum() - bar->minimum() > 1)
            return true;
    }
    return false;
}

} // namespace quenby
