/*
 * Checks dictation's start sound at three levels: paths that hold no usable sound, the raw bytes
 * of the built-in chime, and that chime loaded for playing. A bad path must leave the status at
 * none even after play calls. The loading test waits for a result and skips where none comes.
 */
#include "Dictation/DictationSounds.h"

#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(DictationSoundsTest, AMissingOrUnreadableSoundPlaysNothing)
{
    const test::TempDir folder;
    ASSERT_TRUE(folder.isValid());
    // Each path fails differently: no file, no bytes, no RIFF tag, RIFF of another kind, a folder,
    // a missing resource. The explicit length 16 keeps the zero bytes, where a C string would end
    // after five.
    const QString paths[] = {
        folder.filePath(u"absent.wav"_s),
        folder.write(u"empty.wav"_s, {}),
        folder.write(u"words.wav"_s, "not a sound at all"),
        folder.write(u"riff.wav"_s, QByteArray("RIFF\x10\0\0\0AVI LIST", 16)),
        folder.path(),
        u":/Sounds/absent.wav"_s,
    };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        DictationSounds sounds(path);
        EXPECT_FALSE(sounds.hasStart());
        EXPECT_EQ(sounds.startStatus(), DictationSounds::Status::none);
        sounds.playStart();
        sounds.playStart();
        EXPECT_EQ(sounds.startStatus(), DictationSounds::Status::none);
    }
}

TEST(DictationSoundsTest, TheApplicationCarriesAShortChime)
{
    QFile file(DictationSounds::startResource());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 44);
    EXPECT_EQ(bytes.left(4), "RIFF");
    // The fixed offsets below hold only when the fmt chunk directly follows WAVE.
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    const auto *header = reinterpret_cast<const uchar *>(bytes.constData());
    const quint16 format = qFromLittleEndian<quint16>(header + 20);
    const quint16 channels = qFromLittleEndian<quint16>(header + 22);
    const quint32 rate = qFromLittleEndian<quint32>(header + 24);
    const quint16 bits = qFromLittleEndian<quint16>(header + 34);
    EXPECT_EQ(format, 1); // plain PCM, which every player reads
    EXPECT_EQ(channels, 1);
    EXPECT_TRUE(rate == 44100 || rate == 48000) << rate;
    EXPECT_EQ(bits, 16);
    // A mono 16-bit sample takes 2 bytes, so at 48000 a second, 24000 bytes after the 44-byte
    // header last 0.25 seconds.
    const double seconds = double(bytes.size() - 44) / (rate * 2.0);
    EXPECT_GT(seconds, 0.15);
    EXPECT_LT(seconds, 0.4);
}

TEST(DictationSoundsTest, TheChimeLoadsAtItsVolume)
{
    DictationSounds sounds;
    ASSERT_TRUE(sounds.hasStart());
    EXPECT_FLOAT_EQ(sounds.volume(), 0.7f);
    // The player decodes on a thread of its own; without an audio backend it may never finish.
    const bool settled
        = quenby::test::spinFor([&] { return sounds.startStatus() != DictationSounds::Status::loading; });
    if (!settled)
        GTEST_SKIP() << "the multimedia backend did not finish loading any sound here";
    // Settled means anything but loading, so a failed load gets here and fails the test instead of
    // skipping it.
    const DictationSounds::Status status = sounds.startStatus();
    EXPECT_EQ(status, DictationSounds::Status::ready);
    // Playing twice in a row restarts rather than failing, with or without a sound device.
    sounds.playStart();
    sounds.playStart();
    EXPECT_EQ(sounds.startStatus(), DictationSounds::Status::ready);
}

} // namespace
} // namespace quenby
