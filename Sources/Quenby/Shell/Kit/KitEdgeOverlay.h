#pragma once

#include <QWidget>

#include <functional>

class QPainter;

namespace quenby {

// A layer over all of its parent that paints what must lie on top of the parent's children
// (a border, a selection outline) and lets every click through. It follows the parent's size
// and stays above its siblings. Assistive technology passes over it.
class KitEdgeOverlay final : public QWidget
{
    Q_OBJECT

public:
    KitEdgeOverlay(std::function<void(QPainter &)> paint, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Keeps a child the parent gains, or one about to show for the first time, under the layer.
    void stackAbove(QObject *child, bool polishing);

    std::function<void(QPainter &)> m_paint;
};

} // namespace quenby
