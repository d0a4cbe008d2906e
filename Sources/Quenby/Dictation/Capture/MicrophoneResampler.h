#pragma once

#include <QList>

#include <memory>
#include <optional>
#include <span>

namespace quenby {

// Turns captured audio of any rate and channel count into the 16,000 Hz mono float samples
// dictation sends: the channels are averaged, then resampled. One per capture format, reset at
// each recording's start so no tail of the last recording leaks into the next. Not shared
// between threads: the capture's delivery thread alone uses it.
class MicrophoneResampler
{
public:
    static constexpr double outputRate = 16000;

    struct Format
    {
        double sampleRate = 0;
        int channels = 0;
        friend bool operator==(const Format &, const Format &) = default;
    };

    // Throws the capture's `no_microphone` failure for a format it cannot convert (no rate, no
    // channels).
    explicit MicrophoneResampler(Format input);
    ~MicrophoneResampler();
    MicrophoneResampler(const MicrophoneResampler &) = delete;
    MicrophoneResampler &operator=(const MicrophoneResampler &) = delete;

    [[nodiscard]] const Format &input() const { return m_input; }

    // Converts frames [skip, skip + count) of `interleaved` (all frames from `skip` on when
    // count is absent); empty when nothing is left after the skip. Throws on a converter error.
    [[nodiscard]] QList<float> convert(std::span<const float> interleaved, qint64 skip = 0,
                                       std::optional<qint64> count = std::nullopt);

    // Forgets the converter's history, as at a recording's start.
    void reset();

private:
    struct Converter;
    Format m_input;
    std::unique_ptr<Converter> m_converter;
};

} // namespace quenby
