#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace quenby {

// A number in a small coral bubble (the settings tab of an available update): plain decimal
// digits (never grouped: "1234") in Geist Mono 10.5 semibold in the on-glow colour, each in
// a cell as wide as the widest digit so counts of the same length are the same width; 5
// points either side, never smaller than 18 by 18. Assistive technology reads the number.
// Owners paint it with paint(); the widget is for places that need a child widget.
class KitCount final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        qint64 count = 0;
    };

    static constexpr qreal sidePadding = 5;
    static constexpr qreal smallest = 18;

    explicit KitCount(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The number as shown: decimal digits, with a minus sign when negative.
    [[nodiscard]] static QString text(qint64 count);
    // The width of one digit's cell: the widest digit of the count's font.
    [[nodiscard]] static qreal digitCell();
    // The bubble's size for `count`.
    [[nodiscard]] static QSizeF size(qint64 count);
    // Draws the bubble for `count` at its own size, centred in `box`.
    static void paint(QPainter &painter, qint64 count, const QRectF &box);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
