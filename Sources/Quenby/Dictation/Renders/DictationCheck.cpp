/*
 * Feeds a sound file to the dictation service at the speed it would be spoken and reports whether
 * text came back before the audio ended. The run reads and resamples chunks into a shared stream,
 * while a sender coroutine moves frames from that stream to the live session and a collector
 * coroutine gathers the session's events. The order at the end matters: finish the stream, await
 * the sender, note the time, finish the session, then await the collector. On failure both
 * coroutines are stopped and drained before the error goes on.
 */
#include "DictationCheck.h"

#include "Dictation/Capture/MicrophoneResampler.h"
#include "Dictation/Renders/SelfCheckFailure.h"
#include "DictationAudioStream.h"
#include "DictationClient.h"
#include "DictationClientError.h"
#include "DictationEvent.h"
#include "DictationLanguage.h"
#include "DictationLiveSession.h"
#include "DictationTranscript.h"
#include "EntryChecks.h"
#include "Support/Failure.h"

#include <QList>
#include <QProcessEnvironment>

#include <sndfile.h>

#include <chrono>
#include <exception>
#include <memory>
#include <stop_token>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby::DictationCheck {

namespace {

// Source frames per read: converted chunks stay near 128 ms for a 16 kHz file.
constexpr sf_count_t cloudCheckChunkFrames = 2048;
// 30 frames of 100 ms each make the 3 s of silence after the recording.
constexpr int cloudCheckSilentFrames = 30;

using CloudCheckWall = std::chrono::system_clock;

// Segment arrivals and the end of input are measured from one shared `start`, which is what makes
// them comparable.
double cloudCheckSecondsSince(CloudCheckWall::time_point start)
{
    return std::chrono::duration<double>(CloudCheckWall::now() - start).count();
}

// The sound file as libsndfile reads it, closed with the object.
class CloudCheckSoundFile
{
public:
    // A failed open throws from the constructor, so the destructor never runs and sf_close() never
    // sees a null handle.
    explicit CloudCheckSoundFile(const QString &path)
    {
        // libsndfile wants a zeroed SF_INFO when it opens for reading and fills it here; format(),
        // length() and read() depend on those values.
        m_file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &m_info);
        if (!m_file)
            throw SelfCheckFailure(
                u"sound_file_unreadable"_s, path + u": "_s + QString::fromUtf8(sf_strerror(nullptr)));
    }
    ~CloudCheckSoundFile() { sf_close(m_file); }
    // A copy would close the same handle twice.
    CloudCheckSoundFile(const CloudCheckSoundFile &) = delete;
    CloudCheckSoundFile &operator=(const CloudCheckSoundFile &) = delete;

    [[nodiscard]] MicrophoneResampler::Format format() const { return { double(m_info.samplerate), m_info.channels }; }
    [[nodiscard]] sf_count_t length() const { return m_info.frames; }
    [[nodiscard]] sf_count_t position() const { return m_position; }

    // The next `frames` frames as interleaved floats; a short read is the file's error.
    QList<float> read(sf_count_t frames)
    {
        // libsndfile counts frames while the buffer holds single samples: 2048 stereo frames need
        // 4096 floats.
        QList<float> samples(qsizetype(frames) * m_info.channels);
        const sf_count_t got = sf_readf_float(m_file, samples.data(), frames);
        // The caller never asks for more than length() minus position(), so fewer frames mean a
        // failed read and not the end of the file.
        if (got != frames)
            throw SelfCheckFailure(u"sound_file_unreadable"_s, QString::fromUtf8(sf_strerror(m_file)));
        m_position += got;
        return samples;
    }

private:
    SF_INFO m_info {};
    SNDFILE *m_file = nullptr;
    sf_count_t m_position = 0;
};

// `arrivals` has one entry per segment, in seconds since the run's start.
struct CloudCheckCollected
{
    QString text;
    QList<double> arrivals;
};

// Every final segment into the transcript, each stamped as it arrives, until "finished".
QCoro::Task<CloudCheckCollected> cloudCheckCollect(
    std::shared_ptr<DictationLiveSession> live, CloudCheckWall::time_point start, std::stop_token stop)
{
    DictationTranscript transcript;
    CloudCheckCollected collected;
    while (true) {
        const DictationEvent event = co_await live->next(stop);
        if (event.kind == DictationEvent::Kind::finished)
            co_return CloudCheckCollected(collected);
        // append() returns the text to keep so far, so it replaces `text` and is not added to it.
        collected.text = transcript.append(event.sequence, event.text);
        collected.arrivals.append(cloudCheckSecondsSince(start));
    }
}

// Each frame to the service, then a wait as long as the frame's audio lasts.
QCoro::Task<void> cloudCheckSend(std::shared_ptr<DictationLiveSession> live,
    std::shared_ptr<DictationAudioStream> stream, Sleep pause, std::stop_token stop)
{
    // Ends when the stream gives no further frame, so the stream must be finished or cancelled
    // before this task is awaited.
    while (std::optional<QByteArray> frame = co_await stream->frames(stop)) {
        // 16000 samples a second at 2 bytes each are 32000 bytes, so a 3200-byte frame lasts 100
        // ms.
        const auto lasts = std::chrono::milliseconds(frame->size() * 1000 / 32000);
        co_await live->send(*frame, stop);
        co_await pause(lasts, stop);
    }
}

// Ran to its end whatever it ended with, so no frame of it outlives the run.
template<typename T> QCoro::Task<void> cloudCheckDrain(QCoro::Task<T> &task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &) {
        // The run already ends with its own outcome.
    }
}

