/*
 * Runs the microphone engine as a shared Core driven from two threads. Public calls queue a body
 * for the capture thread through Core::perform() and await its answer. The open input posts slices
 * to the delivery thread, where receive() trims them to the recording's time window, resamples and
 * counts them, and calls back. State that both threads touch is guarded by one mutex. A start sets
 * the recording state before the stream runs; a stop marks the end time, waits for slices up to
 * it, then takes the counters and releases the input.
 */
#include "AudioCapture.h"

#include "Dictation/Capture/CaptureBackend.h"
#include "Dictation/Capture/CaptureError.h"
#include "Dictation/Capture/CaptureWindow.h"
#include "Dictation/Capture/MicrophoneResampler.h"
#include "Dictation/Capture/PulseCaptureBackend.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"
#include "Support/Failure.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <QCoroFuture>

#include <chrono>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

using namespace std::chrono_literals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcCapture, "dictation.capture")

constexpr auto captureWatchdogPeriod = 1s;
constexpr auto capturePreparationDelay = 500ms;
constexpr auto captureStopPoll = 5ms;
// With a check every 5 ms, a stop polls about 40 times at most.
constexpr auto captureStopWait = 200ms;
// Without any audio a start may take a while to wake the device; once audio flowed, a gap
// this long means the input went quiet for good.
constexpr double captureSilenceBeforeAudio = 6;
constexpr double captureSilenceAfterAudio = 3;

} // namespace

// Held by shared pointer so that a coroutine in progress can outlive its AudioCapture. Queued work
// and backend callbacks hold the weak `self` and do nothing once the core is gone.
struct AudioCapture::Core
{
    // Fixed at creation.
    std::shared_ptr<CaptureBackend> backend;
    std::shared_ptr<Clock> clock;
    std::function<std::unique_ptr<ActionTimer>()> timers;
    Sleep sleep;
    std::unique_ptr<QThread> ownCaptureThread;
    QThread *captureThread = nullptr;
    QThread deliveryThread;
    QObject *captureContext = nullptr;
    QObject *deliveryContext = nullptr;
    std::weak_ptr<Core> self;

    // Capture thread only.
    std::unique_ptr<CaptureInput> input;
    // True once input->start() has succeeded; a merely prepared input is open with this still
    // false.
    bool running = false;
    // Tells a lost stream's late word from the stream that replaced it.
    quint64 inputGeneration = 0;
    std::unique_ptr<ActionTimer> watchdog;
    std::unique_ptr<ActionTimer> preparation;
    QString selection;
    bool suspended = true;
    bool closed = false;
    std::optional<MicrophoneStatus> device;
    // Number of the newest idle preparation; a timer carrying an older number does nothing, so
    // raising this cancels a pending one.
    quint64 idleGeneration = 0;

    // Shared by the capture and delivery threads.
    std::mutex lock;
    std::unique_ptr<MicrophoneResampler> resampler;
    std::optional<Callbacks> callbacks;
    CaptureStatistics statistics;
    bool accepting = false;
    double began = 0;
    std::optional<double> firstBuffer;
    // Equals `began` until the first samples are handed over, so the watchdog measures the opening
    // silence from the start.
    double lastBuffer = 0;
    std::optional<double> ended;
    double deliveredThrough = 0;

    [[nodiscard]] double now() const { return std::chrono::duration<double>(clock->monotonic()).count(); }

    // Takes the lock itself, and std::mutex is not recursive, so a caller must not already hold
    // it.
    [[nodiscard]] bool isAccepting()
    {
        std::lock_guard guard(lock);
        return accepting;
    }

    // Runs `body` on the capture thread after every body submitted before it and hands its
    // answer, or what it threw, to the awaiting coroutine on that coroutine's own thread.
    template<typename T>
    static QCoro::Task<T> perform(std::shared_ptr<Core> core, std::function<T(Core &)> body)
    {
        // Shared by the queued body and the waiting coroutine. Both fields stay empty when the
        // body never ran, which perform() turns into a noMicrophone error.
        struct Outcome
        {
            std::optional<T> value;
            std::exception_ptr failure;
        };
        // A caller still waiting in stop() when the capture went away finds no thread to ask.
        if (!core->captureContext)
            throw CaptureError::noMicrophone();
        auto outcome = std::make_shared<Outcome>();
        auto promise = std::make_shared<QPromise<void>>();
        QFuture<void> done = promise->future();
        promise->start();
        QMetaObject::invokeMethod(
            core->captureContext,
            [weak = core->self, body = std::move(body), outcome, promise] {
                if (const std::shared_ptr<Core> live = weak.lock(); live && !live->closed) {
                    try {
                        outcome->value.emplace(body(*live));
                    } catch (...) {
                        outcome->failure = std::current_exception();
                    }
                }
                promise->finish();
            },
            Qt::QueuedConnection);
        // A body dropped unrun (the capture is going away) finishes the future too.
        co_await done;
        if (outcome->failure)
            std::rethrow_exception(outcome->failure);
        if (!outcome->value)
            throw CaptureError::noMicrophone();
        co_return T(std::move(*outcome->value));
    }

