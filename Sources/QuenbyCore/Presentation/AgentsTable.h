#pragma once

#include "Platform/CreditsMeter.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class QDateTime;
class QTimeZone;

namespace quenby {

class BoardsSupport;
struct AgentsTableRow;
struct PlatformAgent;
struct PlatformDevice;
struct PlatformProfileSummary;
struct PlatformTeam;

// The rows of the agents table, one per agent, made from the agent record and the records
// around it. Nothing is kept between calls; the page recomputes whenever the platform model
// changes.
namespace AgentsTable {

// Shown for an agent on no board (and for one in no team): one em dash.
inline constexpr QStringView noBoard = u"\u2014";

// The name of the first listed board with this id; none for no id, for boards not known yet or
// not offered, and for an id no listed board has.
[[nodiscard]] std::optional<QString> boardName(const std::optional<QString> &id, const BoardsSupport &boards);

// The name of the first listed profile with the agent's profile id; none when no listed
// profile has it.
[[nodiscard]] std::optional<QString> profileName(
    const PlatformAgent &agent, const QList<PlatformProfileSummary> &profiles);

// The team an agent was started in, by its team run on the listed boards.
struct Team
{
    QString name;
    bool lead = false;

    friend bool operator==(const Team &, const Team &) = default;
};

// None for an agent started in no team, or whose run no listed board holds. The name is the
// saved team's when that team is listed, else the run's own.
[[nodiscard]] std::optional<Team> team(
    const PlatformAgent &agent, const BoardsSupport &boards, const QList<PlatformTeam> &teams);

// When the row of `agent`, made at `now`, first reads otherwise with nothing but the clock
// moved: a live agent's row follows the clock through its age words and its "restarted" mark
// alone, so it stays as made until the earlier of the two steps (an invalid time: never). An
// ended agent's words follow the day it ended, in `zone`, and the keeping of its files: its
// row stays as made until the next of those edges.
[[nodiscard]] QDateTime rowChangesAt(const PlatformAgent &agent, const QDateTime &now, const QTimeZone &zone);

// The row of one agent. `thisDevice` is this computer's device id; times are written in `zone`.
[[nodiscard]] AgentsTableRow row(const PlatformAgent &agent, const QList<PlatformProfileSummary> &profiles,
    const BoardsSupport &boards, const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice,
    CreditsMeter::State credits, const QDateTime &now, const QList<PlatformTeam> &teams, const QTimeZone &zone);

} // namespace AgentsTable
} // namespace quenby
