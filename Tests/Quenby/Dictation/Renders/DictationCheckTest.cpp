/*
 * Runs the dictation check against a fake service and examines its exit status, error stream,
 * written report and the audio it sent. Generated WAV files are the input, and a script planned
 * before each streaming run decides which events the fake sends and when. Final text that arrives
 * while audio is still streaming gives a pass. A session that ends without it still writes a
 * report but returns 1, while a failed run prints its reason and leaves the earlier report
 * untouched. Waits are shortened throughout, so the paced streaming stays quick.
 */
#include "Dictation/Renders/DictationCheck.h"

#include "Fakes/Platform/FakeDictationArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/CapturedStream.h"
#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using test::FakeDictationArea;
using test::FakePlatform;
using Script = FakeDictationArea::Script;

namespace {

// Long and distinctive, so that finding it in a body, query or report means a leak and not a
// chance match.
const QString kCheckToken = QString(40, u't') + u"-secret"_s;

// A 16-bit PCM WAV of `seconds` of a 440 Hz tone at `rate` with `channels` channels.
QByteArray toneWav(int rate, int channels, double seconds)
{
    // Zero seconds gives zero frames, and the result is then a valid header with an empty data
    // chunk. The test without live text uses that.
    const int frames = int(std::lround(rate * seconds));
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        // A peak of 8000 stays well inside the 16-bit range, so the conversion cannot overflow.
        const auto sample = qint16(std::lround(8000 * std::sin(2 * M_PI * 440 * i / rate)));
        // Each channel gets the same sample, so averaging stereo down to mono leaves the tone
        // unchanged.
        for (int c = 0; c < channels; ++c) {
            char bytes[2];
            qToLittleEndian(sample, bytes);
            data.append(bytes, 2);
        }
    }
    QByteArray wav("RIFF");
    // WAV numbers are little-endian whatever the host's byte order, hence the explicit conversion.
    const auto u32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    const auto u16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header, 36 in all, plus the samples. One second at 16 kHz mono
    // has 32000 sample bytes, so 32036 is written.
    u32(quint32(36 + data.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(channels));
    u32(quint32(rate));
    // Bytes per second, at two bytes a sample: 44100 Hz stereo gives 44100 * 2 * 2 = 176400. The
    // next field is the size of one frame over its channels, here 4.
    u32(quint32(rate * channels * 2));
    u16(quint16(channels * 2));
    u16(16);
    wav.append("data");
    u32(quint32(data.size()));
    return wav + data;
}

// Every wait a tenth as long: the pacing keeps its shape, the test its speed.
Sleep tenthSleep()
{
    // A 100 ms wait becomes 10 ms. The division is on whole milliseconds, so a wait under 10 ms
    // becomes zero. The stop token is passed on, so a shortened wait can still be cancelled.
    return [](std::chrono::milliseconds duration, std::stop_token stop) {
        return pauseFor(duration / 10, std::move(stop));
    };
}

// A file that cannot be opened or parsed reads as an empty object, whose fields then come back as
// false, 0 or empty.
QJsonObject readReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

class DictationCheckTest : public ::testing::Test
{
protected:
    // Runs the check to its end and returns its exit status; the report and err hold the rest of
    // the result.
    int check(const QString &audio, std::optional<QString> token = kCheckToken)
    {
        return test::runTask(DictationCheck::runToReport(
            audio, fake.origin().toString(), report, { .token = std::move(token), .pause = tenthSleep() }, err.file()));
    }

    // A final while audio still streams, and the end after the finish.
    static Script liveScript(const QStringList &duringAudio)
    {
        Script script = Script::ready();
        // 6400 bytes are two frames of 3200, or 200 ms of audio. The text is thus due long before
        // the input ends, even with the half-second tone.
        script.afterAudioBytes = 6400;
        script.afterAudio = duringAudio;
        script.afterFinish = QStringList { FakeDictationArea::event(u"finished"_s) };
        return script;
    }

