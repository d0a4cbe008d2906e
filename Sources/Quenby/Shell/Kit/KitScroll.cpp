/*
 * Clears the backgrounds of a scroll area, its viewport and its content, and gives the vertical
 * bar the shared kit style.
 */
#include "Shell/Kit/KitScroll.h"

#include "Shell/Kit/KitScrollBarStyle.h"

#include <QScrollArea>
#include <QScrollBar>

namespace quenby::KitScroll {

void paintFromTheme(QScrollBar &bar)
{
    bar.setStyle(&KitScrollBarStyle::shared());
    bar.setAttribute(Qt::WA_Hover);
    // QScrollBar declares itself opaque; the kit style leaves the track unpainted, so Qt must
    // redraw what lies behind.
    bar.setAttribute(Qt::WA_OpaquePaintEvent, false);
    bar.setAutoFillBackground(false);
}

void showThrough(QScrollArea &area)
{
    area.setFrameShape(QFrame::NoFrame);
    area.setAutoFillBackground(false);
    area.viewport()->setAutoFillBackground(false);
    // setWidget() turns the widget's own background on.
    if (QWidget *content = area.widget())
        content->setAutoFillBackground(false);
    paintFromTheme(*area.verticalScrollBar());
}

} // namespace quenby::KitScroll
