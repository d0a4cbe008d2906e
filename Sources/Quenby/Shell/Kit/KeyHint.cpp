#include "Shell/Kit/KeyHint.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {

KeyHint::KeyHint(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(WorkspaceFont::font(fontSize, QFont::Medium));
    setProps(std::move(props));
}

void KeyHint::setProps(Props props)
{
    m_props = std::move(props);
    setAccessibleName(m_props.key);
    updateGeometry();
    update();
}

QSize KeyHint::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal width = metrics.horizontalAdvance(m_props.key) + 2 * sidePadding;
    return QSize(std::max(minimumSide, int(std::ceil(width))), std::max(minimumSide, int(std::ceil(metrics.height()))));
}

QSize KeyHint::minimumSizeHint() const
{
    return sizeHint();
}

void KeyHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::well());
    painter.setFont(font());
    painter.setPen(WorkspaceTheme::secondary());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_props.key);
}

} // namespace quenby
