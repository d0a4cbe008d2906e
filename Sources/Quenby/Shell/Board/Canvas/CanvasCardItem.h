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
// pointer is over it, it has the keyboard or it is being dragged. The still of the zoom before
// is kept beside it while it is small and nothing on the card has asked to be repainted since:
// a Ctrl+wheel back to that zoom shows it again instead of drawing the card anew.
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
    // The most pixels a still of an earlier zoom is kept at (four bytes a pixel: 256 KB): a
    // board zoomed out far enough to need it has many small cards, and a card shown larger
    // is drawn again rather than kept twice.
    static constexpr int keptPixels = 64 * 1024;

    // Makes the still for the zoom and pixel ratio the card is shown at: the one it shows, or
    // the one kept from the zoom before, when it is of this zoom, ratio and size and nothing on
    // the card asked to be repainted since; else one drawn anew.
    void takeStill(double zoom, double ratio);
    // Whether takeStill(zoom, ratio) would show a still it has without drawing.
    [[nodiscard]] bool keepsStill(double zoom, double ratio) const;
    [[nodiscard]] bool hasStill() const { return !m_still.picture.isNull(); }
    [[nodiscard]] QSize stillPixels() const { return m_still.picture.size(); }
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

    // A still and what it was taken for.
    struct Still
    {
        QPixmap picture;
        // The zoom it is drawn at, and whether that is coarser than its zoom asked for (a large
        // card held within the bound).
        double drawnZoom = 0;
        bool held = false;
        // What takeStill was asked for, and the card's size and repaint count then.
        double zoom = 0;
        double ratio = 0;
        QSize size;
        quint64 changes = 0;
    };
    [[nodiscard]] bool stillFits(const Still &still, double zoom, double ratio) const;
    // Whether the card asked to be repainted since `still` was taken.
    [[nodiscard]] bool outdated(const Still &still) const { return still.changes != m_changes; }
    [[nodiscard]] Still drawStill(double zoom, double ratio);

    Mode m_mode = Mode::live;
    Still m_still;
    Still m_earlier;
    // Repaints the widget has asked for.
    quint64 m_changes = 0;
    // The last picture of the live widget, in device pixels of the screen it was drawn for.
    QPixmap m_picture;
    std::function<void()> m_wanted;
    std::function<void()> m_staled;
    bool m_hovered = false;
    bool m_stale = false;
};

} // namespace quenby
