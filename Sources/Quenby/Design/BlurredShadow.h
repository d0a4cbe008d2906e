#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace quenby {

// The soft shadow a shape casts: the shape filled with a colour and blurred like a Gaussian
// whose blur radius is twice its standard deviation. Blurring is the costly part, so the
// picture is made once and painted again while the shape, colour, blur and pixel ratio stay
// the same, and shadows of one shape (a board's cards at one zoom) share the picture.
class BlurredShadow final
{
public:
    // Paints the shadow of `shape` (in the painter's coordinates) moved by `offset`. Drawn
    // scaled, it may leave out `covered`, a part the caller paints over opaque next.
    void paint(QPainter &painter, const QPainterPath &shape, const QColor &color, qreal blurRadius, QPointF offset,
        const QRectF &covered = {});

    // The shadow picture of `shape` and where its top-left corner goes in the shape's
    // coordinates; `devicePixelRatio` pixels per point.
    struct Picture
    {
        QImage image;
        QPointF origin;
    };
    [[nodiscard]] static Picture render(
        const QPainterPath &shape, const QColor &color, qreal blurRadius, qreal devicePixelRatio);

    // The picture painted last.
    [[nodiscard]] const Picture &picture() const { return m_picture; }

private:
    QPainterPath m_shape;
    QColor m_color;
    qreal m_blurRadius = -1;
    qreal m_devicePixelRatio = 0;
    Picture m_picture;
};

} // namespace quenby
