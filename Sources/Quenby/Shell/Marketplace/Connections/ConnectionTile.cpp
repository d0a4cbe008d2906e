#include "Shell/Marketplace/Connections/ConnectionTile.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/LetterTile.h"

#include <QPainter>

#include <cmath>

namespace quenby {

ConnectionTile::ConnectionTile(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_face(*this)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitDecoration::hide(*this);
    setFixedSize(sizeHint());
    m_face.setName(m_props.icon);
}

void ConnectionTile::setProps(Props props)
{
    m_props = std::move(props);
    setFixedSize(sizeHint());
    m_face.setName(m_props.icon);
    update();
}

bool ConnectionTile::showsPicture() const
{
    return !m_face.picture().isNull();
}

void ConnectionTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_face.shown();
}

QSize ConnectionTile::sizeHint() const
{
    const int side = int(std::ceil(m_props.size));
    return { side, side };
}

void ConnectionTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = m_props.size;
    const QRectF box(0, 0, size, size);
    const qreal radius = m_props.radius.value_or(size * 0.28);
    // A server that can't be added is drawn faded, picture or letter alike, under a dashed
    // edge of its own at full strength.
    if (m_props.dashed)
        painter.setOpacity(dashedOpacity);
    if (const QImage picture = m_face.picture(); !picture.isNull()) {
        McpIconFace::paint(painter, box, radius, picture, {});
    } else {
        // The kit's letter tile, with its own corners from the size whatever radius the
        // picture takes, so a connection without a picture wears the tile its title wears
        // everywhere else.
        LetterTile::paint(painter, size, m_props.title, std::nullopt);
    }
    if (m_props.dashed) {
        painter.setOpacity(1);
        KitShape::strokeInside(painter, box, radius, WorkspaceTheme::lineStrong(), 1, { 3, 2 });
    }
}

} // namespace quenby
