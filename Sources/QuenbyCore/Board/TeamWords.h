#pragma once

#include "Board/BoardCardState.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class QDateTime;
class QTimeZone;

namespace quenby {

class PlatformAgentState;
struct BoardEdge;
struct PlatformTeam;
struct TeamRun;

// The words of teams and their running copies: the teams page, the team editor and a running
// team's pill and dialogs on a board.
namespace TeamWords {

inline constexpr QStringView runningLine = u"Agents this team started. Its lines and lead reach them as you change it.";
inline constexpr QStringView editorNote = u"Changes reach its running teams at once: lines and lead. New or removed "
                                          u"members wait on each running team for you to add or remove them.";
inline constexpr QStringView editorHint = u"Drag from a card’s edge to another card · Select a line to change it";
inline constexpr QStringView emptyTitle = u"Agents that hand work to each other.";
inline constexpr QStringView emptyBody = u"A team is a few profiles and the lines between them: who can give whom a "
                                         u"task. Add it to a board and it starts one agent for each.";
inline constexpr QStringView listFoot = u"Or save one from a board.";
// The tag on a team's lead.
inline constexpr QStringView leadTab = u"Lead";
inline constexpr QStringView removeUnavailable = u"Removing a team from its board needs Larkwell’s next server update.";

struct ChipWord
{
    BoardCardState::Chip chip = BoardCardState::Chip::ended;
    QString word;

    friend bool operator==(const ChipWord &, const ChipWord &) = default;
};

// A confirmation dialog about a running team.
struct DialogWords
{
    QString title;
    QString body;
    QString button;

    friend bool operator==(const DialogWords &, const DialogWords &) = default;
};

// The chip and word of a running team's agent; a state this copy does not know shows as ended.
[[nodiscard]] ChipWord chip(const PlatformAgentState &state);
// "1 agent", else the count and " agents".
[[nodiscard]] QString agents(int n);
// The team's line in the teams list: its size, and its running copies or else its lead.
[[nodiscard]] QString subtitle(const PlatformTeam &team, int running);
// When a running team started, "started today 09:05" or "started Tue 4 Mar", with the days
// compared and the texts written in `zone`.
[[nodiscard]] QString started(const QDateTime &date, const QDateTime &now, const QTimeZone &zone);
// The question before a saved team is deleted; its running copies stay.
[[nodiscard]] QString deleteConfirm(const QString &name, int running);
// Ending every agent of a running team.
[[nodiscard]] DialogWords endAll(int agentCount, const QString &team, const QString &board);
// Taking a running team's cards off its board.
[[nodiscard]] DialogWords removeFromBoard(int cards, const QString &team, const QString &board);
// Whether the board may offer "Stop all": some agent of the running team is starting or at work.
[[nodiscard]] bool stopAllEnabled(const QList<PlatformAgentState> &states);
[[nodiscard]] QString partOf(const QString &team, const QString &board);
// How a running copy differs from its saved team in the number of lines among its agents and
// of agents; none when both numbers agree. Only counts are compared.
[[nodiscard]] std::optional<QString> difference(const PlatformTeam &team, const TeamRun &run,
                                                const QList<BoardEdge> &edges);
// Whether saving `current` (the team a run would be saved as) would change `saved` beyond
// where its cards sit and what its members are keyed: the members as (name, profile), the
// lead's name, and the lines as (from name, to name, permissions). Counts that agree can hide
// a renamed member, a changed lead or a changed permission, so the save must be offered then.
[[nodiscard]] bool differs(const PlatformTeam &saved, const PlatformTeam &current);

} // namespace TeamWords
} // namespace quenby
