#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

namespace quenby {

// A background of small dots 18 points apart, 9 points in from the top and left, one on every
// cell whose centre lies inside the area; none when the area is 9 points high or less.
// Decoration: it takes no clicks and assistive technology passes over it.
class KitDotGrid final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal pitch = 18;
    static constexpr qreal margin = 9;
    static constexpr qreal diameter = 1.5;

    explicit KitDotGrid(QWidget *parent = nullptr);

    // The dots' centres for an area of `size`, row by row.
    [[nodiscard]] static QList<QPointF> dots(const QSizeF &size);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
