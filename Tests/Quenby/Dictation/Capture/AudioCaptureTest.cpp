#include "Dictation/Capture/AudioCapture.h"

#include "Dictation/Capture/CaptureError.h"
#include "Dictation/LidState.h"
#include "Fakes/Dictation/FakeCaptureBackend.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"
#include "Support/Failure.h"
#include "Support/PulseAudioServer.h"
#include "Support/RunTask.h"
#include "Support/ToneProbe.h"
#include "Support/UntilDone.h"
#include "Support/VirtualTime.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <stop_token>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

// What one capture's callbacks heard; they run on the delivery thread.
struct CaptureHeard
{
    mutable std::mutex lock;
    qint64 samples = 0;
    QList<float> levels;
    QList<double> ready;
    QStringList errors;

    [[nodiscard]] qint64 sampleCount() const
    {
        std::lock_guard guard(lock);
        return samples;
    }
    [[nodiscard]] QStringList errorList() const
    {
        std::lock_guard guard(lock);
        return errors;
    }
    [[nodiscard]] QList<double> readyList() const
    {
        std::lock_guard guard(lock);
        return ready;
    }
};

// The callbacks run on the delivery thread; the test's loop, waiting for events, is woken.
void captureWakeTestThread()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

AudioCapture::Callbacks captureRecordInto(const std::shared_ptr<CaptureHeard> &heard)
{
    AudioCapture::Callbacks callbacks;
    callbacks.samples = [heard](const QList<float> &samples) {
        {
            std::lock_guard guard(heard->lock);
            heard->samples += samples.size();
        }
        captureWakeTestThread();
    };
    callbacks.level = [heard](float level) {
        {
            std::lock_guard guard(heard->lock);
            heard->levels.append(level);
        }
        captureWakeTestThread();
    };
    callbacks.ready = [heard](double seconds) {
        {
            std::lock_guard guard(heard->lock);
            heard->ready.append(seconds);
        }
        captureWakeTestThread();
    };
    callbacks.error = [heard](const QString &sentence) {
        {
            std::lock_guard guard(heard->lock);
            heard->errors.append(sentence);
        }
        captureWakeTestThread();
    };
    return callbacks;
}

// A 440 Hz tone at half of full scale heard from `start` (seconds) for `seconds`, 48 kHz
// stereo.
CaptureInput::Slice captureTone(double start, double seconds)
{
    CaptureInput::Slice slice;
    slice.format = { 48000, 2 };
    slice.start = start;
    const std::vector<float> samples = test::ToneProbe::sine(440, 48000, std::lround(seconds * 48000), 2);
    slice.samples = QList<float>(samples.cbegin(), samples.cend());
    return slice;
}

QCoro::Task<void> capturePassVirtualTime(test::VirtualTime *time, std::chrono::milliseconds step, std::stop_token stop)
{
    if (stop.stop_requested())
        throw CancelledError();
    time->advance(step);
    co_return;
}

