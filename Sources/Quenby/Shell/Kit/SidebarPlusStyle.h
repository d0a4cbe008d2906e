#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace quenby {

// The look of the sidebar's small plus: the content in `secondary`, `ink` while hovered or
// pressed, on a plate of corner radius 7 (`pressed` while pressed, `hover` while hovered,
// clear at rest), shrunk to 0.9 about its centre while pressed. Press and hover each ease
// out over 0.12 s.
struct SidebarPlusStyle
{
    static constexpr qreal radius = 7;
    static constexpr qreal pressedScale = 0.9;
    static constexpr int easeMs = 120;

    struct Face
    {
        bool pressed = false;
        bool hovering = false;
    };

    [[nodiscard]] static QColor content(const Face &face);
    [[nodiscard]] static QColor plate(const Face &face);
    [[nodiscard]] static qreal scale(const Face &face);

    // Paints the plate on `box` with press and hover at their shares of strength (their
    // fades), scales the painter about the box's centre by the press share, and gives the
    // content colour at the same point of the fades.
    static QColor paint(QPainter &painter, const QRectF &box, qreal pressShare, qreal hoverShare);
};

} // namespace quenby