    // Like perform() but with no answer. The work is queued even from the capture thread itself,
    // so an event raised inside a backend call runs after the current body, not in the middle of
    // it.
    void onCaptureThread(std::function<void(Core &)> work)
    {
        if (!captureContext)
            return;
        QMetaObject::invokeMethod(
            captureContext,
            [weak = self, work = std::move(work)] {
                if (const std::shared_ptr<Core> live = weak.lock(); live && !live->closed)
                    work(*live);
            },
            Qt::QueuedConnection);
    }

    [[nodiscard]] std::unique_ptr<ActionTimer> makeTimer() const
    {
        return timers ? timers() : ActionTimer::eventLoop();
    }

    void ensureWatch()
    {
        // The callback holds a weak pointer because the core owns the backend: a strong one stored
        // there would keep both alive.
        backend->watch([weak = self] {
            if (const std::shared_ptr<Core> live = weak.lock())
                live->onCaptureThread([](Core &core) { core.routeChanged(); });
        });
    }

    // Releases the input and ends any capture; the selection and the counters stay.
    void teardown()
    {
        {
            // Cleared before the input goes, so slices already queued for the delivery thread are
            // dropped by receive().
            std::lock_guard guard(lock);
            accepting = false;
            callbacks.reset();
            resampler.reset();
        }
        if (watchdog)
            watchdog->stop();
        input.reset();
        // Makes a loss reported by the old input stale: one tagged 4 is ignored by inputLost()
        // once this reads 5.
        ++inputGeneration;
        running = false;
        device.reset();
    }

    // Opens an input without starting it. `device` is recorded only once open() has returned, so a
    // throw leaves no device named without an input behind it.
    void configure(const MicrophoneStatus &status)
    {
        if (status.deviceID == 0)
            throw CaptureError::noMicrophone();
        const quint64 generation = inputGeneration;
        CaptureInput::Events events;
        // Runs on the stream's thread and only passes the slice on, leaving conversion and
        // callbacks to the delivery thread.
        events.slice = [weak = self](CaptureInput::Slice slice) {
            const std::shared_ptr<Core> live = weak.lock();
            if (!live)
                return;
            QMetaObject::invokeMethod(
                live->deliveryContext,
                [weak, slice = std::move(slice)] {
                    if (const std::shared_ptr<Core> core = weak.lock())
                        core->receive(slice);
                },
                Qt::QueuedConnection);
        };
        events.lost = [weak = self, generation] {
            if (const std::shared_ptr<Core> live = weak.lock())
                live->onCaptureThread([generation](Core &core) { core.inputLost(generation); });
        };
        // A chosen input is held to; the default follows the server until the route watch
        // notices the change.
        input = backend->open(status, !selection.isEmpty(), std::move(events));
        device = status;
        std::lock_guard guard(lock);
        resampler.reset();
    }

    // Brings the idle input in line with the selection: an input on the same device is kept, one
    // on another device is replaced.
    void prepareIdle()
    {
        if (suspended) {
            teardown();
            return;
        }
        // A watch the server dropped (it went away) is made again here, so a server that comes
        // back is noticed at the next preparation.
        ensureWatch();
        // Access to the microphone is always granted here: no authorisation to ask.
        const MicrophoneStatus status = backend->current(selection);
        // A Bluetooth input held open switches the headset to its poorer two-way profile, so
        // one is opened only when a recording starts.
        if (status.deviceID == 0 || status.blockedByLid || status.isBluetooth) {
            teardown();
            return;
        }
        if (!device || device->deviceID != status.deviceID)
            teardown();
        if (!input)
            configure(status);
    }