class AudioCaptureTest : public ::testing::Test
{
protected:
    AudioCaptureTest()
    {
        backend->devices = {
            test::FakeCaptureBackend::input(u"usb"_s, 1),
            test::FakeCaptureBackend::input(u"internal"_s, 2, true),
            test::FakeCaptureBackend::input(u"headset"_s, 3, false, true),
        };
        backend->defaultUid = u"usb"_s;
        AudioCapture::Dependencies dependencies;
        dependencies.backend = backend;
        dependencies.clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock());
        dependencies.timers = [this] { return time.timer(); };
        dependencies.sleep = [this](std::chrono::milliseconds step, std::stop_token stop) {
            if (const std::function<void()> hook = std::exchange(onFirstSleep, {}))
                hook();
            return capturePassVirtualTime(&time, step, std::move(stop));
        };
        // The capture thread is the test's own, so virtual time moves it directly.
        dependencies.captureThread = QThread::currentThread();
        capture = std::make_unique<AudioCapture>(std::move(dependencies));
    }

    // Runs what the capture thread has queued.
    static void settle() { QCoreApplication::processEvents(); }

    std::shared_ptr<CaptureHeard> startRecording(const QString &uid)
    {
        auto heard = std::make_shared<CaptureHeard>();
        test::runTask(capture->start(uid, captureRecordInto(heard)));
        return heard;
    }

    // Speaks into the open stream and waits until the delivery thread handed it over.
    void speak(const std::shared_ptr<CaptureHeard> &heard, double start, double seconds)
    {
        const qint64 before = heard->sampleCount();
        const auto stream = backend->live();
        ASSERT_TRUE(stream);
        stream->events.slice(captureTone(start, seconds));
        ASSERT_TRUE(test::spinFor([&] { return heard->sampleCount() > before; }));
    }

    [[nodiscard]] double seconds() const { return std::chrono::duration<double>(time.now()).count(); }

    // Speaks 16 kHz mono (which the resampler passes through frame for frame), then waits
    // until the delivery thread has handled it: a slice of no format behind it fails to make a
    // converter, whose error callback marks the place, and the capture goes on.
    void speakAndSettle(const std::shared_ptr<CaptureHeard> &heard, double start, double seconds)
    {
        const auto stream = backend->live();
        ASSERT_TRUE(stream);
        CaptureInput::Slice slice;
        slice.format = { 16000, 1 };
        slice.start = start;
        const std::vector<float> samples = test::ToneProbe::sine(440, 16000, std::lround(seconds * 16000));
        slice.samples = QList<float>(samples.cbegin(), samples.cend());
        stream->events.slice(slice);
        const qsizetype marks = heard->errorList().size();
        stream->events.slice(CaptureInput::Slice());
        ASSERT_TRUE(test::spinFor([&] { return heard->errorList().size() > marks; }));
        EXPECT_EQ(heard->errorList().last(), CaptureError::noMicrophoneSentence());
    }

    // Runs once, at the first of stop's polls.
    std::function<void()> onFirstSleep;

    test::VirtualTime time;
    std::shared_ptr<test::FakeCaptureBackend> backend = std::make_shared<test::FakeCaptureBackend>();
    std::unique_ptr<AudioCapture> capture;
};

TEST_F(AudioCaptureTest, ReadyComesOncePerStartWithTheSecondsSinceTheStart)
{
    time.advanceTo(1000ms);
    auto first = startRecording(u""_s);
    time.advanceTo(1250ms);
    speak(first, 1.1, 0.1);
    speak(first, 1.2, 0.1);
    // The delivery thread hands over the samples before it reports the level and the first
    // buffer, so the test waits for those reports rather than reading them at once.
    ASSERT_TRUE(test::spinFor([&] { return !first->readyList().isEmpty(); }));
    ASSERT_EQ(first->readyList().size(), 1);
    EXPECT_NEAR(first->readyList().first(), 0.25, 1e-9);
    {
        std::lock_guard guard(first->lock);
        ASSERT_FALSE(first->levels.isEmpty());
        // A tone at half of full scale is about -9 dBFS.
        EXPECT_GT(first->levels.last(), 0.75F);
        EXPECT_LE(first->levels.last(), 1.0F);
    }
    const CaptureStatistics statistics = test::runTask(capture->stop());
    EXPECT_EQ(statistics.sampleCount, first->sampleCount());
    EXPECT_NEAR(statistics.peak, 0.5, 0.05);

    time.advanceTo(2000ms);
    auto second = startRecording(u""_s);
    time.advanceTo(2100ms);
    speak(second, 2.0, 0.1);
    ASSERT_TRUE(test::spinFor([&] { return !second->readyList().isEmpty(); }));
    ASSERT_EQ(second->readyList().size(), 1);
    EXPECT_NEAR(second->readyList().first(), 0.1, 1e-9);
    EXPECT_EQ(first->readyList().size(), 1);
}

