/*
 * Holds the workspace window's shared state and announces its changes. Setters compare, store and
 * then emit, so a slot that reads back sees the new value, and two objects that set each other
 * settle instead of looping. Anchors are held weakly, one per popover, and each is watched for
 * destruction until it is replaced or withdrawn.
 */
#include "AgentWorkspace.h"

#include <QWidget>

namespace quenby {

AgentWorkspace::AgentWorkspace(QObject *parent)
    : QObject(parent)
{ }

void AgentWorkspace::setActivePopover(std::optional<WorkspacePopover> popover)
{
    if (m_activePopover == popover)
        return;
    m_activePopover = popover;
    Q_EMIT activePopoverChanged(popover);
}

QWidget *AgentWorkspace::popoverAnchor(WorkspacePopover popover) const
{
    const auto found = m_anchors.find(popover);
    // A destroyed control leaves its entry behind with an emptied pointer, so it reads as null
    // too.
    return found == m_anchors.end() ? nullptr : found->second.data();
}

void AgentWorkspace::publishPopoverAnchor(WorkspacePopover popover, QWidget *anchor)
{
    if (anchor == nullptr) {
        withdrawPopoverAnchor(popover, popoverAnchor(popover));
        return;
    }
    QPointer<QWidget> &slot = m_anchors[popover];
    if (slot == anchor)
        return;
    // Otherwise the replaced control's later destruction would announce a change to an anchor it
    // no longer is.
    if (slot)
        disconnect(slot, &QObject::destroyed, this, nullptr);
    slot = anchor;
    // The overlay learns that its anchor went, rather than pointing at nothing.
    connect(anchor, &QObject::destroyed, this, [this, popover] { Q_EMIT popoverAnchorChanged(popover); });
    Q_EMIT popoverAnchorChanged(popover);
}

void AgentWorkspace::withdrawPopoverAnchor(WorkspacePopover popover, const QWidget *anchor)
{
    const auto found = m_anchors.find(popover);
    // The null test matters: a destroyed control's emptied entry would otherwise compare equal to
    // a null anchor.
    if (anchor == nullptr || found == m_anchors.end() || found->second != anchor)
        return;
    disconnect(found->second, &QObject::destroyed, this, nullptr);
    m_anchors.erase(found);
    Q_EMIT popoverAnchorChanged(popover);
}

void AgentWorkspace::setShowFirstRun(bool show)
{
    // Runs before the equality check, so asking again for a sheet already shown still closes an
    // open panel.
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

void AgentWorkspace::setGuidedTourRunning(bool running)
{
    if (m_guidedTourRunning == running)
        return;
    m_guidedTourRunning = running;
    Q_EMIT guidedTourRunningChanged(running);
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
