#pragma once

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitLook.h"

#include <QColor>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

namespace quenby {

// What a kit text button shows in one state: its label, style and size, the button's own
// pressed, enabled and keyboard-focus flags, whether the pointer is over it, and the forced
// look. It works out the looks that follow (a forced look wins over the pointer and
// keyboard; pressed wins over hovered) and the colours, scale and ring they give.
struct KitButtonFace
{
    QString label;
    std::optional<KitGlyph> glyph;
    KitButton::Style style = KitButton::Style::outline;
    KitButton::Size size = KitButton::Size::md;
    bool pressed = false;
    std::optional<KitLook> look;
    bool enabled = true;
    bool focused = false;
    bool hovering = false;
    // A drawn symbol (SymbolImage) before the title where there is no glyph.
    std::optional<QString> symbol;

    // The pressed look: forced, or the button is held down.
    [[nodiscard]] bool pressedLook() const;
    // The hovered look: forced, or the pointer is over the button and it is not held down.
    [[nodiscard]] bool hoveredLook() const;
    // The focus ring: forced, or the button has the keyboard focus. A disabled button keeps it.
    [[nodiscard]] bool focusedLook() const;

    struct Colors
    {
        QColor fill;
        // Behind the fill: `badBG` under an enabled danger button, whose translucent hover
        // and press fills would otherwise show whatever lies behind the button.
        QColor underlay;
        QColor border;
        QColor text;

        friend bool operator==(const Colors &, const Colors &) = default;
    };
    [[nodiscard]] Colors colors() const;
    // 0.97 while pressed and enabled, 1 otherwise.
    [[nodiscard]] qreal scale() const;
    // `focus` at 0.6 with the ring, clear without it.
    [[nodiscard]] QColor ring() const;

    // Everything the face paints that can ease from one state to the next.
    struct Drawing
    {
        Colors colors;
        qreal scale = 1;
        QColor ring;
    };
    [[nodiscard]] Drawing drawing() const;
    // `share` of the way from `from` to `to` (colours mixed premultiplied, so a clear end
    // fades the other's alpha rather than going grey).
    [[nodiscard]] static Drawing blend(const Drawing &from, const Drawing &to, qreal share);

    // Paints `drawing` for a button whose edge is `edge` (the capsule), the ring outside it.
    void paint(QPainter &painter, const QRectF &edge, const Drawing &drawing) const;
    // Paints the face as it is, settled.
    void paint(QPainter &painter, const QRectF &edge) const { paint(painter, edge, drawing()); }
};

} // namespace quenby
