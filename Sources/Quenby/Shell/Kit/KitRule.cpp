#include "Shell/Kit/KitRule.h"

#include "Shell/Kit/KitDecoration.h"

#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QPen>

namespace quenby {

KitRule::KitRule(QWidget *parent)
    : KitRule(Props(), parent)
{ }

KitRule::KitRule(Props props, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A rule only separates; assistive technology passes over it.
    KitDecoration::hide(*this);
    setProps(props);
}

void KitRule::setProps(Props props)
{
    m_props = props;
    if (m_props.vertical)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

QSize KitRule::sizeHint() const
{
    return m_props.vertical ? QSize(1, 16) : QSize(16, 1);
}

QSize KitRule::minimumSizeHint() const
{
    return QSize(1, 1);
}

void KitRule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(m_props.strong ? WorkspaceTheme::lineStrong() : WorkspaceTheme::line(), 1);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Half a point in, so the line covers whole pixels instead of blurring across two.
    if (m_props.vertical)
        painter.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
    else
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

} // namespace quenby
