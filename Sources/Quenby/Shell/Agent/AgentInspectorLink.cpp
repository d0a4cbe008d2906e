/*
 * Draws a button as one line of coloured words and runs a replaceable action when clicked. New
 * words, font, tooltip and action come in through setProps, which asks for both a new layout and a
 * new paint. Hovering, set by enter and leave events or from outside, only changes the pen
 * paintEvent picks. Measuring and painting use the same font from the props, so the size hint fits
 * the drawn words.
 */
#include "Shell/Agent/AgentInspectorLink.h"

#include "Shell/Agent/PlainToolTip.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

AgentInspectorLink::AgentInspectorLink(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the link but a mouse press does not focus it, so a click alone brings up no
    // focus ring.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may give the link new props while it runs.
        const auto action = m_props.action;
        if (action)
            action();
    });
    setProps(std::move(props));
}

void AgentInspectorLink::setProps(Props props)
{
    m_props = std::move(props);
    setFont(m_props.font);
    // Only the accessible name: QAbstractButton's own text is not shown, and never read as
    // markup either way.
    KitIdentity::setLabel(*this, m_props.text);
    setToolTip(m_props.help ? PlainToolTip::of(*m_props.help) : QString());
    updateGeometry();
    update();
}

void AgentInspectorLink::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    update();
}

QSize AgentInspectorLink::sizeHint() const
{
    const QFontMetricsF metrics(m_props.font);
    // Rounded up with a pixel to spare, so a fractional width does not elide the words: an advance
    // of 40.2 gives 42.
    return { int(std::ceil(metrics.horizontalAdvance(m_props.text))) + 1, int(std::ceil(metrics.height())) };
}

QSize AgentInspectorLink::minimumSizeHint() const
{
    // A layout may squeeze the link to any width; paintEvent then elides the words.
    return { 0, sizeHint().height() };
}

bool AgentInspectorLink::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        setHovering(true);
        break;
    case QEvent::Leave:
        setHovering(false);
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void AgentInspectorLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(m_props.font);
    painter.setPen(m_hovering || isDown() ? WorkspaceTheme::accentTextHover() : WorkspaceTheme::accent());
    const QFontMetricsF metrics(m_props.font);
    const QString shown = metrics.elidedText(m_props.text, Qt::ElideRight, width());
    // drawText takes the baseline, so the ascent puts the line's top at the widget's top.
    painter.drawText(QPointF(0, metrics.ascent()), shown);
    if (hasFocus()) {
        QPen ring(WorkspaceTheme::focus(), 1.5);
        painter.setPen(ring);
        // Inset by half the 1.5 pen, which keeps the whole stroke inside the widget.
        painter.drawPath(KitShape::roundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3));
    }
}

} // namespace quenby
