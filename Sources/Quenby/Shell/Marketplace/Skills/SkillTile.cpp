#include "Shell/Marketplace/Skills/SkillTile.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/LetterTile.h"

#include <QPainter>

#include <cmath>
#include <optional>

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
    update();
}

QSize SkillTile::sizeHint() const
{
    const int side = int(std::ceil(m_props.size));
    return { side, side };
}

void SkillTile::paintEvent(QPaintEvent *)
{
    // A letter tile of the name with no key of its own, so the tint follows the name alone.
    QPainter painter(this);
    LetterTile::paint(painter, m_props.size, m_props.name, std::nullopt);
}

} // namespace quenby
