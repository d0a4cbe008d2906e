#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace quenby {

// The circular look of the reply box's microphone and of the listening row's cancel and stop
// buttons: the label centred in a `size` circle; a plain button always sits on a `fill`
// circle, a bare one (the microphone) shows no circle at rest. Under the pointer a `hover`
// circle shows, while pressed a `pressed` one; the label is `ink`, except on a bare button
// at rest, where it is `secondary`. A disabled button is drawn at 45 %.
struct ReplyRoundStyle
{
    qreal size = 36;
    bool bare = false;

    static constexpr qreal disabledOpacity = 0.45;
    static constexpr int hoverMs = 120;

    struct Face
    {
        bool enabled = true;
        bool pressed = false;
        bool hovering = false;
        // Renders draw a bare button as if the pointer were over it.
        bool forcedHover = false;
    };

    // Under the pointer (or forced, on a bare button), and enabled.
    [[nodiscard]] bool hot(const Face &face) const;
    [[nodiscard]] static bool pressed(const Face &face) { return face.enabled && face.pressed; }
    [[nodiscard]] QColor labelColor(const Face &face) const;
    // The circle of the pointer or the press; clear at rest.
    [[nodiscard]] QColor wash(const Face &face) const;
    // The circle under everything: `fill`, or clear for a bare button.
    [[nodiscard]] QColor ground() const;
    [[nodiscard]] static qreal opacity(const Face &face) { return face.enabled ? 1 : disabledOpacity; }

    // Paints both circles of `face` in the square `box`, the pointer's part at `hoverShare` of
    // its strength (its fade in and out), sets the painter's opacity to the face's and gives
    // the label's colour at the same point of the fade.
    QColor paint(QPainter &painter, const QRectF &box, const Face &face, qreal hoverShare) const;
};

} // namespace quenby
