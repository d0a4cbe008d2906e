#pragma once

#include <QGraphicsView>
#include <QSizeF>

class QGraphicsProxyWidget;

namespace quenby {

// Shows one widget magnified: the widget is laid out at 1 / z of the view's size and drawn z
// times larger, z being `zoom` when it is finite and at least `least`, else `least` (a zoom of
// nothing or not a number would ask for a host of unbounded size). A new zoom takes effect at
// the next resize, so a zoom gesture does not lay the hosted widget out again at every step.
class BoardMagnifyingView final : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr double least = 0.05;

    // Takes `root` into its own scene; the view owns it from then on.
    explicit BoardMagnifyingView(QWidget *root, QWidget *parent = nullptr);
    ~BoardMagnifyingView() override;

    [[nodiscard]] double zoom() const { return m_zoom; }
    void setZoom(double zoom) { m_zoom = zoom; }
    // The hosted widget.
    [[nodiscard]] QWidget *root() const;
    // The size the hosted widget is laid out at: the view's size divided by the scale.
    [[nodiscard]] QSizeF bounds() const { return m_bounds; }
    // The scale a zoom is drawn at.
    [[nodiscard]] static double scale(double zoom);
    // The bounds of a view of `size` at `zoom`.
    [[nodiscard]] static QSizeF bounds(QSizeF size, double zoom);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QGraphicsProxyWidget *m_host = nullptr;
    double m_zoom = 1.0;
    QSizeF m_bounds;
};

} // namespace quenby
