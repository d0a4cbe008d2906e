#pragma once

#include <QGraphicsProxyWidget>
#include <QPixmap>

#include <functional>

namespace quenby {

// One card on the board canvas: its widget in a proxy item. At a zoom where cards are read
// (0.6 and more) the widget is live and cached in device pixels, so a pan only moves the
// picture. Each time that picture is drawn whole a copy of it is kept: during a pinch, and after
// a committed zoom until the card is sharpened, the card shows that copy scaled, so a new zoom
// costs no drawing of widgets in the frame it lands in. Zoomed further out it is a still: a picture of its widget at the size it
// is drawn, over a skeleton block until the first picture is made, and live again while the
// pointer is over it, it has the keyboard or it is being dragged.
class CanvasCardItem final : public QGraphicsProxyWidget
{
public:
    enum class Mode { live, scaled, still };

    // The most device pixels one picture of a card takes (four bytes a pixel: 16 MB): the
    // largest card, zoomed out as far as stills are shown, stays sharp at a ratio of 2, and a
    // card drawn closer or larger is pictured more coarsely rather than in gigabytes.
    static constexpr double largestPicture = 4.0 * 1024.0 * 1024.0;
    // The pixels of a picture of a card of `logical` size drawn at `density` device pixels a
    // point, held within largestPicture, and the density that picture is drawn at.
    struct PictureSize
    {
        QSize pixels;
        double density = 1;
    };
    [[nodiscard]] static PictureSize pictureSize(QSizeF logical, double density);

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
    // Whether the pointer is over it, it has the keyboard or it is being dragged.
    [[nodiscard]] bool attended() const;
    // Whether a picture of the card is kept to be shown scaled.
    [[nodiscard]] bool hasPicture() const { return !m_picture.isNull(); }
    [[nodiscard]] QSize picturePixels() const { return m_picture.size(); }
    // Called once when a scaled card is hovered, focused or pressed: it wants drawing afresh.
    void setWanted(std::function<void()> wanted) { m_wanted = std::move(wanted); }
    // Whether the widget of a still asked to be repainted since its still was taken.
    [[nodiscard]] bool stale() const { return m_stale; }
    // Called when a still first goes stale.
    void setStaled(std::function<void()> staled) { m_staled = std::move(staled); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // Tells the motion in the widget whether it is shown live or through a picture.
    void notePictured();
    void keepPicture(const QPainter &painter);
    void makePicture(const QPainter &painter);
    void want();

    Mode m_mode = Mode::live;
    QPixmap m_still;
    double m_stillZoom = 0;
    // Taken coarser than its zoom asked for (a large card held within the bound).
    bool m_stillHeld = false;
    // The last picture of the live widget, in device pixels of the screen it was drawn for.
    QPixmap m_picture;
    std::function<void()> m_wanted;
    std::function<void()> m_staled;
    bool m_hovered = false;
    bool m_stale = false;
};

} // namespace quenby
