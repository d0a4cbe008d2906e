/*
 * Blends a remembered start rectangle with the live target as an animation runs from 0 to 1.
 * moveTo stores the start and launches the run, rect works out the blend when asked, and the
 * animation's value changes make the owner repaint. Since only the start is stored, the target is
 * looked up again at each read.
 */
#include "Shell/Kit/KitPill.h"

#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitSpring.h"

#include <QAbstractAnimation>
#include <QVariantAnimation>
#include <QWidget>

namespace quenby {
namespace {

qreal pillMix(qreal from, qreal to, qreal share)
{
    return from + (to - from) * share;
}

} // namespace

KitPill::KitPill(QWidget &owner, FrameOf frameOf)
    : m_owner(owner)
    , m_frameOf(std::move(frameOf))
    , m_animation(new QVariantAnimation(&owner))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(KitSpring::easing());
    QObject::connect(m_animation, &QVariantAnimation::valueChanged, &owner, [this] { m_owner.update(); });
    QObject::connect(m_animation, &QAbstractAnimation::finished, &owner, [this] {
        m_from.reset();
        m_owner.update();
    });
}

void KitPill::moveTo(std::optional<qsizetype> index)
{
    if (index == m_index)
        return;
    // Read before the index changes and the animation stops, so a move made during a slide sets
    // off from the blended place rather than the old item's frame.
    const std::optional<QRectF> from = rect();
    m_index = index;
    m_animation->stop();
    // stop() does not emit finished, so the old start has to be dropped here.
    m_from.reset();
    const int ms = KitSpring::duration();
    if (from && index && ms > 0 && m_owner.isVisible() && m_frameOf(*index)) {
        m_from = from;
        m_animation->setDuration(ms);
        m_animation->start();
    }
    m_owner.update();
}

std::optional<QRectF> KitPill::rect() const
{
    if (!m_index)
        return std::nullopt;
    const std::optional<QRectF> target = m_frameOf(*m_index);
    if (!target || !m_from || m_animation->state() != QAbstractAnimation::Running || !KitMotion::allowed())
        return target;
    // The spring's share of the way, a hair past 1 while it overshoots.
    const qreal share = m_animation->currentValue().toReal();
    // Edges are blended separately, so the size changes along with the place: from 0-40 to
    // 100-160, a share of 0.5 gives 50-100.
    return QRectF(QPointF(pillMix(m_from->left(), target->left(), share), pillMix(m_from->top(), target->top(), share)),
        QPointF(pillMix(m_from->right(), target->right(), share), pillMix(m_from->bottom(), target->bottom(), share)));
}

QVariantAnimation *KitPill::sliding() const
{
    return m_animation->state() == QAbstractAnimation::Running ? m_animation : nullptr;
}

} // namespace quenby
