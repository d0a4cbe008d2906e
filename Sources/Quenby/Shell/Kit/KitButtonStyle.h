#pragma once

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitLook.h"

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

namespace quenby {

struct KitButtonFace;

// The recipe the kit's text buttons are drawn with: one of six styles, one of two sizes and
// an optional forced look. Any button that wants the kit's face builds a `KitButtonFace` from
// it for its present state and draws that (KitButton does exactly this).
struct KitButtonStyle
{
    KitButton::Style style = KitButton::Style::outline;
    KitButton::Size size = KitButton::Size::md;
    std::optional<KitLook> look;

    struct Metrics
    {
        qreal fontSize = 13.5;
        qreal padding = 15;
        int height = 32;
        qreal glyphSize = 15;
        // A drawn symbol's side (SymbolImage).
        qreal symbolSize = 12;
    };
    [[nodiscard]] static Metrics metrics(KitButton::Size size);

    // Between the glyph and the title.
    static constexpr qreal labelSpacing = 7;
    // The focus ring lies 3 points outside the edge, 2 points wide: a button reserves this
    // band around its frame to draw it in.
    static constexpr qreal ringOutset = 3;
    static constexpr qreal ringWidth = 2;
    static constexpr int ringBand = 4;

    // The ring's colour: `focus` at 0.6.
    [[nodiscard]] static QColor ringColor();
    // Strokes the focus ring in `color` around a rounded rectangle `edge` of corner `radius`
    // (a capsule when the radius is half the height): 3 points outside it, 2 points wide.
    static void paintRing(QPainter &painter, const QRectF &edge, qreal radius, const QColor &color);

    // The title's font: Space Grotesk at the size's font size, medium.
    [[nodiscard]] QFont font() const;
    // The size of the face of `label` (and `glyph`, or else `symbol`) at its natural width,
    // ring band excluded.
    [[nodiscard]] QSizeF naturalSize(
        const QString &label, std::optional<KitGlyph> glyph, const std::optional<QString> &symbol = std::nullopt) const;
    // The width the mark before the title takes with the spacing after it: the glyph's, else
    // the symbol's, else none.
    [[nodiscard]] qreal markWidth(
        const QString &label, std::optional<KitGlyph> glyph, const std::optional<QString> &symbol) const;

    // The face of a button showing `label` (and `glyph`) in the given state: `pressed` is the
    // button's own pressed flag, `focused` whether it has the keyboard focus, `hovering`
    // whether the pointer is over it.
    [[nodiscard]] KitButtonFace face(const QString &label, std::optional<KitGlyph> glyph, bool pressed, bool enabled,
        bool focused, bool hovering) const;
};

} // namespace quenby
