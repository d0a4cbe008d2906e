#pragma once

#include <QSize>

#include <chrono>
#include <functional>
#include <memory>

class QWidget;

namespace quenby {

// The invisible window the marketplace self-checks show the real pages in, one page at a
// time, and the way they let the main thread work while they hold it: the event loop pumped by
// hand in 5 ms waits and 2 ms turns.
class MarketCheckWindow final
{
public:
    explicit MarketCheckWindow(QSize size);
    ~MarketCheckWindow();
    MarketCheckWindow(const MarketCheckWindow &) = delete;
    MarketCheckWindow &operator=(const MarketCheckWindow &) = delete;

    // Shows `page` (which the window then owns) in place of the page shown before, which goes.
    void show(QWidget *page);
    // The window's content: the page shown, if any.
    [[nodiscard]] QWidget &content() const;
    // Makes the window the active one, so keys reach the field that has the focus.
    void activate();

    // Runs the event loop by hand for `span` (at least one pass).
    static void pump(std::chrono::nanoseconds span);
    // Pumps in slices of `slice` until `holds` or `timeout`; answers whether it came to hold.
    static bool waitFor(const std::function<bool()> &holds, std::chrono::milliseconds timeout,
        std::chrono::milliseconds slice = std::chrono::milliseconds(20));

private:
    std::unique_ptr<QWidget> m_window;
    QWidget *m_page = nullptr;
};

} // namespace quenby
