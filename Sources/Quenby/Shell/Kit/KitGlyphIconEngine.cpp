/*
 * Draws one kit glyph for Qt's icon calls, with pixmap() preparing a transparent canvas and then
 * going through the same paint() that menus reach directly, so both routes share one choice of
 * size and colour.
 */
#include "Shell/Kit/KitGlyphIconEngine.h"

#include "Shell/Kit/KitIcon.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

KitGlyphIconEngine::KitGlyphIconEngine(KitGlyph glyph)
    : m_glyph(glyph)
{ }

WorkspaceTheme::Token KitGlyphIconEngine::tint(QIcon::Mode mode)
{
    // The standard palette draws menu text in ink, highlighted text in ink on accentTint, and
    // disabled text in textOff.
    switch (mode) {
    case QIcon::Normal:
    case QIcon::Active:
    case QIcon::Selected:
        return WorkspaceTheme::Token::ink;
    case QIcon::Disabled:
        return WorkspaceTheme::Token::textOff;
    }
    // Reached only by a value outside the four modes above.
    return WorkspaceTheme::Token::ink;
}

void KitGlyphIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    if (!painter || rect.isEmpty())
        return;
    const QRectF box(rect);
    // The shorter side sets the glyph's size: a 24 by 16 rect gets a 16-point glyph centred in it,
    // not a stretched one.
    KitIcon::paint(*painter, m_glyph, box, std::min(box.width(), box.height()), WorkspaceTheme::color(tint(mode)));
}

QPixmap KitGlyphIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    if (size.isEmpty())
        return {};
    QPixmap pixmap(size);
    // A new QPixmap starts with undefined pixels, so it must be cleared before the glyph goes on
    // top.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, pixmap.rect(), mode, state);
    return pixmap;
}

QIconEngine *KitGlyphIconEngine::clone() const
{
    return new KitGlyphIconEngine(m_glyph);
}

QString KitGlyphIconEngine::key() const
{
    return u"KitGlyph"_s;
}

QString KitGlyphIconEngine::iconName()
{
    return KitGlyphs::rawValue(m_glyph);
}

} // namespace quenby
