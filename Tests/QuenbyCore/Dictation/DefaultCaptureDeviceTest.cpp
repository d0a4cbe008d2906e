/*
 * Checks how the default microphone is found from the sound system's two text lists, one of PCM
 * devices and one of cards. Parsing is tested on plain text first; then the same lists are read
 * from a temporary directory, where the device node can be missing or present.
 */
#include "Dictation/DefaultCaptureDevice.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

// A laptop's sound card, with a USB microphone as the second card.
constexpr const char *captureCards = " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                                     "                      HDA Intel PCH at 0xf7f10000 irq 30\n"
                                     " 1 [Microphone     ]: USB-Audio - Blue Yeti\n"
                                     "                      Blue Microphones Blue Yeti at usb-0000:00:14.0-2\n";

TEST(DefaultCaptureDeviceTest, TakesTheFirstDeviceThatCaptures)
{
    struct Case
    {
        const char *name;
        QByteArray pcm;
        QByteArray cards;
        std::optional<DefaultCaptureDevice> device;
    };
    // The first PCM line with a capture count above zero wins. Its "01-00" means card 1, device 0,
    // which gives pcmC1D0c with the leading zeros dropped. The name comes from the card list,
    // after the " - " of that card's line; when the card is not listed, the last text before the
    // stream counts is used, as with "Rode NT". A line without card and device numbers is skipped
    // even if it says "capture 1".
    const QList<Case> cases {
        { "the built-in card",
            "00-00: ALC3246 Analog : ALC3246 Analog : playback 1 : capture 1\n"
            "00-03: HDMI 0 : HDMI 0 : playback 1\n",
            captureCards, DefaultCaptureDevice { u"HDA Intel PCH"_s, u"/dev/snd/pcmC0D0c"_s } },
        { "a card that only plays, then a microphone",
            "00-03: HDMI 0 : HDMI 0 : playback 1\n"
            "01-00: USB Audio : USB Audio : capture 1\n",
            captureCards, DefaultCaptureDevice { u"Blue Yeti"_s, u"/dev/snd/pcmC1D0c"_s } },
        { "a device numbered above zero", "00-02: Mic : Mic : capture 2\n", captureCards,
            DefaultCaptureDevice { u"HDA Intel PCH"_s, u"/dev/snd/pcmC0D2c"_s } },
        { "a card missing from the card list", "03-00: USB Audio : Rode NT : capture 1\n", captureCards,
            DefaultCaptureDevice { u"Rode NT"_s, u"/dev/snd/pcmC3D0c"_s } },
        { "no card list", "00-00: ALC3246 Analog : ALC3246 Analog : playback 1 : capture 1\n", QByteArray(),
            DefaultCaptureDevice { u"ALC3246 Analog"_s, u"/dev/snd/pcmC0D0c"_s } },
        { "playback only", "00-00: ALC3246 Analog : ALC3246 Analog : playback 1\n", captureCards, std::nullopt },
        { "no capture streams", "00-00: Loop : Loop : playback 1 : capture 0\n", captureCards, std::nullopt },
        { "nothing", QByteArray(), captureCards, std::nullopt },
        { "not a device list", "capture 1\n--: x : y : capture 1\n", captureCards, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefaultCaptureDevice::parse(c.pcm, c.cards, u"/dev/snd"_s), c.device);
    }
}

TEST(DefaultCaptureDeviceTest, ReadsTheKernelsListsAndTheNodesPermissions)
{
    TempDir dir;
    // Both places lie in the temporary directory, so the result does not depend on the machine's
    // own sound devices.
    const DefaultCaptureDevice::Places places { dir.filePath(u"asound"_s), dir.filePath(u"snd"_s) };
    // No sound support at all.
    EXPECT_EQ(DefaultCaptureDevice::current(places), std::nullopt);

    dir.write(u"asound/pcm"_s, "00-00: ALC3246 Analog : ALC3246 Analog : playback 1 : capture 1\n");
    dir.write(u"asound/cards"_s, captureCards);
    const std::optional<DefaultCaptureDevice> device = DefaultCaptureDevice::current(places);
    // Stops the test here when nothing was found, since the lines below read through the optional.
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->name, u"HDA Intel PCH"_s);
    EXPECT_EQ(device->node, dir.filePath(u"snd/pcmC0D0c"_s));
    // Listed, but with no node this process could open (a container without the devices).
    EXPECT_FALSE(device->openable());
    // The device value is the one found earlier: openable() looks at the node when called, so
    // creating the file is enough to change its answer.
    dir.write(u"snd/pcmC0D0c"_s, QByteArray());
    EXPECT_TRUE(device->openable());
}

} // namespace
