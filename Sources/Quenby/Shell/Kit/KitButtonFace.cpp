/*
 * Works out what a button shows from its state, and paints it. The state flags give the looks, the
 * looks give colours, scale and ring, and drawing() gathers these into one value. blend() mixes
 * two such values, which is how KitButton eases between states. paint() takes the label, mark and
 * size from the face but the colours, scale and ring from the drawing it is handed, so a resting
 * face can be painted partway to another state.
 */
#include "Shell/Kit/KitButtonFace.h"

#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/SymbolImage.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {
namespace {

constexpr qreal facePressScale = 0.97;

QColor faceWithOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

bool KitButtonFace::pressedLook() const
{
    return look == KitLook::pressed || pressed;
}

bool KitButtonFace::hoveredLook() const
{
    // Can be true together with the pressed look, as when hover is forced on a button held down,
    // so callers must ask for pressed first.
    return look == KitLook::hover || (hovering && !pressed);
}

bool KitButtonFace::focusedLook() const
{
    return look == KitLook::focus || focused;
}

KitButtonFace::Colors KitButtonFace::colors() const
{
    namespace Theme = WorkspaceTheme;
    const QColor clear(Qt::transparent);
    // Comes before the style is looked at, so all six styles look alike when disabled and a forced
    // look changes no colour.
    if (!enabled)
        return { Theme::disabledBG(), clear, Theme::line(), Theme::textOff() };
    const bool isPressed = pressedLook();
    const bool isHovered = hoveredLook();
    // The table of fills: at rest, hovered, pressed (pressed is asked first).
    const auto pick = [isPressed, isHovered](QColor rest, QColor hover, QColor press) {
        return isPressed ? press : isHovered ? hover : rest;
    };
    switch (style) {
    case KitButton::Style::glow:
        return { pick(Theme::outline(), Theme::inkHover(), Theme::inkPressed()), clear, clear, Theme::textInverse() };
    case KitButton::Style::ink: {
        const QColor fill = pick(Theme::outline(), Theme::inkHover(), Theme::inkPressed());
        // The border takes the picked fill, so the edge follows it through hover and press.
        return { fill, clear, fill, Theme::textInverse() };
    }
    case KitButton::Style::outline:
        return { pick(Theme::surface(), Theme::hover(), Theme::pressed()), clear, Theme::line(), Theme::ink() };
    case KitButton::Style::ghost:
        return { pick(clear, Theme::hover(), Theme::pressed()), clear, clear, Theme::secondary() };
    case KitButton::Style::danger:
        return { pick(Theme::badBG(), faceWithOpacity(Theme::bad(), 0.12), faceWithOpacity(Theme::bad(), 0.22)),
            Theme::badBG(), Theme::badLine(), Theme::bad() };
    case KitButton::Style::destructive:
        break;
    }
    return { pick(Theme::bad(), faceWithOpacity(Theme::bad(), 0.9), faceWithOpacity(Theme::bad(), 0.8)), clear,
        Theme::bad(), Theme::textInverse() };
}

qreal KitButtonFace::scale() const
{
    // A disabled button stays at full size even when the pressed look is forced.
    return pressedLook() && enabled ? facePressScale : 1;
}

QColor KitButtonFace::ring() const
{
    return focusedLook() ? KitButtonStyle::ringColor() : QColor(Qt::transparent);
}

KitButtonFace::Drawing KitButtonFace::drawing() const
{
    return { colors(), scale(), ring() };
}

// A share of 0 gives `from` and 1 gives `to`; halfway from scale 1 to 0.97 is 0.985.
KitButtonFace::Drawing KitButtonFace::blend(const Drawing &from, const Drawing &to, qreal share)
{
    return { { KitColor::mix(from.colors.fill, to.colors.fill, share),
                 KitColor::mix(from.colors.underlay, to.colors.underlay, share),
                 KitColor::mix(from.colors.border, to.colors.border, share),
                 KitColor::mix(from.colors.text, to.colors.text, share) },
        from.scale + (to.scale - from.scale) * share, KitColor::mix(from.ring, to.ring, share) };
}

void KitButtonFace::paint(QPainter &painter, const QRectF &edge, const Drawing &drawing) const
{
    const KitButtonStyle buttonStyle { style, size, look };
    const KitButtonStyle::Metrics metrics = KitButtonStyle::metrics(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (drawing.scale != 1) {
        // The press shrinks the face about its centre; the ring outside stays where it is.
        painter.translate(edge.center());
        // The painter applies these to a point in reverse order: centre to origin, scale, then
        // back. A 32-point capsule shrinks to 31.04, half of the loss on each side.
        painter.scale(drawing.scale, drawing.scale);
        painter.translate(-edge.center());
    }
    const QPainterPath capsule = KitShape::capsule(edge);
    if (drawing.colors.underlay.alpha() > 0)
        painter.fillPath(capsule, drawing.colors.underlay);
    if (drawing.colors.fill.alpha() > 0)
        painter.fillPath(capsule, drawing.colors.fill);
    KitShape::strokeInside(painter, edge, edge.height() / 2, drawing.colors.border, 1);
    // Intersecting keeps a clip the painter already had; the label is then held inside the
    // capsule.
    painter.setClipPath(capsule, Qt::IntersectClip);

    // The label: the glyph, 7 points, the title on one line, the row centred.
    const QFont font = buttonStyle.font();
    const QFontMetricsF fontMetrics(font);
    const QRectF inner = edge.adjusted(metrics.padding, 0, -metrics.padding, 0);
    const qreal glyphWidth = buttonStyle.markWidth(label, glyph, symbol);
    // The title gets what the mark leaves. In a medium button 100 wide, padding leaves 70 and a
    // glyph with its spacing takes 22, so a title over 48 is cut with an ellipsis.
    const QString title = fontMetrics.elidedText(label, Qt::ElideRight, std::max<qreal>(0, inner.width() - glyphWidth));
    const qreal rowWidth = glyphWidth + fontMetrics.horizontalAdvance(title);
    // A row wider than the inner space starts at its left edge instead of running out into the
    // padding.
    qreal x = inner.left() + std::max<qreal>(0, (inner.width() - rowWidth) / 2);
    // The glyph wins over the symbol, the same order as in markWidth(), so the step in x matches
    // the mark drawn.
    if (glyph) {
        KitIcon::paint(painter, *glyph, QRectF(x, edge.top(), metrics.glyphSize, edge.height()), metrics.glyphSize,
            drawing.colors.text);
        x += glyphWidth;
    } else if (symbol) {
        const QRectF box(x, edge.center().y() - metrics.symbolSize / 2, metrics.symbolSize, metrics.symbolSize);
        SymbolImage::paint(painter, *symbol, box, drawing.colors.text);
        x += glyphWidth;
    }
    painter.setFont(font);
    painter.setPen(drawing.colors.text);
    painter.drawText(QRectF(x, edge.top(), inner.right() - x, edge.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    // Drops the scale and the clip before the ring is drawn; the clip would cut away a ring that
    // lies outside the capsule.
    painter.restore();

    KitButtonStyle::paintRing(painter, edge, edge.height() / 2, drawing.ring);
}

} // namespace quenby
