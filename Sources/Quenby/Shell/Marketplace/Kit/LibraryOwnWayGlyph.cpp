/*
 * Looks a way's id up in a small fixed table by exact, case-sensitive match, so `github` gives the
 * branch glyph while `GitHub`, like an empty id, falls through to the plus.
 */
#include "Shell/Marketplace/Kit/LibraryOwnWayGlyph.h"

#include <array>
#include <utility>

namespace quenby {

KitGlyph LibraryOwnWayGlyph::of(QStringView id)
{
    static constexpr std::array<std::pair<QStringView, KitGlyph>, 6> glyphs { {
        { u"write", KitGlyph::edit },
        { u"upload", KitGlyph::folder },
        { u"github", KitGlyph::branch },
        { u"command", KitGlyph::terminal },
        { u"package", KitGlyph::download },
        { u"url", KitGlyph::globe },
    } };
    for (const auto &[way, glyph] : glyphs) {
        if (way == id)
            return glyph;
    }
    return KitGlyph::plus;
}

} // namespace quenby
