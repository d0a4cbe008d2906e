#pragma once

#include "Presentation/AgentGroups.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

class QDateTime;
class QTimeZone;

namespace quenby {

struct PlatformAgent;

namespace LibraryViews {
template<typename Value> struct Pill;
}

// What the agents page shows about the agents as a whole: the Live and Ended tabs, the
// status pills, the place, board and search filters, the sorts, the tally of live agents and
// the short words of a row. Every function is pure; the page hands in the records, the time
// and zone, this computer's device id and what it knows about other computers.
namespace AgentsPage {

// The one-line tally of live agents and the colour it is drawn in.
struct Tally
{
    // In order of urgency.
    enum class Tone { needsYou, running, resting };

    QString text;
    Tone tone = Tone::resting;

    friend bool operator==(const Tally &, const Tally &) = default;
};

// The choices the page offers, each in the order the page lists them.
enum class Tab { live, ended };
enum class Pill { all, needsYou, running, moving, paused };
enum class Where { anywhere, cloud, thisMac };
enum class Sort { lastActive, name, state };
enum class EndedSort { endedLast, name };

inline constexpr std::array<Tab, 2> allTabs { Tab::live, Tab::ended };
inline constexpr std::array<Pill, 5> allPills { Pill::all, Pill::needsYou, Pill::running, Pill::moving, Pill::paused };
inline constexpr std::array<Where, 3> allPlaces { Where::anywhere, Where::cloud, Where::thisMac };
inline constexpr std::array<Sort, 3> allSorts { Sort::lastActive, Sort::name, Sort::state };
inline constexpr std::array<EndedSort, 2> allEndedSorts { EndedSort::endedLast, EndedSort::name };

// The raw text the page keeps a choice under.
[[nodiscard]] QString raw(Tab tab);
[[nodiscard]] QString raw(Pill pill);
[[nodiscard]] QString raw(Where place);
[[nodiscard]] QString raw(Sort sort);
[[nodiscard]] QString raw(EndedSort sort);
// Exact match of a raw text (letter case included); any other text gives none.
[[nodiscard]] std::optional<Tab> tabFromRaw(QStringView raw);
[[nodiscard]] std::optional<Pill> pillFromRaw(QStringView raw);
[[nodiscard]] std::optional<Where> placeFromRaw(QStringView raw);
[[nodiscard]] std::optional<Sort> sortFromRaw(QStringView raw);
[[nodiscard]] std::optional<EndedSort> endedSortFromRaw(QStringView raw);

[[nodiscard]] QString title(Tab tab);
[[nodiscard]] QString title(Pill pill);
[[nodiscard]] QString title(Where place);
[[nodiscard]] QString title(Sort sort);
[[nodiscard]] QString title(EndedSort sort);

// Every agent, the agents on no board, or the agents of one board.
struct BoardFilter
{
    enum class Case { any, none, board };

    Case value = Case::any;
    // The board's id; empty unless `board`.
    QString id;

    [[nodiscard]] static BoardFilter any() { return BoardFilter {}; }
    [[nodiscard]] static BoardFilter none() { return BoardFilter { Case::none, {} }; }
    [[nodiscard]] static BoardFilter board(QString id) { return BoardFilter { Case::board, std::move(id) }; }

