#pragma once

#include <QGraphicsProxyWidget>
#include <QPixmap>

#include <functional>

namespace quenby {

// One card on the board canvas: its widget in a proxy item, live at every zoom and cached in
// device pixels, so a pan only moves the picture. Each time that picture is drawn whole a copy
// of it is kept: during a pinch, and after a committed zoom until the card is sharpened, the
// card shows that copy scaled, so a new zoom costs no drawing of widgets in the frame it lands
// in.
class CanvasCardItem final : public QGraphicsProxyWidget
{
public:
    enum class Mode { live, scaled };

    // The most device pixels one picture of a card takes (four bytes a pixel: 16 MB): the
    // largest card stays sharp up to a zoom of 0.85 at a ratio of 2, and a card drawn closer or
    // larger is pictured more coarsely rather than in gigabytes.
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
    // Whether the pointer is over it, it has the keyboard or it is being dragged.
    [[nodiscard]] bool attended() const;
    // Whether a picture of the card is kept to be shown scaled.
    [[nodiscard]] bool hasPicture() const { return !m_picture.isNull(); }
    [[nodiscard]] QSize picturePixels() const { return m_picture.size(); }
    // Called once when a scaled card is hovered, focused or pressed: it wants drawing afresh.
    void setWanted(std::function<void()> wanted) { m_wanted = std::move(wanted); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void keepPicture(const QPainter &painter);
    void makePicture(const QPainter &painter);
    void want();

    Mode m_mode = Mode::live;
    // The last picture of the live widget, in device pixels of the screen it was drawn for.
    QPixmap m_picture;
    std::function<void()> m_wanted;
    bool m_hovered = false;
};

} // namespace quenby
