#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdio>

class QColor;
class QPainterPath;

namespace quenby {

// Writes the product's brand assets into a folder ("--export-branding FOLDER"): the
// application icon at two sizes, the tray symbol, the mark and the wordmark in mint and in
// forest, the mark as an SVG document and a social card. Every picture is drawn off-screen,
// one pixel per point.
namespace BrandExport {

// One file of the export: its name and, for a picture, its size in pixels (empty for the SVG).
struct Asset
{
    QString name;
    QSize pixels;

    friend bool operator==(const Asset &, const Asset &) = default;
};

// The nine files in the order they are written.
[[nodiscard]] QList<Asset> assets();

// Writes every asset into `folder` (made with its missing parents; relative to the current
// folder), replacing files of the same names. Throws the first failure met: PosixError with
// the system's error when the folder cannot be made or a file cannot be written (EIO when a
// picture cannot be encoded). Files written before a failure stay.
void write(const QString &folder);

// Writes `image` as an 8-bit RGBA PNG with one pixel per point of the image, in place.
// Throws as `write` does.
void png(const QImage &image, const QString &path);

// The pictures, as `write` draws them.
[[nodiscard]] QImage menuBarImage();
[[nodiscard]] QImage markImage(const QColor &colour);
[[nodiscard]] QImage wordmarkImage(const QColor &colour);
[[nodiscard]] QImage socialCard();

// The mark as an SVG document: five lines, the path data of LarkwellBrand::symbol() in
// design units.
[[nodiscard]] QByteArray markSvg();
// `path` as SVG path data: each element's letter followed directly by its points ("M4.0 0.0 "),
// each closed subpath ended by "Z ".
[[nodiscard]] QString pathData(const QPainterPath &path);
// `value` in the shortest decimal form that reads back as the same double, never with an
// exponent and always with a fractional part: 38 is "38.0", 0.25 is "0.25".
[[nodiscard]] QString svgNumber(double value);

// The mode: writes into `folder`; on failure prints "Brand export failed: " and the reason to
// `err`. Gives the exit status.
int run(const QString &folder, std::FILE *err = stderr);

} // namespace BrandExport
} // namespace quenby
