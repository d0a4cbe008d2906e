/*
 * Paints one centred letter on a rounded square, with a single colour serving as faint tint, rim
 * and letter. The constructor and setProps both fix the widget's size from the props through
 * sizeHint, and paintEvent derives the corner radius and letter size from that same size, so the
 * proportions hold at any scale.
 */
#include "Shell/Credentials/MonogramTile.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitShape.h"

#include <QPainter>

#include <cmath>
#include <utility>

namespace quenby {

MonogramTile::MonogramTile(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // Mouse events go to whatever lies beneath, so a tile placed on a clickable card does not
    // swallow the click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitDecoration::hide(*this);
    setFixedSize(sizeHint());
}

void MonogramTile::setProps(Props props)
{
    m_props = std::move(props);
    setFixedSize(sizeHint());
    update();
}

QSize MonogramTile::sizeHint() const
{
    // Rounded up so a fractional size is not clipped: 32.5 gives a side of 33, while paintEvent
    // still draws a 32.5 box.
    const int side = int(std::ceil(m_props.size));
    return { side, side };
}

void MonogramTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = m_props.size;
    const QRectF box(0, 0, size, size);
    const qreal radius = cornerRadius(size);
    const QPainterPath shape = KitShape::roundedRect(box, radius);
    // The surface first, so the tint reads the same over any page behind it.
    painter.fillPath(shape, WorkspaceTheme::surface());
    const QColor color = m_props.follow ? m_props.follow() : m_props.color;
    QColor tint = color;
    tint.setAlphaF(0.12f);
    painter.fillPath(shape, tint);
    QColor rim = color;
    rim.setAlphaF(0.30f);
    KitShape::strokeInside(painter, box, radius, rim, 1);
    painter.setFont(WorkspaceFont::font(letterSize(size), QFont::DemiBold));
    painter.setPen(color);
    // Plain text: a letter never becomes markup.
    painter.drawText(box, Qt::AlignCenter, m_props.letter);
}

} // namespace quenby
