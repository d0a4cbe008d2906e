#include "Shell/Kit/KitSpring.h"

#include "Shell/Kit/KitMotion.h"

#include <cmath>
#include <numbers>

namespace quenby::KitSpring {
namespace {

constexpr qreal springSettleShare = 0.001;

qreal springNaturalFrequency(Spring spring)
{
    return 2 * std::numbers::pi / spring.response;
}

qreal springSettleSeconds(Spring spring)
{
    // The displacement never leaves the envelope e^(-ζω₀t) / √(1 - ζ²).
    const qreal damping = spring.dampingFraction;
    const qreal decay = damping * springNaturalFrequency(spring);
    return std::log(1 / (springSettleShare * std::sqrt(1 - damping * damping))) / decay;
}

qreal springEasingAt(qreal share)
{
    if (share >= 1)
        return 1;
    // Over the whole milliseconds the animation runs, so a frame at t ms shows the spring
    // at t ms.
    return progress(share * settleMs() / 1000.0);
}

} // namespace

qreal progress(qreal seconds)
{
    return progress(seconds, Spring {});
}

qreal progress(qreal seconds, Spring spring)
{
    if (seconds <= 0)
        return 0;
    // A unit mass let go one unit from its rest point with no speed, under damping below
    // critical: x(t) = e^(-ζω₀t) (cos ω_d t + ζω₀/ω_d sin ω_d t), with ω_d = ω₀ √(1 - ζ²).
    const qreal natural = springNaturalFrequency(spring);
    const qreal decay = spring.dampingFraction * natural;
    const qreal damped = natural * std::sqrt(1 - spring.dampingFraction * spring.dampingFraction);
    const qreal displacement
        = std::exp(-decay * seconds) * (std::cos(damped * seconds) + decay / damped * std::sin(damped * seconds));
    return 1 - displacement;
}

int settleMs()
{
    return settleMs(Spring {});
}

int settleMs(Spring spring)
{
    return int(std::ceil(springSettleSeconds(spring) * 1000));
}

QEasingCurve easing()
{
    QEasingCurve curve;
    curve.setCustomType(springEasingAt);
    return curve;
}

int duration()
{
    return KitMotion::duration(settleMs());
}

} // namespace quenby::KitSpring
