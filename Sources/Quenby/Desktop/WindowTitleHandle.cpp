/*
 * A widget behind the title row turns left presses into window moves and left double clicks into
 * the action the desktop's setting asks for. The double click path is asynchronous: the handler
 * starts actOnDoubleClick(), which waits for the setting, translates it and passes the result to
 * apply().
 */
#include "Desktop/WindowTitleHandle.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace quenby {

WindowTitleHandle::WindowTitleHandle(QWidget *titleRow, Services services)
    : QWidget(titleRow)
    , m_services(std::move(services))
{
    if (!m_services.readSetting)
        m_services.readSetting = [] { return TitleBarSetting::read(); };
    if (!m_services.startMove)
        m_services.startMove = [](QWindow &window) { window.startSystemMove(); };
    setFocusPolicy(Qt::NoFocus);
    if (titleRow != nullptr) {
        // The event filter reports only later resizes, so the present size is taken here.
        setGeometry(titleRow->rect());
        titleRow->installEventFilter(this);
    }
    lower();
}

void WindowTitleHandle::apply(TitleDoubleClickAction action)
{
    QWidget *frame = window();
    switch (action) {
    case TitleDoubleClickAction::zoom:
        if (frame->isMaximized())
            frame->showNormal();
        else
            frame->showMaximized();
        break;
    case TitleDoubleClickAction::minimize:
        frame->showMinimized();
        break;
    case TitleDoubleClickAction::none:
        break;
    }
}

bool WindowTitleHandle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // False lets the row handle its own resize too.
    return false;
}

void WindowTitleHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // There is no window handle until the native window exists; the press is then accepted without
    // starting a move.
    if (QWindow *handle = window()->windowHandle())
        m_services.startMove(*handle);
}

// Qt delivers the second press of a double click here instead of as a press, so the first
// press has already started a move like any single press.
void WindowTitleHandle::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    actOnDoubleClick();
}

QCoro::Task<void> WindowTitleHandle::actOnDoubleClick()
{
    // The handle can be destroyed while the read is pending; the guarded pointer is null then, and
    // returning early keeps apply() from running on a dead object.
    QPointer<WindowTitleHandle> self(this);
    const TitleBarSetting setting = co_await m_services.readSetting();
    if (self.isNull())
        co_return;
    apply(titleDoubleClickAction(setting));
}

} // namespace quenby
