/*
 * Paints a rounded placeholder block and reports its size to layouts from the optional width and
 * the height in its props.
 */
#include "Shell/Kit/Skeleton.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {

namespace {

constexpr qreal skeletonRadius = 7;

// Whole points for a length: 12.5 gives 13, while negative, infinite and NaN lengths give 0, so
// lround is never handed a value it can't convert.
int skeletonPoints(qreal length)
{
    return std::isfinite(length) ? int(std::lround(std::max<qreal>(length, 0))) : 0;
}

} // namespace

Skeleton::Skeleton(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitDecoration::hide(*this);
    setProps(props);
}

void Skeleton::setProps(Props props)
{
    m_props = props;
    // Without a width the hint is 0 wide, and the expanding policy lets the layout stretch the
    // block.
    setSizePolicy(m_props.width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

QSize Skeleton::sizeHint() const
{
    return QSize(m_props.width ? skeletonPoints(*m_props.width) : 0, skeletonPoints(m_props.height));
}

QSize Skeleton::minimumSizeHint() const
{
    return sizeHint();
}

void Skeleton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(QRectF(rect()), skeletonRadius), WorkspaceTheme::skeleton());
}

} // namespace quenby
