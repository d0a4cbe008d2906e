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
class TeamCardItem final : public QGraphicsProxyWidget
{
public:
    TeamCardItem();

    // Whether it draws its widget at every paint.
    void setLive(bool live);
    [[nodiscard]] bool live() const { return m_live; }
    // The widget looks different now: the kept picture is stale.
    void changed();
    // Times the picture was drawn (for tests and figures).
    [[nodiscard]] int pictures() const { return m_pictures; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    bool m_live = true;
    // The picture was drawn afresh once after the card was made still or changed.
    bool m_stale = true;
    QPixmap m_picture;
    double m_scale = 0;
    qreal m_ratio = 0;
    QPointF m_fraction;
    QRgb m_ground = 0;
    int m_pictures = 0;
};

} // namespace quenby