    friend bool operator==(const BoardFilter &, const BoardFilter &) = default;
};

[[nodiscard]] size_t qHash(const BoardFilter &filter, size_t seed = 0) noexcept;

// Whether the computer with this device id answers (AgentGroups' test).
using MacOnline = AgentGroups::MacOnline;
// The name of an agent's profile, when the page knows it.
using ProfileName = std::function<std::optional<QString>(const PlatformAgent &agent)>;

// The agents of a tab in their incoming order, and how many there are.
[[nodiscard]] QList<PlatformAgent> agents(const QList<PlatformAgent> &agents, Tab tab);
[[nodiscard]] int count(const QList<PlatformAgent> &agents, Tab tab);

// Each pill but `all` lists one of AgentGroups' groups, so its count and its rows agree with
// every other view that counts that group.
[[nodiscard]] bool keeps(Pill pill, const PlatformAgent &agent, const MacOnline &macOnline = {});
// `thisDevice` absent: every agent on any computer passes `thisMac`.
[[nodiscard]] bool keeps(Where place, const PlatformAgent &agent, const std::optional<QString> &thisDevice);
[[nodiscard]] bool keeps(const BoardFilter &board, const PlatformAgent &agent);
// The search, trimmed of blanks at both ends, found in the name or the profile name,
// ignoring case by the person's language; an empty search matches every agent.
[[nodiscard]] bool matches(const QString &search, const PlatformAgent &agent, const std::optional<QString> &profile);

// The five pills in their order, each counting the live agents its rule keeps. Callers that
// read the pills include Library/LibraryViews.h.
[[nodiscard]] QList<LibraryViews::Pill<Pill>> pills(const QList<PlatformAgent> &agents, const MacOnline &macOnline);
// None when no agent is live.
[[nodiscard]] std::optional<Tally> tally(const QList<PlatformAgent> &agents, const MacOnline &macOnline);

// The live agents that every filter keeps, sorted; ties keep their incoming order.
[[nodiscard]] QList<PlatformAgent> live(const QList<PlatformAgent> &agents, Pill pill, Where place,
    const BoardFilter &board, const QString &search, Sort sort, const std::optional<QString> &thisDevice,
    const ProfileName &profileName, const MacOnline &macOnline);
// The agents named in `order` first, in that order, then the rest in their incoming order.
// The page holds its rows still this way while the person works in the list.
[[nodiscard]] QList<PlatformAgent> held(const QList<PlatformAgent> &agents, const QStringList &order);
[[nodiscard]] QList<PlatformAgent> ended(
    const QList<PlatformAgent> &agents, const QString &search, EndedSort sort, const ProfileName &profileName);
// The places in `agents` of what `live` and `ended` list, in their order: a page that keeps
// the list it read works from these without copying thousands of records.
[[nodiscard]] QList<qsizetype> liveOrder(const QList<PlatformAgent> &agents, Pill pill, Where place,
    const BoardFilter &board, const QString &search, Sort sort, const std::optional<QString> &thisDevice,
    const ProfileName &profileName, const MacOnline &macOnline);
[[nodiscard]] QList<qsizetype> endedOrder(
    const QList<PlatformAgent> &agents, const QString &search, EndedSort sort, const ProfileName &profileName);
// What the search and the name sort read of each agent of one list, worked out once: a page
// that keeps it while that list and the profiles' names stay folds no name and compares no
// two names again on a keystroke or a change of sort. Indexed by place in that list.
struct Readings
{
    // The name and the profile's name as the search compares them (see `matches`); none for
    // an agent whose profile is not known.
    QList<QString> names;
    QList<std::optional<QString>> profiles;
    // Each agent's place in the whole list ordered by name, ties in the list's order; empty
    // until a sort by name first asks for it.
    QList<qsizetype> nameRanks;
    // The places of the agents each of the last few searches (folded) finds, newest first: a
    // search that holds one of them looks among its places alone, and one taken back finds
    // its places again.
    QList<std::pair<QString, QList<qsizetype>>> found;
};

// The readings of `agents`. Those of an agent that stands at the same place in `earlier`'s
// list (`earlierAgents`) with the same name and profile are taken from there: `earlier` must
// have been made with the profiles' names of now.
[[nodiscard]] Readings readings(const QList<PlatformAgent> &agents, const ProfileName &profileName,
    const Readings *earlier = nullptr, const QList<PlatformAgent> *earlierAgents = nullptr);
// As `liveOrder` and `endedOrder` above, from the readings of `agents` (made for that very
// list and the profiles' names now); a sort by name ranks the list into them once.
[[nodiscard]] QList<qsizetype> liveOrder(const QList<PlatformAgent> &agents, Readings &readings, Pill pill,
    Where place, const BoardFilter &board, const QString &search, Sort sort, const std::optional<QString> &thisDevice,
    const MacOnline &macOnline);
[[nodiscard]] QList<qsizetype> endedOrder(
    const QList<PlatformAgent> &agents, Readings &readings, const QString &search, EndedSort sort);
// Whether two records of one agent hold the same place under the sort, the other agents
// unchanged: a change of an agent that every filter keeps as it did and that sorts alike
// leaves the order of the whole list as it was, so it needs no sort again.
[[nodiscard]] bool sortsAlike(Sort sort, const PlatformAgent &a, const PlatformAgent &b);
[[nodiscard]] bool sortsAlike(EndedSort sort, const PlatformAgent &a, const PlatformAgent &b);
// Whether `a` comes before `b` under the sort alone; two that sort alike keep their places in
// the incoming list. With it a page places a newly listed agent among the order it drew
// without sorting the whole list again.
[[nodiscard]] bool sortsBefore(Sort sort, const PlatformAgent &a, const PlatformAgent &b);
[[nodiscard]] bool sortsBefore(EndedSort sort, const PlatformAgent &a, const PlatformAgent &b);

// The runtime's words, and " · " with the profile's name when it differs from the agent's.
[[nodiscard]] QString meta(const QString &runtime, const std::optional<QString> &profile, const QString &name);
// The board's name or "Not on a board", then the team's name when there is one.
[[nodiscard]] QStringList chips(const std::optional<QString> &board, const std::optional<QString> &team);
// When an ended agent ended: "Ended today · HH:mm", "Ended MMM d" or "Ended".
[[nodiscard]] QString endedWords(const PlatformAgent &agent, const QDateTime &now, const QTimeZone &zone);
// Until when an ended agent's files stay, or since when they are gone.
[[nodiscard]] QString filesWords(const PlatformAgent &agent, const QDateTime &now, const QTimeZone &zone);

} // namespace AgentsPage
} // namespace quenby
