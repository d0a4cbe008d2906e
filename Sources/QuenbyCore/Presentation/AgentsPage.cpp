/*
 * Filters, orders and counts the agents of a page with a live and an ended tab, and words its
 * small texts. A list is made by collecting pointers to the agents that pass the filters, sorting
 * the pointers, and then turning them into copies or into places in the original list. The same
 * orders can also be made through a `Readings`, which holds folded names and profiles, recent
 * searches and name ranks for one agent list. Those are all indexed by place, so a `Readings` has
 * to be used with the list it was made from. The pointers likewise hold only while that list stays
 * unchanged.
 */
#include "AgentsPage.h"

#include "Library/LibraryViews.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformWords.h"
#include "Presentation/AgentGroups.h"
#include "Presentation/AgentClock.h"
#include "Presentation/EndedAgent.h"
#include "Support/FilesOrder.h"
#include "Support/TextRules.h"
#include "Support/WordTable.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentsPage {

namespace {

// One row of a word table: the choice, its raw text for reading back, and the title people see.
template<typename Choice> struct AgentsPageWord
{
    Choice value;
    QStringView raw;
    QStringView title;
};

template<typename Choice, std::size_t N> using AgentsPageWords = std::array<AgentsPageWord<Choice>, N>;

// "This Mac" reads "This Computer" here; the raw text keeps the platform's word.
constexpr AgentsPageWords<Tab, 2> agentsPageTabWords { {
    { Tab::live, u"live", u"Live" },
    { Tab::ended, u"ended", u"Ended" },
} };
constexpr AgentsPageWords<Pill, 5> agentsPagePillWords { {
    { Pill::all, u"all", u"All" },
    { Pill::needsYou, u"needsYou", u"Needs you" },
    { Pill::running, u"running", u"Running" },
    { Pill::moving, u"moving", u"Moving" },
    { Pill::paused, u"paused", u"Paused" },
} };
constexpr AgentsPageWords<Where, 3> agentsPagePlaceWords { {
    { Where::anywhere, u"anywhere", u"Anywhere" },
    { Where::cloud, u"cloud", u"Cloud" },
    { Where::thisMac, u"thisMac", u"This Computer" },
} };
constexpr AgentsPageWords<Sort, 3> agentsPageSortWords { {
    { Sort::lastActive, u"lastActive", u"Last active" },
    { Sort::name, u"name", u"Name" },
    { Sort::state, u"state", u"State" },
} };
constexpr AgentsPageWords<EndedSort, 2> agentsPageEndedSortWords { {
    { EndedSort::endedLast, u"endedLast", u"Ended last" },
    { EndedSort::name, u"name", u"Name" },
} };
// Each choice indexes its own row.
static_assert(listsCasesInOrder(agentsPageTabWords) && listsCasesInOrder(agentsPagePillWords)
    && listsCasesInOrder(agentsPagePlaceWords) && listsCasesInOrder(agentsPageSortWords)
    && listsCasesInOrder(agentsPageEndedSortWords));

template<typename Choice, std::size_t N>
const AgentsPageWord<Choice> &agentsPageWordOf(const AgentsPageWords<Choice, N> &table, Choice choice)
{
    // The choice's number is used as the index with no range check; the assertion on the tables'
    // order is what makes this the right row.
    return table[static_cast<std::size_t>(choice)];
}

// The one test that divides the tabs: a terminated agent is ended and any other state is live, so
// an agent is on exactly one tab.
bool isEndedAgent(const PlatformAgent &agent)
{
    return agent.state == PlatformAgentState::terminated;
}

// The search as the page compares it: without blanks at either end, lower-cased by the
// person's language so a Turkish dotless i still finds its capital.
QString agentsPageFolded(QStringView text)
{
    return QLocale().toLower(text.toString());
}

bool containsFolded(const QString &text, const QString &foldedSearch)
{
    // The text is folded here, but the search must come in already folded, so that a whole list
    // folds it once.
    return agentsPageFolded(text).contains(foldedSearch, Qt::CaseInsensitive);
}

// An empty search finds every agent. Without a profile the name alone is searched.
bool matchesFolded(const QString &foldedSearch, const PlatformAgent &agent, const std::optional<QString> &profile)
{
    if (foldedSearch.isEmpty())
        return true;
    return containsFolded(agent.name, foldedSearch) || (profile && containsFolded(*profile, foldedSearch));
}

// A search of blanks alone becomes empty here and so finds everything.
QString foldedSearch(const QString &search)
{
    return agentsPageFolded(TextRules::trimmedBlanks(search));
}

std::optional<QString> profileOf(const ProfileName &profileName, const PlatformAgent &agent)
{
    // The lookup itself may be unset; agents then count as having no profile.
    return profileName ? profileName(agent) : std::nullopt;
}

// The agents are sorted by their places in the list and copied once, in order: an agent
// record is large, and a sort of thousands that moved the records would cost more than the
// comparisons.
using AgentRefs = std::vector<const PlatformAgent *>;

// Sorts the pointers by comparing the agents behind them. Ties keep the order they had, which is
// the list's own order when the pointers were collected from it.
template<typename Less> void inOrder(AgentRefs &kept, Less less)
{
    std::stable_sort(
        kept.begin(), kept.end(), [&less](const PlatformAgent *a, const PlatformAgent *b) { return less(*a, *b); });
}

// The key of the newest-first order: an agent without a time comes after every agent with
// one; an unreadable time sorts before no time, as the times themselves compare.
qint64 newestKey(const PlatformAgent &agent)
{
    qint64 key = std::numeric_limits<qint64>::min();
    // An unreadable time becomes the lowest number plus one, just above the lowest number that
    // stands for no time. Newest first, that puts readable times first, then unreadable ones, then
    // missing ones.
    if (agent.updatedAt)
        key = agent.updatedAt->isValid() ? agent.updatedAt->toMSecsSinceEpoch() : key + 1;
    return key;
}

// Newest first by `updatedAt`, the order stable; each time is read once, since a comparison
// of two times costs more than one of two numbers and a sort of thousands makes many.
void newestFirst(AgentRefs &kept)
{
    std::vector<std::pair<qint64, const PlatformAgent *>> keyed;
    keyed.reserve(kept.size());
    for (const PlatformAgent *agent : kept)
        keyed.emplace_back(newestKey(*agent), agent);
    // Only the times are compared. Comparing whole pairs would settle ties by pointer and lose the
    // stable order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        kept[i] = keyed[i].second;
}

void byName(AgentRefs &kept)
{
    // One order object serves the whole sort instead of being built for each comparison.
    const FilesOrder order;
    inOrder(kept, [&order](const PlatformAgent &a, const PlatformAgent &b) { return order(a.name, b.name); });
}

QList<PlatformAgent> copiesOf(const AgentRefs &kept)
{
    QList<PlatformAgent> ordered;
    ordered.reserve(qsizetype(kept.size()));
    for (const PlatformAgent *agent : kept)
        ordered.append(*agent);
    return ordered;
}

QList<qsizetype> placesOf(const AgentRefs &kept, const QList<PlatformAgent> &all)
{
    QList<qsizetype> places;
    places.reserve(qsizetype(kept.size()));
    // The distance from the list's first element is the place, so a pointer to the third agent
    // gives 2. This holds only when the pointers lead into this very list; pointers into a copy
    // would give meaningless numbers.
    for (const PlatformAgent *agent : kept)
        places.append(qsizetype(agent - all.constData()));
    return places;
}

// The state sort ranks every computer as online: the order says what an agent does, not
// whether its computer answers at the moment.
int stateRank(const PlatformAgent &agent)
{
    // The first group that fits decides, so an agent that both needs someone and runs ranks 0, not
    // 2. Lower ranks come first in the list.
    if (AgentGroups::needsYou(agent))
        return 0;
    if (AgentGroups::moving(agent))
        return 1;
    if (AgentGroups::running(agent))
        return 2;
    return 3;
}

// The group a pill lists; `all` lists every agent and has none.
std::optional<AgentGroups::Group> pillGroup(Pill pill)
{
    switch (pill) {
    case Pill::all:
        return std::nullopt;
    case Pill::needsYou:
        return AgentGroups::Group::needsYou;
    case Pill::running:
        return AgentGroups::Group::running;
    case Pill::moving:
        return AgentGroups::Group::moving;
    case Pill::paused:
        return AgentGroups::Group::paused;
    }
    // Reached only by a value outside the listed pills, which then filters nothing.
    return std::nullopt;
}

int pillCount(const QList<PlatformAgent> &live, Pill pill, const MacOnline &macOnline)
{
    // Ended agents are not dropped here, so the caller passes a list that is already live.
    return int(std::ranges::count_if(live, [&](const PlatformAgent &agent) { return keeps(pill, agent, macOnline); }));
}

} // namespace

