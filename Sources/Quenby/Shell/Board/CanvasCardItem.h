#pragma once

#include <QGraphicsProxyWidget>
#include <QPixmap>

namespace quenby {

// One card on the board canvas: its widget in a proxy item. At a zoom where cards are read
// (0.6 and more) the widget is live and cached in device pixels, so a pan only moves the
// picture; during a pinch it is cached at its own size and scaled, and sharpened once the
// pinch is committed. Zoomed further out it is a still: a picture of its widget at the size it
// is drawn, over a skeleton block until the first picture is made, and live again while the
// pointer is over it, it has the keyboard or it is being dragged.
class CanvasCardItem final : public QGraphicsProxyWidget
{
public:
    enum class Mode { live, pinched, still };

    explicit CanvasCardItem(QWidget *widget);
    ~CanvasCardItem() override;

    [[nodiscard]] Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // Draws the still anew for the zoom and pixel ratio the card is shown at.
    void takeStill(double zoom, double ratio);
    [[nodiscard]] bool hasStill() const { return !m_still.isNull(); }
    [[nodiscard]] QSize stillPixels() const { return m_still.size(); }
    // Whether it paints its live widget now (a still that is hovered, focused or dragged too).
    [[nodiscard]] bool drawsLive() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    Mode m_mode = Mode::live;
    QPixmap m_still;
    double m_stillZoom = 0;
    bool m_hovered = false;
};

} // namespace quenby
