/*
 * Runs a square icon-only button on top of QAbstractButton. Hover events pass through the hit test
 * into a fade; painting hands the fade's value and the button's face to the style, which fills the
 * background and gives back the colour for the glyph. The square lies inside a band reserved for
 * the focus ring, and sizing, hit testing and painting all take that band into account.
 */
#include "Shell/Kit/KitIconButton.h"

#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitOutsetItem.h"

#include <QEvent>
#include <QHoverEvent>
#include <QPainter>

#include <cmath>

namespace quenby {
namespace {

constexpr int iconButtonHoverMs = 120;

} // namespace

KitIconButton::KitIconButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(std::make_unique<KitFade>(*this, iconButtonHoverMs))
{
    // Without this attribute Qt sends no hover enter or move events, and the fade would never
    // start.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitOutsetItem::reserve(*this, KitButtonStyle::ringBand);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may re-apply props (replacing this one) or delete the widget.
        if (const auto action = m_props.action)
            action();
    });
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    setProps(std::move(props));
}

// Defined here because deleting through the unique_ptr needs the complete KitFade, which the
// header only forward-declares.
KitIconButton::~KitIconButton() = default;

void KitIconButton::setProps(Props props)
{
    m_props = std::move(props);
    setToolTip(m_props.label);
    setAccessibleName(m_props.label);
    updateGeometry();
    update();
}

KitIconButtonStyle::Face KitIconButton::face() const
{
    return { .enabled = isEnabled(), .pressed = isDown(), .hovering = hovering() };
}

QSize KitIconButton::sizeHint() const
{
    // The band counts on both sides: with a band of 4, a 26-point square would ask for 34 by 34.
    const int side = int(std::ceil(m_props.size)) + 2 * KitOutsetItem::band(*this);
    return QSize(side, side);
}

bool KitIconButton::hitButton(const QPoint &position) const
{
    // The whole square.
    return KitOutsetItem::body(*this).contains(position);
}

bool KitIconButton::event(QEvent *event)
{
    // A move onto the ring band yields false rather than nothing, so the hover ends there although
    // the pointer is still inside the widget. The event goes on to the base class in either case.
    if (const std::optional<bool> over
        = KitHover::over(*event, [this](const QPoint &position) { return hitButton(position); }))
        m_hover->set(*over);
    return QAbstractButton::event(event);
}

void KitIconButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

bool KitIconButton::hovering() const
{
    return m_hover->target();
}

void KitIconButton::paintEvent(QPaintEvent *)
{
    if (m_props.invisible)
        return;
    QPainter painter(this);
    const QRectF box(KitOutsetItem::body(*this));
    const QColor label = iconStyle().paint(painter, box, face(), m_hover->value());
    KitIcon::paint(painter, m_props.glyph, box, m_props.glyphSize, label);
    // The style leaves the painter at the face's opacity, which the glyph needs but the ring must
    // not inherit.
    painter.setOpacity(1);
    if (hasFocus())
        KitButtonStyle::paintRing(painter, box, KitIconButtonStyle::radius, KitButtonStyle::ringColor());
}

} // namespace quenby
