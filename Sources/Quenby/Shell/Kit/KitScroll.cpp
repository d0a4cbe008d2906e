#include "Shell/Kit/KitScroll.h"

#include "WorkspaceTheme.h"

#include <QEvent>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>

namespace quenby::KitScroll {
namespace {

void applyThemeColours(QScrollBar &bar);

// Puts the theme's colours back on its bar whenever the appearance changes: the bar keeps
// its own palette, which the application's new palette does not reach.
class ScrollThemeFollower final : public QObject
{
public:
    explicit ScrollThemeFollower(QScrollBar &bar)
        : QObject(&bar)
        , m_bar(bar)
    {
        bar.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_bar && event->type() == QEvent::ApplicationPaletteChange)
            applyThemeColours(m_bar);
        return false;
    }

private:
    QScrollBar &m_bar;
};

void applyThemeColours(QScrollBar &bar)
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

} // namespace

void paintFromTheme(QScrollBar &bar)
{
    applyThemeColours(bar);
    if (!bar.findChild<ScrollThemeFollower *>(QString(), Qt::FindDirectChildrenOnly))
        new ScrollThemeFollower(bar);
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
