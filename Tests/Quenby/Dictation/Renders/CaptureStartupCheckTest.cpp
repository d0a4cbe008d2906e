#include "Dictation/Renders/CaptureStartupCheck.h"

#include "Dictation/Capture/MicrophoneStatus.h"
#include "Support/Clock.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/PulseAudioServer.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QJsonObject readStartupReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The pauses between steps a tenth as long, with `onPause` told the number of each pause
// first (1, 2, ...), so a test can change the sound server at a chosen moment.
Sleep countedTenthPause(std::function<void(int)> onPause = {})
{
    auto count = std::make_shared<int>(0);
    return [count, onPause](std::chrono::milliseconds duration, std::stop_token stop) {
        ++*count;
        if (onPause)
            onPause(*count);
        return pauseFor(duration / 10, std::move(stop));
    };
}

// The real monotonic clock, moved on by hand as well: once a source falls silent, the check's
// wait for audio that will never come runs on this clock alone, without the five real seconds.
class SilenceClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    std::chrono::nanoseconds monotonic() const override
    {
        return std::chrono::steady_clock::now().time_since_epoch() + m_skipped;
    }

    // While `silent`, each poll moves this clock on by its length and only yields; before, it
    // waits for real, so the trials before the silence measure real audio.
    Sleep poll()
    {
        return [this](std::chrono::milliseconds duration, std::stop_token stop) {
            if (!silent)
                return pauseFor(duration, std::move(stop));
            m_skipped += duration;
            return pauseFor(std::chrono::milliseconds(0), std::move(stop));
        };
    }

    bool silent = false;

private:
    std::chrono::nanoseconds m_skipped { 0 };
};

class CaptureStartupCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString why = test::PulseAudioServer::unavailable(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_NO_FATAL_FAILURE(server.start());
    }

    CaptureStartupCheck::Options options(Sleep pause = countedTenthPause()) const
    {
        return { .sound = { server.address() }, .defaults = defaults, .pause = std::move(pause) };
    }

    test::PulseAudioServer server;
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    test::TempDir folder;
    QString report = folder.filePath(u"report.json"_s);
};

TEST_F(CaptureStartupCheckTest, ThePlainWayMeasuresThreeFreshStartsAndThreeResumes)
{
    ASSERT_EQ(test::runTask(CaptureStartupCheck::run(report, options())), 0);
    const QJsonObject written = readStartupReport(report);
    EXPECT_EQ(written.keys(), (QStringList { u"input_device"_s, u"measurements"_s }));
    EXPECT_EQ(written.value(u"input_device"_s).toString(), test::PulseAudioServer::sine().description);
    const QJsonArray measurements = written.value(u"measurements"_s).toArray();
    ASSERT_EQ(measurements.size(), 6);
    const QStringList freshKeys { u"buffer_frames"_s, u"first_buffer_ms"_s, u"hardware_start_ms"_s, u"input_setup_ms"_s,
        u"mode"_s, u"sample_rate"_s, u"tap_prepare_ms"_s, u"trial"_s };
    const QStringList resumeKeys { u"buffer_frames"_s, u"first_buffer_ms"_s, u"hardware_start_ms"_s, u"mode"_s,
        u"sample_rate"_s, u"trial"_s };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject m = measurements.at(i).toObject();
        const bool fresh = i % 2 == 0;
        EXPECT_EQ(m.keys(), fresh ? freshKeys : resumeKeys);
        EXPECT_EQ(m.value(u"mode"_s).toString(), fresh ? u"fresh"_s : u"prepared_resume"_s);
        EXPECT_EQ(m.value(u"trial"_s).toInt(), i / 2 + 1);
        // The sine source runs at 48 kHz; a fragment holds frames, at most the 2,048 asked.
        EXPECT_EQ(m.value(u"sample_rate"_s).toDouble(), 48000);
        EXPECT_GT(m.value(u"buffer_frames"_s).toInt(), 0);
        EXPECT_GT(m.value(u"first_buffer_ms"_s).toDouble(), 0);
        if (fresh) {
            // The fresh start's first buffer counts from before the engine was made.
            EXPECT_GE(m.value(u"first_buffer_ms"_s).toDouble(),
                m.value(u"input_setup_ms"_s).toDouble() + m.value(u"tap_prepare_ms"_s).toDouble()
                    + m.value(u"hardware_start_ms"_s).toDouble());
        }
    }
}

