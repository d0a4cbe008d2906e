// One minute of 48 kHz stereo microphone audio on its way to dictation: channels averaged and
// converted to 16 kHz mono in 10 ms slices as the sound server delivers them, then framed by
// the audio stream with its reader waiting on the main thread. Set against the `sox` program
// converting the same minute from a WAV file to 16 kHz mono, the yardstick for the converter;
// both are timed by the wall clock, since sox spends its time in another process.
#include "Dictation/Capture/MicrophoneResampler.h"
#include "AudioFramesReader.h"
#include "DictationAudioStream.h"
#include "Support/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double captureRate = 48000;
constexpr int captureChannels = 2;
constexpr qint64 minuteOfFrames = qint64(captureRate) * 60;
constexpr qint64 sliceFrames = 480;

// Speech-like enough for a converter: two tones a little apart in each channel and a slow swell.
const std::vector<float> &capturedMinute()
{
    static const std::vector<float> samples = [] {
        std::vector<float> values(size_t(minuteOfFrames * captureChannels));
        for (qint64 frame = 0; frame < minuteOfFrames; ++frame) {
            const double time = double(frame) / captureRate;
            const double swell = 0.5 + 0.4 * std::sin(2 * std::numbers::pi * 0.7 * time);
            const auto tone = [time](double frequency) { return std::sin(2 * std::numbers::pi * frequency * time); };
            values[size_t(frame * 2)] = float(swell * (0.5 * tone(220) + 0.2 * tone(1870)));
            values[size_t(frame * 2 + 1)] = float(swell * (0.5 * tone(233) + 0.2 * tone(3100)));
        }
        return values;
    }();
    return samples;
}

void MicrophoneMinuteResampledAndFramed(benchmark::State &state)
{
    const std::vector<float> &samples = capturedMinute();
    for (auto _ : state) {
        MicrophoneResampler resampler({ captureRate, captureChannels });
        auto stream = std::make_shared<DictationAudioStream>();
        QCoro::Task<qint64> reading = bench::readAllAudioFrames(stream);
        for (qint64 first = 0; first < minuteOfFrames; first += sliceFrames) {
            const qint64 frames = std::min(sliceFrames, minuteOfFrames - first);
            const std::span<const float> slice(
                samples.data() + first * captureChannels, size_t(frames * captureChannels));
            const QList<float> converted = resampler.convert(slice);
            if (!stream->append(converted))
                state.SkipWithError("a block was refused");
            QCoreApplication::processEvents();
        }
        stream->finish();
        while (!reading.isReady())
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(stream->count());
    }
    state.SetItemsProcessed(state.iterations() * minuteOfFrames);
}
BENCHMARK(MicrophoneMinuteResampledAndFramed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same minute as a 16-bit stereo WAV file.
QByteArray waveFile(const std::vector<float> &samples)
{
    const auto dataBytes = quint32(samples.size() * 2);
    QByteArray bytes(44 + qsizetype(dataBytes), Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    const auto put32 = [&](int at, quint32 value) { qToLittleEndian(value, out + at); };
    const auto put16 = [&](int at, quint16 value) { qToLittleEndian(value, out + at); };
    std::copy_n("RIFF", 4, bytes.data());
    put32(4, 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, bytes.data() + 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, captureChannels);
    put32(24, quint32(captureRate));
    put32(28, quint32(captureRate) * captureChannels * 2);
    put16(32, captureChannels * 2);
    put16(34, 16);
    std::copy_n("data", 4, bytes.data() + 36);
    put32(40, dataBytes);
    for (size_t index = 0; index < samples.size(); ++index) {
        const auto value = qint16(std::clamp(samples[index], -1.0f, 1.0f) * 32767);
        qToLittleEndian(value, out + 44 + index * 2);
    }
    return bytes;
}

void SoxProgramOnTheSameMinute(benchmark::State &state)
{
    const QString sox = QStandardPaths::findExecutable(u"sox"_s);
    if (sox.isEmpty()) {
        state.SkipWithError("sox is not installed");
        return;
    }
    const test::TempDir folder;
    const QString input = folder.write(u"in.wav"_s, waveFile(capturedMinute()));
    const QString output = folder.filePath(u"out.wav"_s);
    for (auto _ : state) {
        QProcess process;
        process.start(sox, { input, u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, output });
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            state.SkipWithError("sox failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * minuteOfFrames);
}
BENCHMARK(SoxProgramOnTheSameMinute)->Unit(benchmark::kMillisecond)->UseRealTime();

// The converter alone, without the stream: what the framing adds shows as the difference.
void MicrophoneMinuteResampledOnly(benchmark::State &state)
{
    const std::vector<float> &samples = capturedMinute();
    for (auto _ : state) {
        MicrophoneResampler resampler({ captureRate, captureChannels });
        qint64 produced = 0;
        for (qint64 first = 0; first < minuteOfFrames; first += sliceFrames) {
            const qint64 frames = std::min(sliceFrames, minuteOfFrames - first);
            produced
                += resampler.convert({ samples.data() + first * captureChannels, size_t(frames * captureChannels) })
                       .size();
        }
        benchmark::DoNotOptimize(produced);
    }
    state.SetItemsProcessed(state.iterations() * minuteOfFrames);
}
BENCHMARK(MicrophoneMinuteResampledOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
