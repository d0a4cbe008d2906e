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
    m_props = std::move(props);
    setFixedSize(sizeHint());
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
    QPainter painter(this);
    const qreal size = m_props.size;
    // The letter is painted here rather than by a letter tile of its own: a list shows a tile
    // for another item by its props alone, with no widget to make, show or let go.
    if (picture.isNull()) {
        LetterTile::paint(painter, size, m_props.name, m_props.key);
        return;
    }
    McpIconFace::paint(painter, QRectF(0, 0, size, size), size * 0.28, picture);
}

} // namespace quenby
