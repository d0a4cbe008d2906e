/*
 * Connects the capture to PulseAudio by handing one stored server address to the input query, each
 * record stream and the route watch, so all of them ask the same server.
 */
#include "PulseCaptureBackend.h"

#include "Dictation/Capture/CaptureError.h"
#include "Dictation/Capture/PulseRecordStream.h"
#include "Dictation/Capture/PulseRouteWatch.h"

#include <utility>

namespace quenby {

PulseCaptureBackend::PulseCaptureBackend(MicrophoneStatus::Source source, std::shared_ptr<Clock> clock)
    : m_source(std::move(source))
    , m_clock(std::move(clock))
{ }

PulseCaptureBackend::~PulseCaptureBackend() = default;

MicrophoneStatus PulseCaptureBackend::current(const QString &uid) const
{
    return MicrophoneStatus::current(uid, m_source);
}

std::unique_ptr<CaptureInput> PulseCaptureBackend::open(const MicrophoneStatus &device, bool pinned,
                                                        CaptureInput::Events events)
{
    // A status that stands for a missing input has deviceID 0, so it ends here before any
    // connection is attempted.
    if (device.deviceID == 0 || device.uid.isEmpty())
        throw CaptureError::noMicrophone();
    return std::make_unique<PulseRecordStream>(m_source.server, device.uid, pinned, m_clock, std::move(events));
}

void PulseCaptureBackend::watch(std::function<void()> changed)
{
    // A live watch stays as it is, and the `changed` passed now is then dropped unused.
    if (m_watch && m_watch->alive())
        return;
    // Clearing first leaves m_watch null if the constructor below throws.
    m_watch.reset();
    try {
        m_watch = std::make_unique<PulseRouteWatch>(m_source.server, std::move(changed));
    } catch (const CaptureError &) {
        // No server, no inputs to watch: the next prepare or start tries again.
    }
}

void PulseCaptureBackend::unwatch()
{
    m_watch.reset();
}

} // namespace quenby
