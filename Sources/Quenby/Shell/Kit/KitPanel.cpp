/*
 * Lays one content widget out inside a painted rounded box, with the props' padding serving as the
 * layout's margins.
 */
#include "Shell/Kit/KitPanel.h"

#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quenby {

namespace {

constexpr qreal panelRadius = 16;

} // namespace

KitPanel::KitPanel(Props props, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_layout(new QVBoxLayout(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_layout->setSpacing(0);
    // A null content is accepted and leaves a box of padding alone.
    if (m_content)
        m_layout->addWidget(m_content);
    setProps(props);
}

void KitPanel::setProps(Props props)
{
    m_props = props;
    m_layout->setContentsMargins(m_props.padding);
    update();
}

void KitPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QColor fill = WorkspaceTheme::surface();
    // The factor scales the alpha the theme colour already has: a surface at 0.5 is filled at
    // 0.35, not at 0.7.
    if (m_props.soft)
        fill.setAlphaF(fill.alphaF() * 0.7f);
    if (!m_props.clear)
        painter.fillPath(KitShape::roundedRect(box, panelRadius), fill);
    KitShape::strokeInside(
        painter, box, panelRadius, WorkspaceTheme::line(), 1, m_props.dashed ? QList<qreal> { 4, 3 } : QList<qreal> {});
}

} // namespace quenby