    // Declaration order matters: area is built on fake, and report takes its path from folder, so
    // each has to follow the member it uses.
    FakePlatform fake;
    FakeDictationArea area { fake };
    test::TempDir folder;
    QString report = folder.filePath(u"report.json"_s);
    test::CapturedStream err;
};

TEST_F(DictationCheckTest, StreamsEitherFormatAsSixteenKilohertzFramesAndPassesOnLiveText)
{
    struct Case
    {
        const char *name;
        int rate;
        int channels;
    };
    const Case cases[] = { { "16 kHz mono", 16000, 1 }, { "44.1 kHz stereo", 44100, 2 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString audio = folder.write(QString::fromLatin1(c.name) + u".wav"_s, toneWav(c.rate, c.channels, 1.0));
        area.plan({ liveScript({ FakeDictationArea::finalSegment(1, u"hello there"_s) }) });
        // Sessions pile up in the fake across the cases, so the new one is found by comparing with
        // the count before the run.
        const qsizetype before = area.sessions().size();
        EXPECT_EQ(check(audio), 0) << err.words().toStdString();

        const QList<FakeDictationArea::Session> sessions = area.sessions();
        ASSERT_EQ(sessions.size(), before + 1);
        const QList<qsizetype> frames = sessions.last().frameSizes;
        // One second of tone and three of silence: forty frames of 100 ms, give or take the
        // resampler's edge.
        ASSERT_GE(frames.size(), 39);
        EXPECT_LE(frames.size(), 41);
        // A full frame is 100 ms at 16000 samples a second and 2 bytes a sample: 1600 * 2 = 3200
        // bytes. Only the last frame may be shorter, because the resampled length need not divide
        // evenly.
        for (qsizetype i = 0; i + 1 < frames.size(); ++i)
            EXPECT_EQ(frames.at(i), 3200) << "frame " << i;
        EXPECT_LE(frames.last(), 3200);

        const QJsonObject written = readReport(report);
        EXPECT_EQ(written.keys(),
            (QStringList { u"final_seconds"_s, u"final_segments"_s, u"input_finished_seconds"_s, u"live_before_stop"_s,
                u"passed"_s, u"seconds"_s, u"text"_s }));
        EXPECT_EQ(written.value(u"text"_s).toString(), u"hello there"_s);
        EXPECT_EQ(written.value(u"final_segments"_s).toInt(), 1);
        EXPECT_TRUE(written.value(u"live_before_stop"_s).toBool());
        EXPECT_TRUE(written.value(u"passed"_s).toBool());
        // This is what live means in numbers: the first final segment was timed before the input
        // ended.
        EXPECT_LT(written.value(u"final_seconds"_s).toArray().at(0).toDouble(),
            written.value(u"input_finished_seconds"_s).toDouble());
        EXPECT_GE(written.value(u"seconds"_s).toDouble(), written.value(u"input_finished_seconds"_s).toDouble());
    }
}

TEST_F(DictationCheckTest, TextThatComesOnlyAfterTheFinishIsNotLive)
{
    struct Case
    {
        const char *name;
        double seconds;
        QStringList afterFinish;
        QString text;
        int segments;
    };
    const QList<Case> cases {
        { "finals after finish", 1.0,
            { FakeDictationArea::finalSegment(1, u"late words"_s), FakeDictationArea::event(u"finished"_s) },
            u"late words"_s, 1 },
        { "no frames and no text", 0.0, { FakeDictationArea::event(u"finished"_s) }, QString(), 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString audio = folder.write(QString::fromLatin1(c.name) + u".wav"_s, toneWav(16000, 1, c.seconds));
        // No afterAudio is set, so the scripted text can come only once the finish has been sent.
        Script script = Script::ready();
        script.afterFinish = c.afterFinish;
        area.plan({ script });
        EXPECT_EQ(check(audio), 1);
        const QJsonObject written = readReport(report);
        EXPECT_EQ(written.value(u"text"_s).toString(), c.text);
        EXPECT_EQ(written.value(u"final_segments"_s).toInt(), c.segments);
        // Each final segment has its own time in the array, so the two counts must agree.
        EXPECT_EQ(written.value(u"final_seconds"_s).toArray().size(), c.segments);
        EXPECT_FALSE(written.value(u"live_before_stop"_s).toBool());
        EXPECT_FALSE(written.value(u"passed"_s).toBool());
        // Missing live text is a verdict and not an error: the status is 1, yet nothing is
        // printed.
        EXPECT_TRUE(err.words().isEmpty()) << err.words().toStdString();
    }
    // The silent file streams the thirty frames of silence alone.
    EXPECT_EQ(area.sessions().last().frameSizes.size(), 30);
}

TEST_F(DictationCheckTest, AFailedRunPrintsItsReasonAndLeavesTheEarlierReport)
{
    const QString audio = folder.write(u"tone.wav"_s, toneWav(16000, 1, 0.5));
    // The seeded report claims a pass and is compared byte for byte, so even a rewrite with equal
    // content but other spacing would be noticed.
    const QByteArray earlier = "{\"passed\": true}\n";
    struct Case
    {
        const char *name;
        // nullopt means no token was given, while QString() is a given token that is empty. Both
        // have to end in the same message.
        std::optional<QString> token;
        // Left empty where the run should stop before it reaches the service, so no session needs
        // planning.
        std::optional<Script> script;
        QString audio;
        // An empty line marks the case where only the start of the message is compared, up to the
        // path of the sound file.
        QString line;
        bool anyRequest;
    };
    // The gap comes from a first final segment numbered 2, where the passing scripts start at 1.
    const QList<Case> cases {
        { "no token", std::nullopt, std::nullopt, audio,
            u"Dictation check failed: Connect dictation in Settings → Dictation.\n"_s, false },
        { "an empty token", QString(), std::nullopt, audio,
            u"Dictation check failed: Connect dictation in Settings → Dictation.\n"_s, false },
        { "a sequence gap", kCheckToken, liveScript({ FakeDictationArea::finalSegment(2, u"skipped"_s) }), audio,
            u"Dictation check failed: Dictation was interrupted before it could finish. Your confirmed text is "
            u"preserved.\n"_s,
            true },
        { "no sound file", kCheckToken, std::nullopt, folder.filePath(u"missing.wav"_s), {}, false },
    };
    // Without a token given, the environment's is read: there is none.
    test::ScopedEnvironment environment;
    // A token set in the environment of whoever runs the tests would otherwise be picked up by the
    // "no token" case.
    environment.unset("LARKWELL_ACCESS_TOKEN");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so that damage done by one cannot show up as a failure of
        // the next.
        folder.write(u"report.json"_s, earlier);
        test::CapturedStream caseErr;
        const qsizetype requestsBefore = fake.requests().size();
        if (c.script)
            area.plan({ *c.script });
        const int status = test::runTask(DictationCheck::runToReport(
            c.audio, fake.origin().toString(), report, { .token = c.token, .pause = tenthSleep() }, caseErr.file()));
        EXPECT_EQ(status, 1);
        if (c.line.isEmpty()) {
            EXPECT_TRUE(caseErr.words().startsWith(u"Dictation check failed: "_s + c.audio))
                << caseErr.words().toStdString();
        } else {
            EXPECT_EQ(caseErr.words(), c.line);
        }
        // Checked both ways: the gap must reach the service, and the other cases must end without
        // a single request.
        EXPECT_EQ(fake.requests().size() > requestsBefore, c.anyRequest);
        EXPECT_EQ(folder.read(u"report.json"_s), earlier);
        EXPECT_FALSE(caseErr.words().contains(kCheckToken));
    }
}

TEST_F(DictationCheckTest, TheTokenTravelsOnlyInTheAuthorizationHeader)
{
    const QString audio = folder.write(u"tone.wav"_s, toneWav(16000, 1, 0.5));
    area.plan({ liveScript({ FakeDictationArea::finalSegment(1, u"ok"_s) }) });
    ASSERT_EQ(check(audio), 0) << err.words().toStdString();
    const QByteArray bearer = "Bearer " + kCheckToken.toUtf8();
    int authorizations = 0;
    // HTTP header names ignore case, so the comparison does too. The authorization value must
    // match exactly, and the other headers must not contain the token even as a part.
    const auto look = [&](const QList<std::pair<QByteArray, QByteArray>> &headers) {
        for (const auto &[name, value] : headers) {
            if (name.compare("authorization", Qt::CaseInsensitive) == 0) {
                EXPECT_EQ(value, bearer);
                ++authorizations;
            } else {
                EXPECT_FALSE(value.contains(kCheckToken.toUtf8())) << name.constData();
            }
        }
    };
    for (const test::RecordedRequest &request : fake.requests()) {
        look(request.headers);
        EXPECT_FALSE(request.body.contains(kCheckToken.toUtf8()));
        EXPECT_FALSE(request.query.contains(kCheckToken.toUtf8()));
    }
    // The live socket's headers go through the same lambda, so its authorization adds to the same
    // count.
    for (const FakeDictationArea::Session &session : area.sessions()) {
        look(session.headers);
        for (const QString &text : session.texts)
            EXPECT_FALSE(text.contains(kCheckToken));
    }
    // The health check and the live socket, each with its own header.
    EXPECT_GE(authorizations, 2);
    // The report is searched as raw bytes, so the token would be found under whatever key it was
    // written.
    EXPECT_FALSE(folder.read(u"report.json"_s).contains(kCheckToken.toUtf8()));
    EXPECT_TRUE(err.words().isEmpty());
}

} // namespace
