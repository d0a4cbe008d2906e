#pragma once

#include "Design/WorkspaceTheme.h"

#include <QColor>

class QPainter;
class QRectF;

namespace quenby {

// The look of icon-only buttons: the label centred in a `size` by `size` square, in `color`
// (in `ink` while the enabled button is pressed or under the pointer), on a rounded
// rectangle of corner radius 8 filled `pressed` while pressed, `hover` under the pointer and
// clear otherwise; a disabled button shows neither and is drawn at 40 % opacity.
struct KitIconButtonStyle
{
    qreal size = 26;
    WorkspaceTheme::Token color = WorkspaceTheme::Token::secondary;

    static constexpr qreal radius = 8;
    static constexpr qreal disabledOpacity = 0.4;

    // The face of one state of the button.
    struct Face
    {
        bool enabled = true;
        bool pressed = false;
        bool hovering = false;
    };

    [[nodiscard]] QColor labelColor(const Face &face) const;
    [[nodiscard]] static QColor background(const Face &face);
    [[nodiscard]] static qreal opacity(const Face &face);

    // Paints the background of `face` in the square `box`, the hover part at `hoverShare`
    // of its strength (the fade of the pointer's coming and going), and gives the label's
    // colour at the same point of the fade. The painter's opacity is the face's.
    QColor paint(QPainter &painter, const QRectF &box, const Face &face, qreal hoverShare) const;
};

} // namespace quenby
