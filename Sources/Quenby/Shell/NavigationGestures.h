#pragma once

#include "Presentation/SwipeNavigation.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QShortcut;
class QWheelEvent;

namespace quenby {

class ActionTimer;
class AppShell;
class Clock;

// Back and forward through the window's page history with the gestures and keys people know
// from browsers: Ctrl+[ and Ctrl+] while the window has the keyboard, the mouse's back and forward buttons, a horizontal two-finger swipe on a
// touchpad, and a three-finger swipe where the desktop sends one.
//
// It reads the events of one window before the widgets under the pointer get them, through an
// application event filter that passes every other window's events on untouched. The keys
// and buttons count as used even when the history has nothing on that side.
//
// Two-finger swipes arrive as plain scroll events without phases on X11: an event is a
// touchpad's when it has a pixel delta or an angle delta that is not whole wheel notches; a
// gesture begins with the first such event after a quiet spell and ends 200 ms after its last
// one, when it steps at most once. Stepped wheels never step; on a board page two fingers pan
// the canvas, and over an area that scrolls sideways they scroll it.
class NavigationGestures final : public QObject
{
    Q_OBJECT

public:
    // The quiet that ends a scroll gesture.
    static constexpr std::chrono::milliseconds gestureEnd { 200 };

    struct Services
    {
        // The "Swipe between pages" setting; empty means on.
        std::function<bool()> swipeBetweenPages;
        // Ends a gesture after its quiet; empty means the event loop's timer.
        std::function<std::unique_ptr<ActionTimer>()> timer;
        // Stamps swipedAt(); null means the system clock.
        std::shared_ptr<Clock> clock;
    };

    // Listens to the events of `root`'s window and moves `shell` back and forward. The
    // shortcuts live on `root`.
    NavigationGestures(AppShell &shell, QWidget &root, Services services, QObject *parent = nullptr);
    ~NavigationGestures() override;

    // Turns Ctrl+[ off and on again: the guided tour takes that key for its own Back while it
    // runs, and two window shortcuts on one key are ambiguous (neither fires).
    void setBackKeyEnabled(bool enabled);
    [[nodiscard]] bool backKeyEnabled() const;

    // When a two-finger swipe last changed the page (a monotonic reading); the board canvas
    // ignores scrolling for a moment after it. Shared by the process.
    [[nodiscard]] static std::optional<std::chrono::nanoseconds> swipedAt();
    static void forgetSwipe();

    // Whether a scroll gesture is under way, and whether it may still change the page.
    [[nodiscard]] bool inGesture() const { return m_inGesture; }
    [[nodiscard]] bool judging() const { return m_judging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] bool ours(QObject *watched) const;
    bool used(QEvent &event, void (AppShell::*go)());
    void trackWheel(QWidget &under, const QWheelEvent &event);
    void endGesture();
    [[nodiscard]] static bool swipesElsewhere(QWidget *under);
    [[nodiscard]] bool repeated(QWidget &receiver, const QWheelEvent &event);

    QPointer<AppShell> m_shell;
    QPointer<QWidget> m_root;
    Services m_services;
    std::unique_ptr<ActionTimer> m_end;
    QPointer<QShortcut> m_backKey;
    SwipeNavigation m_swipe;
    bool m_inGesture = false;
    bool m_judging = false;

    // The last scroll event seen, to pass over its deliveries to the parents of its receiver.
    struct LastWheel
    {
        QPointer<QWidget> receiver;
        quint64 timestamp = 0;
        QPointF global;
        QPoint angle;
        QPoint pixel;
    };
    std::optional<LastWheel> m_lastWheel;
};

} // namespace quenby
