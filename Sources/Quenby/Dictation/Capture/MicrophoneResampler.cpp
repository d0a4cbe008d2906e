#include "Dictation/Capture/MicrophoneResampler.h"

#include "Dictation/Capture/CaptureError.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenby {

namespace {

// Far beyond any sound card; a rate past it is a broken format, not a microphone.
constexpr double highestInputRate = 1'536'000;
constexpr int mostChannels = 256;
// Room the converter may need beyond the exact ratio: its filter releases samples in steps.
constexpr qsizetype outputSlack = 32;

bool convertible(const MicrophoneResampler::Format &format)
{
    return std::isfinite(format.sampleRate) && format.sampleRate > 0 && format.sampleRate <= highestInputRate
        && format.channels > 0 && format.channels <= mostChannels;
}

bool passesThrough(const MicrophoneResampler::Format &format)
{
    return format.sampleRate == MicrophoneResampler::outputRate;
}

} // namespace

struct MicrophoneResampler::Converter
{
    // Absent when the input is already at 16 kHz: averaging the channels is all there is to do.
    soxr_t soxr = nullptr;
    // Reused between slices, so the delivery thread does not allocate per slice once warm.
    std::vector<float> mono;
    std::vector<float> output;

    Converter() = default;
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    ~Converter()
    {
        if (soxr)
            soxr_delete(soxr);
    }
};

MicrophoneResampler::MicrophoneResampler(Format input)
    : m_input(input)
    , m_converter(std::make_unique<Converter>())
{
    if (!convertible(m_input))
        throw CaptureError::noMicrophone();
    if (passesThrough(m_input))
        return;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    // One thread: the converter runs on the capture's delivery thread and must not fan out.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    m_converter->soxr = soxr_create(m_input.sampleRate, outputRate, 1, &error, &io, &quality, &runtime);
    if (error || !m_converter->soxr)
        throw CaptureError::noMicrophone();
}

MicrophoneResampler::~MicrophoneResampler() = default;

QList<float> MicrophoneResampler::convert(std::span<const float> interleaved, qint64 skip, std::optional<qint64> count)
{
    const qint64 channels = m_input.channels;
    const qint64 frames = qint64(interleaved.size()) / channels;
    skip = std::clamp<qint64>(skip, 0, frames);
    const qint64 taken = std::min(frames - skip, count.value_or(frames - skip));
    if (taken <= 0)
        return {};

    std::vector<float> &mono = m_converter->mono;
    mono.resize(size_t(taken));
    const float *frame = interleaved.data() + skip * channels;
    if (channels == 1) {
        std::copy(frame, frame + taken, mono.begin());
    } else {
        const float share = 1.0f / float(channels);
        for (qint64 index = 0; index < taken; ++index, frame += channels) {
            float sum = 0;
            for (qint64 channel = 0; channel < channels; ++channel)
                sum += frame[channel];
            mono[size_t(index)] = sum * share;
        }
    }
    if (!m_converter->soxr)
        return QList<float>(mono.begin(), mono.end());

    // Streaming: the converter keeps its filter's history and any input it could not yet turn
    // into output, and releases both in the next slices. Ending the input here would flush a
    // tail of silence-padded samples into the middle of the recording.
    const auto capacity = qsizetype(std::ceil(double(taken) * outputRate / m_input.sampleRate)) + outputSlack;
    std::vector<float> &output = m_converter->output;
    output.resize(size_t(capacity));
    QList<float> result;
    result.reserve(capacity);
    const float *pending = mono.data();
    size_t left = mono.size();
    for (;;) {
        size_t consumed = 0;
        size_t produced = 0;
        const soxr_error_t error
            = soxr_process(m_converter->soxr, pending, left, &consumed, output.data(), output.size(), &produced);
        if (error)
            throw CaptureError::noMicrophone();
        const qsizetype had = result.size();
        result.resize(had + qsizetype(produced));
        std::copy_n(output.begin(), produced, result.begin() + had);
        pending += consumed;
        left -= consumed;
        // A full output buffer may mean more is ready; otherwise all that can come out has.
        if (produced < output.size() && left == 0)
            break;
        if (consumed == 0 && produced == 0)
            break;
    }
    return result;
}

void MicrophoneResampler::reset()
{
    // soxr_clear keeps the configuration and fails only where it could not allocate; the next
    // conversion then reports the failure itself.
    if (m_converter->soxr)
        static_cast<void>(soxr_clear(m_converter->soxr));
}

} // namespace quenby
