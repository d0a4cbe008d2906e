#include "Shell/Library/LibraryGlyphTile.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Library/SoftTile.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

#include <cmath>

namespace quenby {

LibraryGlyphTile::LibraryGlyphTile(Props props, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitDecoration::hide(*this);
    setProps(std::move(props));
}

void LibraryGlyphTile::setProps(Props props)
{
    m_props = std::move(props);
    setFixedSize(sizeHint());
    update();
}

QSize LibraryGlyphTile::sizeHint() const
{
    const int side = int(std::ceil(m_props.size));
    return { side, side };
}

void LibraryGlyphTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), QSizeF(m_props.size, m_props.size));
    SoftTile::paint(painter, box, m_props.key);
    KitIcon::paint(painter, m_props.glyph, box, SoftTile::glyphSize(m_props.size),
        SoftTile::glyphColor(WorkspaceTheme::appearance()));
}

} // namespace quenby
