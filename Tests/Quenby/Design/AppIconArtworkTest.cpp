#include "Design/AppIconArtwork.h"

#include "Design/LarkwellBrand.h"

#include "Support/PosixError.h"

#include "Support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;
using Appearance = WorkspaceTheme::Appearance;

namespace {

// `picture` as PNG bytes.
QByteArray iconPictureBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "PNG"));
    return bytes;
}

// A picture of one colour, `pixels` wide and high, written as a PNG to `name` in `dir`.
QImage plantIconPicture(const TempDir &dir, const QString &name, Qt::GlobalColor colour, int pixels = 64)
{
    QImage picture(pixels, pixels, QImage::Format_ARGB32);
    picture.fill(colour);
    QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
    EXPECT_TRUE(picture.save(dir.filePath(name), "PNG"));
    return picture;
}

TEST(AppIconArtworkTest, TakesEachPictureFromTheFirstFolderThatHasAReadableOne)
{
    TempDir dir;
    const QStringList folders { dir.filePath(u"bundle"_s), dir.filePath(u"tree"_s) };
    // The first folder's light picture is not an image; the second folder's is.
    dir.write(u"bundle/light.png"_s, "not a picture");
    plantIconPicture(dir, u"tree/light.png"_s, Qt::red);
    plantIconPicture(dir, u"bundle/dark.png"_s, Qt::blue);
    plantIconPicture(dir, u"tree/dark.png"_s, Qt::green);

    const AppIconArtwork::Pictures pictures = AppIconArtwork::Pictures::load(folders);
    ASSERT_TRUE(pictures.light && pictures.dark);
    EXPECT_EQ(pictures.light->pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(pictures.dark->pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(pictures.image(Appearance::light)->pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(pictures.image(Appearance::dark)->pixel(0, 0), qRgb(0, 0, 255));

    EXPECT_EQ(AppIconArtwork::load(u"missing.png"_s, folders), std::nullopt);
    EXPECT_EQ(AppIconArtwork::load(u"light.png"_s, {}), std::nullopt);
}

TEST(AppIconArtworkTest, WithoutTheDarkPictureOnlyTheDarkAppearanceHasNone)
{
    TempDir dir;
    plantIconPicture(dir, u"icons/light.png"_s, Qt::red);
    const AppIconArtwork::Pictures pictures = AppIconArtwork::Pictures::load({ dir.filePath(u"icons"_s) });
    ASSERT_TRUE(pictures.image(Appearance::light).has_value());
    EXPECT_EQ(pictures.image(Appearance::light)->pixel(0, 0), qRgb(255, 0, 0));
    // The desktop's own icon shows for the dark appearance, not the light picture.
    EXPECT_EQ(pictures.image(Appearance::dark), std::nullopt);
}

TEST(AppIconArtworkTest, TheResourcesComeBeforeTheSourceTree)
{
    const QStringList folders = AppIconArtwork::candidateFolders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders.first(), u":/AppIcon"_s);
    EXPECT_TRUE(folders.last().endsWith(u"/Resources/AppIcon"_s));
}

TEST(AppIconArtworkTest, WritesTheTenFilesOfTheIconSetIntoANewFolder)
{
    TempDir dir;
    const QImage light = plantIconPicture(dir, u"light.png"_s, Qt::red, 100);
    const QString folder = dir.filePath(u"out/deeper/Larkwell.iconset"_s);

    AppIconArtwork::generateIcons(folder, light);

    const QList<AppIconArtwork::IconFile> expected {
        { u"icon_16x16.png"_s, 16 },
        { u"icon_16x16@2x.png"_s, 32 },
        { u"icon_32x32.png"_s, 32 },
        { u"icon_32x32@2x.png"_s, 64 },
        { u"icon_128x128.png"_s, 128 },
        { u"icon_128x128@2x.png"_s, 256 },
        { u"icon_256x256.png"_s, 256 },
        { u"icon_256x256@2x.png"_s, 512 },
        { u"icon_512x512.png"_s, 512 },
        { u"icon_512x512@2x.png"_s, 1024 },
    };
    EXPECT_EQ(AppIconArtwork::iconSet(), expected);
    QStringList written = QDir(folder).entryList(QDir::Files);
    written.sort();
    QStringList names;
    for (const AppIconArtwork::IconFile &file : expected)
        names.append(file.name);
    names.sort();
    EXPECT_EQ(written, names);
    for (const AppIconArtwork::IconFile &file : expected) {
        SCOPED_TRACE(file.name.toStdString());
        QImageReader reader(QDir(folder).filePath(file.name));
        EXPECT_EQ(reader.format(), "png");
        const QImage icon = reader.read();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(file.pixels, file.pixels));
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(icon.pixel(file.pixels / 2, file.pixels / 2), qRgb(255, 0, 0));
    }
}

TEST(AppIconArtworkTest, WithoutTheLightPictureThereIsNoSuchFile)
{
    TempDir dir;
    const QString folder = dir.filePath(u"made/first"_s);
    try {
        AppIconArtwork::generateIcons(folder, std::nullopt);
        ADD_FAILURE() << "icons were made from no picture";
    } catch (const PosixError &error) {
        EXPECT_EQ(error.errorNumber(), ENOENT);
    }
    // The folder comes first, as with any other failure.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST(AppIconArtworkTest, AFileThatCannotBeWrittenStopsTheSetAndKeepsWhatWasWritten)
{
    TempDir dir;
    const QImage light = plantIconPicture(dir, u"light.png"_s, Qt::red);
    const QString folder = dir.filePath(u"set"_s);
    ASSERT_TRUE(QDir().mkpath(folder + u"/icon_128x128.png"_s));

    try {
        AppIconArtwork::generateIcons(folder, light);
        ADD_FAILURE() << "a folder was written over";
    } catch (const PosixError &error) {
        EXPECT_EQ(error.errorNumber(), EISDIR);
    }
    QStringList written = QDir(folder).entryList(QDir::Files);
    written.sort();
    EXPECT_EQ(written,
        (QStringList { u"icon_16x16.png"_s, u"icon_16x16@2x.png"_s, u"icon_32x32.png"_s, u"icon_32x32@2x.png"_s }));

    // A file where the folder should be.
    dir.write(u"blocked"_s, "file");
    EXPECT_THROW(AppIconArtwork::generateIcons(dir.filePath(u"blocked/set"_s), light), PosixError);
}

// The application carries its two pictures among its resources, and they are its drawn
// tile: the light look and the dark one, each 1,024 pixels wide, opaque inside the tile and
// clear around it, and not alike.
TEST(AppIconArtworkTest, TheResourcesHoldTheDrawnTileLightAndDark)
{
    const AppIconArtwork::Pictures carried = AppIconArtwork::Pictures::load({ u":/AppIcon"_s });
    ASSERT_TRUE(carried.light.has_value());
    ASSERT_TRUE(carried.dark.has_value());
    const struct
    {
        const char *look;
        Appearance appearance;
        const QImage &picture;
    } looks[] = { { "light", Appearance::light, *carried.light }, { "dark", Appearance::dark, *carried.dark } };
    for (const auto &each : looks) {
        SCOPED_TRACE(each.look);
        ASSERT_EQ(each.picture.size(), QSize(1024, 1024));
        // What the drawing gives today, through the same PNG coding: a picture drawn from an
        // older drawing would differ.
        QImage drawn;
        ASSERT_TRUE(drawn.loadFromData(iconPictureBytes(LarkwellBrand::appIconPicture(each.appearance, 1024)), "PNG"));
        EXPECT_EQ(each.picture.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
        // Clear outside the tile, opaque inside it.
        EXPECT_EQ(qAlpha(each.picture.pixel(40, 40)), 0);
        EXPECT_EQ(qAlpha(each.picture.pixel(512, 150)), 255);
        EXPECT_EQ(qAlpha(each.picture.pixel(512, 880)), 255);
        EXPECT_EQ(AppIconArtwork::image(each.appearance), each.picture);
    }
    // The light tile is pale and the dark one deep; the mark on each is green.
    EXPECT_GT(qGray(carried.light->pixel(512, 150)), 220);
    EXPECT_LT(qGray(carried.dark->pixel(512, 150)), 40);
    const QTransform fit = LarkwellBrand::symbolFit(LarkwellBrand::tileGeometry(1024).markBox);
    const QPoint chevron = fit.map(QPointF(19, 20)).toPoint();
    for (const QImage *picture : { &*carried.light, &*carried.dark }) {
        const QColor mark = picture->pixelColor(chevron);
        EXPECT_GT(mark.green(), mark.red() + 40) << mark.name().toStdString();
        EXPECT_GT(mark.green(), mark.blue() + 40) << mark.name().toStdString();
    }
    EXPECT_NE(*carried.light, *carried.dark);
}

// The window's icon is the application icon of the appearance in force: the light picture in
// the light appearance, the dark one in the dark.
TEST(AppIconArtworkTest, TheApplicationIconFollowsTheAppearance)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        const LarkwellBrand::Icon icon = LarkwellBrand::icon(256, false, appearance);
        const std::optional<QImage> picture = AppIconArtwork::image(appearance);
        ASSERT_TRUE(picture.has_value());
        const QImage expected = LarkwellBrand::iconWithArtwork(picture, 256, false).image;
        EXPECT_EQ(icon.image, expected);
    }
    EXPECT_NE(LarkwellBrand::icon(256, false, Appearance::light).image,
        LarkwellBrand::icon(256, false, Appearance::dark).image);
}

} // namespace
