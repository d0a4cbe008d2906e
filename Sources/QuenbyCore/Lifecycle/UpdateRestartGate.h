#pragma once

#include <functional>

namespace quenby {

// Holds back the relaunch that installs a downloaded update while the person is busy
// (dictating, recording a shortcut) and lets it go as soon as the work ends. At most one
// resume action is held; main thread only.
class UpdateRestartGate
{
public:
    UpdateRestartGate() = default;
    UpdateRestartGate(const UpdateRestartGate &) = delete;
    UpdateRestartGate &operator=(const UpdateRestartGate &) = delete;

    // When busy and nothing is held yet, holds `resume`; a second action while one is held is
    // dropped. Gives `whileBusy`: true means the caller must not relaunch now.
    bool postpone(bool whileBusy, std::function<void()> resume);

    // When not busy and an action is held, takes it out first and then runs it once, so an
    // action that calls back into the gate finds it idle.
    void workChanged(bool isBusy);

    // Drops the held action without running it.
    void cancel();

    [[nodiscard]] bool isWaiting() const { return static_cast<bool>(m_continuation); }

private:
    std::function<void()> m_continuation;
};

} // namespace quenby
