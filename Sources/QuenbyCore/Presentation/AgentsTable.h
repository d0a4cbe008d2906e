#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

class BoardsSupport;

// The rows of the agents table, one per agent, made from the agent record and the records
// around it. Nothing is kept between calls; the page recomputes whenever the platform model
// changes.
namespace AgentsTable {

// Shown for an agent on no board (and for one in no team): one em dash.
inline constexpr QStringView noBoard = u"\u2014";

// The name of the first listed board with this id; none for no id, for boards not known yet or
// not offered, and for an id no listed board has.
[[nodiscard]] std::optional<QString> boardName(const std::optional<QString> &id, const BoardsSupport &boards);

} // namespace AgentsTable
} // namespace quenby
