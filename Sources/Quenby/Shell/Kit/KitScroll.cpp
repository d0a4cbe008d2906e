#include "Shell/Kit/KitScroll.h"

#include "WorkspaceTheme.h"

#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>

namespace quenby::KitScroll {

void paintFromTheme(QScrollBar &bar)
{
    QPalette palette = bar.palette();
    for (const QPalette::ColorRole role : { QPalette::Window, QPalette::Base, QPalette::AlternateBase })
        palette.setColor(role, WorkspaceTheme::background());
    for (const QPalette::ColorRole role : { QPalette::Button, QPalette::Light, QPalette::Midlight })
        palette.setColor(role, WorkspaceTheme::surfaceHead());
    for (const QPalette::ColorRole role : { QPalette::Mid, QPalette::Dark, QPalette::Shadow })
        palette.setColor(role, WorkspaceTheme::line());
    palette.setColor(QPalette::ButtonText, WorkspaceTheme::secondary());
    palette.setColor(QPalette::WindowText, WorkspaceTheme::secondary());
    bar.setPalette(palette);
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
