#include "CaptureStartupCheck.h"

#include "Dictation/Capture/AudioCapture.h"
#include "Dictation/Capture/CaptureStatistics.h"
#include "Dictation/Capture/PulseTap.h"
#include "Dictation/Renders/SelfCheckFailure.h"
#include "EntryChecks.h"
#include "Support/Clock.h"
#include "Support/DefaultsStore.h"
#include "Support/Failure.h"
#include "Support/JsonFileDefaultsStore.h"


#include <chrono>
#include <exception>
#include <mutex>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CaptureStartupCheck {

namespace {

// Seconds of the monotonic clock: every stamp of the check.
double startupUptime()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double startupMilliseconds(double from, double to)
{
    return (to - from) * 1000;
}

// What the audio thread saw of one start; shared with the check's task, both under the lock.
class StartupProbe
{
public:
    void receive(std::uint32_t frames, double rate)
    {
        if (frames == 0)
            return;
        // The stamp is taken here, so the 10 ms poll does not blur it.
        const double now = startupUptime();
        std::lock_guard guard(m_lock);
        if (m_first)
            return;
        m_first = now;
        m_frames = frames;
        m_rate = rate;
    }

    void ready()
    {
        const double now = startupUptime();
        std::lock_guard guard(m_lock);
        if (!m_first)
            m_first = now;
    }

    void clearFirst()
    {
        std::lock_guard guard(m_lock);
        m_first.reset();
    }

    struct Seen
    {
        std::optional<double> first;
        std::uint32_t frames = 0;
        double rate = 0;
    };

    [[nodiscard]] Seen seen() const
    {
        std::lock_guard guard(m_lock);
        return { m_first, m_frames, m_rate };
    }

private:
    mutable std::mutex m_lock;
    std::optional<double> m_first;
    std::uint32_t m_frames = 0;
    double m_rate = 0;
};

// Returns what the probe saw once its first audio came; the probe is read before the limit,
// so audio that came just before it still counts.
QCoro::Task<StartupProbe::Seen> startupWaitForBuffer(std::shared_ptr<StartupProbe> probe, Options options)
{
    const std::shared_ptr<Clock> clock = options.limitClock ? options.limitClock : Clock::system();
    const Sleep poll = options.poll ? options.poll : Sleep(pauseFor);
    const std::chrono::nanoseconds deadline = clock->monotonic() + options.bufferLimit;
    while (true) {
        const StartupProbe::Seen seen = probe->seen();
        if (seen.first)
            co_return StartupProbe::Seen(seen);
        if (clock->monotonic() >= deadline)
            throw SelfCheckFailure(u"no_microphone_buffer"_s, noBufferSentence());
        co_await poll(std::chrono::milliseconds(10), {});
    }
}

std::shared_ptr<DefaultsStore> startupDefaults(const Options &options)
{
    return options.defaults ? options.defaults
                            : std::make_shared<JsonFileDefaultsStore>(JsonFileDefaultsStore::standardPath());
}

// A failed run ends with 1 whether or not its failure report could be written: the report
// is all the run says.
int startupFailed(const std::optional<QString> &unwritten)
{
    Q_UNUSED(unwritten);
    return 1;
}

} // namespace

QString noBufferSentence()
{
    return u"No microphone buffer arrived within five seconds."_s;
}

