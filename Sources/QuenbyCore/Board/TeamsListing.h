#pragma once

#include "Board/TeamRun.h"
#include "Board/TeamStatus.h"
#include "Library/LibraryViews.h"
#include "Presentation/DeleteWords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

class BoardsSupport;
struct PlatformAgent;
struct PlatformTeam;

// What the Teams page reads of the saved teams, their running copies and the account's
// agents, worked out afresh from those values whenever they change: which copies of a team
// are live, when it was last used, whether it is awake, what its rows and detail say, and
// which teams a search, a pill and a sort leave in which order. Pure.
namespace TeamsListing {

// What the page knows of one saved team beyond the team itself.
struct Facts
{
    // Its live running copies, board after board in the boards' order.
    QList<TeamRun> running;
    // The latest start among them, else the date of the board it was saved from.
    std::optional<QDateTime> lastUsed;
    // What its running members are doing; none when nobody counts.
    std::optional<TeamStatus::Now> now;

    // Some counted member is other than asleep.
    [[nodiscard]] bool awake() const { return now && now->awake(); }

    friend bool operator==(const Facts &, const Facts &) = default;
};

// The ids of the agents whose state is ended.
[[nodiscard]] QSet<QString> ended(const QList<PlatformAgent> &agents);
// Every run of every listed board, board after board; none while the boards are not present.
[[nodiscard]] QList<TeamRun> allRuns(const BoardsSupport &boards);
// The team's live runs among `runs`.
[[nodiscard]] QList<TeamRun> running(const QString &team, const QList<TeamRun> &runs, const QSet<QString> &ended);
// The latest start among the runs that have one; else the saved-from date; else none.
[[nodiscard]] std::optional<QDateTime> lastUsed(const PlatformTeam &team, const QList<TeamRun> &running);
// The facts of one team given its live runs and the account's agents.
[[nodiscard]] Facts factsOf(const PlatformTeam &team, QList<TeamRun> running, const QList<PlatformAgent> &agents);
// The facts of every team, by team id.
[[nodiscard]] QHash<QString, Facts> facts(
    const QList<PlatformTeam> &teams, const BoardsSupport &boards, const QList<PlatformAgent> &agents);

// The name, the brief and the member names, one space apart: what a search looks through.
[[nodiscard]] QString searchText(const PlatformTeam &team);
// The teams, in their order, that the pill and the search keep.
[[nodiscard]] QList<PlatformTeam> filtered(const QList<PlatformTeam> &teams, const QHash<QString, Facts> &facts,
    LibraryViews::TeamPill pill, const QString &search);
// The filtered teams in the order of `sort`; ties keep the list's order.
[[nodiscard]] QList<PlatformTeam> shown(const QList<PlatformTeam> &teams, const QHash<QString, Facts> &facts,
    LibraryViews::TeamPill pill, const QString &search, LibraryViews::Sort sort);
// One count per team in list order, 1 for an awake team: what the pills count.
[[nodiscard]] QList<int> awakeCounts(const QList<PlatformTeam> &teams, const QHash<QString, Facts> &facts);

// ---- Words -----------------------------------------------------------------------------------

inline constexpr QStringView searchPrompt = u"Search your teams";
inline constexpr QStringView sortLabel = u"Sort";
inline constexpr QStringView untitled = u"New team";
inline constexpr QStringView noLead = u"None";
inline constexpr QStringView unknownBoard = u"A board";
inline constexpr QStringView itsBoard = u"its board";
inline constexpr QStringView renameTitle = u"Rename team";
inline constexpr QStringView showOnBoard = u"Show on board";
inline constexpr QStringView createTeam = u"Create team";

// The column titles of the list.
[[nodiscard]] QStringList columns();
// The title of a sort in its menu: its raw value.
[[nodiscard]] QString sortTitle(LibraryViews::Sort sort);
// "3 agents", then " · lead " and the lead's name when there is one.
[[nodiscard]] QString meta(const PlatformTeam &team);
// "1 line", else the count and " lines".
[[nodiscard]] QString lines(qsizetype count);
// The title of an open team: its name, or "New team" while it has none.
[[nodiscard]] QString title(const QString &name);
// A day of the month and the month's short name, in `locale`.
[[nodiscard]] QString day(const QDateTime &date, const QLocale &locale);
// The brief as a sentence, ending with one full stop; none for no brief or an empty one.
[[nodiscard]] std::optional<QString> brief(const std::optional<QString> &brief);
// "Saved from " and the board, with " · " and the day when it has a date; none when the
// team was not saved from a board.
[[nodiscard]] std::optional<QString> savedFrom(const PlatformTeam &team, const QLocale &locale);
// The question before the team is deleted, naming each running copy by its board.
[[nodiscard]] DeleteWords deleteWords(const PlatformTeam &team, const QList<TeamRun> &running,
    const std::function<std::optional<QString>(const QString &board)> &boardName);
// "On 1 board", else "On ", the number of runs and " boards".
[[nodiscard]] QString runningHeader(qsizetype runs);
// A run card's second line: when it started and what waits on it, joined by " · "; empty
// when neither is known.
[[nodiscard]] QString runLine(const TeamRun &run, const QDateTime &now, const QTimeZone &zone);
// Whether a now line speaks of members needing the person.
[[nodiscard]] bool needsPerson(const QString &now);

} // namespace TeamsListing
} // namespace quenby
