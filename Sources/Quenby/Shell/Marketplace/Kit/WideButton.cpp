/*
 * Draws a full-width push button whose title, enabled state and action come from its props.
 * setProps copies the title and the enabled flag into Qt's button, so Qt handles clicks and keys,
 * while the click handler looks up the action in the current props. Painting picks its colours
 * from the enabled flag, the hover flag and the focus.
 */
#include "Shell/Marketplace/Kit/WideButton.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShape.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

WideButton::WideButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(WorkspaceFont::font(14.5, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A disabled button gets no click from Qt; the flag is checked again all the same, so a
        // press that raced a change of the page's answer does nothing.
        if (m_props.enabled && m_props.action)
            m_props.action();
    });
    // The handler above reads m_props when a click comes, so it runs the action of the latest
    // props without being connected again.
    setProps(std::move(props));
}

void WideButton::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.title);
    setEnabled(m_props.enabled);
    updateGeometry();
    update();
}

void WideButton::setHovering(bool hovering)
{
    // An unchanged flag costs no repaint, and a forced flag lasts until the pointer next enters or
    // leaves.
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    update();
}

void WideButton::enterEvent(QEnterEvent *event)
{
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void WideButton::leaveEvent(QEvent *event)
{
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

QSize WideButton::sizeHint() const
{
    // Rounds the title up and adds 12 on both sides: a title 100.2 wide asks for 101 + 24 = 125.
    return { int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 2 * textInset, buttonHeight };
}

QSize WideButton::minimumSizeHint() const
{
    // A zero width lets a layout squeeze the button below its title, which paintEvent then
    // shortens.
    return { 0, buttonHeight };
}

void WideButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const bool enabled = m_props.enabled;
    // Disabled is tested first, so a hover flag that is still set can't darken a disabled button.
    const QColor fill = !enabled ? WorkspaceTheme::disabledBG()
        : m_hovering             ? WorkspaceTheme::inkHover()
                                 : WorkspaceTheme::outline();
    painter.fillPath(KitShape::roundedRect(box, radius), fill);
    QColor edge = enabled ? WorkspaceTheme::outline() : WorkspaceTheme::lineStrong();
    if (enabled && hasFocus())
        edge = WorkspaceTheme::focus();
    KitShape::strokeInside(painter, box, radius, edge);
    painter.setFont(font());
    painter.setPen(enabled ? WorkspaceTheme::textInverse() : WorkspaceTheme::text3());
    // In a box 124 wide the title gets 100; a longer one ends in an ellipsis instead of running
    // over the edge.
    const QString title = QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, box.width() - 2 * textInset);
    painter.drawText(box, Qt::AlignCenter, title);
}

} // namespace quenby
