/*
 * Keeps a widget's drawing as a pixmap and calls `draw` again only when the appearance, pixel
 * ratio or size has changed; other changes in what `draw` would paint go unnoticed here.
 */
#include "Shell/Kit/KitFace.h"

#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace quenby {

void KitFace::paint(QWidget &widget, const std::function<void(QPainter &)> &draw)
{
    const qreal ratio = std::max(widget.devicePixelRatioF(), 1.0);
    const std::pair<int, qreal> wanted { int(WorkspaceTheme::appearance()), ratio };
    // The picture's size is in device pixels: a 100 by 40 widget at ratio 2 needs 200 by 80.
    if (m_for != wanted || m_picture.size() != widget.size() * ratio) {
        m_picture = QPixmap(widget.size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter face(&m_picture);
        draw(face);
        m_for = wanted;
    }
    QPainter painter(&widget);
    painter.drawPixmap(0, 0, m_picture);
}

} // namespace quenby
