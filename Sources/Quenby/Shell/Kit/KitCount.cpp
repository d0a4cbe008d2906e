#include "Shell/Kit/KitCount.h"

#include "Shell/Kit/KitShape.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {

namespace {

constexpr qreal countPadding = 5;
constexpr qreal countSmallest = 18;

QFont countFont()
{
    return WorkspaceFont::mono(10.5, QFont::DemiBold);
}

} // namespace

KitCount::KitCount(Props props, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(props);
}

void KitCount::setProps(Props props)
{
    m_props = props;
    setAccessibleName(text(m_props.count));
    updateGeometry();
    update();
}

QString KitCount::text(int count)
{
    return QString::number(count);
}

QSizeF KitCount::size(int count)
{
    const qreal digits = QFontMetricsF(countFont()).horizontalAdvance(text(count));
    return QSizeF(std::max(countSmallest, digits + 2 * countPadding), countSmallest);
}

QSize KitCount::sizeHint() const
{
    const QSizeF bubble = size(m_props.count);
    return QSize(int(std::ceil(bubble.width())), int(std::ceil(bubble.height())));
}

QSize KitCount::minimumSizeHint() const
{
    return sizeHint();
}

void KitCount::paint(QPainter &painter, int count, const QRectF &box)
{
    const QSizeF bubbleSize = size(count);
    const QRectF bubble(box.center() - QPointF(bubbleSize.width() / 2, bubbleSize.height() / 2), bubbleSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::capsule(bubble), WorkspaceTheme::coral());
    painter.setFont(countFont());
    painter.setPen(WorkspaceTheme::onGlow());
    painter.drawText(bubble, Qt::AlignCenter | Qt::TextSingleLine, text(count));
    painter.restore();
}

void KitCount::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_props.count, QRectF(rect()));
}

} // namespace quenby
