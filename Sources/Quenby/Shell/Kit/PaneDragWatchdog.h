#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace quenby {

class ActionTimer;

// Clears a tab drag that ended where no pane saw the drop (released outside the window, or
// over something that refused it): 0.4 s after the drag began it looks at the left mouse
// button, and while the button is down looks again every 0.15 s; 0.15 s after the first look
// that finds it up, it clears the drag. So a drag is never cleared sooner than 0.55 s after it
// began. Time and the button come in from outside, so tests run it in virtual time.
class PaneDragWatchdog final
{
public:
    static constexpr std::chrono::milliseconds firstLook { 400 };
    static constexpr std::chrono::milliseconds interval { 150 };

    PaneDragWatchdog(
        std::unique_ptr<ActionTimer> timer, std::function<bool()> leftButtonDown, std::function<void()> clear);
    ~PaneDragWatchdog();

    // Called whenever the dragged tab changes: the running watch is cancelled, and a new one
    // starts when a tab is dragged. A cancelled watch clears nothing: the state it guarded
    // already belongs to the next one.
    void restart(bool dragging);
    void cancel();
    [[nodiscard]] bool watching() const;

private:
    void look();

    std::unique_ptr<ActionTimer> m_timer;
    std::function<bool()> m_leftButtonDown;
    std::function<void()> m_clear;
};

} // namespace quenby
