/*
 * Paints a rounded square with a single letter in its middle from a stored set of props.
 * Construction and setProps both fix the widget to sizeHint, so its size follows the props, and
 * paintEvent reads them afresh each time.
 */
#include "Shell/Marketplace/ConnectionTile.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/LetterTile.h"

#include <QPainter>

#include <cmath>

namespace quenby {

ConnectionTile::ConnectionTile(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitDecoration::hide(*this);
    setFixedSize(sizeHint());
}

void ConnectionTile::setProps(Props props)
{
    m_props = std::move(props);
    setFixedSize(sizeHint());
    update();
}

QSize ConnectionTile::sizeHint() const
{
    // Rounded up so that a fractional size is not clipped: 30.5 gives a 31 pixel widget, while the
    // painting still uses 30.5.
    const int side = int(std::ceil(m_props.size));
    return { side, side };
}

void ConnectionTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = m_props.size;
    const QRectF box(0, 0, size, size);
    // Without an explicit radius or letter size both scale with the tile: at 30 the corner is 8.4
    // and the letter 12.6.
    const qreal radius = m_props.radius.value_or(size * 0.28);
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::color(m_props.fill));
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::lineStrong(), 1,
        m_props.dashed ? QList<qreal> { 3, 2 } : QList<qreal> {});
    painter.setFont(WorkspaceFont::font(m_props.letterSize.value_or(size * 0.42), QFont::DemiBold));
    painter.setPen(WorkspaceTheme::ink());
    painter.drawText(box, Qt::AlignCenter, LetterTile::letter(m_props.title));
}

} // namespace quenby
