#include "Shell/TourTarget.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace quenby {

namespace {

QHash<TourTarget, QPointer<QWidget>> &published()
{
    static QHash<TourTarget, QPointer<QWidget>> table;
    return table;
}

} // namespace

void tourTarget(QWidget *widget, std::optional<TourTarget> target)
{
    if (!target || widget == nullptr)
        return;
    published().insert(*target, widget);
}

namespace TourTargets {

QWidget *widget(TourTarget target)
{
    return published().value(target).data();
}

std::optional<QRect> bounds(TourTarget target)
{
    QWidget *found = widget(target);
    if (found == nullptr || !found->isVisible())
        return std::nullopt;
    return QRect(found->mapToGlobal(QPoint(0, 0)), found->size());
}

} // namespace TourTargets
} // namespace quenby