    // Reopens half a second after the latest request. Route changes at 0, 200 and 400 ms lead to
    // one preparation at about 900 ms, because the older generations no longer match.
    void schedulePreparation()
    {
        const quint64 generation = ++idleGeneration;
        if (!preparation)
            preparation = makeTimer();
        preparation->start(capturePreparationDelay, [weak = self, generation] {
            const std::shared_ptr<Core> live = weak.lock();
            if (!live || live->closed || live->suspended || generation != live->idleGeneration
                || live->isAccepting())
                return;
            try {
                live->prepareIdle();
            } catch (const std::exception &error) {
                qCDebug(lcCapture) << "idle preparation failed:" << Failure::sentenceOf(error);
            }
        });
    }

    void startWatchdog()
    {
        if (!watchdog)
            watchdog = makeTimer();
        armWatchdog();
    }

    void armWatchdog()
    {
        watchdog->start(captureWatchdogPeriod, [weak = self] {
            if (const std::shared_ptr<Core> live = weak.lock(); live && !live->closed)
                live->watchdogFired();
        });
    }

    void watchdogFired()
    {
        // Armed before the checks because fail() ends in teardown(), which stops the timer; arming
        // afterwards would keep it ticking after the capture ended.
        armWatchdog();
        bool live = false;
        bool heard = false;
        double last = 0;
        {
            // Copied out so that the lock is free again before fail(), which takes the same mutex
            // and would otherwise deadlock.
            std::lock_guard guard(lock);
            live = accepting;
            heard = firstBuffer.has_value();
            last = lastBuffer;
        }
        if (!live)
            return;
        if (backend->current(selection).blockedByLid) {
            fail(CaptureError::lidSentence());
            return;
        }
        // With the last samples at 20.0 s, a check at 22.9 passes and one at 23.9 fails, being
        // more than 3 s later. Before any samples, `last` is the start time and the limit is 6 s.
        const double threshold = heard ? captureSilenceAfterAudio : captureSilenceBeforeAudio;
        if (now() - last > threshold)
            fail(CaptureError::silenceSentence());
    }

    // Reports a capture-ending failure once: the callback is taken under the lock, called
    // outside it, and the teardown clears the callbacks for any later event.
    void fail(const QString &sentence)
    {
        std::function<void(const QString &)> error;
        {
            std::lock_guard guard(lock);
            if (callbacks)
                error = callbacks->error;
        }
        if (error)
            error(sentence);
        teardown();
    }

    // While idle, the input is dropped and the delayed preparation chooses afresh. While
    // recording, a change that leaves the selected device in place is ignored, and a different
    // device ends the capture.
    void routeChanged()
    {
        if (suspended)
            return;
        if (!isAccepting()) {
            teardown();
            schedulePreparation();
            return;
        }
        const MicrophoneStatus status = backend->current(selection);
        if (status.blockedByLid) {
            fail(CaptureError::lidSentence());
            return;
        }
        if (device && device->deviceID == status.deviceID)
            return;
        fail(CaptureError::changedSentence());
    }

    // The stream ended by itself, which a pinned stream does when its input goes away even
    // before the route watch speaks.
    void inputLost(quint64 generation)
    {
        // The loss belongs to a replaced input, or the input is already released, for instance
        // because routeChanged() handled the same unplugging first.
        if (generation != inputGeneration || !input)
            return;
        if (isAccepting()) {
            fail(CaptureError::changedSentence());
            return;
        }
        teardown();
        if (!suspended)
            schedulePreparation();
    }

    // On the delivery thread.
    void receive(const CaptureInput::Slice &slice)
    {
        // Held through the callbacks too, so once another thread has cleared `accepting` under the
        // lock, no callback from here is still running.
        std::lock_guard guard(lock);
        if (!accepting || !callbacks)
            return;
        // Built on the first slice and again when the format differs. After a failure the
        // recording goes on without a resampler, so the next slice tries again.
        if (!resampler || resampler->input() != slice.format) {
            try {
                resampler = std::make_unique<MicrophoneResampler>(slice.format);
            } catch (const std::exception &failure) {
                resampler.reset();
                if (callbacks->error)
                    callbacks->error(Failure::sentenceOf(failure));
                return;
            }
        }
        const qint64 frames = slice.frames();
        const double rate = slice.format.sampleRate;
        // Advanced before the window check, so a slice wholly after the stop still ends the wait:
        // with `ended` at 12.0, a slice from 12.1 to 12.15 delivers nothing but moves this to
        // 12.15.
        deliveredThrough = std::max(deliveredThrough, slice.start + slice.duration());
        // With `began` 10.0 and `ended` 12.0, a slice of 4000 frames at 8000 per second starting
        // at 11.75 gives skip 0 and end 2000, so its first quarter second is kept.
        const CaptureWindow window = CaptureWindow::of(slice.start, frames, rate, began, ended);
        if (window.end <= window.skip)
            return;
        QList<float> samples;
        try {
            samples = resampler->convert(std::span<const float>(slice.samples.constData(), slice.samples.size()),
                                         window.skip, window.end - window.skip);
        } catch (const std::exception &failure) {
            if (callbacks->error)
                callbacks->error(Failure::sentenceOf(failure));
            return;
        }
        // A slice that yields no samples does not count as audio: the silence clock runs on and
        // `ready` is not reported.
        if (samples.isEmpty())
            return;
        lastBuffer = now();
        statistics.append(std::span<const float>(samples.constData(), samples.size()));
        if (callbacks->samples)
            callbacks->samples(samples);
        if (callbacks->level)
            callbacks->level(statistics.currentLevel);
        if (!firstBuffer) {
            firstBuffer = lastBuffer;
            if (callbacks->ready)
                callbacks->ready(*firstBuffer - began);
        }
    }

