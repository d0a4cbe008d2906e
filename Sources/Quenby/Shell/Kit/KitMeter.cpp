/*
 * Draws a thin progress bar that either fills to a known fraction or sweeps back and forth while
 * the fraction is unknown, and reads its value out to assistive technology. The optional fraction
 * in the props decides the mode: setProps and the show and hide events start, resume or pause one
 * looping animation to match. That animation acts as a clock: each tick asks for a repaint, and
 * bar() turns its current time into a rectangle through sweepAt. The spoken text comes from
 * accessibleValue, so a change notice and a direct query agree.
 */
#include "Shell/Kit/KitMeter.h"

#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceGlow.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal meterRadius = 3;
// Width and travel add up to 1, so the bar ends flush with the trailing edge: at 200 wide it is 70
// wide and moves 130.
constexpr qreal sweepWidth = 0.35;
constexpr qreal sweepTravel = 0.65;

// Ease in and out, as the cubic Bézier (0.42, 0) (0.58, 1).
const QEasingCurve &sweepEasing()
{
    static const QEasingCurve curve = [] {
        QEasingCurve easing(QEasingCurve::BezierSpline);
        easing.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return easing;
    }();
    return curve;
}

// One progress bar; its value is the share done or "Working".
class MeterAccessible final : public QAccessibleWidget
{
public:
    explicit MeterAccessible(KitMeter *meter)
        : QAccessibleWidget(meter, QAccessible::ProgressBar)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return KitMeter::accessibleValue(static_cast<const KitMeter *>(widget())->props().fraction);
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
};

// Null for an object that is not a meter leaves it to the other factories.
QAccessibleInterface *meterAccessible(const QString &, QObject *object)
{
    if (auto *meter = qobject_cast<KitMeter *>(object))
        return new MeterAccessible(meter);
    return nullptr;
}

void installMeterAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(meterAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

KitMeter::KitMeter(Props props, QWidget *parent)
    : QWidget(parent)
{
    installMeterAccessibility();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setProps(props);
}

KitMeter::~KitMeter() = default;

void KitMeter::setProps(Props props)
{
    // Taken before the props are replaced, so that only a change in the words is announced: going
    // from 0.421 to 0.424 reads "42 %" both times and sends nothing.
    const QString before = accessibleValue(m_props.fraction);
    m_props = props;
    if (m_props.fraction) {
        // The fraction bar takes over; the sweep rests and keeps its flag.
        if (m_animation)
            m_animation->pause();
    } else if (isVisible()) {
        // A hidden meter, as it is during construction, waits for showEvent to start the sweep.
        startSweep();
    }
    const QString value = accessibleValue(m_props.fraction);
    if (value != before && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

QString KitMeter::accessibleValue(std::optional<double> fraction)
{
    static const QString working = u"Working"_s;
    if (!fraction)
        return working;
    const double hundredfold = *fraction * 100;
    if (!std::isfinite(hundredfold))
        return working;
    const double whole = std::round(hundredfold);
    // 2^63: the first whole number past the 64-bit range; its negative still fits.
    constexpr double beyond = 9223372036854775808.0;
    // The range is checked before the cast, since converting a double that does not fit qint64 is
    // undefined.
    if (whole >= beyond || whole < -beyond)
        return working;
    return QString::number(qint64(whole)) + u" %"_s;
}

double KitMeter::barFraction(double fraction)
{
    // Written as a negated test so that NaN, for which every comparison is false, also gives 0.
    if (!(fraction > 0))
        return 0;
    return fraction > 1 ? 1 : fraction;
}

qreal KitMeter::sweepAt(int ms)
{
    const int cycle = 2 * sweepMs;
    // The second remainder brings a negative time into the cycle: -550 gives 1650 of 2200, which
    // is halfway back, so `way` is 0.5.
    const int within = ((ms % cycle) + cycle) % cycle;
    const qreal way = within <= sweepMs ? qreal(within) / sweepMs : qreal(cycle - within) / sweepMs;
    return sweepEasing().valueForProgress(way);
}

qreal KitMeter::sweepPosition() const
{
    if (!m_sweep)
        return 0;
    // Without motion the flag still moves the bar, only without the glide.
    if (!m_animation)
        return 1;
    return sweepAt(m_animation->currentTime());
}

void KitMeter::startSweep()
{
    m_sweep = true;
    if (!KitMotion::allowed()) {
        if (m_animation)
            m_animation->pause();
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(0);
        // End value and duration are equal, so the value is the elapsed milliseconds of one
        // there-and-back cycle and changes as time advances; the easing is left to sweepAt.
        m_animation->setEndValue(2 * sweepMs);
        m_animation->setDuration(2 * sweepMs);
        m_animation->setLoopCount(-1);
        connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        m_animation->start();
        return;
    }
    // A sweep already running is left alone, so repeated setProps calls do not restart it; a
    // paused one goes on from where it stopped.
    if (m_animation->state() == QAbstractAnimation::Paused)
        m_animation->resume();
}

QRectF KitMeter::bar() const
{
    const qreal w = width();
    QRectF box;
    if (m_props.fraction) {
        const double share = barFraction(*m_props.fraction);
        if (share <= 0)
            return {};
        box = QRectF(0, 0, w * share, height());
    } else {
        box = QRectF(w * sweepTravel * sweepPosition(), 0, w * sweepWidth, height());
    }
    // Mirrors the bar for right-to-left layouts: at 200 wide, a bar from 20 to 90 lands at 110 to
    // 180.
    if (layoutDirection() == Qt::RightToLeft)
        box.moveRight(w - box.left());
    return box;
}

QSize KitMeter::sizeHint() const
{
    return QSize(10, barHeight);
}

QSize KitMeter::minimumSizeHint() const
{
    return QSize(0, barHeight);
}

void KitMeter::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_props.fraction)
        startSweep();
}

void KitMeter::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Keeps a meter that is off screen from ticking; the current time is kept for the next show.
    if (m_animation)
        m_animation->pause();
}

void KitMeter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    const QPainterPath clip = KitShape::roundedRect(track, meterRadius);
    painter.save();
    // The clip gives the square-cornered fills the track's rounded ends.
    painter.setClipPath(clip);
    painter.fillRect(track, m_props.outlined ? WorkspaceTheme::surface() : WorkspaceTheme::pressed());
    const QRectF box = bar();
    if (!box.isEmpty()) {
        switch (m_props.fill) {
        case Fill::glow:
            painter.fillRect(box, WorkspaceGlow::gradient.over(box, layoutDirection()));
            break;
        case Fill::warn:
            painter.fillRect(box, WorkspaceTheme::warnDot());
            break;
        case Fill::bad:
            painter.fillRect(box, WorkspaceTheme::bad());
            break;
        }
    }
    // Drops the clip before the outline, which is drawn last so that the bar does not cover it.
    painter.restore();
    if (m_props.outlined)
        KitShape::strokeInside(painter, track, meterRadius, WorkspaceTheme::outline(), 1);
}

} // namespace quenby
