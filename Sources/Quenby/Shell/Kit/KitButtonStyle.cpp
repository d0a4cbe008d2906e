/*
 * Supplies the measurements, font and focus ring that the kit's text buttons share, and builds a
 * face from the recipe and a button's state. naturalSize() and the face's paint() both rely on
 * font() and markWidth(), so a change there moves measuring and painting together.
 */
#include "Shell/Kit/KitButtonStyle.h"

#include "Shell/Kit/KitButtonFace.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace quenby {

KitButtonStyle::Metrics KitButtonStyle::metrics(KitButton::Size size)
{
    switch (size) {
    case KitButton::Size::sm:
        return { .fontSize = 12.5, .padding = 12, .height = 28, .glyphSize = 13, .symbolSize = 11 };
    case KitButton::Size::md:
        break;
    }
    return { .fontSize = 13.5, .padding = 15, .height = 32, .glyphSize = 15, .symbolSize = 12 };
}

QColor KitButtonStyle::ringColor()
{
    QColor color = WorkspaceTheme::focus();
    color.setAlphaF(color.alphaF() * 0.6f);
    return color;
}

void KitButtonStyle::paintRing(QPainter &painter, const QRectF &edge, qreal radius, const QColor &color)
{
    // A clear ring, the usual case without focus, costs no drawing.
    if (color.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, ringWidth));
    // The 2-point pen straddles a path 3 points out, so the ring covers 2 to 4 points outside the
    // edge and just fits `ringBand`. The radius grows by the same 3, so a 28-point capsule's 14
    // becomes 17 on a 34-point outline, still a capsule.
    painter.drawPath(
        KitShape::roundedRect(edge.adjusted(-ringOutset, -ringOutset, ringOutset, ringOutset), radius + ringOutset));
    painter.restore();
}

QFont KitButtonStyle::font() const
{
    return WorkspaceFont::font(metrics(size).fontSize, QFont::Medium);
}

QSizeF KitButtonStyle::naturalSize(
    const QString &label, std::optional<KitGlyph> glyph, const std::optional<QString> &symbol) const
{
    const Metrics sized = metrics(size);
    const qreal width = QFontMetricsF(font()).horizontalAdvance(label) + markWidth(label, glyph, symbol);
    // A small button with a glyph and a 40-point title is 13 + 7 + 40 + 24 = 84 wide.
    return { width + 2 * sized.padding, qreal(sized.height) };
}

qreal KitButtonStyle::markWidth(
    const QString &label, std::optional<KitGlyph> glyph, const std::optional<QString> &symbol) const
{
    const Metrics sized = metrics(size);
    // With no title there is nothing to space from, so a lone glyph stays centred.
    const qreal spacing = label.isEmpty() ? 0 : labelSpacing;
    if (glyph)
        return sized.glyphSize + spacing;
    if (symbol)
        return sized.symbolSize + spacing;
    return 0;
}

KitButtonFace KitButtonStyle::face(
    const QString &label, std::optional<KitGlyph> glyph, bool pressed, bool enabled, bool focused, bool hovering) const
{
    // The symbol is left unset here; KitButton::face() fills it in afterwards.
    return { .label = label,
        .glyph = glyph,
        .style = style,
        .size = size,
        .pressed = pressed,
        .look = look,
        .enabled = enabled,
        .focused = focused,
        .hovering = hovering };
}

} // namespace quenby
