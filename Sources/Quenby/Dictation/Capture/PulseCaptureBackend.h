#pragma once

#include "Dictation/Capture/CaptureBackend.h"
#include "Dictation/Capture/MicrophoneStatus.h"

#include <memory>

namespace quenby {

class Clock;
class PulseRouteWatch;

// The capture's sound system on PulseAudio (or PipeWire's PulseAudio face) at one server
// address, with the lid read through the same source the input list uses.
class PulseCaptureBackend final : public CaptureBackend
{
public:
    PulseCaptureBackend(MicrophoneStatus::Source source, std::shared_ptr<Clock> clock);
    ~PulseCaptureBackend() override;

    [[nodiscard]] MicrophoneStatus current(const QString &uid) const override;
    [[nodiscard]] std::unique_ptr<CaptureInput> open(const MicrophoneStatus &device, bool pinned,
                                                     CaptureInput::Events events) override;
    void watch(std::function<void()> changed) override;
    void unwatch() override;

private:
    MicrophoneStatus::Source m_source;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<PulseRouteWatch> m_watch;
};

} // namespace quenby