TEST_F(AudioCaptureTest, WatchdogReportsSilenceAfterSixSecondsWithoutAudioOrThreeAfterTheLast)
{
    struct Case
    {
        const char *name;
        std::optional<std::chrono::milliseconds> audioAt;
        std::chrono::milliseconds quietUntil;
        std::chrono::milliseconds reportedAt;
    };
    const Case cases[] = {
        { "no audio at all", std::nullopt, 6000ms, 7000ms },
        { "audio that stopped", 1500ms, 4000ms, 5000ms },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const auto origin = time.now();
        auto heard = startRecording(u""_s);
        if (row.audioAt) {
            time.advanceTo(origin + *row.audioAt);
            speak(heard, seconds() - 0.1, 0.1);
        }
        time.advanceTo(origin + row.quietUntil);
        EXPECT_TRUE(heard->errorList().isEmpty());
        EXPECT_TRUE(backend->live());
        time.advanceTo(origin + row.reportedAt);
        EXPECT_EQ(heard->errorList(), QStringList { CaptureError::silenceSentence() });
        EXPECT_FALSE(backend->live());
        // Reported once: the torn-down capture's watchdog is quiet.
        time.advance(5000ms);
        EXPECT_EQ(heard->errorList().size(), 1);
        test::runTask(capture->stop());
    }
}

TEST_F(AudioCaptureTest, AClosedLidEndsARecordingOnTheBuiltInInput)
{
    backend->defaultUid = u"internal"_s;
    struct Case
    {
        const char *name;
        bool byRouteChange;
        std::chrono::milliseconds reportedBy;
    };
    const Case cases[] = {
        { "watchdog", false, 1000ms },
        { "route change", true, 0ms },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        backend->lidClosed = false;
        const auto origin = time.now();
        auto heard = startRecording(u""_s);
        time.advanceTo(origin + 300ms);
        backend->lidClosed = true;
        if (row.byRouteChange) {
            backend->changed();
            settle();
        }
        time.advanceTo(origin + 300ms + row.reportedBy);
        EXPECT_EQ(heard->errorList(), QStringList { CaptureError::lidSentence() });
        EXPECT_FALSE(backend->live());
        test::runTask(capture->stop());
    }

    // And a start on it while the lid is closed is refused with the same sentence.
    try {
        test::runTask(capture->start(u""_s, captureRecordInto(std::make_shared<CaptureHeard>())));
        FAIL() << "the start succeeded";
    } catch (const CaptureError &error) {
        EXPECT_EQ(error.kind(), CaptureError::Kind::unavailable);
        EXPECT_EQ(error.userText(), CaptureError::lidSentence());
    }
}

TEST_F(AudioCaptureTest, StartFailuresAreNoMicrophoneAndLeaveNothingOpen)
{
    struct Case
    {
        const char *name;
        QString uid;
        QString defaultUid;
        bool refuseStart;
    };
    const Case cases[] = {
        { "chosen input disconnected", u"gone"_s, u"usb"_s, false },
        { "no default input", u""_s, u""_s, false },
        { "stream refuses to run", u""_s, u"usb"_s, true },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        backend->defaultUid = row.defaultUid;
        backend->refuseStart = row.refuseStart;
        try {
            test::runTask(capture->start(row.uid, captureRecordInto(std::make_shared<CaptureHeard>())));
            ADD_FAILURE() << "the start succeeded";
        } catch (const CaptureError &error) {
            EXPECT_EQ(error.kind(), CaptureError::Kind::noMicrophone);
            EXPECT_EQ(error.userText(), CaptureError::noMicrophoneSentence());
        }
        EXPECT_FALSE(backend->live());
    }
}

TEST_F(AudioCaptureTest, ARouteChangeWhileRecordingEndsItOnlyWhenItsInputChanged)
{
    struct Case
    {
        const char *name;
        QString uid;
        std::function<void(test::FakeCaptureBackend &)> change;
        bool ends;
    };
    const Case cases[] = {
        { "new default, chosen input unchanged", u"usb"_s,
          [](test::FakeCaptureBackend &b) { b.defaultUid = u"internal"_s; }, false },
        { "new default, recording the default", u""_s,
          [](test::FakeCaptureBackend &b) { b.defaultUid = u"internal"_s; }, true },
        { "chosen input unplugged", u"usb"_s, [](test::FakeCaptureBackend &b) { b.devices.removeFirst(); }, true },
        { "default input came back as another device", u""_s,
          [](test::FakeCaptureBackend &b) { b.devices.first().deviceID = 9; }, true },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const auto saved = backend->devices;
        backend->defaultUid = u"usb"_s;
        auto heard = startRecording(row.uid);
        const auto stream = backend->live();
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->pinned, !row.uid.isEmpty());
        row.change(*backend);
        backend->changed();
        settle();
        if (row.ends) {
            EXPECT_EQ(heard->errorList(), QStringList { CaptureError::changedSentence() });
            EXPECT_FALSE(stream->open);
        } else {
            EXPECT_TRUE(heard->errorList().isEmpty());
            EXPECT_TRUE(stream->open);
            speak(heard, seconds(), 0.1);
        }
        test::runTask(capture->stop());
        backend->devices = saved;
    }
}