// The raw texts and the titles come from the same tables, so a new choice needs one new row in its
// enumerator's position.
QString raw(Tab tab)
{
    return agentsPageWordOf(agentsPageTabWords, tab).raw.toString();
}
QString raw(Pill pill)
{
    return agentsPageWordOf(agentsPagePillWords, pill).raw.toString();
}
QString raw(Where place)
{
    return agentsPageWordOf(agentsPagePlaceWords, place).raw.toString();
}
QString raw(Sort sort)
{
    return agentsPageWordOf(agentsPageSortWords, sort).raw.toString();
}
QString raw(EndedSort sort)
{
    return agentsPageWordOf(agentsPageEndedSortWords, sort).raw.toString();
}

// Looks in the table that `raw` reads, so writing and reading a choice share one spelling. The
// result is optional because the text may come from elsewhere and name no choice.
std::optional<Tab> tabFromRaw(QStringView raw)
{
    return caseOf(agentsPageTabWords, raw);
}
std::optional<Pill> pillFromRaw(QStringView raw)
{
    return caseOf(agentsPagePillWords, raw);
}
std::optional<Where> placeFromRaw(QStringView raw)
{
    return caseOf(agentsPagePlaceWords, raw);
}
std::optional<Sort> sortFromRaw(QStringView raw)
{
    return caseOf(agentsPageSortWords, raw);
}
std::optional<EndedSort> endedSortFromRaw(QStringView raw)
{
    return caseOf(agentsPageEndedSortWords, raw);
}

