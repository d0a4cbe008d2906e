#pragma once

#include "Dictation/Capture/CaptureInput.h"

#include <QString>

#include <memory>

struct pa_stream;

namespace quenby {

class Clock;
class PulseConnection;

// A record stream on one PulseAudio source at the source's own rate and channels, in float:
// connected and corked once made, so a start only uncorks it. A pinned stream may not be moved
// by the server, so the loss of its source ends it. Each slice is dated by when it arrived,
// less its own length and what still waits in the stream's buffer.
class PulseRecordStream final : public CaptureInput
{
public:
    // Throws CaptureError (no_microphone) when the server, the source or the stream fails.
    PulseRecordStream(const QString &server, const QString &source, bool pinned, std::shared_ptr<Clock> clock,
                      Events events);
    ~PulseRecordStream() override;

    void start() override;

private:
    void read();
    void stateChanged();

    std::unique_ptr<PulseConnection> m_connection;
    std::shared_ptr<Clock> m_clock;
    Events m_events;
    pa_stream *m_stream = nullptr;
    MicrophoneResampler::Format m_format;
    bool m_wasReady = false;
};

} // namespace quenby
