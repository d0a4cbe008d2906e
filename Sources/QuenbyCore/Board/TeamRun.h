#pragma once

#include "Board/TeamRunMember.h"
#include "Board/TeamRunPending.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace quenby {

class JSONValue;

// A saved team started on a board. The client only reads runs; it never writes one back.
// Built directly from its first eight fields in order (`TeamRun { id, team, board, name,
// agents, startedAt, lead, folderWriter }`), which leaves `members` and `pending` empty.
struct TeamRun
{
    // "trn-" and 12 lower-case hexadecimal digits.
    QString id;
    // The saved team the run was started from; absent once the run is unlinked.
    std::optional<QString> team;
    // The board the run belongs to.
    QString board;
    // The run's display name, never empty.
    QString name;
    // Ids of the run's agents: at least one, none twice, in the order read.
    QStringList agents;
    std::optional<QDateTime> startedAt;
    // Agent id of the run's lead, one of `agents`.
    std::optional<QString> lead;
    // The agent that edits the shared folder on the computer while the others read it, one
    // of `agents`.
    std::optional<QString> folderWriter;
    // The team member each agent was started from.
    QList<TeamRunMember> members;
    TeamRunPending pending;

    // Nothing unless the value is an object with an "id" of the run form, a string "board",
    // a non-empty "name" and at least one agent. Optional members that break their rule are
    // left out without costing the run.
    [[nodiscard]] static std::optional<TeamRun> fromJSON(const JSONValue &json);

    friend bool operator==(const TeamRun &, const TeamRun &) = default;
};

[[nodiscard]] size_t qHash(const TeamRun &run, size_t seed = 0) noexcept;

} // namespace quenby