    // Algorithm bodies run on the capture thread.
    void prepareBody(const QString &uid)
    {
        if (isAccepting())
            return;
        suspended = false;
        ensureWatch();
        // Released even if both selections name the same device, because pinning depends on the
        // selection: an empty one follows the server, a chosen one does not.
        if (uid != selection) {
            teardown();
            selection = uid;
        }
        prepareIdle();
    }

    void startBody(const QString &uid, Callbacks given)
    {
        suspended = false;
        ++idleGeneration;
        ensureWatch();
        const MicrophoneStatus status = backend->current(uid);
        if (uid != selection || !device || status.deviceID != device->deviceID)
            teardown();
        selection = uid;
        if (status.blockedByLid)
            throw CaptureError::unavailable(CaptureError::lidSentence());
        if (!input)
            configure(status);
        {
            // Set before input->start(), so the first slices find `accepting` true and the
            // callbacks in place; otherwise the opening audio could be dropped.
            std::lock_guard guard(lock);
            if (resampler)
                resampler->reset();
            statistics = {};
            began = now();
            firstBuffer.reset();
            lastBuffer = began;
            ended.reset();
            deliveredThrough = 0;
            callbacks = std::move(given);
            accepting = true;
        }
        // Already running when a start comes during a capture on the same input; the counters and
        // callbacks are then replaced while the stream flows on.
        if (input && !running) {
            try {
                input->start();
            } catch (const std::exception &error) {
                qCDebug(lcCapture) << "the input did not start:" << Failure::sentenceOf(error);
                // Also clears the callbacks just set, so this failure reaches the caller through
                // the exception alone.
                teardown();
                throw CaptureError::noMicrophone();
            }
            running = true;
        }
        startWatchdog();
    }

    // Marks the end but leaves `accepting` set, so late slices up to that moment still count. An
    // overlapping second stop keeps the first time.
    bool stopBegin()
    {
        std::lock_guard guard(lock);
        if (accepting && !ended)
            ended = now();
        return accepting;
    }

    // Called from the waiting coroutine's thread, hence the lock. Also true once a failure has
    // ended the capture, as nothing more will be accepted.
    [[nodiscard]] bool stopWaitOver()
    {
        std::lock_guard guard(lock);
        return !accepting || (ended && *ended <= deliveredThrough);
    }

    // The counters are copied, not cleared: a capture ended early by fail() still yields them
    // here, until the next start resets them.
    CaptureStatistics stopEnd()
    {
        CaptureStatistics taken;
        {
            std::lock_guard guard(lock);
            accepting = false;
            callbacks.reset();
            taken = statistics;
        }
        teardown();
        schedulePreparation();
        return taken;
    }

    // Holds off background preparation until prepareBody() or startBody() clears the flag; both
    // also set the watch up again.
    void suspend()
    {
        suspended = true;
        ++idleGeneration;
        teardown();
        backend->unwatch();
    }

    // The last body: nothing of the capture thread's outlives it.
    void close()
    {
        suspend();
        closed = true;
        watchdog.reset();
        preparation.reset();
    }
};

AudioCapture::AudioCapture()
    : AudioCapture(Dependencies())
{ }

