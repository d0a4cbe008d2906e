#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QWidget>

class QHBoxLayout;
class QPainter;

namespace quenby {

// The rounded frame around an input (fields, menu pickers, address bars): its content in a
// row 8 points apart, 11 points in from either side, exactly `height` tall, on the surface
// colour with a one-point outline inside its edge. The outline shows the state: an error
// wins over focus; disabled shows neither, on the disabled fill. Focus also draws the
// accent ring.
//
// The content takes the frame's font (Space Grotesk, 13.5 points, or 12.5 under 36 points of
// height) and text colour (ink, or the disabled text colour) unless it sets its own.
class KitInputFrame final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        bool focused = false;
        bool error = false;
        bool disabled = false;
        qreal height = 36;
    };

    static constexpr int sidePadding = 11;
    static constexpr int spacing = 8;
    static constexpr qreal radius = 10;

    explicit KitInputFrame(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The row the caller puts its content into.
    [[nodiscard]] QHBoxLayout *content() const { return m_row; }

    // The colours of a frame in the state `props` describes; the ring is clear unless it
    // is focused and enabled.
    struct Colors
    {
        QColor fill;
        QColor border;
        QColor ring;
        QColor text;
    };
    [[nodiscard]] static Colors colors(const Props &props);
    [[nodiscard]] static QFont contentFont(qreal height);

    // Draws the frame's fill, outline and ring on `box`. A widget cannot draw outside itself,
    // so the ring lies just inside the edge, over the outline, rather than 2 points outside.
    static void paint(QPainter &painter, const QRectF &box, const Props &props);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QHBoxLayout *m_row = nullptr;
};

} // namespace quenby
