/*
 * Lays out a rounded card inside a side panel and paints its shadow and fill. cardFrame() derives
 * the card's rectangle from the props and the panel's height; place() applies it to the content
 * widget, its mask and its layers, and paintEvent() draws behind them at the same rectangle, so
 * the two stay aligned. New props or a resize run place() again, while the event filter sizes a
 * layer added in between. Both paths end by raising the edge overlay above the layers.
 */
#include "AgentPagePanel.h"

#include "AgentPageLayout.h"
#include "Design/BlurredShadow.h"
#include "Shell/Kit/KitEdgeOverlay.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentPagePanel::AgentPagePanel(QWidget *parent)
    : QWidget(parent)
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitIdentity::setIdentifier(*this, u"agent-page-panel"_s);
    m_content = new QWidget(this);
    KitIdentity::setIdentifier(*m_content, u"agent-page-panel-card"_s);
    m_edge = new KitEdgeOverlay(
        [this](QPainter &painter) {
            KitShape::strokeInside(
                painter, QRectF(m_content->rect()), AgentPageLayout::cardRadius, WorkspaceTheme::line(), 1);
        },
        m_content);
    // Installed once m_edge is set, so adding the overlay itself does not pass through the filter.
    // place() comes after both because it raises the overlay.
    m_content->installEventFilter(this);
    place();
}

AgentPagePanel::~AgentPagePanel() = default;

void AgentPagePanel::setProps(Props props)
{
    if (props == m_props)
        return;
    m_props = props;
    place();
    update();
    m_content->update();
}

QRect AgentPagePanel::cardFrame() const
{
    const int inset = int(AgentPageLayout::cardInset);
    const int top = int(std::round(m_props.headerHeight));
    // With an inset of 12, a header of 60 and a panel 700 high, the card starts at y 60 and is 628
    // high; below a height of 72 it is 0, not negative.
    return QRect(inset, top, m_props.cardWidth, std::max(0, height() - top - inset));
}

QColor AgentPagePanel::fill() const
{
    return m_props.tab == AgentPageTab::shell ? WorkspaceTheme::background() : WorkspaceTheme::surface();
}

void AgentPagePanel::place()
{
    const QRect card = cardFrame();
    m_content->setGeometry(card);
    // Aliased, but the border drawn over the content hides the steps of the corners.
    const QPainterPath shape = KitShape::roundedRect(QRectF(QPointF(0, 0), QSizeF(card.size())), AgentPageLayout::cardRadius);
    m_content->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    for (QObject *child : m_content->children()) {
        auto *layer = qobject_cast<QWidget *>(child);
        // A child that is a window of its own, such as a dialog, keeps its own geometry.
        if (layer && layer != m_edge && !layer->isWindow())
            layer->setGeometry(QRect(QPoint(0, 0), card.size()));
    }
    m_edge->raise();
}

void AgentPagePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool AgentPagePanel::eventFilter(QObject *watched, QEvent *event)
{
    // A layer added to the card is laid over all of it at once.
    if (watched == m_content && event->type() == QEvent::ChildAdded) {
        auto *added = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
        if (added && added != m_edge) {
            added->setGeometry(QRect(QPoint(0, 0), m_content->size()));
            m_edge->raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AgentPagePanel::mousePressEvent(QMouseEvent *event)
{
    // The frame is the panel's: a click beside the card goes nowhere else.
    event->accept();
}

void AgentPagePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_props.full)
        painter.fillRect(rect(), WorkspaceTheme::background());
    const QRect card = cardFrame();
    // A card without width or height gets neither shadow nor fill.
    if (card.isEmpty())
        return;
    const QPainterPath shape = KitShape::roundedRect(QRectF(card), AgentPageLayout::cardRadius);
    m_shadow->paint(painter, shape, WorkspaceShadow::card.color.resolve(), shadowRadius, QPointF(0, shadowDrop));
    painter.fillPath(shape, fill());
}

} // namespace quenby
