/*
 * Counts a widget's paint events by filtering them on their way in, and lets every event through.
 */
#include "BenchPaints.h"

#include <QEvent>
#include <QWidget>

namespace quenby {

BenchPaints::BenchPaints(QWidget &widget)
{
    widget.installEventFilter(this);
}

bool BenchPaints::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        ++paints;
    return false;
}

} // namespace quenby
