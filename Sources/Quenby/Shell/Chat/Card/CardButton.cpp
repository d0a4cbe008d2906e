/*
 * Paints a capsule button by hand over QAbstractButton, which handles presses, keys and focus. The
 * size asked for and the title drawn both come from titleFont() and padding(), so the title fits
 * as long as the two methods use the same values. A click runs the action held in the props at
 * that moment.
 */
#include "Shell/Chat/Card/CardButton.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

CardButton::CardButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Connected once and reading m_props at the click, so setProps() can swap the action. The test
    // matters: calling an empty std::function throws.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
    setProps(std::move(props));
}

CardButton::~CardButton() = default;

// Props hold a std::function, which cannot be compared, so every call asks for a new layout and a
// repaint, even with the same title.
void CardButton::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.title);
    KitIdentity::setLabel(*this, m_props.title);
    updateGeometry();
    update();
}

// For a body of 14 this is 10.5 at each side and 5.6 above and below.
QMarginsF CardButton::padding() const
{
    const qreal body = m_props.style.body;
    return { 0.75 * body, 0.4 * body, 0.75 * body, 0.4 * body };
}

QFont CardButton::titleFont() const
{
    return WorkspaceFont::font(m_props.style.body - 0.5, QFont::DemiBold);
}

// Rounded up, so a fraction never costs the title room: with a body of 14, a title 60.2 wide needs
// 81.2 and gets 82.
QSize CardButton::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    const QMarginsF pad = padding();
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_props.title) + pad.left() + pad.right())),
        int(std::ceil(metrics.height() + pad.top() + pad.bottom())));
}

QSize CardButton::minimumSizeHint() const
{
    return sizeHint();
}

bool CardButton::hitButton(const QPoint &position) const
{
    // The whole rectangle, corners included, as a plain button's label is.
    return rect().contains(position);
}

void CardButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A plain button dims its label while it is held down.
    if (isDown())
        painter.setOpacity(0.7);
    const QRectF box = QRectF(rect());
    const QPainterPath capsule = KitShape::capsule(box);
    painter.fillPath(capsule, m_props.filled ? WorkspaceTheme::ink() : WorkspaceTheme::surface());
    // Half the shorter side makes the ends half circles: 14 for a button of 100 by 28.
    const qreal radius = std::min(box.width(), box.height()) / 2;
    KitShape::strokeInside(painter, box, radius, m_props.filled ? WorkspaceTheme::ink() : WorkspaceTheme::line());
    if (hasFocus())
        KitShape::strokeInside(painter, box, radius, WorkspaceTheme::focus(), 2);
    painter.setFont(titleFont());
    painter.setPen(m_props.filled ? WorkspaceTheme::background() : WorkspaceTheme::ink());
    painter.drawText(box.marginsRemoved(padding()), Qt::AlignCenter | Qt::TextSingleLine, m_props.title);
}

} // namespace quenby
