#pragma once

#include "Dictation/Capture/CaptureInput.h"
#include "Dictation/Capture/MicrophoneStatus.h"

#include <QString>

#include <functional>
#include <memory>

namespace quenby {

// The sound system as the microphone capture uses it: which input a uid names now, an open
// record stream on one, and word of a changed default input or list of inputs. The capture
// calls it on its capture thread alone.
class CaptureBackend
{
public:
    virtual ~CaptureBackend() = default;

    // The input a recording of `uid` uses now ("" the default); never fails.
    [[nodiscard]] virtual MicrophoneStatus current(const QString &uid) const = 0;
    // A ready, not yet running stream on `device` at its own rate and channels. A `pinned`
    // stream stays on that device, so losing the device ends it; an unpinned one follows the
    // server. Throws CaptureError.
    [[nodiscard]] virtual std::unique_ptr<CaptureInput> open(const MicrophoneStatus &device, bool pinned,
                                                             CaptureInput::Events events)
        = 0;
    // Calls `changed` (on any thread) when the default input or the list of inputs changes.
    // Harmless when already watching; a watch the server dropped is made anew.
    virtual void watch(std::function<void()> changed) = 0;
    virtual void unwatch() = 0;
};

} // namespace quenby
