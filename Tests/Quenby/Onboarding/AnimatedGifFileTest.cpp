/*
 * Writes small GIFs through AnimatedGifFile into a temporary folder and decodes them again with
 * giflib, so the checks rest on the stored bytes and not on the writer's own account. The tests
 * that read a file back first call finish() and let the writer go out of scope, because the file
 * takes its name only once it is finished. The others cover refusal: a frame of the wrong size, a
 * writer dropped before finish(), and a folder that does not exist.
 */
#include "Onboarding/AnimatedGifFile.h"

#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gif_lib.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace std::chrono_literals;

namespace {

QImage solidGifFrame(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// What a GIF reader finds in the file: its frames' sizes, delays and loop count.
struct GifReadBack
{
    int frames = 0;
    QList<QSize> sizes;
    QList<int> delays; // hundredths of a second
    std::optional<int> loopCount;
    QList<QColor> firstPixels;
};

std::optional<GifReadBack> readGifBack(const QString &path)
{
    int error = 0;
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    if (gif == nullptr)
        return std::nullopt;
    // DGifSlurp decodes the whole file into SavedImages, which the loop below needs. When it fails
    // the handle is still open, so it is closed before returning.
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return std::nullopt;
    }
    GifReadBack found;
    found.frames = gif->ImageCount;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage &image = gif->SavedImages[i];
        found.sizes.append(QSize(image.ImageDesc.Width, image.ImageDesc.Height));
        GraphicsControlBlock control {};
        // A frame with no graphics control block is recorded as -1, so that a missing delay cannot
        // pass for a delay of 0.
        found.delays.append(DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK ? control.DelayTime : -1);
        // A frame's own colour table takes precedence over the one shared by the whole file.
        const ColorMapObject *map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        // RasterBits holds palette indexes, one byte to a pixel, so the first byte leads to the
        // colour of the top left pixel.
        const GifColorType c = map->Colors[image.RasterBits[0]];
        found.firstPixels.append(QColor(c.Red, c.Green, c.Blue));
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock &block = image.ExtensionBlocks[e];
            // giflib keeps the application name and its data as two consecutive blocks, so a name
            // in the last block has no data to read and is passed over.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11
                && QByteArray(reinterpret_cast<const char *>(block.Bytes), 11) == "NETSCAPE2.0"
                && e + 1 < image.ExtensionBlockCount) {
                const ExtensionBlock &data = image.ExtensionBlocks[e + 1];
                // The count follows a one-byte sub-block id, low byte first: bytes 44 and 1 give
                // 44 + 256 = 300, and two zeros give 0, which means repeat without end.
                found.loopCount = data.Bytes[1] | (data.Bytes[2] << 8);
            }
        }
    }
    DGifCloseFile(gif, &error);
    return found;
}

} // namespace

TEST(AnimatedGifFileTest, FramesKeepTheirSizeDelayAndColourAndTheFileLoopsForEver)
{
    const test::TempDir folder;
    const QString path = folder.path() + u"/opening.gif"_s;
    {
        AnimatedGifFile file(path, QSize(60, 52), 0);
        ASSERT_TRUE(file.isOpen());
        EXPECT_TRUE(file.add(solidGifFrame(QSize(60, 52), QColor(200, 40, 10)), 50ms));
        EXPECT_TRUE(file.add(solidGifFrame(QSize(60, 52), QColor(10, 40, 200)), 50ms));
        EXPECT_TRUE(file.add(solidGifFrame(QSize(60, 52), QColor(250, 250, 250)), 1200ms));
        EXPECT_TRUE(file.finish());
    }
    const std::optional<GifReadBack> found = readGifBack(path);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->frames, 3);
    EXPECT_EQ(found->sizes, QList<QSize>(3, QSize(60, 52)));
    // GIF delays count hundredths of a second, so 50 ms is stored as 5 and 1200 ms as 120.
    EXPECT_EQ(found->delays, (QList<int> { 5, 5, 120 }));
    // An empty optional is not equal to 0, so a file with no loop block fails here too.
    EXPECT_EQ(found->loopCount, 0);
    ASSERT_EQ(found->firstPixels.size(), 3);
    EXPECT_EQ(found->firstPixels[0], QColor(200, 40, 10));
    EXPECT_EQ(found->firstPixels[1], QColor(10, 40, 200));
}

TEST(AnimatedGifFileTest, AFrameOfManyColoursComesClose)
{
    const test::TempDir folder;
    const QString path = folder.path() + u"/gradient.gif"_s;
    QImage gradient(QSize(64, 64), QImage::Format_RGB32);
    // Every pixel gets a colour of its own, 64 * 64 = 4096 in all, while a GIF palette holds at
    // most 256, so the writer has to approximate.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            gradient.setPixelColor(x, y, QColor(x * 4, y * 4, 128));
    {
        AnimatedGifFile file(path, gradient.size());
        ASSERT_TRUE(file.add(gradient, 50ms));
        ASSERT_TRUE(file.finish());
    }
    const std::optional<GifReadBack> found = readGifBack(path);
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->frames, 1);
    const QColor first = found->firstPixels[0];
    // The source pixel at (0, 0) is (0, 0, 128). The three channels may be off by 24 in total, for
    // instance 8 each.
    EXPECT_LE(std::abs(first.red() - 0) + std::abs(first.green() - 0) + std::abs(first.blue() - 128), 24);
}

TEST(AnimatedGifFileTest, TheFileIsAsReadableAsAnyOther)
{
    const test::TempDir folder;
    const QString path = folder.path() + u"/shared.gif"_s;
    {
        AnimatedGifFile file(path, QSize(4, 4));
        ASSERT_TRUE(file.add(solidGifFrame(QSize(4, 4), Qt::red), 50ms));
        ASSERT_TRUE(file.finish());
    }
    QFile written(path);
    QFile plain(folder.path() + u"/plain.txt"_s);
    // A file created the ordinary way in the same folder shows what the process's umask allows.
    // Comparing with it, not with a fixed mode, keeps the test independent of the machine's
    // settings.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(written.permissions(), plain.permissions());
}

TEST(AnimatedGifFileTest, AFrameOfAnotherSizeIsRefused)
{
    const test::TempDir folder;
    AnimatedGifFile file(folder.path() + u"/a.gif"_s, QSize(10, 10));
    // One pixel too wide is enough for a refusal: the frame is neither scaled nor cropped to fit.
    EXPECT_FALSE(file.add(solidGifFrame(QSize(11, 10), Qt::red), 50ms));
}

TEST(AnimatedGifFileTest, AnUnfinishedFileNeverTakesItsNameAndLeavesNothing)
{
    const test::TempDir folder;
    const QString path = folder.path() + u"/partial.gif"_s;
    {
        AnimatedGifFile file(path, QSize(10, 10));
        ASSERT_TRUE(file.add(solidGifFrame(QSize(10, 10), Qt::red), 50ms));
        // A complete frame has been added by now, yet nothing may appear under the final name
        // before finish().
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path));
    // Hidden and system entries are listed as well, so a leftover working file with a dotted name
    // would be noticed.
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST(AnimatedGifFileTest, AMissingFolderCannotBeOpened)
{
    const test::TempDir folder;
    AnimatedGifFile file(folder.path() + u"/missing/a.gif"_s, QSize(10, 10));
    // The constructor reports failure through isOpen() alone, and the calls after it have to
    // return false on a file that never opened.
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.add(solidGifFrame(QSize(10, 10), Qt::red), 50ms));
    EXPECT_FALSE(file.finish());
}
