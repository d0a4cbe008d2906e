#include "Shell/AgentWeb/PreviewWebBox.h"

#include "Shell/AgentWeb/PreviewPage.h"

#include <QEvent>
#include <QKeyEvent>
#include <QResizeEvent>

namespace quenby {

PreviewWebBox::PreviewWebBox(PreviewPage *web, double zoom, QWidget *parent)
    : QWidget(parent)
    , m_web(web)
    , m_zoom(zoom)
{
}

PreviewWebBox::~PreviewWebBox() = default;

void PreviewWebBox::setZoom(double zoom)
{
    m_zoom = zoom;
}

bool PreviewWebBox::holds() const
{
    return false;
}

QList<PreviewWebBox *> PreviewWebBox::boxes()
{
    return {};
}

bool PreviewWebBox::event(QEvent *event)
{
    return QWidget::event(event);
}

void PreviewWebBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void PreviewWebBox::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
}

void PreviewWebBox::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
}

void PreviewWebBox::take()
{
}

void PreviewWebBox::movedToWindow()
{
}

void PreviewWebBox::leftWindow()
{
}

bool PreviewWebBox::shown() const
{
    return false;
}

} // namespace quenby