TEST_F(AudioCaptureTest, ALostStreamEndsTheRecordingOnce)
{
    auto heard = startRecording(u"usb"_s);
    const auto stream = backend->live();
    stream->events.lost();
    stream->events.lost();
    settle();
    EXPECT_EQ(heard->errorList(), QStringList { CaptureError::changedSentence() });
    EXPECT_FALSE(stream->open);
}

TEST_F(AudioCaptureTest, ARouteChangeWhileIdleReleasesTheInputAndPreparesTheNewDefaultHalfASecondLater)
{
    test::runTask(capture->prepare(u""_s));
    const auto prepared = backend->live();
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->uid, u"usb"_s);
    EXPECT_FALSE(prepared->started);

    const auto origin = time.now();
    backend->defaultUid = u"internal"_s;
    backend->changed();
    settle();
    EXPECT_FALSE(prepared->open);
    time.advanceTo(origin + 499ms);
    EXPECT_FALSE(backend->live());
    time.advanceTo(origin + 500ms);
    const auto again = backend->live();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->uid, u"internal"_s);
    EXPECT_FALSE(again->started);
}

TEST_F(AudioCaptureTest, StopPreparesTheSameInputAgainUnlessAStartCameFirst)
{
    auto heard = startRecording(u""_s);
    const CaptureStatistics statistics = test::runTask(capture->stop());
    EXPECT_EQ(statistics, CaptureStatistics());
    EXPECT_FALSE(backend->live());
    const auto origin = time.now();
    time.advanceTo(origin + 500ms);
    ASSERT_TRUE(backend->live());
    EXPECT_FALSE(backend->live()->started);
    EXPECT_EQ(backend->streams.size(), 2U);

    // A start inside the half second takes the pending preparation's place.
    test::runTask(capture->stop());
    time.advanceTo(origin + 700ms);
    startRecording(u""_s);
    EXPECT_EQ(backend->streams.size(), 3U);
    time.advanceTo(origin + 2000ms);
    EXPECT_EQ(backend->streams.size(), 3U);
    EXPECT_TRUE(backend->live()->started);
}

TEST_F(AudioCaptureTest, IdlePreparationNeverOpensABluetoothInputButAStartDoes)
{
    test::runTask(capture->prepare(u"headset"_s));
    EXPECT_TRUE(backend->streams.empty());
    auto heard = startRecording(u"headset"_s);
    ASSERT_TRUE(backend->live());
    EXPECT_TRUE(backend->live()->started);
    test::runTask(capture->stop());
    time.advance(2000ms);
    EXPECT_FALSE(backend->live());
    EXPECT_EQ(backend->streams.size(), 1U);
}

TEST_F(AudioCaptureTest, StopWaitsAtMostAFifthOfASecondForTheAudioUpToItsMoment)
{
    struct Case
    {
        const char *name;
        // Seconds after the stop moment that the audio already delivered reaches.
        std::optional<double> heardBeyondStop;
        bool cancelled;
        std::chrono::milliseconds waited;
    };
    const Case cases[] = {
        { "audio through the stop moment", 0.05, false, 0ms },
        { "audio short of the stop moment", -0.05, false, 200ms },
        { "no audio at all", std::nullopt, false, 200ms },
        { "waiting cancelled", -0.05, true, 0ms },
    };
    CaptureStatistics last;
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        time.advance(1000ms);
        auto heard = startRecording(u""_s);
        time.advance(300ms);
        if (row.heardBeyondStop)
            speak(heard, seconds() + *row.heardBeyondStop - 0.1, 0.1);
        std::stop_source stop;
        if (row.cancelled)
            stop.request_stop();
        const auto before = time.now();
        last = test::runTask(capture->stop(stop.get_token()));
        EXPECT_EQ(time.now() - before, row.waited);
        EXPECT_EQ(last.sampleCount, heard->sampleCount());
    }

    // Without a capture there is nothing to wait for, and the counters stand as they were.
    ASSERT_GT(last.sampleCount, 0);
    const auto before = time.now();
    EXPECT_EQ(test::runTask(capture->stop()), last);
    EXPECT_EQ(time.now(), before);
}

