/*
 * Draws the recording capsule with its waveform and acts as one button. m_props.level is the
 * latest level asked for, while m_shownLevel is the one painted; moveTo eases the second towards
 * the first. setProps may be called at a high rate, so it relabels only on a change of phase.
 */
#include "Dictation/RecordingIndicator.h"

#include "Design/Palette.h"
#include "Dictation/OverlayWords.h"
#include "Dictation/RecordingWaveform.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitShape.h"

#include <QPainter>
#include <QVariantAnimation>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int levelMotionMs = 100;

} // namespace

// The shown level starts at the clamped first level, without motion. It is read from m_props
// because the props parameter has already been moved from.
RecordingIndicator::RecordingIndicator(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
    , m_shownLevel(float(RecordingWaveform::clamped(m_props.level)))
{
    setFixedSize(frame);
    // The overlay never takes the keyboard from the application the person dictates into.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.press)
            m_props.press();
    });
    describe();
}

RecordingIndicator::~RecordingIndicator() = default;

void RecordingIndicator::setProps(Props props)
{
    // The target and both comparisons are taken before the move, while the old and new props still
    // exist side by side.
    const float target = float(RecordingWaveform::clamped(props.level));
    const bool phaseChanged = props.active != m_props.active;
    const bool changed = phaseChanged || props.appearance != m_props.appearance;
    m_props = std::move(props);
    // The level arrives many times a second; the label only changes with the phase, and
    // assistive technology hears of a change only when there is one.
    if (phaseChanged)
        describe();
    // Called for each new level and repaints by itself, so the update below is needed only for
    // phase or appearance.
    moveTo(target);
    if (changed)
        update();
}

void RecordingIndicator::describe()
{
    // While active the label offers to finish, otherwise to cancel; the extra description is
    // cleared when inactive.
    KitIdentity::set(*this, u"recording-indicator"_s,
        (m_props.active ? OverlayWords::finishDictation : OverlayWords::cancelDictation).toString());
    setAccessibleDescription(m_props.active ? OverlayWords::microphoneActive.toString() : QString());
}

void RecordingIndicator::moveTo(float level)
{
    // The level moves on from where the bars stand now; the earlier motion is over.
    delete m_animation.data();
    const int ms = KitMotion::duration(levelMotionMs);
    // With no duration the level is set at once; with an equal level there is nothing to animate
    // or repaint.
    if (ms <= 0 || level == m_shownLevel) {
        if (level != m_shownLevel) {
            m_shownLevel = level;
            update();
        }
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(m_shownLevel);
    animation->setEndValue(level);
    animation->setDuration(ms);
    animation->setEasingCurve(KitMotion::easeOut());
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Kept up to date at each step, which is what lets a later moveTo start from mid-motion.
        m_shownLevel = value.toFloat();
        update();
    });
    m_animation = animation;
    // An animation that runs to its end deletes itself; one cut short is deleted by the next
    // moveTo.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool RecordingIndicator::hitButton(const QPoint &pos) const
{
    // Tests the pixel's centre against the capsule, so the corners outside the rounded ends take
    // no click.
    return KitShape::capsule(QRectF(rect())).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void RecordingIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::backgroundColor.resolve(m_props.appearance));
    painter.drawPath(KitShape::capsule(box));
    // The radius of half the height makes the border follow the capsule; it is drawn after the
    // fill so that the fill does not cover it.
    KitShape::strokeInside(painter, box, box.height() / 2, Palette::borderColor.resolve(m_props.appearance));
    // Takes m_shownLevel, not m_props.level, so the bars follow the animation.
    RecordingWaveform::paint(painter, box, m_shownLevel, m_props.active, m_props.appearance);
}

} // namespace quenby
