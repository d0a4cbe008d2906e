/*
 * Paints a switch and animates its knob, but takes no input: the state comes in through setProps()
 * alone. Travel keeps the knob's position, 0 for off and 1 for on, and asks the switch to repaint
 * as it changes; paintEvent() passes that position to paint(), which derives the colours and the
 * knob's place from it.
 */
#include "Shell/Kit/KitSwitch.h"

#include "Design/AdaptiveColor.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quenby {
namespace {

// The knob is white in both appearances, lifted by a faint black shadow half a point below.
constexpr AdaptiveColor switchKnob = AdaptiveColor::fixed(0xFFFFFF);
// Resolved at each paint, like the knob's colour, and drawn before the knob so that only its edge
// shows.
constexpr AdaptiveColor switchKnobShadow = AdaptiveColor::fixed(0x000000, 0.18f);
constexpr qreal switchShadowDrop = 0.5;
constexpr qreal switchShadowBlur = 0.5;

} // namespace

KitSwitch::Travel::Travel(QWidget &owner, bool isOn)
    : m_owner(owner)
    , m_animation(new QVariantAnimation(&owner))
    , m_isOn(isOn)
    , m_position(isOn ? 1 : 0)
{
    m_animation->setEasingCurve(KitMotion::easeOut());
    // The handler captures this Travel by address, so the object must stay where it was built,
    // inside its switch.
    QObject::connect(m_animation, &QVariantAnimation::valueChanged, &owner, [this](const QVariant &value) {
        m_position = value.toReal();
        m_owner.update();
    });
}

void KitSwitch::Travel::moveTo(bool isOn)
{
    // Props set again with the same state, even in mid-travel, leave a running animation alone.
    if (isOn == m_isOn)
        return;
    m_isOn = isOn;
    const qreal end = isOn ? 1 : 0;
    // Stopped before the duration is looked at; otherwise a running travel would go on overwriting
    // the position set directly below.
    m_animation->stop();
    const int duration = KitMotion::duration(travelMs);
    if (duration <= 0) {
        m_position = end;
        m_owner.update();
        return;
    }
    // From wherever the knob is now, so a second flip mid-travel turns it round smoothly.
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(end);
    m_animation->setDuration(duration);
    m_animation->start();
}

KitSwitch::KitSwitch(Props props, QWidget *parent)
    : QWidget(parent)
    , m_travel(*this, props.isOn)
{
    KitDecoration::hide(*this);
    // The pointer passes through to the widget behind, which has to handle the click and set the
    // new state.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(props);
}

void KitSwitch::setProps(Props props)
{
    m_props = props;
    // In the constructor this does nothing, since the travel was already made with the same state:
    // a new switch appears in place without sliding.
    m_travel.moveTo(m_props.isOn);
    updateGeometry();
    update();
}

QSize KitSwitch::sizeHint() const
{
    return QSize(int(std::ceil(m_props.width)), int(std::ceil(m_props.height)));
}

QSize KitSwitch::minimumSizeHint() const
{
    return sizeHint();
}

// In a box 40 by 24 with an inset of 2, the knob would be 20 wide and its left edge would go from
// 2 to 18, standing at 10 halfway. A box lower than both insets gives a diameter of 0, not a
// negative one.
QRectF KitSwitch::knob(const QRectF &box, qreal position)
{
    const qreal diameter = std::max<qreal>(0, box.height() - 2 * knobInset);
    const qreal off = box.left() + knobInset;
    const qreal on = box.right() - knobInset - diameter;
    return QRectF(off + (on - off) * position, box.top() + knobInset, diameter, diameter);
}

void KitSwitch::paint(QPainter &painter, const QRectF &box, qreal position)
{
    // A position outside 0 to 1 is held at the nearer end, so the knob cannot leave the capsule.
    const qreal share = std::clamp<qreal>(position, 0, 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::capsule(box), KitColor::mix(WorkspaceTheme::elevated(), WorkspaceTheme::coral(), share));
    KitShape::strokeInside(painter, box, std::min(box.width(), box.height()) / 2,
        KitColor::mix(WorkspaceTheme::lineStrong(), WorkspaceTheme::coral(), share), 1);

    const QRectF face = knob(box, share);
    painter.setPen(Qt::NoPen);
    // The shadow's half-point blur as a disc grown by the blur and dropped half a point.
    painter.setBrush(switchKnobShadow.resolve());
    painter.drawEllipse(
        face.translated(0, switchShadowDrop)
            .adjusted(-switchShadowBlur / 2, -switchShadowBlur / 2, switchShadowBlur / 2, switchShadowBlur / 2));
    painter.setBrush(switchKnob.resolve());
    painter.drawEllipse(face);
    painter.restore();
}

void KitSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The hint is rounded up to whole points, so the box is centred in the widget: a width of 30.5
    // in 31 points starts at 0.25.
    const QRectF box((width() - m_props.width) / 2, (height() - m_props.height) / 2, m_props.width, m_props.height);
    paint(painter, box, m_travel.position());
}

} // namespace quenby
