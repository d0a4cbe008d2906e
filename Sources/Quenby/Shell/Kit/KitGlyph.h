#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class QIcon;
class QSvgRenderer;

namespace quenby {

// The kit's fifty line icons, each a short drawing on a 16 by 16 grid stroked 1.3 points
// wide. Their names in code ("chevronDown", "moreVertical") are also their stored names.
enum class KitGlyph {
    agents,
    profiles,
    credentials,
    skills,
    connections,
    mac,
    board,
    terminal,
    plus,
    search,
    cloud,
    arrow,
    check,
    x,
    more,
    folder,
    edit,
    code,
    globe,
    expand,
    trash,
    moon,
    inbox,
    file,
    image,
    download,
    finder,
    chevronDown,
    chevronRight,
    warning,
    info,
    lock,
    teams,
    crown,
    eye,
    stop,
    arrowUp,
    arrowDown,
    gear,
    sidebar,
    web,
    open,
    swap,
    split,
    chat,
    moreVertical,
    branch,
    reload,
    play,
    mic,
};

namespace KitGlyphs {

// Every glyph, in order.
[[nodiscard]] QList<KitGlyph> all();
// The glyph's name in code.
[[nodiscard]] QString rawValue(KitGlyph glyph);
// The glyph named exactly `raw`, letter case included; none for any other text.
[[nodiscard]] std::optional<KitGlyph> fromRaw(QStringView raw);

// The glyph's own markup, without the SVG element around it.
[[nodiscard]] QString body(KitGlyph glyph);
// The whole SVG document: the one fixed header (black 1.3-point strokes, butt caps, mitred
// joins, no fill), the body and the closing tag.
[[nodiscard]] QByteArray document(KitGlyph glyph);
// The same around any body.
[[nodiscard]] QByteArray document(QStringView body);

// The glyph's drawing, decoded once per process and kept (KitGlyphCache::shared()); only its
// shape counts (its black is a mask that the painter tints). A body that does not decode
// gives an empty drawing, kept like any other. Main thread only.
[[nodiscard]] QSvgRenderer &image(KitGlyph glyph);

// The glyph as an icon for menus and actions: drawn from the same kept drawing at whatever
// size the menu asks, in the theme's colour for the icon's mode, resolved when it is drawn.
[[nodiscard]] QIcon icon(KitGlyph glyph);

} // namespace KitGlyphs
} // namespace quenby
