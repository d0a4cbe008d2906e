/*
 * Draws a text-only push button and runs the action in its props when clicked. The size hint and
 * the painting share titleFont() and sidePadding, so the measured width matches the drawn title.
 * Hover is tracked in the enter and leave handlers, each of which requests a repaint because the
 * text colour depends on it.
 */
#include "Shell/Chat/Approval/ApprovalDenyButton.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

ApprovalDenyButton::ApprovalDenyButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Connected once: the action is looked up in m_props at the click, so setProps() can replace
    // it without reconnecting. An empty action is skipped.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
    setProps(std::move(props));
}

ApprovalDenyButton::~ApprovalDenyButton() = default;

void ApprovalDenyButton::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.title);
    KitIdentity::setLabel(*this, m_props.title);
    updateGeometry();
    update();
}

QFont ApprovalDenyButton::titleFont() const
{
    return WorkspaceFont::font(m_props.style.body - 1.5, QFont::Medium);
}

QSize ApprovalDenyButton::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // Rounded up so that the title keeps its full advance: 31.2 plus 6 on each side is 43.2, which
    // gives 44.
    return QSize(
        int(std::ceil(metrics.horizontalAdvance(m_props.title) + 2 * sidePadding)), int(std::ceil(metrics.height())));
}

QSize ApprovalDenyButton::minimumSizeHint() const
{
    return sizeHint();
}

void ApprovalDenyButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void ApprovalDenyButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void ApprovalDenyButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The focus ring is drawn before the opacity drops, so pressing fades only the title.
    if (hasFocus())
        KitShape::strokeInside(painter, QRectF(rect()), 6, WorkspaceTheme::focus(), 2);
    if (isDown())
        painter.setOpacity(0.7);
    painter.setFont(titleFont());
    painter.setPen(m_hovering || isDown() ? WorkspaceTheme::ink() : WorkspaceTheme::secondary());
    painter.drawText(
        QRectF(rect()).adjusted(sidePadding, 0, -sidePadding, 0), Qt::AlignCenter | Qt::TextSingleLine, m_props.title);
}

} // namespace quenby