QString title(Tab tab)
{
    return agentsPageWordOf(agentsPageTabWords, tab).title.toString();
}
QString title(Pill pill)
{
    return agentsPageWordOf(agentsPagePillWords, pill).title.toString();
}
QString title(Where place)
{
    return agentsPageWordOf(agentsPagePlaceWords, place).title.toString();
}
QString title(Sort sort)
{
    return agentsPageWordOf(agentsPageSortWords, sort).title.toString();
}
QString title(EndedSort sort)
{
    return agentsPageWordOf(agentsPageEndedSortWords, sort).title.toString();
}

size_t qHash(const BoardFilter &filter, size_t seed) noexcept
{
    // Equal filters must hash alike, so a field may be mixed in here only if equality compares it
    // too.
    return qHashMulti(seed, int(filter.value), filter.id);
}

QList<PlatformAgent> agents(const QList<PlatformAgent> &agents, Tab tab)
{
    QList<PlatformAgent> kept;
    for (const PlatformAgent &agent : agents) {
        // One comparison serves both tabs: on the live tab the right side is false, so an agent
        // stays when it is not ended.
        if (isEndedAgent(agent) == (tab == Tab::ended))
            kept.append(agent);
    }
    return kept;
}

int count(const QList<PlatformAgent> &agents, Tab tab)
{
    // The same test as in `agents`, counted without copying any agent.
    return int(std::ranges::count_if(
        agents, [tab](const PlatformAgent &agent) { return isEndedAgent(agent) == (tab == Tab::ended); }));
}

// Says nothing about the tab: `all` keeps an ended agent too, so callers drop those first.
bool keeps(Pill pill, const PlatformAgent &agent, const MacOnline &macOnline)
{
    const std::optional<AgentGroups::Group> group = pillGroup(pill);
    return !group || AgentGroups::in(*group, agent, macOnline);
}

bool keeps(Where place, const PlatformAgent &agent, const std::optional<QString> &thisDevice)
{
    switch (place) {
    case Where::anywhere:
        return true;
    case Where::cloud:
        return agent.placement.isCloud();
    case Where::thisMac:
        // When this device is not known, any local agent passes, since there is nothing to compare
        // its device with.
        return agent.placement.isLocal() && (!thisDevice || agent.placement.device() == thisDevice);
    }
    return false;
}

