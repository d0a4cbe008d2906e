#pragma once

#include "Design/WorkspaceTheme.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quenby {

// The application's two icon pictures, one for the light and one for the dark appearance, and
// the icon set made from the light one ("--generate-icons"). The pictures are PNG files
// "light.png" and "dark.png", found in the application's resources under ":/AppIcon" or, on a
// development machine, in Resources/AppIcon of the source tree it was built from.
namespace AppIconArtwork {

inline constexpr QStringView lightFile = u"light.png";
inline constexpr QStringView darkFile = u"dark.png";

// The folders looked in, in order: the resources, then the source tree's.
[[nodiscard]] QStringList candidateFolders();

// The first picture named `fileName` that can be read in `folders`, in order.
[[nodiscard]] std::optional<QImage> load(const QString &fileName, const QStringList &folders);

// Both pictures; a picture found in no folder stays absent.
struct Pictures
{
    std::optional<QImage> light;
    std::optional<QImage> dark;

    [[nodiscard]] static Pictures load(const QStringList &folders);

    // The dark picture for the dark appearance, the light one otherwise. Absent when that
    // picture is: the dark appearance does not fall back to the light picture, the desktop's
    // own icon shows instead.
    [[nodiscard]] std::optional<QImage> image(WorkspaceTheme::Appearance appearance) const;
};

// The pictures of candidateFolders(), loaded once, on first use, for the process's life
// (safe to ask for first from two threads at once).
[[nodiscard]] const Pictures &pictures();
[[nodiscard]] std::optional<QImage> image(WorkspaceTheme::Appearance appearance);

// One file of the icon set: its name and its width and height in pixels.
struct IconFile
{
    QString name;
    int pixels = 0;

    friend bool operator==(const IconFile &, const IconFile &) = default;
};

// The ten files of the icon set: base sizes 16, 32, 128, 256 and 512, each at scale 1
// ("icon_16x16.png") and 2 ("icon_16x16@2x.png", twice the pixels).
[[nodiscard]] QList<IconFile> iconSet();

// Writes the icon set of `light` (by default the light picture of pictures()) into `folder`,
// made with any missing parents. Throws PosixError: ENOENT when there is no light picture,
// the system's error when the folder cannot be made or a file cannot be written (files
// written before stay). A file whose picture cannot be scaled or encoded is skipped.
void generateIcons(const QString &folder);
void generateIcons(const QString &folder, const std::optional<QImage> &light);

} // namespace AppIconArtwork
} // namespace quenby
