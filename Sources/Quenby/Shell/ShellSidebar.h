#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace quenby {

class AppShell;
class AppUpdater;
class BoardsSidebarGroup;
class KitNavRow;
class LarkwellAccount;
class ProfileFooter;

// The left column of the signed-in window: the brand, the rows of the two agent pages
// ("Needs you" with its coral badge, "All agents" with its count) while the platform offers
// agents, the boards, the agents on no board (the 12 most recently updated), the update pill
// and the account footer. It keeps no state of its own: counts and rows follow the platform
// model's agents and support, the selection follows the shell's page, and every click goes
// back to the shell (the person chose, then the page).
//
// The same view serves the docked sidebar and the floating one over a collapsed sidebar;
// `floating` only decides whether the account footer anchors the account panel.
class ShellSidebar final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        AppShell *shell = nullptr;
        LarkwellAccount *account = nullptr;
        // The update pill's updater; none shows no pill.
        AppUpdater *updates = nullptr;
        bool floating = false;
    };

    static constexpr QStringView needsYouTitle = u"Needs you";
    static constexpr QStringView agentsTitle = u"All agents";
    static constexpr QStringView looseTitle = u"Not on a board";

    explicit ShellSidebar(Props props, QWidget *parent = nullptr);
    ~ShellSidebar() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setFloating(bool floating);

    [[nodiscard]] KitNavRow *needsYouRow() const { return m_needsYou; }
    [[nodiscard]] KitNavRow *agentsRow() const { return m_agents; }
    // The rows under "Not on a board", in their order.
    [[nodiscard]] QList<KitNavRow *> looseRows() const;
    [[nodiscard]] BoardsSidebarGroup *boardsGroup() const { return m_boards; }
    [[nodiscard]] ProfileFooter *footer() const { return m_footer; }
    // The number the "Needs you" badge shows (0: no badge) and the "All agents" count.
    [[nodiscard]] qsizetype needsYouCount() const;
    [[nodiscard]] qsizetype agentsCount() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();
    void followAgents();
    void select();
    void updateFooter();

    Props m_props;
    QPointer<AppShell> m_shell;
    QWidget *m_navigation = nullptr;
    KitNavRow *m_needsYou = nullptr;
    KitNavRow *m_agents = nullptr;
    BoardsSidebarGroup *m_boards = nullptr;
    QWidget *m_looseGroup = nullptr;
    QWidget *m_looseRows = nullptr;
    ProfileFooter *m_footer = nullptr;
};

} // namespace quenby