TEST_F(AudioCaptureTest, OnlyTheFramesFromTheStartUpToTheStopAreHandedOver)
{
    struct Case
    {
        const char *name;
        bool atStop;
        // Seconds from the start (or the stop) to the slice's first frame, and its length.
        double offset;
        double length;
        qint64 delivered;
        std::chrono::milliseconds stopWaited;
    };
    const Case cases[] = {
        { "straddles the start", false, -0.05, 0.1, 800, 200ms },
        { "ends before the start", false, -0.2, 0.1, 0, 200ms },
        { "straddles the stop", true, -0.05, 0.1, 800, 5ms },
        { "starts after the stop, which it still lets end", true, 0.01, 0.1, 0, 5ms },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        time.advance(1000ms);
        auto heard = startRecording(u""_s);
        if (!row.atStop)
            speakAndSettle(heard, seconds() + row.offset, row.length);
        time.advance(300ms);
        if (row.atStop)
            onFirstSleep = [&] { speakAndSettle(heard, seconds() + row.offset, row.length); };
        const auto before = time.now();
        const CaptureStatistics statistics = test::runTask(capture->stop());
        EXPECT_EQ(time.now() - before, row.stopWaited);
        // Within a frame: the moments are seconds of a clock, and a cut that falls on a frame's
        // edge may round either way.
        EXPECT_NEAR(double(heard->sampleCount()), double(row.delivered), 1);
        EXPECT_EQ(statistics.sampleCount, heard->sampleCount());
        EXPECT_FALSE(onFirstSleep);
    }
}

TEST_F(AudioCaptureTest, ShutdownStopsEveryCallbackAtOnce)
{
    auto old = startRecording(u""_s);
    const auto stream = backend->live();
    speak(old, seconds(), 0.1);
    const qint64 heardBefore = old->sampleCount();
    capture->shutdown();
    // Still queued for the stream's thread: it must not reach the old callbacks.
    stream->events.slice(captureTone(seconds(), 0.1));
    settle();
    EXPECT_FALSE(stream->open);
    time.advance(10000ms);
    EXPECT_FALSE(backend->live());

    // Slices are handled in order, so once the next recording hears its first slice the old
    // one's has been handled too.
    auto next = startRecording(u""_s);
    speak(next, seconds(), 0.1);
    EXPECT_EQ(old->sampleCount(), heardBefore);
    EXPECT_TRUE(old->errorList().isEmpty());
}

// Against a real sound server of the test's own, in real time but briefly.
class CaptureOpenLid final : public LidState
{
public:
    [[nodiscard]] bool closed() const override { return false; }
};

// Everything a capture handed over, for the tone and the counts.
struct CaptureRecording
{
    mutable std::mutex lock;
    std::vector<float> samples;
    QList<float> levels;
    QList<double> ready;
    QStringList errors;
    // When the first samples were handed over, on the delivery thread: the test thread may see
    // them much later on a busy machine, and the audio they cover ends at their arrival.
    std::optional<std::chrono::steady_clock::time_point> firstSamplesAt;

    [[nodiscard]] size_t sampleCount() const
    {
        std::lock_guard guard(lock);
        return samples.size();
    }
    [[nodiscard]] QStringList errorList() const
    {
        std::lock_guard guard(lock);
        return errors;
    }
};

