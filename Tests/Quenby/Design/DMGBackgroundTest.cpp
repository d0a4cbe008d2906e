/*
 * Renders the disk image's background through its command-line entry and reads the resulting TIFF
 * back with libtiff, so the file is judged by an independent reader. The entry gives nullopt when
 * the arguments aren't its own, 0 on success and 1 on failure with a message. Some tests pass a
 * drawer of their own to count draws or make a given scale fail. The theme's appearance override
 * is shared by the tests, and the fixture clears it after each one.
 */
#include "Design/DMGBackground.h"

#include "Design/LarkwellWordmark.h"
#include "Shell/ShellIconView.h"
#include "Support/CapturedStream.h"
#include "Support/TempDir.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The override outlives a test body, so it is cleared in TearDown, which runs even when an ASSERT
// ends the test early.
class DMGBackgroundTest : public ::testing::Test
{
protected:
    void TearDown() override { WorkspaceTheme::setAppearanceOverride(std::nullopt); }
};

// Fields keep their zeros when a tag or the pixels can't be read, so a bad page fails the
// comparisons instead of carrying stray values.
struct TiffPage
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t compression = 0;
    float resolution = 0;
    QRgb centre = 0;
};

// The pages of a TIFF file as libtiff reads them.
QList<TiffPage> tiffPages(const QString &path)
{
    QList<TiffPage> pages;
    TIFF *file = TIFFOpen(QFile::encodeName(path).constData(), "r");
    // A file that won't open gives an empty list, which the callers catch by asserting the page
    // count.
    if (file == nullptr)
        return pages;
    // TIFFOpen has already loaded the first page's directory, so the loop reads a page before it
    // asks for the next.
    do {
        TiffPage page;
        TIFFGetField(file, TIFFTAG_IMAGEWIDTH, &page.width);
        TIFFGetField(file, TIFFTAG_IMAGELENGTH, &page.height);
        TIFFGetField(file, TIFFTAG_COMPRESSION, &page.compression);
        TIFFGetField(file, TIFFTAG_XRESOLUTION, &page.resolution);
        // The product is widened before multiplying, so it isn't held to 32 bits.
        QList<uint32_t> raster(qsizetype(page.width) * page.height);
        // The orientation is given so that row 0 is the top one; libtiff's plain RGBA reader puts
        // the bottom row first.
        if (TIFFReadRGBAImageOriented(file, page.width, page.height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            // For the 1360 by 840 page this is row 420, column 680. libtiff packs its pixels as
            // ABGR while QRgb is ARGB, so the channels are taken out one by one.
            const uint32_t abgr = raster[qsizetype(page.height / 2) * page.width + page.width / 2];
            page.centre = qRgba(int(TIFFGetR(abgr)), int(TIFFGetG(abgr)), int(TIFFGetB(abgr)), int(TIFFGetA(abgr)));
        }
        pages.append(page);
    } while (TIFFReadDirectory(file));
    TIFFClose(file);
    return pages;
}

// Leaves the override cleared, not as it was before the call, so a test that needs an appearance
// afterwards must set it again.
QColor lightBackground()
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    const QColor colour = WorkspaceTheme::background();
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
    return colour;
}

} // namespace

TEST_F(DMGBackgroundTest, AppliesOnlyToTheFlagWithExactlyAnOutputPath)
{
    test::TempDir temp;
    const QString out = temp.filePath(u"b.tiff"_s);
    // In turn: no output path, one argument too many, a flag that merely begins like the real one,
    // and the flag in the wrong position.
    const QList<QStringList> cases {
        { u"larkwell"_s, u"--render-dmg-background"_s },
        { u"larkwell"_s, u"--render-dmg-background"_s, out, u"extra"_s },
        { u"larkwell"_s, u"--render-dmg-backgrounds"_s, out },
        { u"larkwell"_s, out, u"--render-dmg-background"_s },
    };
    for (const QStringList &arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        int draws = 0;
        const auto drawer = [&draws](qreal) {
            ++draws;
            return QImage();
        };
        // nullopt tells the caller that the arguments weren't for this command, which is different
        // from a failed render. The drawer must not run either.
        EXPECT_EQ(DMGBackground::render(arguments, stderr, drawer), std::nullopt);
        EXPECT_EQ(draws, 0);
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(DMGBackgroundTest, WritesTwoLzwPagesOfTheSamePointSize)
{
    test::TempDir temp;
    const QString out = temp.filePath(u"background.png"_s);
    test::CapturedStream err;
    EXPECT_EQ(DMGBackground::render({ u"larkwell"_s, u"--render-dmg-background"_s, out }, err.file()), 0);
    EXPECT_EQ(err.text(), QByteArray());

    // TIFF whatever the name says.
    EXPECT_TRUE(temp.read(u"background.png"_s).startsWith("II*"));
    const QList<TiffPage> pages = tiffPages(out);
    // Asserted, not just expected, because the next lines index both pages.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].width, 680u);
    EXPECT_EQ(pages[0].height, 420u);
    EXPECT_EQ(pages[1].width, 1360u);
    EXPECT_EQ(pages[1].height, 840u);
    for (const TiffPage &page : pages) {
        EXPECT_EQ(page.compression, COMPRESSION_LZW);
        // 72 dots per inch at scale 1 and 144 at scale 2: both pages are 680 x 420 points.
        EXPECT_FLOAT_EQ(page.width / page.resolution * 72, 680);
    }
    EXPECT_EQ(pages[0].resolution, 72);
    EXPECT_EQ(pages[1].resolution, 144);
}

TEST_F(DMGBackgroundTest, ADarkDesktopStillGetsTheLightPicture)
{
    test::TempDir temp;
    const QString out = temp.filePath(u"b.tiff"_s);
    // The dark override stands in for a dark desktop while the file is rendered.
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::dark);
    test::CapturedStream err;
    EXPECT_EQ(DMGBackground::render({ u"larkwell"_s, u"--render-dmg-background"_s, out }, err.file()), 0);
    const QColor light = lightBackground();
    const QList<TiffPage> pages = tiffPages(out);
    ASSERT_EQ(pages.size(), 2);
    for (const TiffPage &page : pages)
        EXPECT_TRUE(test::sameColor(QColor::fromRgba(page.centre), light))
            << QColor::fromRgba(page.centre).name().toStdString();

    // lightBackground() has cleared the override, so dark is set again before drawing directly.
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::dark);
    const QImage twice = DMGBackground::draw(2);
    EXPECT_EQ(twice.size(), QSize(1360, 840));
    // Pixel 680, 400 at scale 2 is point 340, 200, between the headline at y 62 and the sentence
    // at y 318, where plain background shows.
    EXPECT_TRUE(test::sameColor(twice.pixelColor(680, 400), light));
}

