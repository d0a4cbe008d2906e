/*
 * Keeps one registry for the whole process of the widgets published as tour targets: tourTarget
 * adds to it, and the lookups in TourTargets answer from the newest living widget under a target.
 */
#include "Shell/TourTarget.h"

#include "Shell/WidgetRegistry.h"

#include <QWidget>

namespace quenby {

namespace {

WidgetRegistry<TourTarget> &published()
{
    static WidgetRegistry<TourTarget> registry;
    return registry;
}

} // namespace

void tourTarget(QWidget *widget, std::optional<TourTarget> target)
{
    if (!target)
        return;
    published().publish(*target, widget);
}

namespace TourTargets {

QWidget *widget(TourTarget target)
{
    return published().widget(target);
}

std::optional<QRect> bounds(TourTarget target)
{
    return published().bounds(target);
}

} // namespace TourTargets
} // namespace quenby
