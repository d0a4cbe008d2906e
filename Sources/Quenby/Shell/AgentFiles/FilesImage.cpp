/*
 * Decodes an image once, when its bytes are set, then works out the drawn rectangle afresh from
 * the widget's current size at each paint. The decoded picture drives the size hint, the rectangle
 * and the painting, so all three follow the last props given.
 */
#include "Shell/AgentFiles/FilesImage.h"

#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace quenby {

FilesImage::FilesImage(Props props, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setProps(std::move(props));
}

void FilesImage::setProps(Props props)
{
    m_props = std::move(props);
    m_image = QImage::fromData(m_props.data);
    // The size hint comes from the decoded picture, so the layout has to ask again.
    updateGeometry();
    update();
}

QRectF FilesImage::pictureRect() const
{
    if (m_image.isNull())
        return {};
    const QRectF room = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    if (room.isEmpty())
        return {};
    // Sizes are in logical pixels. A picture of 800 by 400 at ratio 2 counts as 400 by 200; a room
    // of 200 by 200 fits it to 200 by 100.
    const QSizeF own = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    QSizeF fitted = own.scaled(room.size(), Qt::KeepAspectRatio);
    if (fitted.width() > own.width())
        fitted = own;
    QRectF box(QPointF(), fitted);
    box.moveCenter(room.center());
    return box;
}

QSize FilesImage::sizeHint() const
{
    if (m_image.isNull())
        return { 0, 0 };
    return (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize() + QSize(2 * padding, 2 * padding);
}

QSize FilesImage::minimumSizeHint() const
{
    return { 2 * padding, 2 * padding };
}

void FilesImage::paintEvent(QPaintEvent *)
{
    const QRectF box = pictureRect();
    if (box.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.save();
    painter.setClipPath(KitShape::roundedRect(box, radius));
    painter.drawImage(box, m_image);
    painter.restore();
    // Drawn after the restore, so the clip does not cut the border.
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line(), 1);
}

} // namespace quenby
