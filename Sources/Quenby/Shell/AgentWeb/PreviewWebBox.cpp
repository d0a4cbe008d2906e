#include "Shell/AgentWeb/PreviewWebBox.h"

#include "Shell/AgentWeb/PreviewPage.h"

#include <QEvent>
#include <QKeyEvent>
#include <QResizeEvent>

namespace quenby {
namespace {

// Oldest first. Entries of boxes that are gone stay until the next box is made.
QList<QPointer<PreviewWebBox>> &boxList()
{
    static QList<QPointer<PreviewWebBox>> boxes;
    return boxes;
}

} // namespace

PreviewWebBox::PreviewWebBox(PreviewPage *web, double zoom, QWidget *parent)
    : QWidget(parent)
    , m_web(web)
    , m_zoom(zoom)
{
    QList<QPointer<PreviewWebBox>> &boxes = boxList();
    boxes.removeIf([](const QPointer<PreviewWebBox> &box) { return box.isNull(); });
    boxes.append(this);
    // The newest host shows the web view at once, with the page it had.
    if (!holds())
        take();
    m_wasShown = shown();
}

PreviewWebBox::~PreviewWebBox()
{
    if (!holds())
        return;
    // The web view is the page's: it goes to another shown host, or back to the page, and
    // never down with this host.
    if (PreviewWebBox *other = newestOtherShown()) {
        other->take();
        return;
    }
    QWidget *view = m_web->widget();
    view->hide();
    view->setParent(nullptr);
}

void PreviewWebBox::setZoom(double zoom)
{
    m_zoom = zoom;
    if (!m_web || m_web->zoom() == zoom)
        return;
    if (holds())
        m_web->setZoom(zoom);
}

bool PreviewWebBox::holds() const
{
    QWidget *view = m_web ? m_web->widget() : nullptr;
    return view && view->parentWidget() == this;
}

QList<PreviewWebBox *> PreviewWebBox::boxes()
{
    QList<PreviewWebBox *> alive;
    for (const QPointer<PreviewWebBox> &box : std::as_const(boxList())) {
        if (box)
            alive.append(box);
    }
    return alive;
}

bool PreviewWebBox::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        // A host "in a window" is one that is on screen: itself and every ancestor shown.
        if (const bool now = shown(); now != m_wasShown) {
            m_wasShown = now;
            if (now)
                movedToWindow();
            else
                leftWindow();
        }
        break;
    default:
        break;
    }
    return handled;
}

void PreviewWebBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (holds() && m_web->widget()->geometry() != rect())
        m_web->widget()->setGeometry(rect());
}

void PreviewWebBox::keyPressEvent(QKeyEvent *event)
{
    // Keys the web view left alone stop here instead of reaching the page's own shortcuts.
    if (holds()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreviewWebBox::keyReleaseEvent(QKeyEvent *event)
{
    if (holds()) {
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void PreviewWebBox::take()
{
    QWidget *view = m_web ? m_web->widget() : nullptr;
    if (!view)
        return;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
    m_web->setZoom(m_zoom);
}

void PreviewWebBox::movedToWindow()
{
    QWidget *view = m_web ? m_web->widget() : nullptr;
    if (!view)
        return;
    QWidget *holder = view->parentWidget();
    // A web view shown in another host stays there.
    if (holder != this && (!holder || !holder->isVisible()))
        take();
}

void PreviewWebBox::leftWindow()
{
    if (!holds())
        return;
    PreviewWebBox *other = newestOtherShown();
    if (other && !other->holds())
        other->take();
}

PreviewWebBox *PreviewWebBox::newestOtherShown() const
{
    const QList<QPointer<PreviewWebBox>> &boxes = boxList();
    for (auto box = boxes.crbegin(); box != boxes.crend(); ++box) {
        if (*box && *box != this && (*box)->m_web == m_web && (*box)->shown())
            return *box;
    }
    return nullptr;
}

bool PreviewWebBox::shown() const
{
    return isVisible();
}

} // namespace quenby
