#pragma once

#include "Dictation/Capture/MicrophoneResampler.h"

#include <QList>

#include <functional>

namespace quenby {

// One open record stream on one sound input, made ready (connected, not running) by its
// backend and started once by the capture. What it hears arrives as slices on the stream's
// own thread, in the stream's one format for its whole life (the sound server converts when
// the device changes its own).
class CaptureInput
{
public:
    struct Slice
    {
        // Interleaved float samples, `format.channels` per frame.
        QList<float> samples;
        MicrophoneResampler::Format format;
        // Seconds on the capture's clock at which the slice's first frame was heard.
        double start = 0;

        [[nodiscard]] qint64 frames() const
        {
            return format.channels > 0 ? samples.size() / format.channels : 0;
        }
        [[nodiscard]] double duration() const
        {
            return format.sampleRate > 0 ? double(frames()) / format.sampleRate : 0;
        }
    };

    struct Events
    {
        // A slice heard; called on the stream's thread, never after the stream is gone.
        std::function<void(Slice)> slice;
        // The stream ended on its own (its device or the server went away); stream's thread.
        std::function<void()> lost;
    };

    virtual ~CaptureInput() = default;

    // Lets the audio flow; throws CaptureError when the stream cannot run.
    virtual void start() = 0;
};

} // namespace quenby
