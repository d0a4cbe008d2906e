#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class QSvgRenderer;

namespace quenby {

// The decoded drawings of the glyphs: one table, filled the first time each glyph is asked
// for and never emptied or rebuilt, so a glyph's document is parsed at most once. A document
// that does not parse is kept as an empty 16 by 16 drawing, so it is not parsed again and the
// icon shows nothing. Main thread only.
//
// The application uses the one shared table over the glyphs' own bodies; a table over other
// bodies exists for tests.
class KitGlyphCache final
{
public:
    using Bodies = std::function<QString(KitGlyph)>;

    explicit KitGlyphCache(Bodies bodies);
    ~KitGlyphCache();
    KitGlyphCache(const KitGlyphCache &) = delete;
    KitGlyphCache &operator=(const KitGlyphCache &) = delete;

    // The table of the application, over KitGlyphs::body.
    [[nodiscard]] static KitGlyphCache &shared();

    // The glyph's drawing: the kept one, or the one decoded now and kept.
    [[nodiscard]] QSvgRenderer &image(KitGlyph glyph);

private:
    Bodies m_bodies;
    QHash<KitGlyph, std::shared_ptr<QSvgRenderer>> m_images;
};

} // namespace quenby
