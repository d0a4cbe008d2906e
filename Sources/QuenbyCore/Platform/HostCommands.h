#pragma once

#include "Agentd/HostAccess.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace quenby {

// The rows of the This Computer page's list of agents that may run commands on this
// computer, as the person, outside their own machine: the allowed ones first, each group by
// name.
namespace HostCommands {

// The one action a row offers; its text is also the button's.
enum class Action { allow, stop };

enum class Tone { allowed, off };

// One agent's access, identified by the agent id.
struct Row
{
    QString id;
    QString name;
    // The agent is one of the account's agents, or no names were given to tell.
    bool known = true;
    // "Runs commands here" or "Turned off".
    QString words;
    Tone tone = Tone::off;
    QList<Action> actions;

    friend bool operator==(const Row &, const Row &) = default;
};

inline constexpr QStringView title = u"Commands on this computer";
inline constexpr QStringView hint
    = u"Agents on this computer run commands here as you, outside their own machine, as your own Terminal would. "
      u"Turn one off here; its profile says whether its agents may at all.";

// "Turn on" and "Turn off".
[[nodiscard]] QString rawValue(Action action);
// The action whose text is exactly `raw`, else none.
[[nodiscard]] std::optional<Action> action(const QString &raw);

// The name given to an agent that is not among the account's agents.
[[nodiscard]] QString unknownName(const QString &id);

// The row of one record: named `name` when the account's names were given (an agent not
// among them when it has none), by its id when they were not.
[[nodiscard]] Row row(const HostAccess &access, bool namesGiven, const std::optional<QString> &name);

// One row per access record: allowed ones first, then the turned-off ones, each group by
// lower-cased name and then id. `names` maps the account's agents' ids to their names; the
// page passes none while it knows no agents, and every row then shows its id.
[[nodiscard]] QList<Row> rows(const QList<HostAccess> &accesses, const std::optional<QMap<QString, QString>> &names);

} // namespace HostCommands
} // namespace quenby
