#include "Shell/Marketplace/Kit/MarketTile.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/LetterTile.h"

#include <QPainter>

#include <cmath>

namespace quenby {

MarketTile::MarketTile(Props props, QWidget *parent)
    : QWidget(parent)
    , m_face(*this, [this] { follow(); })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitDecoration::hide(*this);
    setProps(std::move(props));
}

void MarketTile::setProps(Props props)
{
    const bool letterChanged
        = !m_letter || props.name != m_props.name || props.key != m_props.key || props.size != m_props.size;
    m_props = std::move(props);
    setFixedSize(sizeHint());
    if (letterChanged) {
        // The letter tile is made from its props once; a new look is a new tile.
        delete m_letter;
        m_letter = new LetterTile({ .name = m_props.name, .key = m_props.key, .size = m_props.size }, this);
        m_letter->move(0, 0);
    }
    m_face.setName(m_props.icon);
    follow();
}

bool MarketTile::showsPicture() const
{
    return !m_face.picture().isNull();
}

QSize MarketTile::sizeHint() const
{
    const int side = int(std::ceil(m_props.size));
    return { side, side };
}

void MarketTile::follow()
{
    m_letter->setVisible(!showsPicture());
    update();
}

void MarketTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_face.shown();
}

void MarketTile::paintEvent(QPaintEvent *)
{
    const QImage picture = m_face.picture();
    if (picture.isNull())
        return;
    QPainter painter(this);
    const qreal size = m_props.size;
    McpIconFace::paint(painter, QRectF(0, 0, size, size), size * 0.28, picture);
}

} // namespace quenby
