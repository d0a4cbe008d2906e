#include "AgentWorkspace.h"

namespace quenby {

AgentWorkspace::AgentWorkspace(QObject *parent)
    : QObject(parent)
{
}

void AgentWorkspace::setActivePopover(std::optional<WorkspacePopover> popover)
{
    if (m_activePopover == popover)
        return;
    m_activePopover = popover;
    Q_EMIT activePopoverChanged(popover);
}

void AgentWorkspace::setShowFirstRun(bool show)
{
    if (show)
        setActivePopover(std::nullopt);
    if (m_showFirstRun == show)
        return;
    m_showFirstRun = show;
    Q_EMIT showFirstRunChanged(show);
}

void AgentWorkspace::setShowTour(bool show)
{
    if (show)
        setActivePopover(std::nullopt);
    if (m_showTour == show)
        return;
    m_showTour = show;
    Q_EMIT showTourChanged(show);
}

void AgentWorkspace::openSettings() const
{
    if (m_settingsHost)
        m_settingsHost();
}

void AgentWorkspace::setAppearance(AppAppearance appearance)
{
    if (m_appearance == appearance)
        return;
    m_appearance = appearance;
    Q_EMIT appearanceChanged(appearance);
}

} // namespace quenby
