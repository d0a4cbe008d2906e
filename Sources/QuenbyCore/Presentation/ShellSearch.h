#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

struct PlatformAgent;
struct PlatformBoard;
struct PlatformProfileSummary;

// The search-or-run palette: its field words, the matching and ranking of commands, agents,
// boards and profiles against what the person typed, and the arrow keys' movement through
// the rows. Pure; keeps no state.
namespace ShellSearch {

// One row of the palette; `id` identifies it.
struct Result
{
    enum class Kind { command, agent, board, profile };

    Kind kind = Kind::command;
    // The command's raw text, or the agent's, board's or profile's id.
    QString id;
    // The command's title or the record's name, as it stands.
    QString title;

    friend bool operator==(const Result &, const Result &) = default;
};

// The palette section a kind of row sits under.
[[nodiscard]] QString heading(Result::Kind kind);

// The field's placeholder, also the help text of the title bar's search button.
inline constexpr QStringView field = u"Search or run a command";
inline constexpr QStringView fieldShortcut = u"Ctrl+K";
inline constexpr QStringView noMatches = u"Nothing matches";
// Rows at most of agents, of boards and of profiles each.
inline constexpr qsizetype perKind = 8;

// The matching commands, then agents (ended ones left out), boards and profiles; titles that
// begin with the query first, then those with it at a word start, then (except commands)
// those holding it anywhere; ties in the order given. A blank query matches everything.
[[nodiscard]] QList<Result> results(const QString &query,
                                    const QList<PlatformAgent> &agents,
                                    const QList<PlatformBoard> &boards,
                                    const QList<PlatformProfileSummary> &profiles);

// The row selected after an arrow key moves `selection` by `delta` among `count` rows,
// wrapping at both ends; none when there are no rows.
[[nodiscard]] std::optional<int> move(int selection, int delta, int count);

} // namespace ShellSearch
} // namespace quenby
