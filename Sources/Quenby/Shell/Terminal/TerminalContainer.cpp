#include "TerminalContainer.h"

#include "Shell/Terminal/TerminalSession.h"
#include "Shell/Terminal/TerminalView.h"
#include "Design/WorkspaceTheme.h"

#include <QApplication>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

namespace quenby {

TerminalContainer::TerminalContainer(std::shared_ptr<TerminalSession> session, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
{
    Q_ASSERT(m_session);
}

TerminalContainer::~TerminalContainer()
{
    // The view belongs to the session: a container that goes lets it go first, so the program
    // survives the page.
    if (holdsTerminal())
        m_session->terminal()->setParent(nullptr);
}

bool TerminalContainer::isDark(AppAppearance appearance, Appearance inForce)
{
    const Appearance chosen = nativeAppearance(appearance).value_or(inForce);
    return chosen != Appearance::light;
}

void TerminalContainer::applyAppearance(AppAppearance appearance)
{
    m_appearance = appearance;
    m_session->applyAppearance(isDark(appearance, WorkspaceTheme::appearance()), false);
}

bool TerminalContainer::holdsTerminal() const
{
    return m_session->terminal()->parentWidget() == this;
}

void TerminalContainer::placeTerminal()
{
    if (holdsTerminal())
        m_session->terminal()->setGeometry(rect());
}

void TerminalContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTerminal();
}

void TerminalContainer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar is no new place for the terminal.
    if (event->spontaneous())
        return;
    adopt();
}

void TerminalContainer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    if (holdsTerminal())
        m_session->terminal()->setParent(nullptr);
}

void TerminalContainer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The application's appearance changed: a choice that follows it takes the new scheme.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        m_session->applyAppearance(isDark(m_appearance, WorkspaceTheme::appearance()), false);
}

void TerminalContainer::adopt()
{
    TerminalView *view = m_session->terminal();
    if (view->parentWidget() != this) {
        view->setParent(this);
        view->show();
    }
    placeTerminal();
    QTimer::singleShot(0, this, [container = QPointer<TerminalContainer>(this)] {
        if (container)
            container->deferredStart();
    });
}

void TerminalContainer::deferredStart()
{
    if (!isVisible() || !holdsTerminal())
        return;
    // The program starts at the size it will be shown at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    placeTerminal();
    m_session->start();
    TerminalView *view = m_session->terminal();
    const bool sheetShown = QApplication::activeModalWidget() != nullptr;
    if (window()->isActiveWindow() && !sheetShown && !m_session->showSearch())
        view->setFocus(Qt::OtherFocusReason);
}

} // namespace quenby
