#include "Shell/Kit/KitButton.h"

#include "Shell/Kit/KitButtonFace.h"
#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"

#include <QEvent>
#include <QHoverEvent>
#include <QPainter>

#include <cmath>

namespace quenby {
namespace {

// The pointer's coming and going eases over 0.15 s, a press over 0.1 s.
constexpr int buttonHoverMs = 150;
constexpr int buttonPressMs = 100;
constexpr int buttonFocusMs = 150;

} // namespace

KitButton::KitButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(std::make_unique<KitFade>(*this, buttonHoverMs))
    , m_press(std::make_unique<KitFade>(*this, buttonPressMs))
    , m_focus(std::make_unique<KitFade>(*this, buttonFocusMs))
{
    setAttribute(Qt::WA_Hover);
    // Keyboard focus only: a click does not leave a ring behind on the button.
    setFocusPolicy(Qt::TabFocus);
    KitOutsetItem::reserve(*this, KitButtonStyle::ringBand);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may re-apply props (replacing this one) or delete the widget.
        if (const auto action = m_props.action)
            action();
    });
    connect(this, &QAbstractButton::pressed, this, &KitButton::followLooks);
    connect(this, &QAbstractButton::released, this, &KitButton::followLooks);
    setProps(std::move(props));
}

KitButton::~KitButton() = default;

void KitButton::setProps(Props props)
{
    // A button shown again for another item mostly keeps its words: measured once for them.
    const bool sameMeasure = props.title == m_props.title && props.glyph == m_props.glyph
        && props.symbol == m_props.symbol && props.style == m_props.style && props.size == m_props.size
        && props.look == m_props.look;
    m_props = std::move(props);
    if (!sameMeasure)
        m_natural.reset();
    setText(m_props.title);
    setFont(buttonStyle().font());
    setSizePolicy(m_props.wide ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    followLooks();
    updateGeometry();
    update();
}

KitButtonStyle KitButton::buttonStyle() const
{
    return { m_props.style, m_props.size, m_props.look };
}

KitButtonFace KitButton::face() const
{
    KitButtonFace face
        = buttonStyle().face(m_props.title, m_props.glyph, isDown(), isEnabled(), hasFocus(), m_hovering);
    face.symbol = m_props.symbol;
    return face;
}

QSize KitButton::sizeHint() const
{
    if (!m_natural)
        m_natural = buttonStyle().naturalSize(m_props.title, m_props.glyph, m_props.symbol);
    const QSizeF natural = *m_natural;
    const int band = 2 * KitOutsetItem::band(*this);
    return QSize(int(std::ceil(natural.width())) + band, int(std::ceil(natural.height())) + band);
}

QSize KitButton::minimumSizeHint() const
{
    // A wide button may be offered less than its title needs; the title is cut then.
    if (m_props.wide) {
        const KitButtonStyle::Metrics metrics = KitButtonStyle::metrics(m_props.size);
        const int band = 2 * KitOutsetItem::band(*this);
        return QSize(int(std::ceil(2 * metrics.padding + metrics.height)) + band, metrics.height + band);
    }
    return sizeHint();
}

bool KitButton::hitButton(const QPoint &position) const
{
    return KitShape::capsule(QRectF(KitOutsetItem::body(*this))).contains(QPointF(position) + QPointF(0.5, 0.5));
}

bool KitButton::event(QEvent *event)
{
    if (const std::optional<bool> over
        = KitHover::over(*event, [this](const QPoint &position) { return isEnabled() && hitButton(position); }))
        setHovering(*over);
    return QAbstractButton::event(event);
}

void KitButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            m_hovering = false;
        followLooks();
    }
}

void KitButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    followLooks();
}

void KitButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    followLooks();
}

void KitButton::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    followLooks();
}

void KitButton::followLooks()
{
    const KitButtonFace now = face();
    m_hover->set(now.hoveredLook());
    m_press->set(now.pressedLook());
    m_focus->set(now.focusedLook());
    update();
}

void KitButton::paintEvent(QPaintEvent *)
{
    // The face eases between its states: from rest towards hovered by the hover fade, from
    // there towards pressed by the press fade; the ring fades on its own.
    KitButtonFace rest = face();
    rest.look.reset();
    rest.pressed = false;
    rest.hovering = false;
    rest.focused = false;
    KitButtonFace hovered = rest;
    hovered.hovering = true;
    KitButtonFace held = rest;
    held.pressed = true;
    KitButtonFace ringed = rest;
    ringed.focused = true;
    KitButtonFace::Drawing drawing = KitButtonFace::blend(
        KitButtonFace::blend(rest.drawing(), hovered.drawing(), m_hover->value()), held.drawing(), m_press->value());
    drawing.ring = KitButtonFace::blend(rest.drawing(), ringed.drawing(), m_focus->value()).ring;

    QPainter painter(this);
    rest.paint(painter, QRectF(KitOutsetItem::body(*this)), drawing);
}

} // namespace quenby
