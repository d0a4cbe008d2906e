#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace quenby {

class ActionTimer;
class Clock;

// Whether the person is about: input (pointer, keys, wheel, touch) reached the application in
// the last `awayAfter`. Motion that nobody watches is stopped on this, and started again by the
// next input. It also tells when a window of the application was shown, exposed or restored,
// the moments something parked for being unseen may be seen again.
//
// One application event filter notes the input; the away wait is one injected timer armed
// once per quiet spell (not once per event), so tests move time by hand.
class KitPresence final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds awayAfter { 20 };

    struct Services
    {
        // Monotonic readings; null takes the system's.
        std::shared_ptr<const Clock> clock;
        // The away wait; empty takes the event loop's timer.
        std::function<std::unique_ptr<ActionTimer>()> timer;
        // Off: no application event filter (tests feed `noteInput` themselves).
        bool watchApplication = true;
    };

    KitPresence();
    explicit KitPresence(Services services, QObject *parent = nullptr);
    ~KitPresence() override;

    // The application's one presence, made on first use.
    [[nodiscard]] static KitPresence &shared();
    // Puts `presence` in the shared one's place (tests); null makes a fresh one at next use.
    static void replaceShared(std::unique_ptr<KitPresence> presence);

    [[nodiscard]] bool about() const { return m_about; }
    // The person did something now.
    void noteInput();
    // A window was shown, exposed or had its state changed.
    void noteLooked();

Q_SIGNALS:
    void aboutChanged(bool about);
    void looked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arm(std::chrono::nanoseconds wait);
    void checkAway();

    std::shared_ptr<const Clock> m_clock;
    std::unique_ptr<ActionTimer> m_timer;
    std::chrono::nanoseconds m_lastInput { 0 };
    bool m_about = true;
    bool m_watching = false;
};

} // namespace quenby