bool keeps(const BoardFilter &board, const PlatformAgent &agent)
{
    switch (board.value) {
    case BoardFilter::Case::any:
        return true;
    case BoardFilter::Case::none:
        // This case asks for agents that are on no board, unlike `any`, which does not look at the
        // board.
        return !agent.board.has_value();
    case BoardFilter::Case::board:
        return agent.board == board.id;
    }
    return false;
}

// Folds the search on each call, which suits a single agent; the list functions fold it once and
// use `matchesFolded` directly.
bool matches(const QString &search, const PlatformAgent &agent, const std::optional<QString> &profile)
{
    return matchesFolded(foldedSearch(search), agent, profile);
}

// The counts ignore the place, board and search filters, so they can be higher than the number of
// rows shown. An agent counts under each pill that keeps it, so the pills need not add up to
// `all`.
QList<LibraryViews::Pill<Pill>> pills(const QList<PlatformAgent> &all, const MacOnline &macOnline)
{
    // Counted over the whole list in one pass, without a copy of the live agents.
    std::array<int, allPills.size()> counts {};
    for (const PlatformAgent &agent : all) {
        if (isEndedAgent(agent))
            continue;
        // `counts` runs in step with `allPills`: the same index names the pill here and when the
        // results are built.
        for (size_t i = 0; i < allPills.size(); ++i) {
            if (keeps(allPills[i], agent, macOnline))
                ++counts[i];
        }
    }
    QList<LibraryViews::Pill<Pill>> pills;
    for (size_t i = 0; i < allPills.size(); ++i)
        pills.append({ allPills[i], title(allPills[i]), counts[i] });
    return pills;
}

// Gives one short text for the most pressing group that has agents, asking in the order needs you,
// running, moving, paused. With 2 agents that need someone and 5 running it says "2 need you" and
// leaves out the rest. Without live agents there is no tally.
std::optional<Tally> tally(const QList<PlatformAgent> &all, const MacOnline &macOnline)
{
    const QList<PlatformAgent> live = agents(all, Tab::live);
    if (live.isEmpty())
        return std::nullopt;
    const auto counted = [](int n, QStringView words) -> QString { return QString::number(n) + words; };

    if (const int n = pillCount(live, Pill::needsYou, macOnline); n > 0)
        return Tally { n == 1 ? u"1 needs you"_s : counted(n, u" need you"), Tally::Tone::needsYou };
    if (const int n = pillCount(live, Pill::running, macOnline); n > 0)
        return Tally { counted(n, u" running"), Tally::Tone::running };
    if (const int n = pillCount(live, Pill::moving, macOnline); n > 0)
        return Tally { counted(n, u" moving"), Tally::Tone::running };
    if (const int n = pillCount(live, Pill::paused, macOnline); n > 0) {
        // Agents outside the paused group pass this test, so it asks whether every paused one is
        // suspended. Three paused agents read "3 asleep" when all three are suspended, and "3
        // paused" when one is not.
        const bool allAsleep = std::ranges::all_of(live, [&macOnline](const PlatformAgent &agent) {
            return !AgentGroups::paused(agent, macOnline) || agent.state == PlatformAgentState::suspended;
        });
        return Tally { counted(n, allAsleep ? u" asleep" : u" paused"), Tally::Tone::resting };
    }
    // Reached when none of the four groups has an agent; the plain total is told instead.
    if (live.size() == 1)
        return Tally { u"1 agent"_s, Tally::Tone::resting };
    return Tally { counted(int(live.size()), u" agents"), Tally::Tone::resting };
}

namespace {

// The agents of `all` every filter and `match` keep, `match` given the agent's place.
template<typename Match>
AgentRefs liveKept(const QList<PlatformAgent> &all, Pill pill, Where place, const BoardFilter &board,
    const std::optional<QString> &thisDevice, const MacOnline &macOnline, Match match)
{
    AgentRefs kept;
    kept.reserve(size_t(all.size()));
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Must stay a reference to the list's own element, because its address is stored below and
        // later turned back into a place.
        const PlatformAgent &agent = all.at(i);
        // `match` comes last, so the search runs only on agents that passed the cheaper filters.
        if (isEndedAgent(agent) || !keeps(pill, agent, macOnline) || !keeps(place, agent, thisDevice)
            || !keeps(board, agent) || !match(agent, i))
            continue;
        kept.push_back(&agent);
    }
    return kept;
}

