#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace quenby {

// The application's own type, shipped inside the executable (Resources/Fonts, under
// ":/fonts"): Space Grotesk for ordinary text, Geist Mono for code, commands, paths, keys and
// counts, Lora for display headings and JetBrains Mono for the terminal. Views ask for them
// through the calls below and never build a QFont by hand. Sizes are the design's numbers,
// logical pixels (a "13 pt" in the design draws 13 pixels high at a pixel ratio of 1, on any
// screen or image); a fractional size draws at the nearest whole pixel, a half rounding up,
// as Qt loads faces at whole pixels only.
namespace WorkspaceFont {

enum class Family { sans, mono, display, terminal };

inline constexpr QStringView family = u"Space Grotesk";
inline constexpr QStringView monoFamily = u"Geist Mono";
inline constexpr QStringView displayFamily = u"Lora";
inline constexpr QStringView terminalFamily = u"JetBrains Mono";

// Registers the shipped fonts with the font database: the TrueType files (extension "ttf",
// exactly) of ":/fonts". Runs once per process, before any view is made; a later call
// registers nothing again. Gives the number of files the first call registered. Never fails
// to its caller: a face that cannot be registered is logged and its text falls back to the
// desktop's face.
int registerUnbundled();
// Hands one font file to the font database and gives the families it registered, none when
// the file was refused. Tests stand in for the database with their own.
using Registrar = std::function<QStringList(const QString &path)>;
// Registers every entry of `folder` whose extension is "ttf" (case-sensitive; "otf" and
// "TTF" are passed over), in the order the listing gives them, and gives how many took; a
// file refused is passed over. A folder that cannot be listed registers nothing and reports
// nothing. Without a registrar, the application's font database.
int registerFolder(const QString &folder, const Registrar &registrar = {});

// The registered face that draws `family` at `weight`: the family name the database knows the
// file by (a file may name its weight in its family, "Space Grotesk SemiBold") and the
// shipped weight nearest to the one asked. Absent while no file of the family is registered.
struct Face
{
    QString family;
    QFont::Weight weight = QFont::Normal;
    QString file; // its name in Resources/Fonts

    friend bool operator==(const Face &, const Face &) = default;
};
[[nodiscard]] std::optional<Face> face(Family family, QFont::Weight weight);

// The size `font` draws at in logical pixels.
[[nodiscard]] qreal size(const QFont &font);

// The workspace's ordinary text, Space Grotesk, at `size` (fractions allowed) and `weight`.
[[nodiscard]] QFont font(qreal size, QFont::Weight weight = QFont::Normal);
// Code, commands, paths, keys and counts: Geist Mono.
[[nodiscard]] QFont mono(qreal size, QFont::Weight weight = QFont::Normal);
// Display headings (page heads, the settings head, empty-panel titles, tile letters): Lora.
[[nodiscard]] QFont display(qreal size, QFont::Weight weight = QFont::Normal);
// The terminal's text: JetBrains Mono.
[[nodiscard]] QFont terminal(qreal size, QFont::Weight weight = QFont::Normal);

// `font` with `points` (logical pixels, negative tightens) added after every character: the
// design's letter tracking.
[[nodiscard]] QFont tracked(QFont font, qreal points);

} // namespace WorkspaceFont
} // namespace quenby
