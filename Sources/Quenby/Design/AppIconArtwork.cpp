/*
 * Finds the light and dark icon pictures, keeps them for the process, and writes the icon set
 * scaled from the light one. pictures() loads the pair through candidateFolders() and load(); the
 * free image() and the one-argument generateIcons() read that kept pair. The two-argument
 * generateIcons() takes its picture from the caller and walks iconSet() for names and sizes.
 */
#include "Design/AppIconArtwork.h"

#include "Support/PlainFile.h"
#include "Support/PosixError.h"
#include "Support/SourceTree.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>

#include <array>
#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AppIconArtwork {

namespace {

constexpr std::array iconBaseSizes { 16, 32, 128, 256, 512 };

// `light` drawn into a square of `pixels`, 8 bits per sample with alpha, as PNG; empty when
// it cannot be made.
QByteArray iconPng(const QImage &light, int pixels)
{
    const QImage scaled = light.convertToFormat(QImage::Format_ARGB32)
                              .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The empty result tells generateIcons() to skip this file, so no empty PNG is left in the
    // folder.
    if (!writer.write(scaled))
        return {};
    return bytes;
}

} // namespace

QStringList candidateFolders()
{
    return { u":/AppIcon"_s, SourceTree::root() + u"/Resources/AppIcon"_s };
}

std::optional<QImage> load(const QString &fileName, const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QImage picture(QDir(folder).filePath(fileName));
        // A missing file and an undecodable one both give a null image, so either way the next
        // folder is tried.
        if (!picture.isNull())
            return picture;
    }
    return std::nullopt;
}

Pictures Pictures::load(const QStringList &folders)
{
    return { AppIconArtwork::load(lightFile.toString(), folders), AppIconArtwork::load(darkFile.toString(), folders) };
}

std::optional<QImage> Pictures::image(WorkspaceTheme::Appearance appearance) const
{
    return appearance == WorkspaceTheme::Appearance::dark ? dark : light;
}

const Pictures &pictures()
{
    // A picture not found at the first call stays absent until the process ends, as the search is
    // not repeated.
    static const Pictures loaded = Pictures::load(candidateFolders());
    return loaded;
}

std::optional<QImage> image(WorkspaceTheme::Appearance appearance)
{
    return pictures().image(appearance);
}

QList<IconFile> iconSet()
{
    QList<IconFile> files;
    for (const int size : iconBaseSizes) {
        const QString base = u"icon_%1x%1"_s.arg(size);
        files.append({ base + u".png"_s, size });
        files.append({ base + u"@2x.png"_s, size * 2 });
    }
    return files;
}

void generateIcons(const QString &folder)
{
    generateIcons(folder, pictures().light);
}

void generateIcons(const QString &folder, const std::optional<QImage> &light)
{
    // Made before the picture is checked, so the folder exists even when ENOENT is thrown.
    PlainFile::makePath(folder);
    if (!light)
        throw PosixError(ENOENT);
    for (const IconFile &file : iconSet()) {
        const QByteArray png = iconPng(*light, file.pixels);
        if (!png.isEmpty())
            PlainFile::write(QDir(folder).filePath(file.name), png);
    }
}

} // namespace quenby::AppIconArtwork