AgentRefs liveRefs(const QList<PlatformAgent> &all, Pill pill, Where place, const BoardFilter &board,
    const QString &search, Sort sort, const std::optional<QString> &thisDevice, const ProfileName &profileName,
    const MacOnline &macOnline)
{
    // Folded once, outside the loop over the agents.
    const QString folded = foldedSearch(search);
    AgentRefs kept = liveKept(all, pill, place, board, thisDevice, macOnline, [&](const PlatformAgent &agent, qsizetype) {
        // The profile is looked up before the search is tested, so `profileName` is asked even
        // when the search is empty.
        return matchesFolded(folded, agent, profileOf(profileName, agent));
    });
    switch (sort) {
    case Sort::lastActive:
        newestFirst(kept);
        break;
    case Sort::name:
        byName(kept);
        break;
    case Sort::state:
        inOrder(kept, [](const PlatformAgent &a, const PlatformAgent &b) { return stateRank(a) < stateRank(b); });
        break;
    }
    return kept;
}

AgentRefs endedRefs(const QList<PlatformAgent> &all, const QString &search, EndedSort sort, const ProfileName &profileName)
{
    const QString folded = foldedSearch(search);
    AgentRefs kept;
    for (const PlatformAgent &agent : all) {
        // Pill, place and board play no part on the ended tab; the state and the search decide.
        if (isEndedAgent(agent) && matchesFolded(folded, agent, profileOf(profileName, agent)))
            kept.push_back(&agent);
    }
    switch (sort) {
    case EndedSort::endedLast:
        // The time of the last update stands in for the time an agent ended.
        newestFirst(kept);
        break;
    case EndedSort::name:
        byName(kept);
        break;
    }
    return kept;
}

// The search against the readings of the agent at `at`, as `matchesFolded` does it.
bool readingMatches(const Readings &readings, qsizetype at, const QString &foldedSearch)
{
    if (foldedSearch.isEmpty())
        return true;
    // Names and profiles are parallel lists, so one place reads both. They are folded already,
    // which spares folding them for every search.
    const std::optional<QString> &profile = readings.profiles.at(at);
    return readings.names.at(at).contains(foldedSearch, Qt::CaseInsensitive)
        || (profile && profile->contains(foldedSearch, Qt::CaseInsensitive));
}

// How many searches the readings remember.
constexpr qsizetype kReadingsSearches = 8;

// The places of the agents whose readings the folded search finds, in the list's order; null
// for an empty search, which finds every agent.
const QList<qsizetype> *readingsFound(Readings &readings, const QString &foldedSearch)
{
    // Null and an empty list differ: null means there was nothing to search for, an empty list
    // that nothing was found.
    if (foldedSearch.isEmpty())
        return nullptr;
    QList<std::pair<QString, QList<qsizetype>>> &found = readings.found;
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (found.at(i).first == foldedSearch) {
            // The search just used moves to the front, so the one dropped at the limit is the one
            // unused for longest. The returned pointer leads into `found` and holds until `found`
            // is next changed.
            found.move(i, 0);
            return &found.first().second;
        }
    }
    // Whatever holds this search holds every part of it: the agents a search it contains found
    // are the only ones to look at.
    const QList<qsizetype> *among = nullptr;
    for (const auto &[search, places] : std::as_const(found)) {
        // The shortest fitting list leaves the least to check. With "an" remembered at 40 places
        // and "ann" at 12, a search for "anna" tests just those 12.
        if (foldedSearch.contains(search) && (!among || places.size() < among->size()))
            among = &places;
    }
    QList<qsizetype> places;
    if (among) {
        // Must finish before the new search is put into `found`: `among` points into that list,
        // and changing it could leave the pointer dangling.
        for (const qsizetype at : *among) {
            if (readingMatches(readings, at, foldedSearch))
                places.append(at);
        }
    } else {
        for (qsizetype at = 0; at < readings.names.size(); ++at) {
            if (readingMatches(readings, at, foldedSearch))
                places.append(at);
        }
    }
    found.prepend({ foldedSearch, std::move(places) });
    // At most one entry over the limit can exist here, since each call adds one at the most, so
    // removing one is enough.
    if (found.size() > kReadingsSearches)
        found.removeLast();
    return &found.first().second;
}

