/*
 * Paints a name's letter on a rounded square whose tint is looked up from the name, at a fixed
 * size taken from the props.
 */
#include "Shell/Marketplace/SkillTile.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/LetterTile.h"

#include <QPainter>

#include <cmath>

namespace quenby {

SkillTile::SkillTile(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitDecoration::hide(*this);
    setFixedSize(sizeHint());
}

void SkillTile::setProps(Props props)
{
    m_props = std::move(props);
    setFixedSize(sizeHint());
    // A new name at the same size changes no geometry, so the repaint has to be asked for.
    update();
}

QSize SkillTile::sizeHint() const
{
    // Rounded up so a fractional size is not cut off: 30.5 gives a widget 31 wide, with the 30.5
    // box painted from its top left corner.
    const int side = int(std::ceil(m_props.size));
    return { side, side };
}

void SkillTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = m_props.size;
    const QRectF box(0, 0, size, size);
    const QColor tint = WorkspaceTheme::avatarTints().at(LetterTile::tintIndex(m_props.name));
    painter.fillPath(KitShape::roundedRect(box, size * 0.28), tint);
    painter.setFont(WorkspaceFont::mono(size * 0.42, QFont::DemiBold));
    painter.setPen(WorkspaceTheme::tileLetter());
    painter.drawText(box, Qt::AlignCenter, LetterTile::letter(m_props.name));
}

} // namespace quenby
