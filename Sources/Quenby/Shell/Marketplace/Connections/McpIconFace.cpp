/*
 * Links a tile to the shared icon store: setName watches one server's picture and replaces the
 * former watch, while shown covers a name that was set when the tile was hidden. The static paint
 * draws whatever picture it is handed and touches no member.
 */
#include "Shell/Marketplace/Connections/McpIconFace.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Models/McpIconImages.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace quenby {

McpIconFace::McpIconFace(QWidget &tile, std::function<void()> changed)
    : m_tile(tile)
    , m_changed(std::move(changed))
{
    // The default callback holds a reference to the tile, as m_tile does, so the tile must outlive
    // this object.
    if (!m_changed)
        m_changed = [&tile] { tile.update(); };
}

void McpIconFace::setName(std::optional<QString> name)
{
    if (name == m_name)
        return;
    m_name = std::move(name);
    // A handle per name: the store wakes this tile for its own server and for no other.
    m_watch = m_name ? McpIconImages::shared().watch(*m_name, [this] { m_changed(); }) : QPropertyNotifier();
    // A hidden tile asks for nothing yet; shown() makes up for it.
    if (m_tile.isVisible())
        McpIconImages::shared().load(m_name);
}

void McpIconFace::shown()
{
    McpIconImages::shared().load(m_name);
}

QImage McpIconFace::picture() const
{
    return McpIconImages::shared().image(m_name);
}

void McpIconFace::paint(
    QPainter &painter, const QRectF &box, qreal radius, const QImage &picture, const QList<qreal> &dashes)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    const qreal side = std::min(box.width(), box.height());
    // A 50 by 50 box is inset by 8 to a room of 34 by 34, where a 100 by 50 picture is fitted to
    // 34 by 17 and centred.
    const QRectF room = box.adjusted(side * 0.16, side * 0.16, -side * 0.16, -side * 0.16);
    const QSizeF natural = picture.deviceIndependentSize();
    // An empty picture skips only the drawing; the ground and the edge line are still painted.
    if (!natural.isEmpty() && !room.isEmpty()) {
        const QSizeF fitted = natural.scaled(room.size(), Qt::KeepAspectRatio);
        const QRectF target(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.drawImage(target, picture);
    }
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line(), 1, dashes);
    painter.restore();
}

} // namespace quenby