// By name, from each agent's place in the whole list ordered by name: a stable sort of the
// whole list, restricted to the agents kept, is the stable sort of those agents.
void byNameRank(AgentRefs &kept, Readings &readings, const QList<PlatformAgent> &all)
{
    // New readings have no ranks, so the first sort by name builds them and later ones reuse them.
    // Only the sizes are compared, so a list whose names changed needs new readings, not these.
    if (readings.nameRanks.size() != all.size()) {
        AgentRefs everyone;
        everyone.reserve(size_t(all.size()));
        for (const PlatformAgent &agent : all)
            everyone.push_back(&agent);
        byName(everyone);
        // Turns the sorted sequence around, from rank to place into place to rank. If the order by
        // name runs through places 1, 2, 0, the ranks become 2, 0, 1.
        readings.nameRanks = QList<qsizetype>(all.size(), 0);
        for (size_t rank = 0; rank < everyone.size(); ++rank)
            readings.nameRanks[everyone[rank] - all.constData()] = qsizetype(rank);
    }
    const QList<qsizetype> &ranks = readings.nameRanks;
    // No two agents share a rank, so a sort that isn't stable gives the same result here.
    std::sort(kept.begin(), kept.end(), [&ranks, base = all.constData()](const PlatformAgent *a, const PlatformAgent *b) {
        return ranks.at(a - base) < ranks.at(b - base);
    });
}

} // namespace

QList<PlatformAgent> live(const QList<PlatformAgent> &all, Pill pill, Where place, const BoardFilter &board,
    const QString &search, Sort sort, const std::optional<QString> &thisDevice, const ProfileName &profileName,
    const MacOnline &macOnline)
{
    // For callers that need the agents themselves; `liveOrder` gives the same rows as places and
    // copies no agent.
    return copiesOf(liveRefs(all, pill, place, board, search, sort, thisDevice, profileName, macOnline));
}

QList<qsizetype> liveOrder(const QList<PlatformAgent> &all, Pill pill, Where place, const BoardFilter &board,
    const QString &search, Sort sort, const std::optional<QString> &thisDevice, const ProfileName &profileName,
    const MacOnline &macOnline)
{
    // The places index `all` as it was passed in, and mean nothing once that list is reordered.
    return placesOf(liveRefs(all, pill, place, board, search, sort, thisDevice, profileName, macOnline), all);
}

// Folds each agent's name and profile for the searches to come, taking folds over from earlier
// readings where an agent is unchanged at the same place. The earlier readings are used only
// together with the list they were made from; without both, everything is folded anew.
Readings readings(const QList<PlatformAgent> &agents, const ProfileName &profileName, const Readings *earlier,
    const QList<PlatformAgent> *earlierAgents)
{
    const bool lends = earlier && earlierAgents && earlier->names.size() == earlierAgents->size();
    // Remembered searches and name ranks are not taken over: they hold places, which may belong to
    // other agents in the new list.
    Readings made;
    made.names.reserve(agents.size());
    made.profiles.reserve(agents.size());
    // Held for the whole loop so that the locale is not set up again for each text.
    const QLocale locale;
    const auto fold = [&locale](const QString &text) { return locale.toLower(text); };
    for (qsizetype i = 0; i < agents.size(); ++i) {
        const PlatformAgent &agent = agents.at(i);
        const std::optional<QString> profile = profileOf(profileName, agent);
        if (lends && i < earlierAgents->size()) {
            // Agents are paired by place alone. One inserted at the front shifts the others, their
            // ids no longer agree, and their folds are made again.
            const PlatformAgent &was = earlierAgents->at(i);
            // The same name and profile read the same: their folds are the ones made then.
            if (was.id == agent.id && was.name == agent.name && was.profileID == agent.profileID
                && earlier->profiles.at(i).has_value() == profile.has_value()) {
                made.names.append(earlier->names.at(i));
                made.profiles.append(earlier->profiles.at(i));
                continue;
            }
        }
        made.names.append(fold(agent.name));
        made.profiles.append(profile ? std::optional(fold(*profile)) : std::nullopt);
    }
    return made;
}

