/*
 * Draws a round button from its props and fades between colours when the ink or disc token
 * changes. setProps freezes the colours showing now as the start of the fade, the animation moves
 * m_share from 0 to 1, and painting mixes start and target by that share. Both the drawing and the
 * hit test use the circle given by the size in the props, centred in the widget.
 */
#include "Shell/Chat/Reply/ReplyDiscButton.h"

#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/SymbolImage.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ReplyDiscButton::ReplyDiscButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
    , m_fade(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setEasingCurve(KitMotion::easeOut());
    // Each animation step only stores the share and asks for a repaint; the colours are mixed when
    // they are needed.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_share = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
    setToolTip(m_props.help);
    setAccessibleName(m_props.label);
}

ReplyDiscButton::~ReplyDiscButton() = default;

void ReplyDiscButton::setProps(Props props)
{
    const bool recoloured = props.ink != m_props.ink || props.disc != m_props.disc;
    // These must be read before m_props is replaced, as both functions mix towards its tokens. A
    // change halfway through a fade thus starts from the half-mixed colour and does not jump.
    if (recoloured) {
        m_fromInk = inkColor();
        m_fromDisc = discColor();
    }
    const bool resized = props.size != m_props.size;
    m_props = std::move(props);
    setToolTip(m_props.help);
    setAccessibleName(m_props.label);
    if (resized)
        updateGeometry();
    if (recoloured) {
        m_fade->stop();
        // A hidden button, or a motion duration of 0, takes the new colours at once.
        const int ms = isVisible() ? KitMotion::duration(colourMs) : 0;
        if (ms > 0) {
            m_share = 0;
            m_fade->setDuration(ms);
            m_fade->start();
        } else {
            m_share = 1;
        }
    }
    update();
}

QColor ReplyDiscButton::discColor() const
{
    return KitColor::mix(m_fromDisc, WorkspaceTheme::color(m_props.disc), m_share);
}

QColor ReplyDiscButton::inkColor() const
{
    return KitColor::mix(m_fromInk, WorkspaceTheme::color(m_props.ink), m_share);
}

QSize ReplyDiscButton::sizeHint() const
{
    // Rounded up so that a fractional disc fits: a size of 35.5 asks for 36 by 36.
    const int side = int(std::ceil(m_props.size));
    return QSize(side, side);
}

bool ReplyDiscButton::hitButton(const QPoint &position) const
{
    // Measures from the pixel's centre to the widget's centre. At size 36 the corner pixel (0, 0)
    // is 17.5 off both ways, and 612.5 exceeds 18 squared (324), so it misses; (18, 0) gives 306.5
    // and hits.
    const QPointF offset = QPointF(position) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    const qreal radius = m_props.size / 2;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

void ReplyDiscButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void ReplyDiscButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so the disc and its mark dim together.
    if (m_props.dimsWhenDisabled && !isEnabled())
        painter.setOpacity(disabledOpacity);
    const qreal side = m_props.size;
    // Centred at its own size, so a widget given more room does not stretch the disc.
    const QRectF box(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.setPen(Qt::NoPen);
    painter.setBrush(discColor());
    painter.drawEllipse(box);
    const qreal s = m_props.markSize;
    const QRectF mark(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s));
    // The stop square's corner follows its side: a side of 12 gets a radius of 3.
    if (m_props.mark == Mark::arrowUp)
        SymbolImage::paint(painter, u"arrow.up"_s, mark, inkColor());
    else
        painter.fillPath(KitShape::roundedRect(mark, s * stopCorner), inkColor());
}

} // namespace quenby
