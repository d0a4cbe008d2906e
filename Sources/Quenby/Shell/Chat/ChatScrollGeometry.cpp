/*
 * Picks a scroll area out of a widget tree, then measures and moves it through its vertical scroll
 * bar alone. Nothing is cached, so numbers read before scrollTo must be read again after it.
 */
#include "Shell/Chat/ChatScrollGeometry.h"

#include "Testing/Views.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quenby::ChatScrollGeometry {

QList<QScrollArea *> scrollAreas(QWidget *root)
{
    QList<QScrollArea *> found;
    if (!root)
        return found;
    for (QWidget *widget : Views::all(root)) {
        if (auto *area = qobject_cast<QScrollArea *>(widget))
            found.append(area);
    }
    return found;
}

QScrollArea *chat(QWidget *root)
{
    QScrollArea *best = nullptr;
    // Starts below zero so that a document of height 0 can still be chosen.
    int tallest = -1;
    for (QScrollArea *area : scrollAreas(root)) {
        const QWidget *document = area->widget();
        if (!document)
            continue;
        if (document->height() > tallest) {
            best = area;
            tallest = document->height();
        }
    }
    return best;
}

double documentHeight(const QScrollArea &area)
{
    const QScrollBar *bar = area.verticalScrollBar();
    // A range of 0 to 600 with a page step of 400 gives 1000.
    return double(bar->maximum() - bar->minimum() + bar->pageStep());
}

double offset(const QScrollArea &area)
{
    return double(area.verticalScrollBar()->value());
}

double clipHeight(const QScrollArea &area)
{
    return double(area.verticalScrollBar()->pageStep());
}

double visibleBottom(const QScrollArea &area)
{
    return offset(area) + clipHeight(area);
}

double distance(const QScrollArea &area)
{
    const QScrollBar *bar = area.verticalScrollBar();
    // In that example a value of 250 leaves 350, the same as 1000 minus a visible bottom of 650.
    return double(bar->maximum() - bar->value());
}

void scrollTo(QScrollArea &area, double y)
{
    QScrollBar *bar = area.verticalScrollBar();
    bar->setValue(std::clamp(int(std::lround(y)), bar->minimum(), bar->maximum()));
    // Handlers of pending events run inside this call and may move the bar again.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace quenby::ChatScrollGeometry