// Finds the same agents as the `liveOrder` without readings, but starts from the search's
// remembered places and then filters them. The readings are changed along the way, as a search or
// a sort by name adds to them.
QList<qsizetype> liveOrder(const QList<PlatformAgent> &all, Readings &readings, Pill pill, Where place,
    const BoardFilter &board, const QString &search, Sort sort, const std::optional<QString> &thisDevice,
    const MacOnline &macOnline)
{
    // Checks the size alone, and only in builds with assertions; the caller has to see that the
    // readings belong to this list.
    Q_ASSERT(readings.names.size() == all.size());
    AgentRefs kept;
    if (const QList<qsizetype> *found = readingsFound(readings, foldedSearch(search))) {
        for (const qsizetype at : *found) {
            const PlatformAgent &agent = all.at(at);
            // The readings cover both tabs, so the places found can include ended agents. The
            // remembered search does not depend on the other filters, so changing a pill or a
            // board needs no new search.
            if (!isEndedAgent(agent) && keeps(pill, agent, macOnline) && keeps(place, agent, thisDevice)
                && keeps(board, agent))
                kept.push_back(&agent);
        }
    } else {
        // An empty search has no places to start from, so the whole list is filtered with a match
        // that accepts everything.
        kept = liveKept(all, pill, place, board, thisDevice, macOnline, [](const PlatformAgent &, qsizetype) { return true; });
    }
    switch (sort) {
    case Sort::lastActive:
        newestFirst(kept);
        break;
    case Sort::name:
        byNameRank(kept, readings, all);
        break;
    case Sort::state:
        inOrder(kept, [](const PlatformAgent &a, const PlatformAgent &b) { return stateRank(a) < stateRank(b); });
        break;
    }
    // `found` lists its places in the list's order, so ties in the sorts above fall as they do
    // without readings.
    return placesOf(kept, all);
}

QList<qsizetype> endedOrder(const QList<PlatformAgent> &all, Readings &readings, const QString &search, EndedSort sort)
{
    Q_ASSERT(readings.names.size() == all.size());
    AgentRefs kept;
    // A search already made for the live tab is reused here, because its places cover ended agents
    // as well.
    if (const QList<qsizetype> *found = readingsFound(readings, foldedSearch(search))) {
        for (const qsizetype at : *found) {
            if (isEndedAgent(all.at(at)))
                kept.push_back(&all.at(at));
        }
    } else {
        for (const PlatformAgent &agent : all) {
            if (isEndedAgent(agent))
                kept.push_back(&agent);
        }
    }
    switch (sort) {
    case EndedSort::endedLast:
        newestFirst(kept);
        break;
    case EndedSort::name:
        byNameRank(kept, readings, all);
        break;
    }
    return placesOf(kept, all);
}

// Tells whether two agents tie, or one agent before and after a change, by the same keys the list
// sorts use. For names it asks for exactly the same text, capitals included.
bool sortsAlike(Sort sort, const PlatformAgent &a, const PlatformAgent &b)
{
    switch (sort) {
    case Sort::lastActive:
        // Two agents without a time share a key, and so do two with unreadable times, so either
        // pair is alike.
        return newestKey(a) == newestKey(b);
    case Sort::name:
        return a.name == b.name;
    case Sort::state:
        return stateRank(a) == stateRank(b);
    }
    return false;
}

bool sortsAlike(EndedSort sort, const PlatformAgent &a, const PlatformAgent &b)
{
    switch (sort) {
    case EndedSort::endedLast:
        return newestKey(a) == newestKey(b);
    case EndedSort::name:
        return a.name == b.name;
    }
    return false;
}

