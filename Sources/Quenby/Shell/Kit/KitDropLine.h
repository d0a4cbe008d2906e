#pragma once

#include <QWidget>

namespace quenby {

// The insertion bar between sidebar rows while one is dragged: a 2-point coral bar, 8 points
// in from each side, with a point of space above and below (4 points high in all). Where it
// stands is the list's business; it lets clicks through and is decoration.
class KitDropLine final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int lineHeight = 4;
    static constexpr int inset = 8;

    explicit KitDropLine(QWidget *parent = nullptr);

    // The bar in the widget's coordinates.
    [[nodiscard]] QRectF bar() const;

    [[nodiscard]] QSize sizeHint() const override { return QSize(2 * inset, lineHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