AudioCapture::Callbacks captureRecordAll(const std::shared_ptr<CaptureRecording> &recording)
{
    AudioCapture::Callbacks callbacks;
    callbacks.samples = [recording](const QList<float> &samples) {
        {
            std::lock_guard guard(recording->lock);
            if (!recording->firstSamplesAt && !samples.isEmpty())
                recording->firstSamplesAt = std::chrono::steady_clock::now();
            recording->samples.insert(recording->samples.end(), samples.cbegin(), samples.cend());
        }
        captureWakeTestThread();
    };
    callbacks.level = [recording](float level) {
        std::lock_guard guard(recording->lock);
        recording->levels.append(level);
    };
    callbacks.ready = [recording](double seconds) {
        std::lock_guard guard(recording->lock);
        recording->ready.append(seconds);
    };
    callbacks.error = [recording](const QString &sentence) {
        {
            std::lock_guard guard(recording->lock);
            recording->errors.append(sentence);
        }
        captureWakeTestThread();
    };
    return callbacks;
}

void captureWaitFor(std::chrono::milliseconds span)
{
    QElapsedTimer clock;
    clock.start();
    test::spinFor([&] { return clock.elapsed() >= span.count(); }, span + 1s);
}

// The capture's own timers, each a real one on the capture thread, with every wait asked of
// them noted: what the capture waits for is read from what it asked, not from the clock.
class CaptureNotedWaits
{
public:
    std::function<std::unique_ptr<ActionTimer>()> timers()
    {
        return [this] { return std::make_unique<Timer>(*this, ActionTimer::eventLoop()); };
    }

    [[nodiscard]] QList<std::chrono::milliseconds> asked() const
    {
        std::lock_guard guard(m_lock);
        return m_asked;
    }

private:
    class Timer final : public ActionTimer
    {
    public:
        Timer(CaptureNotedWaits &noted, std::unique_ptr<ActionTimer> real)
            : m_noted(noted)
            , m_real(std::move(real))
        { }
        void start(std::chrono::milliseconds wait, std::function<void()> action) override
        {
            {
                std::lock_guard guard(m_noted.m_lock);
                m_noted.m_asked.append(wait);
            }
            m_real->start(wait, std::move(action));
        }
        void stop() override { m_real->stop(); }
        [[nodiscard]] bool isActive() const override { return m_real->isActive(); }

    private:
        CaptureNotedWaits &m_noted;
        std::unique_ptr<ActionTimer> m_real;
    };

    mutable std::mutex m_lock;
    QList<std::chrono::milliseconds> m_asked;
};

// The system's clock put forward by the steps a test takes: the capture's readings run as
// real time does, since the sound server's audio comes as it comes, and a jump between two
// starts tells seconds counted from the latest start apart from any counted from before it.
class CaptureShiftedClock final : public Clock
{
public:
    [[nodiscard]] QDateTime now() const override
    {
        return m_system->now().addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(shift()).count());
    }
    [[nodiscard]] std::chrono::nanoseconds monotonic() const override { return m_system->monotonic() + shift(); }
    [[nodiscard]] double seconds() const { return std::chrono::duration<double>(monotonic()).count(); }

    void putForward(std::chrono::nanoseconds step) { m_shift += step.count(); }

private:
    [[nodiscard]] std::chrono::nanoseconds shift() const { return std::chrono::nanoseconds(m_shift.load()); }

    std::shared_ptr<Clock> m_system = Clock::system();
    // Read on the capture's threads.
    std::atomic<std::int64_t> m_shift { 0 };
};

class AudioCapturePulseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString why = test::PulseAudioServer::unavailable(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_NO_FATAL_FAILURE(server.start());
        AudioCapture::Dependencies dependencies;
        dependencies.source = { server.address(), &lid };
        dependencies.timers = waits.timers();
        dependencies.clock = shiftedClock;
        capture = std::make_unique<AudioCapture>(std::move(dependencies));
    }

    // The sources that a client records from now, by name; the planted copies' own streams on
    // the sine, which belong to no client, are left out.
    [[nodiscard]] QStringList recordedSources() const
    {
        QHash<QString, QString> names;
        const auto sources = server.pactl({ u"list"_s, u"short"_s, u"sources"_s });
        for (const QByteArray &line : sources.output.split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() > 1)
                names.insert(QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]));
        }
        QStringList recorded;
        const auto outputs = server.pactl({ u"list"_s, u"short"_s, u"source-outputs"_s });
        for (const QByteArray &line : outputs.output.split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() > 2 && fields[2] != "-")
                recorded.append(names.value(QString::fromUtf8(fields[1]), QString::fromUtf8(fields[1])));
        }
        return recorded;
    }

    // Polls the server until `wanted` holds of the recorded sources; the milliseconds it took.
    std::optional<qint64> untilRecorded(const std::function<bool(const QStringList &)> &wanted,
                                        std::chrono::milliseconds limit = test::untilDone) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < limit.count()) {
            if (wanted(recordedSources()))
                return clock.elapsed();
            captureWaitFor(20ms);
        }
        return std::nullopt;
    }

    std::shared_ptr<CaptureRecording> record(const QString &uid)
    {
        auto recording = std::make_shared<CaptureRecording>();
        test::runTask(capture->start(uid, captureRecordAll(recording)));
        return recording;
    }

    CaptureOpenLid lid;
    test::PulseAudioServer server;
    // Outlives the capture, whose timers note into it.
    CaptureNotedWaits waits;
    std::shared_ptr<CaptureShiftedClock> shiftedClock = std::make_shared<CaptureShiftedClock>();
    std::unique_ptr<AudioCapture> capture;
};

TEST_F(AudioCapturePulseTest, CapturesTheSineAsSixteenKilohertzSamplesForTheTimeItRan)
{
    // The planted sine comes in blocks of up to two seconds, each dated back from when it
    // arrived: so the audio heard up to the moment the first block came is known, and what
    // came of it before the start must have been cut away.
    // The capture's own start lands somewhere inside `record`.
    const auto beforeStart = std::chrono::steady_clock::now();
    auto recording = record(u""_s);
    const auto afterStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(test::spinFor([&] { return recording->sampleCount() > 0; }));
    const CaptureStatistics statistics = test::runTask(capture->stop());
    const auto stopped = std::chrono::steady_clock::now();

    std::lock_guard guard(recording->lock);
    ASSERT_TRUE(recording->firstSamplesAt);
    // At least the audio up to the first block's arrival (read where it arrived, not where this
    // thread saw it), at most up to the stop: within one 100 ms frame either side.
    const auto msBetween = [](auto from, auto to) {
        return double(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
    };
    const double atLeastMs = msBetween(afterStart, *recording->firstSamplesAt);
    const double atMostMs = msBetween(beforeStart, stopped);
    EXPECT_GE(double(recording->samples.size()), atLeastMs * 16 - 1600);
    EXPECT_LE(double(recording->samples.size()), atMostMs * 16 + 1600);
    EXPECT_EQ(statistics.sampleCount, qint64(recording->samples.size()));
    const double candidates[] = { 300, 440, 1000 };
    EXPECT_EQ(test::ToneProbe::strongest(recording->samples, 16000, candidates), 440);
    EXPECT_GT(test::ToneProbe::power(recording->samples, 440, 16000),
              100 * test::ToneProbe::power(recording->samples, 1000, 16000));
    // The planted sine is at half of full scale, about -9 dBFS.
    ASSERT_FALSE(recording->levels.isEmpty());
    EXPECT_NEAR(recording->levels.last(), CaptureStatistics::levelOf(0.5F / std::numbers::sqrt2_v<float>), 0.02);
    EXPECT_NEAR(statistics.peak, 0.5, 0.05);
    EXPECT_EQ(recording->ready.size(), 1);
    EXPECT_TRUE(statistics.summary().endsWith(u"audio received"_s));
}

TEST_F(AudioCapturePulseTest, ReadyComesOnceForEachStart)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // An hour before each start, while nothing records: seconds counted from an earlier
        // start, or from when the capture was made, would hold it.
        shiftedClock->putForward(1h);
        const double before = shiftedClock->seconds();
        auto recording = record(u""_s);
        ASSERT_TRUE(test::spinFor([&] { return recording->sampleCount() > 3200; }));
        const double seen = shiftedClock->seconds();
        test::runTask(capture->stop());
        std::lock_guard guard(recording->lock);
        ASSERT_EQ(recording->ready.size(), 1);
        EXPECT_GT(recording->ready.first(), 0);
        // Counted from this start: no more than from just before it to when its samples were
        // seen, however long the machine took.
        EXPECT_LE(recording->ready.first(), seen - before);
    }
}

