#include "Design/WorkspaceAppearance.h"

#include "Desktop/DesktopPreferences.h"
#include "Design/WorkspaceTheme.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace quenby {

WorkspaceAppearance::WorkspaceAppearance(DesktopPreferences &desktop, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
{
    m_appearance = resolve();
    connect(&m_desktop, &DesktopPreferences::colorSchemeChanged, this, [this] { refresh(); });
}

WorkspaceAppearance &WorkspaceAppearance::shared()
{
    static WorkspaceAppearance *instance
        = new WorkspaceAppearance(DesktopPreferences::shared(), QCoreApplication::instance());
    return *instance;
}

void WorkspaceAppearance::setChoice(AppAppearance choice)
{
    if (m_choice == choice)
        return;
    m_choice = choice;
    refresh();
}

Appearance WorkspaceAppearance::resolve() const
{
    return nativeAppearance(m_choice).value_or(m_desktop.colorScheme());
}

void WorkspaceAppearance::refresh()
{
    const Appearance next = resolve();
    if (next == m_appearance)
        return;
    m_appearance = next;
    apply();
    Q_EMIT appearanceChanged(m_appearance);
}

void WorkspaceAppearance::apply()
{
    WorkspaceTheme::setAppliedAppearance(m_appearance);
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr)
        return;
    // The standard widgets (menus, scroll bars, message boxes, file dialogs) draw from the
    // palette; it is written from the tokens, never read back.
    QApplication::setPalette(WorkspaceTheme::standardPalette(m_appearance));
    // A view that copied a token into its own palette hears QEvent::ApplicationPaletteChange;
    // everything else paints from the tokens and needs only the repaint.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->update();
}

} // namespace quenby