// Mirrors the comparisons of the list sorts, so a change to one of those has to be made here too.
// It is strict: agents with equal keys come before each other in neither direction.
bool sortsBefore(Sort sort, const PlatformAgent &a, const PlatformAgent &b)
{
    switch (sort) {
    case Sort::lastActive:
        // The larger key is the later time, hence "greater" for newest first.
        return newestKey(a) > newestKey(b);
    case Sort::name:
        return FilesOrder()(a.name, b.name);
    case Sort::state:
        return stateRank(a) < stateRank(b);
    }
    return false;
}

bool sortsBefore(EndedSort sort, const PlatformAgent &a, const PlatformAgent &b)
{
    switch (sort) {
    // Shares its key with the live tab's last-active order, so agents without a time come last
    // here too.
    case EndedSort::endedLast:
        return newestKey(a) > newestKey(b);
    case EndedSort::name:
        return FilesOrder()(a.name, b.name);
    }
    return false;
}

// Puts agents in an order given by ids, followed by those it doesn't name in the order they came.
// Agents a, b, c, d held to the order c, x, a give c, a, b, d: x matches no agent and is passed
// over.
QList<PlatformAgent> held(const QList<PlatformAgent> &agents, const QStringList &order)
{
    QHash<QString, qsizetype> positions;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // An id named twice keeps its first place.
        if (!positions.contains(order[i]))
            positions.insert(order[i], i);
    }
    QList<PlatformAgent> named;
    QList<PlatformAgent> rest;
    // Splitting first keeps unnamed agents out of the sort, where a missing id would read as
    // position 0 and tie with the first one named.
    for (const PlatformAgent &agent : agents)
        (positions.contains(agent.id) ? named : rest).append(agent);
    std::stable_sort(named.begin(), named.end(), [&positions](const PlatformAgent &a, const PlatformAgent &b) {
        return positions.value(a.id) < positions.value(b.id);
    });
    return named + rest;
}

QList<PlatformAgent> ended(
    const QList<PlatformAgent> &all, const QString &search, EndedSort sort, const ProfileName &profileName)
{
    return copiesOf(endedRefs(all, search, sort, profileName));
}

QList<qsizetype> endedOrder(
    const QList<PlatformAgent> &all, const QString &search, EndedSort sort, const ProfileName &profileName)
{
    // Makes the same order as `ended`, but gives places in `all` instead of copies.
    return placesOf(endedRefs(all, search, sort, profileName), all);
}

QString meta(const QString &runtime, const std::optional<QString> &profile, const QString &name)
{
    const QString words = PlatformWords::runtime(runtime);
    // A profile that repeats the agent's name adds nothing, so "reviewer" is left out for an agent
    // called "Reviewer".
    if (!profile || profile->compare(name, Qt::CaseInsensitive) == 0)
        return words;
    return words + u" · "_s + *profile;
}

QStringList chips(const std::optional<QString> &board, const std::optional<QString> &team)
{
    // The first chip is about the board even when there is none; a team, if known, comes second.
    QStringList chips { board.value_or(u"Not on a board"_s) };
    if (team)
        chips.append(*team);
    return chips;
}

QString endedWords(const PlatformAgent &agent, const QDateTime &now, const QTimeZone &zone)
{
    // Without a time there is no day to tell, so the word stands alone.
    if (!agent.updatedAt)
        return u"Ended"_s;
    // The zone decides what today is: one moment can fall on today in one zone and on yesterday in
    // another.
    if (AgentClock::sameDay(*agent.updatedAt, now, zone))
        return u"Ended today · "_s + AgentClock::clock(*agent.updatedAt, zone);
    return u"Ended "_s + AgentClock::day(*agent.updatedAt, zone);
}

QString filesWords(const PlatformAgent &agent, const QDateTime &now, const QTimeZone &zone)
{
    const std::optional<QDateTime> expiry = EndedAgent::keptUntil(agent, PlatformWords::endedRetentionDays);
    // Without a known expiry the text gives the length of the keeping time, from the same constant
    // that the expiry is worked out with.
    if (!expiry)
        return u"Files kept for "_s + QString::number(PlatformWords::endedRetentionDays) + u" days"_s;
    // An expiry equal to `now` already reads as deleted, since only a later one counts as kept.
    return (*expiry > now ? u"Files kept until "_s : u"Files deleted "_s) + AgentClock::day(*expiry, zone);
}

} // namespace quenby::AgentsPage