// Turns a refused append into an exception, so the feeding loop stops instead of going on with
// lost audio.
void cloudCheckAppend(DictationAudioStream &stream, std::span<const float> samples)
{
    if (!stream.append(samples))
        throw DictationClientError(DictationClientError::Kind::response);
}

} // namespace

QCoro::Task<JSONValue::Object> run(QString audio, QString address, Options options)
{
    if (!options.pause)
        options.pause = pauseFor;
    // Opened before the token is looked up, so an unreadable file ends the run before the service
    // is contacted.
    CloudCheckSoundFile file(audio);
    MicrophoneResampler resampler(file.format());
    DictationClient client;
    // A token given in the options wins even when it is empty; the environment is read only when
    // none is given.
    const QString token
        = options.token ? *options.token : QProcessEnvironment::systemEnvironment().value(u"LARKWELL_ACCESS_TOKEN"_s);
    if (token.isEmpty())
        throw DictationClientError(DictationClientError::Kind::credentials);
    co_await client.check(address, token, true);
    std::shared_ptr<DictationLiveSession> live
        = client.makeSession(address, token, DictationLanguage::automatic(), QStringList());
    // Taken before the session starts, so every reported time includes the time needed to connect.
    const CloudCheckWall::time_point start = CloudCheckWall::now();
    try {
        // No coroutine is running yet, so a failed start needs only the cancel and not the cleanup
        // at the end.
        co_await live->start();
    } catch (...) {
        live->cancel();
        throw;
    }

    std::stop_source collectorStop;
    std::stop_source senderStop;
    // A QCoro task runs at once up to its first suspension, so the collector is listening before
    // any audio is fed.
    QCoro::Task<CloudCheckCollected> collector = cloudCheckCollect(live, start, collectorStop.get_token());
    auto stream = std::make_shared<DictationAudioStream>();
    QCoro::Task<void> sender = cloudCheckSend(live, stream, options.pause, senderStop.get_token());
    // Each flag is set just before its task is moved into co_await, even if that await throws,
    // because the cleanup must not await the task again.
    bool senderDone = false;
    bool collectorDone = false;
    std::exception_ptr failure;
    JSONValue::Object report;
    try {
        while (file.position() < file.length()) {
            // The last chunk takes what is left: 5000 frames are read as 2048, 2048 and 904.
            const sf_count_t frames = std::min(file.length() - file.position(), cloudCheckChunkFrames);
            const QList<float> chunk = file.read(frames);
            const QList<float> converted = resampler.convert(std::span<const float>(chunk.constData(), chunk.size()));
            cloudCheckAppend(*stream, std::span<const float>(converted.constData(), converted.size()));
            // Paced by the converted samples at 16 kHz: 2048 of them wait 128 ms.
            co_await options.pause(std::chrono::milliseconds(converted.size() * 1000 / 16000), {});
        }
        const std::vector<float> silence(DictationAudioStream::samplesPerFrame, 0.0F);
        for (int i = 0; i < cloudCheckSilentFrames; ++i) {
            // Skips the resampler, since these samples are made at the stream's own rate.
            cloudCheckAppend(*stream, silence);
            co_await options.pause(std::chrono::milliseconds(100), {});
        }
        stream->finish();
        senderDone = true;
        co_await std::move(sender);
        // Taken after the last frame was sent and waited out, but before the session is told to
        // finish.
        const double inputFinished = cloudCheckSecondsSince(start);
        co_await live->finish();
        collectorDone = true;
        const CloudCheckCollected collected = co_await std::move(collector);

        JSONValue::Array finals;
        bool liveBeforeStop = false;
        for (double arrival : collected.arrivals) {
            finals.append(JSONValue(arrival));
            // With arrivals at 2.1 and 9.4 s and input finished at 8.0 s, the first one makes this
            // true.
            liveBeforeStop = liveBeforeStop || arrival < inputFinished;
        }
        report = {
            { u"text"_s, JSONValue(collected.text) },
            { u"final_segments"_s, JSONValue(int(collected.arrivals.size())) },
            { u"final_seconds"_s, JSONValue(finals) },
            { u"input_finished_seconds"_s, JSONValue(inputFinished) },
            { u"live_before_stop"_s, JSONValue(liveBeforeStop) },
            { u"passed"_s, JSONValue(!collected.text.isEmpty() && liveBeforeStop) },
            { u"seconds"_s, JSONValue(cloudCheckSecondsSince(start)) },
        };
    } catch (...) {
        // C++ forbids co_await inside a handler, so the exception is kept until both tasks are
        // drained.
        failure = std::current_exception();
    }
    // Sender, stream, collector, then the live dictation, on every way out.
    senderStop.request_stop();
    stream->cancel();
    collectorStop.request_stop();
    live->cancel();
    if (!senderDone)
        co_await cloudCheckDrain(sender);
    if (!collectorDone)
        co_await cloudCheckDrain(collector);
    if (failure)
        std::rethrow_exception(failure);
    co_return JSONValue::Object(report);
}

QCoro::Task<int> runToReport(QString audio, QString address, QString reportPath, Options options, std::FILE *err)
{
    std::optional<QString> failure;
    JSONValue::Object report;
    try {
        report = co_await run(std::move(audio), std::move(address), std::move(options));
        // Reached only when run() returned, so a run that threw leaves an earlier report
        // untouched.
        failure = EntryChecks::writeReport(report, reportPath);
    } catch (const std::exception &error) {
        failure = Failure::sentenceOf(error);
    }
    if (failure) {
        std::fprintf(err, "Dictation check failed: %s\n", failure->toUtf8().constData());
        co_return 1;
    }
    // A "passed" that is text, or anything but the Boolean true, fails.
    co_return report.value(u"passed"_s).boolean().value_or(false) ? 0 : 1;
}

} // namespace quenby::DictationCheck
