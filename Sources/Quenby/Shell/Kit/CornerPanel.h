#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quenby {

class KitEdgeOverlay;

// A soft rounded card around one piece of content, sized by that content: behind it the
// surface colour at 70 % in a rectangle with 16-point corners, over it a one-point border in
// the line colour drawn inside the edge (on top of the content, so the content never hides
// it). It adds no padding and no shadow: the content brings its own margins.
class CornerPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The panel takes it as its child; a new content replaces (and deletes) the old one.
        QWidget *content = nullptr;
    };

    static constexpr qreal radius = 16;
    static constexpr qreal fillOpacity = 0.7;

    explicit CornerPanel(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] QWidget *content() const { return m_props.content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QVBoxLayout *m_layout = nullptr;
    KitEdgeOverlay *m_edge = nullptr;
};

} // namespace quenby
