#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

namespace quenby {

class ActionTimer;

// Which of a long conversation's newest items the page thread draws: the last 40 at first,
// 20 more each time the reader asks for earlier ones, and back to 40 once the reader has
// stayed at the bottom for 1.5 s. A board card's thread draws every item and holds none
// back. The wait runs on an injected timer.
class ThreadWindow
{
public:
    // How long the reader stays at the bottom before the window shrinks back.
    static constexpr std::chrono::milliseconds shrinkAfter { 1500 };

    explicit ThreadWindow(std::unique_ptr<ActionTimer> timer);
    ~ThreadWindow();
    ThreadWindow(const ThreadWindow &) = delete;
    ThreadWindow &operator=(const ThreadWindow &) = delete;

    // How many of the newest items the page draws.
    [[nodiscard]] int shown() const { return m_shown; }
    // Grows by one each time earlier items are added above the drawn ones, so the following
    // of the bottom keeps the reader's place.
    [[nodiscard]] int kept() const { return m_kept; }
    // Forces the window (renders, tests); never below the first window.
    void setShown(int shown);

    // The items of `current` held back from drawing: none on a card (without `footer`).
    [[nodiscard]] int held(qsizetype current, bool footer) const;
    // The index of the first drawn item among `current` items.
    [[nodiscard]] qsizetype firstShown(qsizetype current, bool footer) const;

    // Reveals up to 20 earlier items on the page, when any are held; answers whether it did.
    bool showEarlier(qsizetype current, bool footer);

    // The reader reached or left the bottom: restarts the wait that shrinks the window back.
    void setAtBottom(bool atBottom);

    // Called after the window shrank back by itself.
    std::function<void()> shrank;

private:
    std::unique_ptr<ActionTimer> m_timer;
    int m_shown;
    int m_kept = 0;
};

} // namespace quenby