QCoro::Task<int> run(QString reportPath, Options options)
{
    if (!options.pause)
        options.pause = pauseFor;
    JSONValue::Array measurements;
    const QString device = MicrophoneStatus::current(QString(), options.sound).name;
    const auto save = [&](const std::optional<QString> &error) -> std::optional<QString> {
        JSONValue::Object report {
            { u"input_device"_s, JSONValue(device) },
            { u"measurements"_s, JSONValue(measurements) },
        };
        if (error)
            report.insert(u"error"_s, JSONValue(*error));
        return EntryChecks::writeReport(report, reportPath);
    };
    try {
        for (int trial = 1; trial <= 3; ++trial) {
            auto probe = std::make_shared<StartupProbe>();
            const double t0 = startupUptime();
            std::optional<PulseTap> tap;
            tap.emplace(options.sound.server);
            const double t1 = startupUptime();
            tap->install([probe](std::uint32_t frames, double rate) { probe->receive(frames, rate); });
            const double t2 = startupUptime();
            tap->start();
            const double t3 = startupUptime();
            StartupProbe::Seen seen = co_await startupWaitForBuffer(probe, options);
            tap->pause();
            measurements.append(JSONValue(JSONValue::Object {
                { u"mode"_s, JSONValue(u"fresh"_s) },
                { u"trial"_s, JSONValue(trial) },
                { u"input_setup_ms"_s, JSONValue(startupMilliseconds(t0, t1)) },
                { u"tap_prepare_ms"_s, JSONValue(startupMilliseconds(t1, t2)) },
                { u"hardware_start_ms"_s, JSONValue(startupMilliseconds(t2, t3)) },
                { u"first_buffer_ms"_s, JSONValue(startupMilliseconds(t0, *seen.first)) },
                { u"buffer_frames"_s, JSONValue(qint64(seen.frames)) },
                { u"sample_rate"_s, JSONValue(seen.rate) },
            }));
            if (const std::optional<QString> failure = save(std::nullopt))
                throw SelfCheckFailure(u"report_unwritable"_s, *failure);
            co_await options.pause(std::chrono::milliseconds(2000), {});

            probe->clearFirst();
            const double t4 = startupUptime();
            tap->start();
            const double t5 = startupUptime();
            seen = co_await startupWaitForBuffer(probe, options);
            tap->remove();
            tap.reset();
            measurements.append(JSONValue(JSONValue::Object {
                { u"mode"_s, JSONValue(u"prepared_resume"_s) },
                { u"trial"_s, JSONValue(trial) },
                { u"hardware_start_ms"_s, JSONValue(startupMilliseconds(t4, t5)) },
                { u"first_buffer_ms"_s, JSONValue(startupMilliseconds(t4, *seen.first)) },
                { u"buffer_frames"_s, JSONValue(qint64(seen.frames)) },
                { u"sample_rate"_s, JSONValue(seen.rate) },
            }));
            if (const std::optional<QString> failure = save(std::nullopt))
                throw SelfCheckFailure(u"report_unwritable"_s, *failure);
            co_await options.pause(std::chrono::milliseconds(2000), {});
        }
        if (const std::optional<QString> failure = save(std::nullopt))
            throw SelfCheckFailure(u"report_unwritable"_s, *failure);
    } catch (const std::exception &error) {
        const QString sentence = Failure::sentenceOf(error);
        co_return startupFailed(save(sentence));
    }
    co_return 0;
}

QCoro::Task<int> runProduction(QString reportPath, Options options)
{
    if (!options.pause)
        options.pause = pauseFor;
    JSONValue::Array measurements;
    AudioCapture::Dependencies dependencies;
    dependencies.source = options.sound;
    AudioCapture capture(std::move(dependencies));
    const std::optional<JSONValue> stored = startupDefaults(options)->value(u"microphoneUID"_s);
    const QString uid = stored ? stored->string().value_or(QString()) : QString();
    try {
        co_await capture.prepare(uid);
        co_await options.pause(std::chrono::milliseconds(1000), {});
        for (int trial = 1; trial <= 3; ++trial) {
            auto probe = std::make_shared<StartupProbe>();
            const double t0 = startupUptime();
            AudioCapture::Callbacks callbacks;
            callbacks.samples = [](const QList<float> &) {};
            callbacks.ready = [probe](double) { probe->ready(); };
            co_await capture.start(uid, std::move(callbacks));
            const double t1 = startupUptime();
            const StartupProbe::Seen seen = co_await startupWaitForBuffer(probe, options);
            co_await options.pause(std::chrono::milliseconds(150), {});
            const CaptureStatistics statistics = co_await capture.stop();
            measurements.append(JSONValue(JSONValue::Object {
                { u"trial"_s, JSONValue(trial) },
                { u"start_return_ms"_s, JSONValue(startupMilliseconds(t0, t1)) },
                { u"first_buffer_ms"_s, JSONValue(startupMilliseconds(t0, *seen.first)) },
                { u"captured_seconds"_s, JSONValue(double(statistics.sampleCount) / 16000) },
            }));
            const JSONValue::Object report {
                { u"input_device"_s, JSONValue(MicrophoneStatus::current(uid, options.sound).name) },
                { u"measurements"_s, JSONValue(measurements) },
            };
            if (const std::optional<QString> failure = EntryChecks::writeReport(report, reportPath))
                throw SelfCheckFailure(u"report_unwritable"_s, *failure);
            co_await options.pause(std::chrono::milliseconds(1000), {});
        }
    } catch (const std::exception &error) {
        capture.shutdown();
        // Through the same refusing writer as a passing report (a link or pipe planted at the
        // path is never written through).
        const QString sentence = Failure::sentenceOf(error);
        const JSONValue::Object report {
            { u"error"_s, JSONValue(sentence) },
            { u"measurements"_s, JSONValue(measurements) },
        };
        co_return startupFailed(EntryChecks::writeReport(report, reportPath));
    }
    capture.shutdown();
    co_return 0;
}

} // namespace quenby::CaptureStartupCheck
