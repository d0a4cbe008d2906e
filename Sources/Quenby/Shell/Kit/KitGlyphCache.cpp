/*
 * Looks a glyph up in a hash and, on a miss, builds its SVG document, parses it and stores the
 * renderer.
 */
#include "Shell/Kit/KitGlyphCache.h"

#include <QLoggingCategory>
#include <QSvgRenderer>

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcGlyphs, "kit.glyphs")

} // namespace

KitGlyphCache::KitGlyphCache(Bodies bodies)
    : m_bodies(std::move(bodies))
{ }

KitGlyphCache::~KitGlyphCache() = default;

KitGlyphCache &KitGlyphCache::shared()
{
    static KitGlyphCache cache(&KitGlyphs::body);
    return cache;
}

QSvgRenderer &KitGlyphCache::image(KitGlyph glyph)
{
    auto found = m_images.constFind(glyph);
    if (found != m_images.constEnd())
        return **found;
    auto image = std::make_shared<QSvgRenderer>(KitGlyphs::document(m_bodies(glyph)));
    if (!image->isValid()) {
        qCWarning(lcGlyphs) << "glyph" << KitGlyphs::rawValue(glyph) << "does not decode; it draws nothing";
        // The header alone: a 16 by 16 drawing with nothing in it.
        image->load(KitGlyphs::document(QStringView()));
    }
    // The first star gives the stored pointer and the second the renderer, which lives on the
    // heap, so references handed out earlier survive when the hash grows.
    return **m_images.insert(glyph, std::move(image));
}

} // namespace quenby
