#pragma once

#include "Design/AppAppearance.h"
#include "Shell/Kit/WorkspacePopover.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>

class QWidget;

namespace quenby {

// What belongs to the one workspace window rather than to any page: the anchored panel
// that is open, the two onboarding sheets, the appearance choice and the way any view brings
// up the Settings page. Main thread only; it stores nothing itself. Each signal fires only
// when its value really changes.
class AgentWorkspace final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<quenby::WorkspacePopover> activePopover READ activePopover WRITE setActivePopover NOTIFY
            activePopoverChanged)
    Q_PROPERTY(bool showFirstRun READ showFirstRun WRITE setShowFirstRun NOTIFY showFirstRunChanged)
    Q_PROPERTY(bool showTour READ showTour WRITE setShowTour NOTIFY showTourChanged)
    Q_PROPERTY(quenby::AppAppearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)

public:
    explicit AgentWorkspace(QObject *parent = nullptr);

    [[nodiscard]] std::optional<WorkspacePopover> activePopover() const { return m_activePopover; }
    void setActivePopover(std::optional<WorkspacePopover> popover);

    // The control a panel points at, published by the control itself (the sidebar's account
    // footer) for the window's popover overlay to follow; null while none is published or
    // once it is destroyed. A later publication replaces an earlier one.
    [[nodiscard]] QWidget *popoverAnchor(WorkspacePopover popover) const;
    void publishPopoverAnchor(WorkspacePopover popover, QWidget *anchor);
    // Takes `anchor` back; nothing when another control is the published one, so a footer
    // that stops anchoring never withdraws another footer's anchor.
    void withdrawPopoverAnchor(WorkspacePopover popover, const QWidget *anchor);

    // Showing either sheet closes the open panel: a panel must not float over a sheet.
    [[nodiscard]] bool showFirstRun() const { return m_showFirstRun; }
    void setShowFirstRun(bool show);
    [[nodiscard]] bool showTour() const { return m_showTour; }
    void setShowTour(bool show);

    // The guided tour lies over the window: pages leave their own keys and wheel alone.
    [[nodiscard]] bool guidedTourRunning() const { return m_guidedTourRunning; }
    void setGuidedTourRunning(bool running);

    // Switches the window to the Settings page; installed by the shell, which the action
    // must not keep alive. Absent until the shell exists.
    [[nodiscard]] const std::function<void()> &settingsHost() const { return m_settingsHost; }
    void setSettingsHost(std::function<void()> host) { m_settingsHost = std::move(host); }
    // Runs the settings action when one is installed; otherwise does nothing.
    void openSettings() const;

    [[nodiscard]] AppAppearance appearance() const { return m_appearance; }
    void setAppearance(AppAppearance appearance);

Q_SIGNALS:
    void activePopoverChanged(std::optional<quenby::WorkspacePopover> popover);
    void popoverAnchorChanged(quenby::WorkspacePopover popover);
    void showFirstRunChanged(bool show);
    void showTourChanged(bool show);
    void guidedTourRunningChanged(bool running);
    void appearanceChanged(quenby::AppAppearance appearance);

private:
    std::optional<WorkspacePopover> m_activePopover;
    std::map<WorkspacePopover, QPointer<QWidget>> m_anchors;
    bool m_showFirstRun = false;
    bool m_showTour = false;
    bool m_guidedTourRunning = false;
    std::function<void()> m_settingsHost;
    AppAppearance m_appearance = AppAppearance::light;
};

} // namespace quenby
