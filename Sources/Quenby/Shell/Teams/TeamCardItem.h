#pragma once

#include <QGraphicsProxyWidget>
#include <QPixmap>
#include <QPointF>
#include <QRgb>

namespace quenby {

// A member card in the team editor's scene: its widget in a proxy. While the canvas is
// panned by a drag the card is not live: its picture is kept in device pixels and each frame
// of the pan copies it instead of drawing the widget again. It is drawn afresh when the card
// changes (`changed`), at a new zoom or pixel ratio, in another appearance, or when the pan
// moves it by a fraction of a device pixel. A live card is drawn as a proxy draws it; the
// canvas makes every card live again when the pan ends, so a card at rest is always exact.
// While zoom steps wait to be drawn exactly the card is `scaled`: its kept picture is drawn
// at whatever zoom it shows (the picture of an earlier pan or zoom serves as long as the card
// did not change since), and only a card with no such picture is drawn, once.
class TeamCardItem final : public QGraphicsProxyWidget
{
public:
    TeamCardItem();

    // Whether it draws its widget at every paint.
    void setLive(bool live);
    [[nodiscard]] bool live() const { return m_live; }
    // Whether it shows its kept picture scaled to the zoom it is drawn at (not live meanwhile).
    void setScaled(bool scaled);
    [[nodiscard]] bool scaled() const { return m_scaled; }
    // The widget looks different now: the kept picture is stale.
    void changed();
    // Times the picture was drawn (for tests and figures).
    [[nodiscard]] int pictures() const { return m_pictures; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    bool m_live = true;
    bool m_scaled = false;
    // The picture was drawn afresh once after the card was made still or changed.
    bool m_stale = true;
    // The picture shows the card as it is now, at whatever zoom it was drawn.
    bool m_current = false;
    QPixmap m_picture;
    double m_scale = 0;
    qreal m_ratio = 0;
    QPointF m_fraction;
    QRgb m_ground = 0;
    int m_pictures = 0;
};

} // namespace quenby
