#pragma once

#include "Presentation/PaneTabs.h"

#include <QRectF>
#include <QWidget>

namespace quenby {

// Where a dragged tab would land in a pane: a soft accent rectangle over the half of the
// content area on the side of `edge`, or over all of it for the centre, 4 points inside that
// zone on every side. It covers the whole content area, takes no clicks and is decoration.
class KitDropZone final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PaneTabs::Edge edge = PaneTabs::Edge::center;
    };

    static constexpr qreal inset = 4;
    static constexpr qreal radius = 12;
    static constexpr qreal border = 1.5;
    static constexpr qreal fillOpacity = 0.55;

    // The part of a `size` content area that `edge` names.
    [[nodiscard]] static QRectF zone(PaneTabs::Edge edge, const QSizeF &size);
    // The rectangle drawn for it.
    [[nodiscard]] static QRectF highlight(PaneTabs::Edge edge, const QSizeF &size);

    explicit KitDropZone(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
