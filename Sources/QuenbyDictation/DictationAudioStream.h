#pragma once

#include <QByteArray>

#include <QCoroTask>

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>

namespace quenby {

class AudioFrameQueue;

// One dictation's audio on its way from the microphone to the live session: blocks of 16 kHz
// mono float samples go in, 100 ms frames of signed 16-bit little-endian samples (3,200 bytes;
// the last of a dictation may be shorter, never empty) come out to the one task that sends
// them. A dictation holds five minutes of audio at most, and the network may fall five seconds
// behind at most; past either the stream ends with a failure instead of growing.
//
// `append`, `finish` and `cancel` may come from any thread (the capture's delivery thread, the
// owner on the main thread). `frames` has exactly one reader, resumed on its own thread by a
// queued call, never on the thread that appended. Shared by the capture and the send loop
// (hold it in a shared_ptr); it must outlive a wait in `frames`. One stream per dictation.
class DictationAudioStream
{
public:
    static constexpr qsizetype samplesPerFrame = 1600;
    static constexpr qint64 maximumSamples = 4'800'000;
    static constexpr qsizetype frameBytes = samplesPerFrame * 2;

    DictationAudioStream();
    // Cancels the frames, so a reader still waiting ends with a cancellation.
    ~DictationAudioStream();
    DictationAudioStream(const DictationAudioStream &) = delete;
    DictationAudioStream &operator=(const DictationAudioStream &) = delete;

    // Takes one block. False when refused, which ends the dictation: the block that would pass
    // five minutes (refused whole; the reader then fails with `limit`), the frame the network
    // had no room for (the rest of the block dropped; the reader fails with `overflow`, or with
    // the cancellation of a reader that gave up), and every block after finish or cancel.
    bool append(std::span<const float> samples);
    // No more samples: the part-filled frame goes out as the last one, and the reader gets the
    // end once it has read the frames before it. Nothing after the stream stopped taking audio.
    void finish();
    // Abandons the dictation: the reader's wait, or its next read, fails with CancelledError and
    // frames still queued are never read.
    void cancel();

    // The next frame, or none at the end of the dictation. Throws DictationClientError `limit`,
    // `overflow`, or `response` for a second reader while one waits, and CancelledError after
    // cancel or once `stop` is requested during the wait (which cancels the stream's frames:
    // later appends are refused from the next full frame on). The reader's thread must run an
    // event loop. Read in a loop: `while (auto frame = co_await stream->frames(stop)) send(*frame);`
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> frames(std::stop_token stop = {});

    // Samples taken so far, and frames waiting for the reader: for tests and figures.
    [[nodiscard]] qint64 count() const;
    [[nodiscard]] qsizetype queued() const;

    // One sample as the wire carries it: 0 for NaN and infinities, clamped to [-1, 1], scaled by
    // 32,767 and truncated toward zero (so -1 is -32,767, never -32,768).
    [[nodiscard]] static qint16 pcm(float sample);

private:
    // Under the lock: stops taking audio and forgets the part-filled frame.
    void stopLocked();

    mutable std::mutex m_lock;
    std::unique_ptr<AudioFrameQueue> m_queue;
    QByteArray m_pending;
    qint64 m_count = 0;
    bool m_active = true;
};

} // namespace quenby
