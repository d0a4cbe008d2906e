#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace quenby {

// A kit glyph drawn as a template: its drawing is only a mask, filled with the colour of the
// surroundings, stretched to a square of `size` points with smooth scaling, so the stroke
// grows with the icon. Icons are decoration: the control that holds one names it.
//
// Owners paint their icons with paint(); the widget is for the few places that need a child
// widget, and takes its colour from its palette's foreground, so setting the foreground
// around it colours it.
class KitIcon final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitGlyph glyph = KitGlyph::plus;
        qreal size = 16;
    };

    explicit KitIcon(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // Draws `glyph` in `color` in a square of `size` points centred in `box`.
    static void paint(QPainter &painter, KitGlyph glyph, const QRectF &box, qreal size, const QColor &color);
    // Draws `glyph` in `color` stretched to the square `box`.
    static void paint(QPainter &painter, KitGlyph glyph, const QRectF &box, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
