/*
 * Swaps a single content widget through setProps, which the constructor also uses, and paints the
 * fill beneath it while an overlay child draws the border above.
 */
#include "Shell/Kit/CornerPanel.h"

#include "Shell/Kit/KitEdgeOverlay.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quenby {

CornerPanel::CornerPanel(Props props, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The border lies over the content, so content that fills its corners still shows it.
    m_edge = new KitEdgeOverlay(
        [this](
            QPainter &painter) { KitShape::strokeInside(painter, QRectF(rect()), radius, WorkspaceTheme::line(), 1); },
        this);
    // Comes after the overlay is created, because setProps raises it when content is added.
    setProps(props);
}

void CornerPanel::setProps(Props props)
{
    QWidget *old = m_props.content;
    m_props = props;
    // Passing the present content again keeps it.
    if (old && old != m_props.content) {
        m_layout->removeWidget(old);
        // Deferred deletion lets the old content's own signal handler trigger the swap.
        old->deleteLater();
    }
    if (m_props.content && m_props.content->parentWidget() != this) {
        m_layout->addWidget(m_props.content);
        // Newly parented content stacks on top and would otherwise cover the border.
        m_edge->raise();
    }
    // Without content, the previous policy stays.
    if (m_props.content)
        setSizePolicy(m_props.content->sizePolicy());
    updateGeometry();
    update();
}

void CornerPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = WorkspaceTheme::surface();
    // Scales the theme's own alpha: 0.5 would become 0.35.
    fill.setAlphaF(float(fill.alphaF() * fillOpacity));
    painter.fillPath(KitShape::roundedRect(QRectF(rect()), radius), fill);
}

} // namespace quenby
