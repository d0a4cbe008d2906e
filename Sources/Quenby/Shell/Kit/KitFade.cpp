/*
 * Drives one number between 0 and 1 for a widget's look. `set` chooses the goal and starts the
 * single reused animation, each tick stores the new share and asks the owner to repaint, and
 * `value` reports that share, or the bare target when motion is off.
 */
#include "Shell/Kit/KitFade.h"

#include "Shell/Kit/KitMotion.h"

#include <QAbstractAnimation>
#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace quenby {

KitFade::KitFade(QWidget &owner, int ms)
    : m_owner(owner)
    , m_ms(ms)
    , m_animation(new QVariantAnimation(&owner))
{
    m_animation->setEasingCurve(KitMotion::easeOut());
    QObject::connect(m_animation, &QVariantAnimation::valueChanged, &owner, [this](const QVariant &value) {
        m_value = value.toReal();
        m_owner.update();
    });
}

void KitFade::set(bool on)
{
    const qreal goal = on ? 1 : 0;
    // Repeating the same target neither restarts a running fade nor touches one that has arrived.
    if (on == m_target && (m_value == goal || m_animation->state() == QAbstractAnimation::Running))
        return;
    m_target = on;
    m_animation->stop();
    // The time shrinks with the distance left, so the pace holds on a reversal: if the whole
    // change lasts 200 ms, turning back to 0 from 0.25 takes 50 ms.
    const int ms = int(std::lround(KitMotion::duration(m_ms) * std::abs(goal - m_value)));
    if (ms <= 0 || !m_owner.isVisible()) {
        m_value = goal;
        m_owner.update();
        return;
    }
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(goal);
    m_animation->setDuration(ms);
    m_animation->start();
}

qreal KitFade::value() const
{
    if (!KitMotion::allowed())
        return m_target ? 1 : 0;
    return m_value;
}

QVariantAnimation *KitFade::running() const
{
    return m_animation->state() == QAbstractAnimation::Running ? m_animation : nullptr;
}

} // namespace quenby
