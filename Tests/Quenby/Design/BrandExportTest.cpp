/*
 * Checks the brand export from its text pieces up to the finished folder. Numbers and path data
 * are compared as exact strings first, and the SVG document is then held to that same path data.
 * The export runs on real temporary folders with its error stream captured, and the files it
 * leaves are read back and compared with the asset list. The remaining tests probe drawn pictures
 * at chosen pixels and by the bounds of their ink, so a change to the layout's numbers has to be
 * carried into them.
 */
#include "Design/BrandExport.h"

#include "Design/LarkwellBrand.h"
#include "Support/CapturedStream.h"
#include "Support/TempDir.h"
#include "Support/WidgetProbe.h"

#include <QFile>
#include <QImage>
#include <QPainterPath>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The colour type and bit depth of a PNG file's header.
std::pair<int, int> pngLayout(const QByteArray &bytes)
{
    // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length, 4-byte type,
    // 4-byte width and 4-byte height. That puts the bit depth at offset 24 and the colour type at
    // 25, so 26 bytes are needed. The -1 pair can't equal a real layout, so a short file fails the
    // comparison.
    if (bytes.size() < 26)
        return { -1, -1 };
    return { int(uchar(bytes.at(25))), int(uchar(bytes.at(24))) };
}

// A failed ASSERT returns from this helper alone, so the calling test still goes on to its next
// folder.
void expectAllNineAssets(const QString &folder)
{
    for (const BrandExport::Asset &asset : BrandExport::assets()) {
        SCOPED_TRACE(asset.name.toStdString());
        QFile file(folder + u'/' + asset.name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // An asset without a pixel size is the SVG, which is compared byte for byte instead of
        // being decoded.
        if (asset.pixels.isEmpty()) {
            EXPECT_EQ(bytes, BrandExport::markSvg());
            continue;
        }
        // 8-bit RGBA, one pixel per point.
        EXPECT_EQ(pngLayout(bytes), std::pair(6, 8));
        EXPECT_EQ(QImage::fromData(bytes, "PNG").size(), asset.pixels);
    }
}

} // namespace

TEST(BrandExportTest, NineFilesInOrder)
{
    const QList<BrandExport::Asset> expected {
        { u"app-icon.png"_s, { 1024, 1024 } },
        { u"favicon-32.png"_s, { 32, 32 } },
        { u"menu-bar.png"_s, { 32, 32 } },
        { u"mark-mint.png"_s, { 1024, 800 } },
        { u"wordmark-mint.png"_s, { 1200, 240 } },
        { u"mark-forest.png"_s, { 1024, 800 } },
        { u"wordmark-forest.png"_s, { 1200, 240 } },
        { u"mark.svg"_s, {} },
        { u"social-card.png"_s, { 1200, 630 } },
    };
    // List equality checks the order as well as the names and sizes.
    EXPECT_EQ(BrandExport::assets(), expected);
}