TEST_F(DMGBackgroundTest, FailuresSayWhatWentWrong)
{
    test::TempDir temp;
    const QImage page(680, 420, QImage::Format_ARGB32_Premultiplied);
    // The first case draws both scales and fails on writing, since the folder is missing. The
    // second fails at scale 2 after scale 1 has drawn, and the third fails at scale 1.
    const struct
    {
        QString output;
        std::function<QImage(qreal)> drawer;
        QString message;
    } cases[] = {
        { temp.filePath(u"missing/b.tiff"_s), [&page](qreal scale) { return page.scaled(page.size() * scale); },
            u"The disk image picture wasn't written: The operation couldn’t be completed. (POSIX error 2 - No such file or directory)\n"_s },
        { temp.filePath(u"b.tiff"_s), [&page](qreal scale) { return scale == 2 ? QImage() : page; },
            u"The disk image picture didn't draw at 2.0x\n"_s },
        { temp.filePath(u"b.tiff"_s), [](qreal) { return QImage(); },
            u"The disk image picture didn't draw at 1.0x\n"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        test::CapturedStream err;
        EXPECT_EQ(
            DMGBackground::render({ u"larkwell"_s, u"--render-dmg-background"_s, c.output }, err.file(), c.drawer), 1);
        // Comparing the whole text also proves that one failure prints one message: the third
        // drawer would fail at 2.0x too, yet just 1.0x is reported.
        EXPECT_EQ(QString::fromUtf8(err.text()), c.message);
        // A failed render must leave no file behind, even when the first page had been drawn.
        EXPECT_FALSE(QFile::exists(c.output));
    }
}

TEST_F(DMGBackgroundTest, HeadlineAndSentenceAreCentredWherePlaced)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    DMGBackground::Picture picture;
    EXPECT_EQ(picture.size(), QSize(680, 420));
    const auto *mark = picture.findChild<ShellIconView *>();
    const auto *wordmark = picture.findChild<LarkwellWordmark *>();
    const auto *sentence = picture.findChild<QLabel *>();
    ASSERT_TRUE(mark && wordmark && sentence);
    EXPECT_EQ(mark->size(), QSize(30, 30));
    EXPECT_EQ(wordmark->props().size, 22);
    EXPECT_EQ(sentence->text(), u"Drag Larkwell into Applications to install."_s);

    // The union of both frames is the headline as a whole, and it is this row that is centred, not
    // the icon or the name alone.
    const QRectF row = QRectF(test::frameIn(picture, *mark)) | QRectF(test::frameIn(picture, *wordmark));
    EXPECT_NEAR(row.center().x(), 340, 1);
    EXPECT_NEAR(row.center().y(), 62, 1);
    // The icon and the name share a centre line, 9 points apart.
    EXPECT_NEAR(
        QRectF(test::frameIn(picture, *mark)).center().y(), QRectF(test::frameIn(picture, *wordmark)).center().y(), 1);
    // QRect::right() is the last column inside, hence the extra 1. With the icon at x 0 its right
    // is 29, and a name starting at 39 gives 39 - 29 - 1 = 9.
    EXPECT_EQ(test::frameIn(picture, *wordmark).left() - test::frameIn(picture, *mark).right() - 1, 9);
    const QRectF words = test::frameIn(picture, *sentence);
    EXPECT_NEAR(words.center().x(), 340, 1);
    EXPECT_NEAR(words.center().y(), 318, 1);
}

TEST_F(DMGBackgroundTest, TiffOfNoUsablePageIsEmpty)
{
    // A null image is no usable page, and the result is empty bytes, not a TIFF without pages.
    EXPECT_TRUE(DMGBackground::tiff({ QImage() }, { 680, 420 }).isEmpty());
    // A tiny valid page shows that the empty result above comes from the image, not from the call.
    QImage page(4, 2, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    EXPECT_TRUE(DMGBackground::tiff({ page }, { 4, 2 }).startsWith("II*"));
}
