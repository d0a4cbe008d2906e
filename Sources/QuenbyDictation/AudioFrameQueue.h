#pragma once

#include <QByteArray>
#include <QList>

#include <QCoroTask>

#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>

namespace quenby {

// The bounded hand-over between whoever fills audio frames (the capture's delivery thread) and
// the one task that sends them. It holds five seconds of audio at most: a network that falls
// further behind ends the queue with `overflow` instead of letting memory grow.
//
// Pushes and the ends may come from any thread. The reader is always resumed on its own thread
// by a queued call on that thread's event loop, never inside the pusher, so the send loop runs
// where its socket lives and a capture thread never runs network code.
class AudioFrameQueue
{
public:
    static constexpr qsizetype capacity = 50;

    AudioFrameQueue();
    ~AudioFrameQueue();
    AudioFrameQueue(const AudioFrameQueue &) = delete;
    AudioFrameQueue &operator=(const AudioFrameQueue &) = delete;

    // Takes a frame: handed straight to a waiting reader, else queued. False once ended, and for
    // the frame past the capacity, which also ends the queue with `overflow` and drops the rest.
    bool push(QByteArray frame);
    // The oldest frame, or none once the queue ended normally and is empty. Throws the failure
    // that ended it (DictationClientError `overflow` or `limit`, or CancelledError) before any
    // frame still queued; a second reader while one waits fails with `response`. A stop while it
    // waits cancels the whole queue. The queue must outlive the wait.
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> next(std::stop_token stop = {});
    // No more frames: the reader gets what is queued, then the end (or the failure already set).
    void finish();
    // Ends the queue with `failure` (replacing an earlier one) and drops every queued frame.
    void cancel(std::exception_ptr failure);

    // How many frames wait, for tests and figures.
    [[nodiscard]] qsizetype queued() const;

private:
    class Waiting;
    friend class Waiting;

    struct Outcome
    {
        std::optional<QByteArray> frame;
        std::exception_ptr failure;
    };

    // Under the lock: hands the outcome to the waiter and queues its resumption on its thread.
    void wakeLocked(Outcome outcome);

    mutable std::mutex m_lock;
    QList<QByteArray> m_values;
    Waiting *m_waiter = nullptr;
    bool m_ended = false;
    std::exception_ptr m_error;
};

} // namespace quenby
