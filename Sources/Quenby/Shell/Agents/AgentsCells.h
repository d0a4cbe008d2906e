#pragma once

#include "Shell/Agents/AgentsRowMenu.h"
#include "Shell/Kit/KitTable.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quenby {

class AppShell;
class PlatformModel;
struct AgentsTableRow;
struct PlatformAgent;

// The cells of the agents tables and the cards of the agents grid, each made from one row of
// the page (AgentsTable::row) and the model's record of the agent where a cell needs more than
// the row: the notice dot after the name and the conflicts button under the state. A row whose
// agent the model no longer lists shows neither.
namespace AgentsCells {

// The columns of the Live and the Ended table, made once and shared by every page.
[[nodiscard]] const QList<KitTable::Column> &liveColumns();
[[nodiscard]] const QList<KitTable::Column> &endedColumns();

// The first agent of the model's list with this id.
[[nodiscard]] std::optional<PlatformAgent> record(const PlatformModel &model, const QString &id);

// What the cells of a row read from its agent's record besides the row: the notice dot after
// the name and the merge the conflicts button opens. Rows whose facts are equal draw alike.
struct RecordFacts
{
    bool dot = false;
    std::optional<QString> conflicts;

    friend bool operator==(const RecordFacts &, const RecordFacts &) = default;
};
[[nodiscard]] RecordFacts factsOf(const PlatformAgent &agent, const PlatformModel &model);

// How wide the value of one cell is at its natural size, its own insets included: what its
// column must leave it for nothing in it to be cut. The Agent column shortens a name only
// when the table has no room for it.
[[nodiscard]] int valueWidth(const AgentsTableRow &row, int column, bool ended, const RecordFacts &facts);

// The Agent column of both tables ("platform-agent-row").
// Where a cell reads the agent's record, `agent` is that record when the caller has it at hand
// (one whose id is not the row's counts as none); without it the model's list is searched.
[[nodiscard]] QWidget *agentCell(
    const AgentsTableRow &row, const PlatformModel &model, const PlatformAgent *agent = nullptr);
// The State column of the Live table; the conflicts button opens the merge page through the
// shell.
[[nodiscard]] QWidget *stateCell(
    const AgentsTableRow &row, const PlatformModel &model, AppShell *shell, const PlatformAgent *agent = nullptr);
// One cell of the Live table, columns 0 to 4.
[[nodiscard]] QWidget *cell(const AgentsTableRow &row, int column, const PlatformModel &model, AppShell *shell,
    const PlatformAgent *agent = nullptr);
// One cell of the Ended table, columns 0 to 2.
[[nodiscard]] QWidget *endedCell(
    const AgentsTableRow &row, int column, const PlatformModel &model, const PlatformAgent *agent = nullptr);

// What a card hands back to the page.
struct CardActions
{
    bool selected = false;
    // A single click: the page picks the row's agent.
    std::function<void()> select;
    // A double click.
    std::function<void()> open;
    // The row's menu entries, made when the context menu opens.
    std::function<QList<AgentsRowMenu::Entry>()> menu;
    // The row's ••• button; the card takes it.
    QWidget *more = nullptr;
};

// One card of the grid.
[[nodiscard]] QWidget *card(const AgentsTableRow &row, CardActions actions);

} // namespace AgentsCells
} // namespace quenby
