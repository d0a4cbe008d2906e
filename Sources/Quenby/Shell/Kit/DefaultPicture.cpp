/*
 * Paints one letter over a filled disc of fixed size; setProps() stores the letter and schedules a
 * repaint, and paintEvent() reads the stored props and the theme colours each time.
 */
#include "Shell/Kit/DefaultPicture.h"

#include "Shell/Kit/KitDecoration.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

namespace quenby {

DefaultPicture::DefaultPicture(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitDecoration::hide(*this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(WorkspaceFont::font(fontSize, QFont::DemiBold));
    setProps(std::move(props));
}

void DefaultPicture::setProps(Props props)
{
    m_props = std::move(props);
    update();
}

QSize DefaultPicture::sizeHint() const
{
    return QSize(side, side);
}

QSize DefaultPicture::minimumSizeHint() const
{
    return sizeHint();
}

void DefaultPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred on the widget and not pinned to its origin, so a larger widget keeps the same disc
    // in its middle: at 40 by 40 the centre is (20, 20) and the disc starts at (4, 4).
    const QRectF disc(QRectF(rect()).center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
    painter.setPen(Qt::NoPen);
    painter.setBrush(WorkspaceTheme::elevated());
    painter.drawEllipse(disc);
    painter.setFont(font());
    painter.setPen(WorkspaceTheme::ink());
    painter.drawText(disc, Qt::AlignCenter | Qt::TextSingleLine, m_props.letter);
}

} // namespace quenby
