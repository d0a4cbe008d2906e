#include "AudioFrameQueue.h"

#include "DictationClientError.h"
#include "Support/Failure.h"

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <coroutine>
#include <utility>

namespace quenby {

// The one reader's wait. It lives in the reader's coroutine frame, on the reader's thread; its
// context object is what the resumption is queued on, so the reader always wakes on its own
// thread's event loop, whichever thread pushed or ended the queue.
class AudioFrameQueue::Waiting
{
public:
    explicit Waiting(AudioFrameQueue *queue)
        : m_queue(queue)
    { }

    Waiting(const Waiting &) = delete;
    Waiting &operator=(const Waiting &) = delete;

    ~Waiting()
    {
        // A woken waiter was let go by the queue already. One destroyed while still registered
        // (its task dropped mid-wait) takes itself out, so nothing wakes it later.
        if (AudioFrameQueue *queue = m_registered.load()) {
            std::lock_guard lock(queue->m_lock);
            if (queue->m_waiter == this)
                queue->m_waiter = nullptr;
        }
    }

    // What is awaited: a plain pointer, since gcc 12 copies an awaited lvalue and the wait
    // itself must stay where the queue registered it.
    struct Ref
    {
        Waiting *waiting;
        [[nodiscard]] bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> handle) { return waiting->suspend(handle); }
        std::optional<QByteArray> await_resume() { return waiting->resume(); }
    };

    bool suspend(std::coroutine_handle<> waiting)
    {
        std::lock_guard lock(m_queue->m_lock);
        // A failure is reported before the frames still queued (it dropped them anyway); queued
        // frames come before a normal end.
        if (m_queue->m_error) {
            m_outcome.failure = m_queue->m_error;
        } else if (!m_queue->m_values.isEmpty()) {
            m_outcome.frame = m_queue->m_values.takeFirst();
        } else if (m_queue->m_ended) {
            // The end of the sequence: nothing to hand over.
        } else if (m_queue->m_waiter != nullptr) {
            m_outcome.failure = std::make_exception_ptr(DictationClientError(DictationClientError::Kind::response));
        } else {
            m_handle = waiting;
            m_queue->m_waiter = this;
            m_registered.store(m_queue);
            return true;
        }
        return false;
    }

    std::optional<QByteArray> resume()
    {
        if (m_outcome.failure)
            std::rethrow_exception(m_outcome.failure);
        return std::move(m_outcome.frame);
    }

    // Under the queue's lock, once the queue has let this waiter go.
    void handOver(Outcome outcome)
    {
        m_outcome = std::move(outcome);
        m_registered.store(nullptr);
        const std::coroutine_handle<> handle = m_handle;
        // Posting only queues the resumption: the reader runs once the pusher has left the lock
        // and the reader's thread is back in its event loop.
        QMetaObject::invokeMethod(
            &m_context, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

private:
    AudioFrameQueue *m_queue;
    std::atomic<AudioFrameQueue *> m_registered = nullptr;
    std::coroutine_handle<> m_handle;
    Outcome m_outcome;
    // Made on the reader's thread: the thread the resumption is queued on.
    QObject m_context;
};

AudioFrameQueue::AudioFrameQueue() = default;

AudioFrameQueue::~AudioFrameQueue() = default;

void AudioFrameQueue::wakeLocked(Outcome outcome)
{
    Waiting *waiter = std::exchange(m_waiter, nullptr);
    if (waiter != nullptr)
        waiter->handOver(std::move(outcome));
}

bool AudioFrameQueue::push(QByteArray frame)
{
    std::lock_guard lock(m_lock);
    if (m_ended)
        return false;
    if (m_waiter != nullptr) {
        wakeLocked(Outcome { std::move(frame), {} });
        return true;
    }
    if (m_values.size() < capacity) {
        m_values.append(std::move(frame));
        return true;
    }
    m_values.clear();
    m_ended = true;
    m_error = std::make_exception_ptr(DictationClientError(DictationClientError::Kind::overflow));
    return false;
}

QCoro::Task<std::optional<QByteArray>> AudioFrameQueue::next(std::stop_token stop)
{
    // A reader that gives up mid-wait abandons the whole dictation, not just this read.
    std::stop_callback onStop(stop, [this] { cancel(std::make_exception_ptr(CancelledError())); });
    // Named, not temporaries: gcc 12 destroys temporaries of a co_await operand twice.
    Waiting waiting(this);
    Waiting::Ref awaited { &waiting };
    co_return co_await awaited;
}

void AudioFrameQueue::finish()
{
    std::lock_guard lock(m_lock);
    m_ended = true;
    wakeLocked(Outcome { std::nullopt, m_error });
}

void AudioFrameQueue::cancel(std::exception_ptr failure)
{
    std::lock_guard lock(m_lock);
    m_ended = true;
    m_values.clear();
    m_error = failure;
    wakeLocked(Outcome { std::nullopt, std::move(failure) });
}

qsizetype AudioFrameQueue::queued() const
{
    std::lock_guard lock(m_lock);
    return m_values.size();
}

} // namespace quenby