// Fills in the defaults and starts the threads. The clock is settled before the backend because
// the default backend shares it, and slice times are compared with now().
AudioCapture::AudioCapture(Dependencies dependencies)
    : m_core(std::make_shared<Core>())
{
    Core &core = *m_core;
    core.self = m_core;
    core.clock = dependencies.clock ? std::move(dependencies.clock) : Clock::system();
    core.backend = dependencies.backend ? std::move(dependencies.backend)
                                        : std::make_shared<PulseCaptureBackend>(dependencies.source, core.clock);
    core.timers = std::move(dependencies.timers);
    core.sleep = dependencies.sleep ? std::move(dependencies.sleep) : Sleep(pauseFor);
    core.captureThread = dependencies.captureThread;
    if (!core.captureThread) {
        core.ownCaptureThread = std::make_unique<QThread>();
        core.ownCaptureThread->setObjectName(QStringLiteral("microphone"));
        core.ownCaptureThread->start();
        core.captureThread = core.ownCaptureThread.get();
    }
    core.captureContext = new QObject;
    core.captureContext->moveToThread(core.captureThread);
    core.deliveryThread.setObjectName(QStringLiteral("microphone delivery"));
    core.deliveryThread.start(QThread::TimeCriticalPriority);
    core.deliveryContext = new QObject;
    core.deliveryContext->moveToThread(&core.deliveryThread);
}

AudioCapture::~AudioCapture()
{
    Core &core = *m_core;
    // A blocking queued call to the current thread would deadlock, so close() runs directly there.
    // It comes first because it releases the input, the source of posts to `deliveryContext`.
    if (core.captureThread == QThread::currentThread())
        core.close();
    else
        QMetaObject::invokeMethod(core.captureContext, [&core] { core.close(); }, Qt::BlockingQueuedConnection);
    core.deliveryThread.quit();
    // quit() only asks the event loop to end; waiting ensures no receive() is in progress when its
    // context is deleted.
    core.deliveryThread.wait();
    delete core.deliveryContext;
    core.deliveryContext = nullptr;
    if (core.ownCaptureThread) {
        core.ownCaptureThread->quit();
        core.ownCaptureThread->wait();
        delete core.captureContext;
    } else if (core.captureThread == QThread::currentThread()) {
        // Bodies still queued for the context go with it.
        delete core.captureContext;
    } else {
        core.captureContext->deleteLater();
    }
    // Tells a coroutine that outlives this object that there is no thread left to ask.
    core.captureContext = nullptr;
}

QCoro::Task<void> AudioCapture::prepare(QString uid)
{
    std::shared_ptr<Core> core = m_core;
    // The answer travels in an optional, which cannot hold void, so a body without a result
    // returns a bool.
    QCoro::Task<bool> body = Core::perform<bool>(core, [uid](Core &live) {
        live.prepareBody(uid);
        return true;
    });
    co_await std::move(body);
}

QCoro::Task<void> AudioCapture::start(QString uid, Callbacks callbacks)
{
    std::shared_ptr<Core> core = m_core;
    QCoro::Task<bool> body = Core::perform<bool>(core, [uid, callbacks](Core &live) {
        live.startBody(uid, callbacks);
        return true;
    });
    co_await std::move(body);
}

// The wait sits between two bodies rather than inside one, so the capture thread stays free
// meanwhile.
QCoro::Task<CaptureStatistics> AudioCapture::stop(std::stop_token stop)
{
    std::shared_ptr<Core> core = m_core;
    bool wasAccepting = false;
    try {
        QCoro::Task<bool> first = Core::perform<bool>(core, [](Core &live) { return live.stopBegin(); });
        wasAccepting = co_await std::move(first);
    } catch (const std::exception &) {
        co_return CaptureStatistics();
    }
    if (wasAccepting) {
        const std::chrono::nanoseconds waitFrom = core->clock->monotonic();
        while (!core->stopWaitOver() && core->clock->monotonic() - waitFrom < captureStopWait && !stop.stop_requested()) {
            try {
                QCoro::Task<void> pause = core->sleep(captureStopPoll, stop);
                co_await std::move(pause);
            } catch (const CancelledError &) {
                // A cancelled pause only cuts the wait short; stopEnd() must still run to release
                // the input.
                break;
            }
        }
    }
    try {
        QCoro::Task<CaptureStatistics> second
            = Core::perform<CaptureStatistics>(core, [](Core &live) { return live.stopEnd(); });
        co_return co_await std::move(second);
    } catch (const std::exception &) {
        co_return CaptureStatistics();
    }
}

void AudioCapture::shutdown()
{
    {
        // Done on the calling thread, ahead of bodies still queued. Taking the lock waits out a
        // receive() in progress, so a callback must not call this.
        std::lock_guard guard(m_core->lock);
        m_core->accepting = false;
        m_core->callbacks.reset();
    }
    m_core->onCaptureThread([](Core &core) { core.suspend(); });
}

} // namespace quenby
