#pragma once

#include "Design/AppAppearance.h"
#include "Platform/PlatformAgent.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace quenby {

class AgentPaneTabs;
class AgentShellTab;
class AgentShells;
class KitPanelClose;
class KitPanes;
class PaneTabs;
class PlatformModel;
class TerminalShortcuts;

// The Terminal tab of an agent's page: the agent's shells as tabs in split panes, kept per
// agent, with the pane keys. Closing a tab frees its terminal here and, for every shell but
// the first, ends it on the agent's machine. An agent that has ended, was never started or
// failed gets its one first shell tab (which says so) with the panel's close button instead.
class AgentTerminalsTab final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformAgent agent;
        // Whether it holds sample data, and the client that ends shells.
        PlatformModel *platform = nullptr;
        AppAppearance appearance = AppAppearance::system;
        bool live = true;
        // The agent's terminal area; kept for the view's life.
        std::shared_ptr<AgentPaneTabs> tabs;
        // Null means AgentShells::shared().
        AgentShells *shells = nullptr;
    };

    explicit AgentTerminalsTab(Props props, QWidget *parent = nullptr);
    ~AgentTerminalsTab() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Whether the agent gets its single first-shell tab in place of the panes.
    [[nodiscard]] static bool single(const PlatformAgentState &state);

    // The pane actions, as the controls and the keys run them.
    void add();
    void splitRight();
    void splitDown();
    void close(const QString &tab);
    void closeFocused();
    void next();
    void previous();
    void selectNumber(int number);

    [[nodiscard]] KitPanes *panes() const { return m_panes; }
    [[nodiscard]] TerminalShortcuts *shortcuts() const { return m_shortcuts; }
    [[nodiscard]] AgentShellTab *singleTab() const { return m_single; }
    [[nodiscard]] KitPanelClose *panelClose() const { return m_panelClose; }
    // The shell tab shown for a tab name in the panes, once it was shown.
    [[nodiscard]] AgentShellTab *shellTab(const QString &tab) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] AgentShells &shells() const;
    void rebuild();
    void clear();
    void edit(const std::function<void(PaneTabs &)> &operation);
    [[nodiscard]] AgentShellTab *makeShellTab(const QString &tab, QWidget *parent);
    void updateShellTabs();
    void placeSingle();

    Props m_props;
    QPointer<KitPanes> m_panes;
    QPointer<TerminalShortcuts> m_shortcuts;
    QPointer<AgentShellTab> m_single;
    QPointer<KitPanelClose> m_panelClose;
    bool m_writing = false;
};

} // namespace quenby
