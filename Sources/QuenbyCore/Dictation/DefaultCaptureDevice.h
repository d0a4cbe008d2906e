#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// The sound input a recording would use when none is chosen, as the kernel's sound layer
// (ALSA) lists it: the first capture device of the first card that has one, which is where
// ALSA's own default points unless the person configured another. A sound server (PipeWire,
// PulseAudio) may route a different input; reading its choice would need its client library,
// so this is the cheap, dependency-free answer the self-checks report.
struct DefaultCaptureDevice
{
    // Where the kernel lists the cards and devices, and where their nodes are.
    struct Places
    {
        QString asound = QStringLiteral("/proc/asound");
        QString devices = QStringLiteral("/dev/snd");
    };

    // The name reported when there is no capture device.
    inline static constexpr QStringView noDevice = u"No input device";

    // The card's name, as the kernel gives it ("HDA Intel PCH", "Blue Yeti"); the device's
    // own name when the card is not listed.
    QString name;
    // The capture node, "pcmC<card>D<device>c" in the devices folder.
    QString node;

    friend bool operator==(const DefaultCaptureDevice &, const DefaultCaptureDevice &) = default;

    // The device from the texts of "pcm" and "cards" in the asound folder; none when no
    // device captures.
    [[nodiscard]] static std::optional<DefaultCaptureDevice> parse(
        const QByteArray &pcm, const QByteArray &cards, const QString &devices);

    // The device as the kernel lists it now; none when there is none or the lists cannot be
    // read (no sound support at all, or a container without it).
    [[nodiscard]] static std::optional<DefaultCaptureDevice> current(const Places &places);
    [[nodiscard]] static std::optional<DefaultCaptureDevice> current();

    // Whether this process may open the node for recording. Linux asks no one's consent for
    // the microphone: the node's permissions (given to the person's session or to the audio
    // group) are what allows a program to record or not.
    [[nodiscard]] bool openable() const;
};

} // namespace quenby
