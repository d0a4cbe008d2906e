#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class ActionTimer;
class Clock;

// The hover peek of a collapsed sidebar: pointing at the sidebar toggle slides the sidebar in
// as a floating panel, which stays while the pointer is on the toggle or the panel and goes
// 0.22 s after it left both. A narrow window pins the panel open instead of docking it. The
// peek decides only when the panel shows; the root view draws and animates it (and drops the
// animation under reduced motion).
//
// Main thread only. Only `shown` is published; the flags are written by the callers named at
// each one.
class SidebarPeek final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds hideDelay { 220 };
    static constexpr std::chrono::milliseconds quietTime { 600 };

    struct Services
    {
        // Null means the system clock.
        std::shared_ptr<Clock> clock;
        // Makes the timer of the pending hide; empty means the event loop's.
        std::function<std::unique_ptr<ActionTimer>()> timer;
    };

    explicit SidebarPeek(QObject *parent = nullptr);
    SidebarPeek(Services services, QObject *parent = nullptr);
    ~SidebarPeek() override;

    [[nodiscard]] bool shown() const { return m_shown; }

    // The panel stays open whatever the pointer does. Callers unpin in two steps: `pinned` =
    // false, then show(onButton || onPanel).
    bool pinned = false;
    // The pointer is over the toggle (reported by the toggle while the sidebar is collapsed).
    bool onButton = false;
    // The pointer is over the floating panel (reported by the root view while collapsed).
    bool onPanel = false;
    // Something anchored to the panel is open (the account panel), so it must not hide.
    bool held = false;

    // Pins the panel open and shows it.
    void pin();
    // Re-evaluates after a change of onButton, onPanel or held: shows while the pointer is on
    // the toggle or panel (after the quiet time), otherwise hides 0.22 s later unless held.
    void settle();
    void show(bool on);
    // Right after a click on the toggle: forgets the pointer, starts 0.6 s of quiet when
    // `hiding`, and shows the panel only when pinned.
    void clicked(bool hiding);
    // Drops the pending hide, if any.
    void cancelLeaving();
    [[nodiscard]] bool leaving() const;

Q_SIGNALS:
    void shownChanged(bool shown);

private:
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<ActionTimer> m_leaving;
    std::optional<std::chrono::nanoseconds> m_quietUntil;
    bool m_shown = false;
};

} // namespace quenby
