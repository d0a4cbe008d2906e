#pragma once

#include "Dictation/Capture/CaptureStatistics.h"
#include "Dictation/Capture/MicrophoneStatus.h"
#include "Support/Pause.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <stop_token>

class QThread;

namespace quenby {

class ActionTimer;
class CaptureBackend;
class Clock;

// The microphone engine of dictation: keeps the chosen input prepared while dictation is
// idle, captures it as 16 kHz mono float samples with a live level, watches for a closed lid,
// silence and changed inputs, and on stop waits briefly for the audio spoken before the stop.
// One per process. Every operation body runs on the capture thread, in order; captured slices
// are converted on a delivery thread of its own, where the callbacks are called under the
// capture's lock: they must hand their work on and never call back into the capture. The
// failure callback from the watchdog and the route watch runs on the capture thread.
class AudioCapture
{
public:
    struct Callbacks
    {
        // 16 kHz mono samples; required.
        std::function<void(const QList<float> &)> samples;
        // The latest chunk's level in 0...1.
        std::function<void(float)> level;
        // Seconds from the start to the first samples handed over; once per start.
        std::function<void(double)> ready;
        // A sentence for the person; the capture has ended (or, for a conversion failure,
        // goes on with the next slice).
        std::function<void(const QString &)> error;
    };

    struct Dependencies
    {
        // Null: PulseAudio at `source`.
        std::shared_ptr<CaptureBackend> backend;
        MicrophoneStatus::Source source;
        // Null: the system clock.
        std::shared_ptr<Clock> clock;
        // Made and used on the capture thread; null: timers on its event loop.
        std::function<std::unique_ptr<ActionTimer>()> timers;
        // Stop's 5 ms polls; null: pauseFor.
        Sleep sleep;
        // The capture thread, which must run an event loop; null: a thread of the capture's
        // own.
        QThread *captureThread = nullptr;
    };

    AudioCapture();
    explicit AudioCapture(Dependencies dependencies);
    ~AudioCapture();
    AudioCapture(const AudioCapture &) = delete;
    AudioCapture &operator=(const AudioCapture &) = delete;

    // Makes the input for `uid` ("" the default) ready without starting it; nothing while
    // recording. Throws CaptureError.
    QCoro::Task<void> prepare(QString uid);
    // Starts capturing `uid` into `callbacks`. Throws CaptureError.
    QCoro::Task<void> start(QString uid, Callbacks callbacks);
    // Ends the capture once the audio up to now arrived (at most 0.2 s later, or when `stop`
    // is stopped), releases the input, prepares it again 0.5 s later and answers the
    // recording's counters.
    QCoro::Task<CaptureStatistics> stop(std::stop_token stop = {});
    // Stops every callback at once and releases the input on the capture thread; nothing is
    // prepared in the background until the next prepare or start.
    void shutdown();

private:
    struct Core;
    std::shared_ptr<Core> m_core;
};

} // namespace quenby