TEST_F(CaptureStartupCheckTest, TheProductionWayMeasuresThreeCaptures)
{
    const QString card = test::PulseAudioServer::soundCard().name;
    struct Case
    {
        const char *name;
        std::optional<QString> uid;
        // Unplugs the chosen input during the last trial's capture (the sixth pause), after
        // which the last report names it as gone.
        bool unplugLast;
        QString device;
    };
    const QList<Case> cases {
        { "the default input", std::nullopt, false, test::PulseAudioServer::sine().description },
        { "a chosen input", card, false, test::PulseAudioServer::soundCard().description },
        { "a chosen input unplugged at the end", card, true, MicrophoneStatus::selectedDisconnected.toString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults = std::make_shared<MemoryDefaultsStore>();
        if (c.uid)
            defaults->set(u"microphoneUID"_s, JSONValue(*c.uid));
        const std::optional<quint32> module = server.moduleOf(card);
        ASSERT_TRUE(module);
        const Sleep pause = countedTenthPause([&](int number) {
            if (c.unplugLast && number == 6)
                server.unloadModule(*module);
        });
        const int status = test::runTask(CaptureStartupCheck::runProduction(report, options(pause)));
        const QJsonObject written = readStartupReport(report);
        ASSERT_EQ(status, 0) << QJsonDocument(written).toJson().toStdString();
        EXPECT_EQ(written.keys(), (QStringList { u"input_device"_s, u"measurements"_s }));
        EXPECT_EQ(written.value(u"input_device"_s).toString(), c.device);
        const QJsonArray measurements = written.value(u"measurements"_s).toArray();
        ASSERT_EQ(measurements.size(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QJsonObject m = measurements.at(i).toObject();
            EXPECT_EQ(m.keys(),
                (QStringList { u"captured_seconds"_s, u"first_buffer_ms"_s, u"start_return_ms"_s, u"trial"_s }));
            EXPECT_EQ(m.value(u"trial"_s).toInt(), i + 1);
            EXPECT_GT(m.value(u"first_buffer_ms"_s).toDouble(), 0);
            EXPECT_GT(m.value(u"captured_seconds"_s).toDouble(), 0);
        }
    }
}

TEST_F(CaptureStartupCheckTest, ASilentSourceFailsAfterFiveSecondsKeepingEarlierMeasurements)
{
    const QString sine = test::PulseAudioServer::sine().name;
    struct Case
    {
        const char *name;
        bool production;
        // The pause after which the source falls silent: the plain way's first is after trial
        // 1's fresh start, the production way's third after trial 1.
        int silentAfter;
        qsizetype kept;
        QStringList keys;
    };
    const QList<Case> cases {
        { "plain", false, 1, 1, { u"error"_s, u"input_device"_s, u"measurements"_s } },
        { "production", true, 3, 1, { u"error"_s, u"measurements"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.suspendSource(sine, false));
        auto clock = std::make_shared<SilenceClock>();
        std::optional<std::chrono::nanoseconds> silenced;
        const Sleep pause = countedTenthPause([&](int number) {
            if (number == c.silentAfter) {
                server.suspendSource(sine);
                clock->silent = true;
                silenced = clock->monotonic();
            }
        });
        CaptureStartupCheck::Options silencing = options(pause);
        silencing.poll = clock->poll();
        silencing.limitClock = clock;
        const int status = test::runTask(c.production ? CaptureStartupCheck::runProduction(report, silencing)
                                                      : CaptureStartupCheck::run(report, silencing));
        EXPECT_EQ(status, 1);
        // It gave up only once five seconds had passed on its clock since the source fell silent.
        ASSERT_TRUE(silenced.has_value());
        EXPECT_GE(clock->monotonic() - *silenced, std::chrono::seconds(5));
        const QJsonObject written = readStartupReport(report);
        EXPECT_EQ(written.keys(), c.keys);
        EXPECT_EQ(written.value(u"error"_s).toString(), CaptureStartupCheck::noBufferSentence());
        EXPECT_EQ(written.value(u"measurements"_s).toArray().size(), c.kept);
    }
}

// A failed run ends with 1 and its failure report; a failure report it cannot write is let
// go, and the run still ends with 1.
TEST(CaptureStartupCheckNoServerTest, NoSoundServerGivesTheFailureReportAndExitsWithOne)
{
    test::TempDir folder;
    const QString report = folder.filePath(u"report.json"_s);
    const QString nowhere = folder.filePath(u"missing/report.json"_s);
    struct Case
    {
        const char *name;
        bool production;
        QStringList keys;
    };
    const QList<Case> cases {
        { "plain", false, { u"error"_s, u"input_device"_s, u"measurements"_s } },
        { "production", true, { u"error"_s, u"measurements"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool writable : { true, false }) {
            SCOPED_TRACE(writable ? "a report it can write" : "a report it cannot write");
            const CaptureStartupCheck::Options options {
                .sound = { u"unix:"_s + folder.filePath(u"no-such-server"_s) },
                .defaults = std::make_shared<MemoryDefaultsStore>(),
                .pause = countedTenthPause(),
            };
            const QString path = writable ? report : nowhere;
            const int status = test::runTask(c.production ? CaptureStartupCheck::runProduction(path, options)
                                                          : CaptureStartupCheck::run(path, options));
            EXPECT_EQ(status, 1);
            if (!writable) {
                EXPECT_FALSE(QFileInfo::exists(nowhere));
                continue;
            }
            const QJsonObject written = readStartupReport(report);
            EXPECT_EQ(written.keys(), c.keys);
            const QString error = written.value(u"error"_s).toString();
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(written.value(u"measurements"_s).toArray().size(), 0);
            if (!c.production) {
                EXPECT_EQ(written.value(u"input_device"_s).toString(), MicrophoneStatus::noInputDevice.toString());
            }
        }
    }
}

} // namespace
