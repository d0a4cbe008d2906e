#include "Shell/Chat/Reply/ReplyRoundButton.h"

#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace quenby {

ReplyRoundButton::ReplyRoundButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(std::make_unique<KitFade>(*this, ReplyRoundStyle::hoverMs))
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    setProps(std::move(props));
}

ReplyRoundButton::~ReplyRoundButton() = default;

void ReplyRoundButton::setProps(Props props)
{
    const bool resized = props.size != m_props.size;
    m_props = std::move(props);
    setToolTip(m_props.help);
    setAccessibleName(m_props.label);
    if (resized)
        updateGeometry();
    update();
}

ReplyRoundStyle::Face ReplyRoundButton::face() const
{
    return {
        .enabled = isEnabled(), .pressed = isDown(), .hovering = m_hover->target(), .forcedHover = m_props.hovered
    };
}

QSize ReplyRoundButton::sizeHint() const
{
    const int side = int(std::ceil(m_props.size));
    return QSize(side, side);
}

bool ReplyRoundButton::hitButton(const QPoint &position) const
{
    const QPointF centre = QRectF(rect()).center();
    const qreal radius = m_props.size / 2;
    const QPointF offset = QPointF(position) + QPointF(0.5, 0.5) - centre;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

bool ReplyRoundButton::event(QEvent *event)
{
    if (const std::optional<bool> over
        = KitHover::over(*event, [this](const QPoint &position) { return hitButton(position); }))
        m_hover->set(*over);
    return QAbstractButton::event(event);
}

void ReplyRoundButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void ReplyRoundButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal side = m_props.size;
    const QRectF box(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const QColor label = roundStyle().paint(painter, box, face(), m_hover->value());
    if (m_props.mark == Mark::glyph) {
        KitIcon::paint(painter, m_props.glyph, box, m_props.markSize, label);
        return;
    }
    const qreal s = m_props.markSize;
    const QRectF square(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s));
    painter.fillPath(KitShape::roundedRect(square, s * stopCorner), label);
}

} // namespace quenby
