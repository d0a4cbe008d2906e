/*
 * A fixed-size widget that draws one constant word. The size in its props decides both the font
 * and the size hint, and measuring and painting build the font through the same function, so the
 * reserved space matches the drawn text.
 */
#include "Design/LarkwellWordmark.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

LarkwellWordmark::LarkwellWordmark(Props props, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    setProps(std::move(props));
}

void LarkwellWordmark::setProps(Props props)
{
    m_props = std::move(props);
    // The hint depends on the size, so the layout must ask again; a repaint alone would keep the
    // old frame.
    updateGeometry();
    update();
}

QFont LarkwellWordmark::font(qreal size)
{
    QFont result = WorkspaceFont::font(size, QFont::DemiBold);
    // At size 22 the spacing is -0.88.
    result.setLetterSpacing(QFont::AbsoluteSpacing, tracking(size));
    return result;
}

QSize LarkwellWordmark::sizeHint() const
{
    const QFontMetricsF metrics(font(m_props.size), this);
    // Rounded up, so a fractional advance does not cut the last letter.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text))), int(std::ceil(metrics.height())));
}

QSize LarkwellWordmark::minimumSizeHint() const
{
    return sizeHint();
}

void LarkwellWordmark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont shown = font(m_props.size);
    painter.setFont(shown);
    painter.setPen(m_props.colour.isValid() ? m_props.colour : WorkspaceTheme::ink());
    const QFontMetricsF metrics(shown, this);
    // The line sits in the middle of the frame, whatever height the container gives it.
    const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(0, baseline), text);
}

} // namespace quenby
