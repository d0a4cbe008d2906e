/*
 * Renders tour pictures and the opening animation into temporary folders, then reads the files
 * back to check what was written. The tests hand TourRender::run a spec, a path and, where
 * messages matter, a captured stream, and judge the outcome by the returned flag, the stream and
 * the file. Still pictures are read with QImage, the animation with giflib. The last test points
 * the configuration folder at a temporary one and compares the stored preferences byte for byte
 * around two renders.
 */
#include "Onboarding/Renders/TourRender.h"

#include "Support/CapturedStream.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QFile>
#include <QImage>

#include <gif_lib.h>

#include <cstdio>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

} // namespace

TEST(TourRenderTest, StepsAndMomentsBecomePicturesOfTheSheetAtTwiceItsSize)
{
    const TempDir folder;
    for (const QString &spec : { u"welcome"_s, u"welcome-light"_s, u"dictation-on-light"_s, u"around-replay"_s,
             u"opening-0"_s, u"opening-1500-light"_s }) {
        SCOPED_TRACE(spec.toStdString());
        const QString path = folder.filePath(spec + u".png"_s);
        // A fresh stream for each spec, so words printed for one cannot fail the check of the
        // next.
        test::CapturedStream errors;
        ASSERT_TRUE(TourRender::run(spec, path, errors.file()));
        const QImage picture(path);
        EXPECT_EQ(picture.size(), QSize(1200, 1040));
        EXPECT_TRUE(errors.words().isEmpty());
    }
    // A light card is light and a dark one dark, at the same corner.
    const QImage light(folder.filePath(u"welcome-light.png"_s));
    const QImage dark(folder.filePath(u"welcome.png"_s));
    // Lightness runs from 0 to 255, so a margin of 100 tells two appearances apart, not just two
    // shades.
    EXPECT_GT(light.pixelColor(4, 4).lightness(), dark.pixelColor(4, 4).lightness() + 100);
}

TEST(TourRenderTest, AnUnknownStepIsNamedWithTheStepsThereAre)
{
    const TempDir folder;
    // The last two begin with a word that other specs use and still fail: one has no time after
    // its dash, the other adds an appearance to the animation.
    for (const QString &spec : { u"gallery"_s, u"opening-"_s, u"opening-gif-light"_s }) {
        SCOPED_TRACE(spec.toStdString());
        test::CapturedStream errors;
        const QString path = folder.filePath(u"x.png"_s);
        EXPECT_FALSE(TourRender::run(spec, path, errors.file()));
        // The message names the part before the first dash, so "opening-" and "opening-gif-light"
        // are both reported as "opening".
        const QString name = spec.section(u'-', 0, 0);
        EXPECT_EQ(errors.words(),
            u"Unknown tour step "_s + name + u"; use one of [\"welcome\", \"around\", \"dictation\", \"finish\"]\n"_s);
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(TourRenderTest, AMissingFolderFailsWithTheReason)
{
    const TempDir folder;
    test::CapturedStream errors;
    EXPECT_FALSE(TourRender::run(u"welcome"_s, folder.filePath(u"missing/w.png"_s), errors.file()));
    EXPECT_TRUE(errors.words().startsWith(u"Tour render failed: "_s));

    test::CapturedStream quiet;
    // The animation reports this failure through its return value alone, while the still picture
    // above also prints a reason.
    EXPECT_FALSE(TourRender::run(u"opening-gif"_s, folder.filePath(u"missing/o.gif"_s), quiet.file()));
    EXPECT_TRUE(quiet.text().isEmpty());
}

TEST(TourRenderTest, TheOpeningGifHasSixtySevenFramesAndLoopsForEver)
{
    const TempDir folder;
    const QString path = folder.filePath(u"opening.gif"_s);
    ASSERT_TRUE(TourRender::run(u"opening-gif"_s, path));
    int error = 0;
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    ASSERT_NE(gif, nullptr);
    // Slurping reads the whole file into memory; ImageCount and SavedImages cover all the frames
    // only after it.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    // Unlike the still pictures, the animation is at the sheet's own size.
    EXPECT_EQ(gif->SWidth, 600);
    EXPECT_EQ(gif->SHeight, 520);
    ASSERT_EQ(gif->ImageCount, 67);
    int total = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gif->SavedImages[i].ImageDesc.Width, 600);
        EXPECT_EQ(gif->SavedImages[i].ImageDesc.Height, 520);
        GraphicsControlBlock control {};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        // GIF delays count hundredths of a second: 66 frames of 5 make 330, and the last frame's
        // 120 brings the pass to 450.
        EXPECT_EQ(control.DelayTime, i == 66 ? 120 : 5);
        total += control.DelayTime;
    }
    EXPECT_EQ(total, 450) << "one pass lasts 4.5 s";
    // The loop count rides on the first frame's application block: NETSCAPE2.0, then 0.
    const SavedImage &first = gif->SavedImages[0];
    bool loopsForEver = false;
    // giflib keeps an extension's sub-blocks as entries of their own, so the loop data is the
    // entry after the name. Stopping one short keeps that read inside the array.
    for (int e = 0; e + 1 < first.ExtensionBlockCount; ++e) {
        const ExtensionBlock &block = first.ExtensionBlocks[e];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11
            && QByteArray(reinterpret_cast<const char *>(block.Bytes), 11) == "NETSCAPE2.0") {
            const ExtensionBlock &data = first.ExtensionBlocks[e + 1];
            // The first byte is the sub-block's id, the next two the loop count, low byte first; a
            // count of 0 means without end.
            loopsForEver = data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
        }
    }
    EXPECT_TRUE(loopsForEver);
    DGifCloseFile(gif, &error);
}

TEST(TourRenderTest, ThePersonsStoredPreferencesAreLeftAlone)
{
    const TempDir folder;
    const TempDir config;
    ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString stored
        = config.write(u"Larkwell/defaults.json"_s, R"({"appearance":"Light","dictationEnabled":true})");
    const QByteArray before = [&] {
        QFile file(stored);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The stored appearance is Light and this spec renders dark, so a render that switched
    // appearance by way of the stored file would change its bytes.
    ASSERT_TRUE(TourRender::run(u"welcome"_s, folder.filePath(u"w.png"_s)));
    ASSERT_TRUE(TourRender::run(u"dictation-on"_s, folder.filePath(u"d.png"_s)));
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}
