/*
 * Draws a text button by hand and runs a stored callback on each click. Hovering is kept in a flag
 * that the enter and leave events set, while the pressed state comes from QAbstractButton; both
 * only choose the fill behind the label.
 */
#include "Shell/Board/Canvas/SurfaceKey.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShape.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

SurfaceKey::SurfaceKey(const QString &text, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(std::move(action))
{
    setText(text);
    setFont(WorkspaceFont::font(13.5));
    setCursor(Qt::PointingHandCursor);
    // Without focus, a click leaves the keyboard with the widget that had it.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a key without an action does nothing instead.
        if (m_action)
            m_action();
    });
}

QSize SurfaceKey::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return { int(std::ceil(metrics.horizontalAdvance(text()) + 18)), std::max(30, int(std::ceil(metrics.height()))) };
}

void SurfaceKey::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pressed wins when the key is both pressed and hovered.
    if (isDown() || m_hovering)
        painter.fillPath(KitShape::roundedRect(QRectF(rect()).adjusted(1, 3, -1, -3), 8),
            isDown() ? WorkspaceTheme::pressed() : WorkspaceTheme::hover());
    painter.setFont(font());
    painter.setPen(WorkspaceTheme::ink());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void SurfaceKey::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    update();
}

void SurfaceKey::leaveEvent(QEvent *)
{
    m_hovering = false;
    update();
}

} // namespace quenby
