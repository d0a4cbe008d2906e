#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace quenby {

// The speech capture behind a dictation into a reply box: it listens to the microphone,
// reports what it has heard so far and the level, and ends with a failure sentence or none.
// The dictation owner holds one and is its only caller. Main thread only.
class DictationCapture
{
public:
    struct Sink
    {
        // The whole text heard so far (the final text before `ended`).
        std::function<void(const QString &)> heard;
        // A raw microphone level.
        std::function<void(float)> level;
        // The capture is over: none when it finished, else the sentence of what failed.
        std::function<void(const std::optional<QString> &)> ended;
    };

    virtual ~DictationCapture() = default;

    // Starts listening; reports go to `sink` until the capture ends or is aborted.
    virtual void begin(Sink sink) = 0;
    // Asks the capture to finish: the final text, then `ended`, follow.
    virtual void finish() = 0;
    // Ends at once; nothing is reported after.
    virtual void abort() = 0;
};

} // namespace quenby
