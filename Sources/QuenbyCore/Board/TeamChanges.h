#pragma once

#include "Board/PlatformTeam.h"

#include <QHash>
#include <QList>
#include <QString>

namespace quenby {

struct BoardCard;
struct BoardEdge;
struct PlatformAgent;
struct TeamRun;

// A team run's present shape on its board written back as its saved team: the run's agents,
// in run order, become the members, each at its card's place and under the name of the member
// it came from, and the board's lines among them become the team's lines. The team keeps its
// id, name and brief; the lead stays with the member of the old lead's name.
namespace TeamChanges {

struct Built
{
    PlatformTeam team;
    // Agent id to the key of the member made for it; agents past the team's limit have none.
    QHash<QString, QString> keys;

    friend bool operator==(const Built &, const Built &) = default;
};

// `cards` are the board layout's cards (only agent cards count, the first one of an agent
// gives its place); `agents` the platform's agent records. An agent the platform does not
// know is still sent, under its member's profile or with an empty one, which the platform
// refuses: saving keeps to what the board shows rather than guess a profile. Agents past the
// 24 a team holds are left out without a word, with their lines.
[[nodiscard]] Built build(const PlatformTeam &team, const TeamRun &run, const QList<BoardCard> &cards,
    const QList<PlatformAgent> &agents, const QList<BoardEdge> &edges);

} // namespace TeamChanges
} // namespace quenby
