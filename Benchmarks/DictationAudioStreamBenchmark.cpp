// One minute of 16 kHz mono dictation through the audio stream as the capture delivers it (blocks
// of 1,024 samples) with the send loop waiting on the main thread: conversion, framing and the
// hand-over of each 100 ms frame to the reader. Set against the bare conversion of the same
// samples into one buffer, which is the least any framing could cost.
#include "AudioFramesReader.h"
#include "DictationAudioStream.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

using namespace quenby;

namespace {

constexpr qint64 minuteOfSamples = 16000 * 60;
constexpr qint64 captureBlock = 1024;

const std::vector<float> &dictatedMinute()
{
    static const std::vector<float> samples = [] {
        std::vector<float> values(size_t(minuteOfSamples), 0.0F);
        for (qint64 index = 0; index < minuteOfSamples; ++index)
            values[size_t(index)] = 0.6F * std::sin(float(index) * 0.0571F) + 0.3F * std::sin(float(index) * 0.31F);
        return values;
    }();
    return samples;
}

void DictationAudioStreamMinuteWithWaitingReader(benchmark::State &state)
{
    const std::vector<float> &samples = dictatedMinute();
    for (auto _ : state) {
        auto stream = std::make_shared<DictationAudioStream>();
        QCoro::Task<qint64> reading = bench::readAllAudioFrames(stream);
        for (qint64 start = 0; start < minuteOfSamples; start += captureBlock) {
            const qint64 size = std::min(captureBlock, minuteOfSamples - start);
            if (!stream->append(std::span<const float>(samples.data() + start, size_t(size))))
                state.SkipWithError("a block was refused");
            QCoreApplication::processEvents();
        }
        stream->finish();
        while (!reading.isReady())
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(stream->count());
    }
    state.SetItemsProcessed(state.iterations() * minuteOfSamples);
}
BENCHMARK(DictationAudioStreamMinuteWithWaitingReader)->Unit(benchmark::kMillisecond);

void BareConversionOfAMinute(benchmark::State &state)
{
    const std::vector<float> &samples = dictatedMinute();
    for (auto _ : state) {
        QByteArray bytes(minuteOfSamples * 2, Qt::Uninitialized);
        char *out = bytes.data();
        for (qint64 index = 0; index < minuteOfSamples; ++index) {
            const auto value = static_cast<quint16>(DictationAudioStream::pcm(samples[size_t(index)]));
            out[2 * index] = static_cast<char>(value & 0xFFU);
            out[2 * index + 1] = static_cast<char>(value >> 8U);
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * minuteOfSamples);
}
BENCHMARK(BareConversionOfAMinute)->Unit(benchmark::kMillisecond);

} // namespace
