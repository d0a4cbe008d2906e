/*
 * Paints a round dot coloured by its tone, as a widget or straight onto a caller's painter; both
 * ways end in the static paint().
 */
#include "Shell/Kit/ToneDot.h"

#include "Shell/Kit/KitDecoration.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

#include <cmath>

namespace quenby {

ToneDot::ToneDot(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitDecoration::hide(*this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(props);
}

void ToneDot::setProps(Props props)
{
    m_props = props;
    updateGeometry();
    update();
}

QSize ToneDot::sizeHint() const
{
    // Rounded up so a fractional dot is not clipped: a size of 7.5 asks for 8 by 8.
    const int side = int(std::ceil(m_props.size));
    return QSize(side, side);
}

QSize ToneDot::minimumSizeHint() const
{
    return sizeHint();
}

QColor ToneDot::color(ThisMacTone tone)
{
    switch (tone) {
    case ThisMacTone::none:
        return QColor(Qt::transparent);
    case ThisMacTone::coral:
        return WorkspaceTheme::coral();
    case ThisMacTone::green:
        return WorkspaceTheme::ok();
    case ThisMacTone::amber:
        return WorkspaceTheme::warnDot();
    case ThisMacTone::red:
        // Red shares the return below with any value outside the listed tones.
        break;
    }
    return WorkspaceTheme::bad();
}

void ToneDot::paint(QPainter &painter, ThisMacTone tone, const QPointF &centre, qreal size)
{
    const QColor fill = color(tone);
    // The tone none gives a transparent colour, so it stops here.
    if (fill.alpha() == 0 || size <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(centre, size / 2, size / 2);
    painter.restore();
}

void ToneDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The centre is taken in floating point: for a widget 8 wide it is 4, where the integer
    // QRect::center() would give 3 and shift the dot.
    paint(painter, m_props.tone, QRectF(rect()).center(), m_props.size);
}

} // namespace quenby
