#pragma once

#include "Board/TeamRun.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/RowAction.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class KitButton;
class RowMenuButton;
class RunAgentChips;

// One running copy of the open team in the detail's side column: its board with the run's
// menu, when it started and what waits on it, what its agents are doing, the buttons that
// add or remove the waiting members and show it on its board, and one chip per agent. A
// bordered card on the surface; one element for assistive technology ("team-run-<id>").
class TeamRunCard final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        TeamRun run;
        // The run's agents that the account lists, in the run's order.
        QList<PlatformAgent> agents;
        QString board;
        // When it started and what waits on it; empty for neither.
        QString started;
        std::optional<QString> now;
        QList<RowAction> menu;
        std::function<void(const RowAction &)> act;
        std::function<void()> addMembers;
        std::function<void()> removeMembers;
        std::function<void()> showOnBoard;
        std::function<void(const QString &agent)> openAgent;
    };

    static constexpr int padding = 14;
    static constexpr qreal radius = 18;

    explicit TeamRunCard(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] RowMenuButton *menuButton() const { return m_menu; }
    // The add and remove buttons; null where the run offers none.
    [[nodiscard]] KitButton *addButton() const { return m_add; }
    [[nodiscard]] KitButton *removeButton() const { return m_remove; }
    [[nodiscard]] KitButton *showButton() const { return m_show; }
    [[nodiscard]] QLabel *nowLabel() const { return m_now; }
    [[nodiscard]] RunAgentChips *chips() const { return m_chips; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    RowMenuButton *m_menu = nullptr;
    KitButton *m_add = nullptr;
    KitButton *m_remove = nullptr;
    KitButton *m_show = nullptr;
    QLabel *m_now = nullptr;
    RunAgentChips *m_chips = nullptr;
};

} // namespace quenby
