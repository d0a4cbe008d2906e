#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace quenby {

// A number in a small coral bubble (the settings tab of an available update): Geist Mono
// 10.5 semibold in the on-glow colour, 5 points either side, never smaller than 18 by 18.
// Owners paint it with paint(); the widget is for places that need a child widget.
class KitCount final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        int count = 0;
    };

    explicit KitCount(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The number as shown: decimal digits, with a minus sign when negative.
    [[nodiscard]] static QString text(int count);
    // The bubble's size for `count`.
    [[nodiscard]] static QSizeF size(int count);
    // Draws the bubble for `count` at its own size, centred in `box`.
    static void paint(QPainter &painter, int count, const QRectF &box);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
