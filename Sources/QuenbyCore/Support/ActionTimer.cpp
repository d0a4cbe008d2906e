#include "Support/ActionTimer.h"

#include <QObject>
#include <QTimer>

#include <utility>

namespace quenby {

namespace {

class EventLoopActionTimer final : public ActionTimer
{
public:
    EventLoopActionTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            // The action may start the next wait, which replaces the stored action.
            std::function<void()> action = std::exchange(m_action, {});
            if (action)
                action();
        });
    }

    void start(std::chrono::milliseconds wait, std::function<void()> action) override
    {
        m_action = std::move(action);
        // Waits of a day are normal here, and a coarse timer is precise enough for them; but a
        // coarse timer may fire 5 % early, and a short wait (an autosave 0.6 s after the last
        // change) must not end before its time.
        m_timer.setTimerType(wait < std::chrono::seconds(20) ? Qt::PreciseTimer : Qt::CoarseTimer);
        m_timer.start(wait);
    }

    void stop() override
    {
        m_timer.stop();
        m_action = {};
    }

    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};

} // namespace

std::unique_ptr<ActionTimer> ActionTimer::eventLoop()
{
    return std::make_unique<EventLoopActionTimer>();
}

} // namespace quenby
