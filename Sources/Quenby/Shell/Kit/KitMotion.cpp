/*
 * Decides whether motion runs. A pin, held in one function-local static, wins over the desktop
 * preference, which is read anew on every unpinned call.
 */
#include "Shell/Kit/KitMotion.h"

#include "Desktop/DesktopPreferences.h"

#include <QPointF>

namespace quenby::KitMotion {
namespace {

std::optional<bool> &pinnedMotion()
{
    static std::optional<bool> pinned;
    return pinned;
}

} // namespace

bool allowed()
{
    if (const std::optional<bool> pinned = pinnedMotion())
        return *pinned;
    return !DesktopPreferences::shared().reduceMotion();
}

int duration(int ms)
{
    return allowed() ? ms : 0;
}

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

Pin::Pin(bool allowed)
    : m_previous(pinnedMotion())
{
    pinnedMotion() = allowed;
}

// Pins must end in the reverse order of their making, since each restores what it found.
Pin::~Pin()
{
    pinnedMotion() = m_previous;
}

} // namespace quenby::KitMotion
