#include "Shell/ShellIconView.h"

#include "Shell/ShellIcon.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QSvgRenderer>

namespace quenby {

ShellIconView::ShellIconView(Props props, QWidget *parent)
    : QWidget(parent)
{
    // A picture beside a name says nothing more to a screen reader.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setProps(std::move(props));
}

void ShellIconView::setProps(Props props)
{
    m_props = std::move(props);
    update();
}

void ShellIconView::paintEvent(QPaintEvent *)
{
    // Looked up on every paint: an appearance change shows the other variant at once.
    const std::shared_ptr<QSvgRenderer> icon
        = ShellIcon::image(m_props.name, WorkspaceTheme::appearance() == WorkspaceTheme::Appearance::dark);
    if (!icon)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    icon->setAspectRatioMode(Qt::IgnoreAspectRatio);
    icon->render(&painter, QRectF(rect()));
}

} // namespace quenby
