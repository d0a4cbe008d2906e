#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace quenby {

// The application's own type, Space Grotesk, shipped inside the executable. Views ask for it
// by name; should it fail to register, the font matcher falls back to the desktop's
// sans-serif.
namespace WorkspaceFont {

inline constexpr QStringView family = u"Space Grotesk";

// Registers every font file (.ttf, .otf, .woff) found in the application's font folders: the
// Qt resource folder ":/fonts", "fonts" beside the executable and share/larkwell/fonts of
// the installation prefix. Gives the number of files registered. Call once at start.
int registerUnbundled();

// The folders `registerUnbundled` looks in, in order.
[[nodiscard]] QStringList folders();

// The size `font` draws at in logical pixels: the design's number it was made with.
[[nodiscard]] qreal size(const QFont &font);

// The workspace's ordinary text, Space Grotesk, at `size` (fractions allowed) and `weight`.
[[nodiscard]] QFont font(qreal size, QFont::Weight weight = QFont::Normal);
// Code, commands, paths, keys and counts: Geist Mono.
[[nodiscard]] QFont mono(qreal size, QFont::Weight weight = QFont::Normal);
// Display headings (page heads, the settings head, empty-panel titles, tile letters): Lora.
[[nodiscard]] QFont display(qreal size, QFont::Weight weight = QFont::Normal);

} // namespace WorkspaceFont
} // namespace quenby
