/*
 * Lays out one user of a credential as tile, name and optional time, and acts as a button when
 * that user opens something. The layout holds the tile and texts, while the chevron and hover fill
 * are painted by hand in a margin kept free for them. Enter and leave events drive the hover
 * state, and a left release hands the user's target to the `open` callback.
 */
#include "Shell/Credentials/UsedByRow.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Credentials/CredentialUserTile.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/LibraryLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace quenby {

UsedByRow::UsedByRow(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // Read from m_props, since `props` has already been moved from.
    const CredentialInspector::User &user = m_props.user;
    auto *row = new QHBoxLayout(this);
    // Keeps the texts clear of the painted chevron: 11 + 6 = 17 pixels on the right, or none when
    // the row opens nothing.
    const int chevronRoom = opens() ? int(chevronSize) + chevronGap : 0;
    row->setContentsMargins(0, verticalPadding, chevronRoom, verticalPadding);
    row->setSpacing(spacing);
    row->addWidget(CredentialUserTile::make(user, tileSize));
    row->addWidget(
        new LibraryLine({ .text = user.name, .font = WorkspaceFont::font(13), .color = &WorkspaceTheme::ink }), 1);
    if (user.time)
        row->addWidget(KitText::label(*user.time, WorkspaceFont::font(11.5), &WorkspaceTheme::text3));
    if (user.opens) {
        const QString words = CredentialInspector::openWords(*user.opens, user.name);
        setToolTip(words);
        setAccessibleName(words);
        setCursor(Qt::PointingHandCursor);
    } else {
        setAccessibleName(user.name);
    }
}

void UsedByRow::setHovering(bool hovering)
{
    // A row that opens nothing has no hover look.
    hovering = hovering && opens();
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
}

void UsedByRow::press()
{
    // Does nothing without a target or without a callback, since calling an empty std::function
    // would throw.
    if (m_props.user.opens && m_props.open)
        m_props.open(*m_props.user.opens);
}

void UsedByRow::paintEvent(QPaintEvent *)
{
    if (!opens())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovering)
        painter.fillRect(rect(), WorkspaceTheme::hover());
    const QRectF box(width() - chevronSize, (height() - chevronSize) / 2, chevronSize, chevronSize);
    KitIcon::paint(painter, KitGlyph::chevronRight, box, chevronSize,
        m_hovering ? WorkspaceTheme::ink() : WorkspaceTheme::text3());
}

void UsedByRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void UsedByRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void UsedByRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The release has to land inside the row, so dragging off it before letting go cancels the
    // press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        press();
    QWidget::mouseReleaseEvent(event);
}

} // namespace quenby