TEST(BrandExportTest, NumbersAreShortestRoundTripsWithAFractionalPart)
{
    // Whole values keep one decimal, so 38 becomes "38.0", and very small or large ones are
    // spelled out: 1e-7 is "0.0000001", with no exponent.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        { 38, "38.0" },
        { 0, "0.0" },
        { 199, "199.0" },
        { 0.5, "0.5" },
        { 0.1, "0.1" },
        { -3.25, "-3.25" },
        { 1.7908610006768257, "1.7908610006768257" },
        { 36.20913899932317, "36.20913899932317" },
        { 1.0 / 3, "0.3333333333333333" },
        { 1e-7, "0.0000001" },
        { 123456789012.0, "123456789012.0" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = BrandExport::svgNumber(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        // Reading the text back must give the identical double, so no digit that matters may be
        // dropped.
        EXPECT_EQ(text.toDouble(), c.value);
    }
}

TEST(BrandExportTest, PathDataWritesEachElementAndClosesOnlyClosedSubpaths)
{
    QPainterPath square;
    square.addRect(0, 0, 2, 1.5);
    QPainterPath open;
    open.moveTo(4, 0);
    open.lineTo(10, 0);
    QPainterPath curve;
    curve.moveTo(0, 0);
    curve.cubicTo(1, 0, 2, 1, 2, 2);
    curve.closeSubpath();
    // The square and the curve end with a line back to their starting point before the Z. The open
    // line stops at 10, 0, away from its start at 4, 0, and so gets no Z. An empty path gives
    // empty text.
    const struct
    {
        QPainterPath path;
        QString data;
    } cases[] = {
        { square, u"M0.0 0.0 L2.0 0.0 L2.0 1.5 L0.0 1.5 L0.0 0.0 Z "_s },
        { open, u"M4.0 0.0 L10.0 0.0 "_s },
        { curve, u"M0.0 0.0 C1.0 0.0 2.0 1.0 2.0 2.0 L0.0 0.0 Z "_s },
        { QPainterPath(), QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        EXPECT_EQ(BrandExport::pathData(c.path), c.data);
    }
}

TEST(BrandExportTest, MarkSvgIsFiveLinesWithFourClosedSubpaths)
{
    const QByteArray svg = BrandExport::markSvg();
    EXPECT_FALSE(svg.startsWith("\xEF\xBB\xBF"));
    // Four line breaks between five lines mean that the file doesn't end in a newline.
    EXPECT_EQ(svg.count('\n'), 4);
    const QStringList lines = QString::fromUtf8(svg).split(u'\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], u"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 199 142\" fill=\"currentColor\">"_s);
    EXPECT_EQ(lines[1], u"  <title>Larkwell mark</title>"_s);
    EXPECT_EQ(lines[2], u"  <desc>A shell prompt: a three-block chevron beside a cursor bar.</desc>"_s);
    EXPECT_EQ(lines[4], u"</svg>"_s);

    const QString prefix = u"  <path d=\""_s;
    const QString suffix = u"\"/>"_s;
    ASSERT_TRUE(lines[3].startsWith(prefix));
    ASSERT_TRUE(lines[3].endsWith(suffix));
    // What is left after cutting the prefix and suffix is the bare value of the d attribute.
    const QString data = lines[3].mid(prefix.size(), lines[3].size() - prefix.size() - suffix.size());
    EXPECT_EQ(data, BrandExport::pathData(LarkwellBrand::symbol()));
    EXPECT_TRUE(data.startsWith(u"M4.0 0.0 L34.0 0.0 C"_s));
    EXPECT_TRUE(data.endsWith(u"Z "_s));
    EXPECT_EQ(data.count(u'M'), 4);
    EXPECT_EQ(data.count(u"Z "_s), 4);
    // The count of Z alone matches the count of Z with a space, so no close lacks its separator.
    EXPECT_EQ(data.count(u'Z'), 4);
    // Every subpath ends with its close, right before the next move.
    EXPECT_EQ(data.count(u"Z M"_s), 3);
    // Splitting on command letters and spaces leaves just the coordinates. Skipping empty parts
    // drops the one before the leading M and the one after the last Z.
    const QStringList numbers = data.split(QRegularExpression(u"[MLCZ ]+"_s), Qt::SkipEmptyParts);
    // Without this floor, the loop below would pass on an almost empty list.
    EXPECT_GT(numbers.size(), 100);
    for (const QString &number : numbers) {
        SCOPED_TRACE(number.toStdString());
        // The pattern demands digits on both sides of the point, which rules out exponents and
        // bare integers.
        EXPECT_TRUE(QRegularExpression(u"^-?[0-9]+\\.[0-9]+$"_s).match(number).hasMatch());
    }
}

TEST(BrandExportTest, WritesNineFilesIntoAMissingAnEmptyAndAnOldFolder)
{
    test::TempDir temp;
    const QString missing = temp.filePath(u"a/b/brand"_s);
    const QString empty = temp.filePath(u"empty"_s);
    ASSERT_TRUE(QDir().mkpath(empty));
    const QString old = temp.filePath(u"old"_s);
    // The old folder holds stale versions of two assets, which must be replaced, and a file that
    // isn't an asset, which must survive.
    temp.write(u"old/app-icon.png"_s, "older picture");
    temp.write(u"old/mark.svg"_s, "<svg/>");
    temp.write(u"old/notes.txt"_s, "kept");
    for (const QString &folder : { missing, empty, old }) {
        SCOPED_TRACE(folder.toStdString());
        test::CapturedStream err;
        EXPECT_EQ(BrandExport::run(folder, err.file()), 0);
        EXPECT_EQ(err.text(), QByteArray());
        expectAllNineAssets(folder);
    }
    EXPECT_EQ(temp.read(u"old/notes.txt"_s), "kept");
}

TEST(BrandExportTest, AFolderPathNamingAFileFailsWithTheMessage)
{
    test::TempDir temp;
    const QString file = temp.write(u"plain"_s, "not a folder");
    // The path is tried as the file itself and as a folder beneath it. Both must end in the same
    // system error.
    for (const QString &folder : { file, QString(file + u"/inside"_s) }) {
        SCOPED_TRACE(folder.toStdString());
        test::CapturedStream err;
        EXPECT_EQ(BrandExport::run(folder, err.file()), 1);
        const QString printed = QString::fromUtf8(err.text());
        EXPECT_TRUE(printed.startsWith(u"Brand export failed: "_s)) << printed.toStdString();
        EXPECT_TRUE(printed.contains(u"Not a directory"_s)) << printed.toStdString();
        EXPECT_TRUE(printed.endsWith(u'\n'));
    }
    // The failed export must leave the file that was in the way unchanged.
    EXPECT_EQ(temp.read(u"plain"_s), "not a folder");
}

TEST(BrandExportTest, MenuBarPictureIsBlackWithTheFacesAlphasOnTransparency)
{
    test::TempDir temp;
    BrandExport::png(BrandExport::menuBarImage(), temp.filePath(u"menu-bar.png"_s));
    const QImage image = QImage(temp.filePath(u"menu-bar.png"_s)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(32, 32));
    QSet<int> alphas;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The three channels joined by OR are 0 only if each of them is 0, so this one check
            // proves the pixel black.
            EXPECT_EQ(qRed(pixel) | qGreen(pixel) | qBlue(pixel), 0) << x << "," << y;
            alphas.insert(qAlpha(pixel));
        }
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // The drawing has parts at 45 %, 70 % and full opacity. Rounding may shift a value by one:
    // 0.45 * 255 is 114.75, so 115 is sought and 114 or 116 is accepted.
    for (const int inside : { qRound(0.45 * 255), qRound(0.7 * 255), 255 }) {
        SCOPED_TRACE(inside);
        EXPECT_TRUE(alphas.contains(inside) || alphas.contains(inside - 1) || alphas.contains(inside + 1));
    }
}

TEST(BrandExportTest, MarkAndWordmarkSitInTheirBoxes)
{
    for (const QColor &colour : { LarkwellBrand::mint(), LarkwellBrand::forest() }) {
        SCOPED_TRACE(colour.name().toStdString());
        // 864 wide, about 616.52 high, centred vertically in the 80-point inset.
        const QImage mark = BrandExport::markImage(colour);
        const QRect markBounds = test::inkedBounds(mark);
        // The symbol is 199 by 142 units, so a width of 864 makes it 864 * 142 / 199 ≈ 616.52
        // high. Its top is then near 400 - 308.26 = 91.74.
        EXPECT_NEAR(markBounds.left(), 80, 1);
        // QRect::right() is the last column inside the rectangle, so one is added to get the outer
        // edge.
        EXPECT_NEAR(markBounds.right() + 1, 944, 1);
        EXPECT_NEAR(markBounds.top(), 400 - 616.52 / 2, 1);
        EXPECT_NEAR(markBounds.bottom() + 1, 400 + 616.52 / 2, 1);
        // Symbol units become pixels here by integer division: unit 19 lands at 80 + 82 = 162,
        // which is clear at half height, and unit 57 at 80 + 247 = 327, which is covered.
        EXPECT_EQ(mark.pixel(80 + 19 * 864 / 199, 400), 0u);
        EXPECT_EQ(mark.pixel(80 + 57 * 864 / 199, 400), colour.rgba());

        // The mark 180 wide in its box, the name from x 250 on, all in the colour.
        const QImage wordmark = BrandExport::wordmarkImage(colour);
        // Cropping at x 240 keeps the name's ink out of the mark's bounds.
        const QRect left = test::inkedBounds(wordmark.copy(0, 0, 240, 240));
        EXPECT_NEAR(left.left(), 24, 1);
        EXPECT_NEAR(left.right() + 1, 204, 1);
        // At 180 wide the mark is about 128.44 high. Centred in a box 148 high that starts at y
        // 45, its top is near 54.78.
        EXPECT_NEAR(left.top(), 45 + (148 - 128.44) / 2, 1);
        // Bounds in the crop count from its own left edge, so 240 is added to bring them back to
        // the whole picture.
        const QRect name = test::inkedBounds(wordmark.copy(240, 0, 960, 240)).translated(240, 0);
        EXPECT_GE(name.left(), 250);
        EXPECT_LT(name.left(), 275);
        EXPECT_GT(name.width(), 400);
        EXPECT_LT(name.right(), 1200);
        EXPECT_GE(name.top(), 31);
    }
}

TEST(BrandExportTest, SocialCardEllipseRunsOffThreeEdgesAndHoldsTheMark)
{
    const QImage card = BrandExport::socialCard();
    ASSERT_EQ(card.size(), QSize(1200, 630));
    const QRgb mint = LarkwellBrand::mint().rgba();
    const QRgb forest = LarkwellBrand::forest().rgba();
    // The ellipse's centre is 1095, 315; it reaches past the top, right and bottom edges.
    EXPECT_EQ(card.pixel(1095, 0), mint);
    EXPECT_EQ(card.pixel(1199, 315), mint);
    EXPECT_EQ(card.pixel(1095, 629), mint);
    // 310 pixels left of the centre, the top row is already background, so the shape really curves
    // away.
    EXPECT_EQ(card.pixel(785, 0), forest);
    EXPECT_EQ(card.pixel(5, 5), forest);
    // The mark, forest on mint, 230 wide from x 870 with its top at about 222.94.
    EXPECT_EQ(card.pixel(870 + 10, 223 + 10), forest);
    // This point falls in the gap between the chevron and the cursor bar, where the ellipse shows
    // through.
    EXPECT_EQ(card.pixel(870 + 100, 223 + 10), mint);
    // The mark spans x 870 to 1100 and is about 164 high, so this point lies near its lower right
    // end, in the cursor bar.
    EXPECT_EQ(card.pixel(1095, 370), forest);
}
