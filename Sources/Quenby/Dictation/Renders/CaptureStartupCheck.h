#pragma once

#include "Dictation/Capture/MicrophoneStatus.h"
#include "Support/Pause.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

namespace quenby {

class Clock;
class DefaultsStore;

// "--check-capture-latency" and "--check-input-startup": how long the microphone takes to
// deliver its first audio after a start, three trials each, written as a JSON report after
// every measurement. The plain way measures the sound server directly (a fresh record stream
// per trial, then a resume of it after a pause); the production way measures AudioCapture,
// the path dictation uses. Nothing is compared with a limit but the wait for the first audio.
// Linux asks no microphone permission, so the permission gate always passes.
namespace CaptureStartupCheck {

struct Options
{
    // Where the sound server is asked.
    MicrophoneStatus::Source sound;
    // The standard store, for the chosen "microphoneUID"; null: the person's own.
    std::shared_ptr<DefaultsStore> defaults;
    // The pauses between the steps (2 s, 1 s, 0.15 s); null: pauseFor.
    Sleep pause;
    // How long a start may take to deliver its first audio.
    std::chrono::milliseconds bufferLimit { 5000 };
    // The wait for the first audio: its 10 ms polls (null: pauseFor) and the clock its limit
    // is counted on (null: the system's monotonic one). The measurements always read the
    // steady clock.
    Sleep poll;
    std::shared_ptr<Clock> limitClock;
};

// The sentence of a start whose first audio did not come in time.
[[nodiscard]] QString noBufferSentence();

// The plain way; 0 after three trials, 1 after the first failure (its report carries
// "error" and the measurements made so far; a failure report that cannot be written is let
// go).
QCoro::Task<int> run(QString reportPath, Options options = {});

// The production way; the same exit codes.
QCoro::Task<int> runProduction(QString reportPath, Options options = {});

} // namespace CaptureStartupCheck
} // namespace quenby