TEST_F(AudioCapturePulseTest, ASuspendedSourceEndsTheRecordingWithTheSilenceSentence)
{
    auto recording = record(u""_s);
    ASSERT_TRUE(test::spinFor([&] { return recording->sampleCount() > 1600; }));
    ASSERT_TRUE(server.suspendSource(test::PulseAudioServer::sine().name));
    ASSERT_TRUE(test::spinFor([&] { return !recording->errorList().isEmpty(); }));
    EXPECT_EQ(recording->errorList(), QStringList { CaptureError::silenceSentence() });
    EXPECT_TRUE(untilRecorded([](const QStringList &sources) { return sources.isEmpty(); }));
}

TEST_F(AudioCapturePulseTest, UnpluggingTheChosenInputEndsTheRecordingWithTheChangedSentence)
{
    const QString chosen = test::PulseAudioServer::soundCard().name;
    auto recording = record(chosen);
    ASSERT_TRUE(test::spinFor([&] { return recording->sampleCount() > 1600; }));
    const std::optional<quint32> module = server.moduleOf(chosen);
    ASSERT_TRUE(module);
    ASSERT_TRUE(server.unloadModule(*module));
    ASSERT_TRUE(test::spinFor([&] { return !recording->errorList().isEmpty(); }));
    captureWaitFor(200ms);
    EXPECT_EQ(recording->errorList(), QStringList { CaptureError::changedSentence() });
}

TEST_F(AudioCapturePulseTest, ANewDefaultInputIsPreparedHalfASecondAfterTheChange)
{
    const QString sine = test::PulseAudioServer::sine().name;
    const QString next = test::PulseAudioServer::soundCard().name;
    test::runTask(capture->prepare(u""_s));
    EXPECT_EQ(recordedSources(), QStringList { sine });

    const qsizetype waitsBefore = waits.asked().size();
    ASSERT_TRUE(server.setDefaultSource(next));
    QElapsedTimer sinceChange;
    sinceChange.start();
    const auto released = untilRecorded([](const QStringList &sources) { return sources.isEmpty(); });
    ASSERT_TRUE(released);
    const auto prepared
        = untilRecorded([&next](const QStringList &sources) { return sources == QStringList { next }; });
    ASSERT_TRUE(prepared);
    // Not before its half second, which is the one wait the change started; however late a
    // busy machine runs it after that.
    EXPECT_GE(sinceChange.elapsed(), 450);
    EXPECT_EQ(waits.asked().mid(waitsBefore), QList<std::chrono::milliseconds> { 500ms });
}

TEST_F(AudioCapturePulseTest, ABluetoothInputIsOpenedOnlyWhileRecording)
{
    const QString headset = test::PulseAudioServer::headset().name;
    test::runTask(capture->prepare(headset));
    captureWaitFor(300ms);
    EXPECT_TRUE(recordedSources().isEmpty());

    auto recording = record(headset);
    EXPECT_EQ(recordedSources(), QStringList { headset });
    ASSERT_TRUE(test::spinFor([&] { return recording->sampleCount() > 1600; }));
    test::runTask(capture->stop());
    EXPECT_TRUE(recordedSources().isEmpty());
    // Past the half second after the stop, when another input would be prepared again.
    captureWaitFor(900ms);
    EXPECT_TRUE(recordedSources().isEmpty());
}

TEST_F(AudioCapturePulseTest, ShutdownWhileRecordingStopsTheCallbacksAndReleasesTheInput)
{
    auto recording = record(u""_s);
    ASSERT_TRUE(test::spinFor([&] { return recording->sampleCount() > 1600; }));
    capture->shutdown();
    const size_t heard = recording->sampleCount();
    EXPECT_TRUE(untilRecorded([](const QStringList &sources) { return sources.isEmpty(); }));
    captureWaitFor(900ms);
    EXPECT_EQ(recording->sampleCount(), heard);
    EXPECT_TRUE(recording->errorList().isEmpty());
    EXPECT_TRUE(recordedSources().isEmpty());
}

} // namespace
} // namespace quenby
