/*
 * Holds the display rules of the library pages: which tab opens, what the head offers, and how
 * pills, sorting, search, menus and wording come about. Most functions compute their answer from
 * their arguments and keep nothing between calls. Memory is the exception: load fills it from the
 * DefaultsStore, set changes the copy in hand, and save must follow for the change to last. The
 * word tables at the top turn enum cases into text and back, and Memory builds its stored keys and
 * values from them.
 */
#include "LibraryViews.h"

#include "Presentation/EmptyWords.h"
#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"
#include "Support/TextRules.h"
#include "Support/WordTable.h"

#include <QCollator>
#include <QHashFunctions>
#include <QLocale>

#include <algorithm>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LibraryViews {
namespace {

// These words are also the keys under which Memory stores a layout, so renaming one makes layouts
// saved under the old word unreachable.
constexpr WordTable<Section, 4> kLibrarySectionWords { {
    { Section::profiles, u"profiles" },
    { Section::teams, u"teams" },
    { Section::skills, u"skills" },
    { Section::connections, u"connections" },
} };

// Stored as the values of the same map. A renamed "list" would make earlier choices read as cards.
constexpr WordTable<Layout, 2> kLibraryLayoutWords { {
    { Layout::cards, u"cards" },
    { Layout::list, u"list" },
} };

constexpr WordTable<TeamPill, 2> kLibraryTeamPillWords { {
    { TeamPill::all, u"all" },
    { TeamPill::running, u"running" },
} };

// Here the raw word is a capitalised phrase, and sortFromRaw looks for the same phrase, so a
// change of wording also changes what can be read back.
constexpr WordTable<Sort, 6> kLibrarySortWords { {
    { Sort::lastUsed, u"Last used" },
    { Sort::name, u"Name" },
    { Sort::mostAgents, u"Most agents" },
    { Sort::mostUsed, u"Most used" },
    { Sort::needsYou, u"Needs you first" },
    { Sort::updates, u"Updates first" },
} };

// libraryWordOf uses the enum value as an index, so the rows must follow the order of the cases.
// These checks stop the build when a table and its enum drift apart.
static_assert(listsCasesInOrder(kLibrarySectionWords));
static_assert(listsCasesInOrder(kLibraryLayoutWords));
static_assert(listsCasesInOrder(kLibraryTeamPillWords));
static_assert(listsCasesInOrder(kLibrarySortWords));

template<typename Case, std::size_t N> QString libraryWordOf(const WordTable<Case, N> &table, Case value)
{
    return table[static_cast<std::size_t>(value)].raw.toString();
}

// The runtimes the Profiles page knows by name, in the order their pills come first.
struct KnownRuntimeWords
{
    QStringView id;
    QStringView title;
};

// The position in this array is the rank used for sorting, so moving a row moves its pill.
constexpr std::array<KnownRuntimeWords, 3> kKnownProfileRuntimes { {
    { u"claude-code", u"Claude Code" },
    { u"codex", u"Codex" },
    { u"opencode", u"OpenCode" },
} };

qsizetype knownRuntimeRank(const QString &id)
{
    for (qsizetype rank = 0; rank < qsizetype(kKnownProfileRuntimes.size()); ++rank) {
        if (kKnownProfileRuntimes[rank].id == id)
            return rank;
    }
    // Marks an unknown runtime. Callers must test for it before using the rank as an index.
    return -1;
}

QString runtimeTitle(const QString &id)
{
    const qsizetype rank = knownRuntimeRank(id);
    // A runtime that is not in the table is still shown, under its bare id.
    return rank < 0 ? id : kKnownProfileRuntimes[rank].title.toString();
}

bool isProfileOrTeam(Section section)
{
    return section == Section::profiles || section == Section::teams;
}

} // namespace

QString raw(Section section)
{
    return libraryWordOf(kLibrarySectionWords, section);
}

QString raw(Layout layout)
{
    return libraryWordOf(kLibraryLayoutWords, layout);
}

QString raw(TeamPill pill)
{
    return libraryWordOf(kLibraryTeamPillWords, pill);
}

QString raw(Sort sort)
{
    return libraryWordOf(kLibrarySortWords, sort);
}

std::optional<Section> sectionFromRaw(const QString &raw)
{
    return caseOf(kLibrarySectionWords, raw);
}

std::optional<Layout> layoutFromRaw(const QString &raw)
{
    return caseOf(kLibraryLayoutWords, raw);
}

std::optional<TeamPill> teamPillFromRaw(const QString &raw)
{
    return caseOf(kLibraryTeamPillWords, raw);
}

std::optional<Sort> sortFromRaw(const QString &raw)
{
    return caseOf(kLibrarySortWords, raw);
}

size_t qHash(const ProfilePill &pill, size_t seed) noexcept
{
    // Whether an id is set is hashed along with the id, so a pill without one and a pill with an
    // empty id do not feed the same values into the hash.
    return qHashMulti(seed, pill.runtimeID.has_value(), pill.runtimeID.value_or(QString()));
}

const QString Memory::defaultsKey = u"libraryLayouts"_s;

Layout Memory::layout(Section section) const
{
    // Anything but the exact word for list gives cards, so a section not stored yet and an unknown
    // word need no handling of their own.
    return stored.value(raw(section)) == raw(Layout::list) ? Layout::list : Layout::cards;
}

void Memory::set(Layout layout, Section section)
{
    // Changes the map in memory and replaces an earlier choice for the section.
    stored.insert(raw(section), raw(layout));
}

Memory Memory::load(const DefaultsStore &defaults)
{
    Memory memory;
    const std::optional<JSONValue::Object> object = defaults.object(defaultsKey);
    if (!object)
        return memory;
    // A map with any value that is no text is not read at all: the next write replaces it.
    for (auto entry = object->cbegin(); entry != object->cend(); ++entry) {
        const std::optional<QString> text = entry.value().string();
        // Entries already copied are dropped too: the result is a fresh Memory, not the part read
        // so far.
        if (!text)
            return {};
        memory.stored.insert(entry.key(), *text);
    }
    return memory;
}

bool Memory::save(DefaultsStore &defaults) const
{
    JSONValue::Object object;
    // The whole map is written, so keys that load found but this code does not know are kept.
    for (auto entry = stored.cbegin(); entry != stored.cend(); ++entry)
        object.insert(entry.key(), JSONValue(entry.value()));
    return defaults.set(defaultsKey, JSONValue(std::move(object)));
}

std::optional<QString> Chips::moreText() const
{
    // With nothing hidden there is no text, which avoids showing "+0".
    if (more < 1)
        return std::nullopt;
    return u"+"_s + QString::number(more);
}

QList<Marketplace::Tab> tabs()
{
    return { Marketplace::Tab::library, Marketplace::Tab::explore };
}

QString tabTitle(Marketplace::Tab tab)
{
    return tab == Marketplace::Tab::explore ? u"Explore"_s : u"My library"_s;
}

bool exploreSoon(Section section)
{
    return isProfileOrTeam(section);
}

Marketplace::Tab openingTab(Section section, int count, std::optional<Marketplace::Tab> remembered)
{
    // Comes before the remembered tab, so a stored Explore does not apply to profiles or teams.
    if (isProfileOrTeam(section))
        return Marketplace::Tab::library;
    if (remembered)
        return *remembered;
    // With no remembered choice, an empty section opens on Explore and one with items opens on the
    // library.
    return count > 0 ? Marketplace::Tab::library : Marketplace::Tab::explore;
}

HeadSlot headSlot(Marketplace::Tab tab, bool itemOpen, bool empty)
{
    // An open item outranks the tab, so the slot is empty on Explore as well.
    if (itemOpen)
        return HeadSlot::none;
    if (tab == Marketplace::Tab::explore)
        return HeadSlot::publish;
    return empty ? HeadSlot::none : HeadSlot::add;
}

bool showsViewSwitch(Marketplace::Tab tab, bool itemOpen, bool empty)
{
    // Tied to the add slot so that both appear together: in the library, with no item open and
    // something to show.
    return headSlot(tab, itemOpen, empty) == HeadSlot::add;
}

QStringList crumbs(Marketplace::Tab tab, const std::optional<QString> &category, const QString &item)
{
    QStringList trail { tabTitle(tab) };
    // A category passed while on the library tab is ignored, so that trail has just the tab title
    // and the item.
    if (tab == Marketplace::Tab::explore && category)
        trail.append(*category);
    trail.append(item);
    return trail;
}

Chips chips(const QStringList &names, int max)
{
    // A negative count would read as "all of them" to QList::first/mid and make `more`
    // larger than the list.
    const qsizetype shown = std::clamp<qsizetype>(max, 0, names.size());
    // Five names with a max of 3 give three names and more = 2; a max of -1 gives no names and
    // more = 5.
    return Chips { names.first(shown), int(names.size() - shown) };
}

QList<Pill<ProfilePill>> profilePills(const QList<ProfileFacts> &facts)
{
    // "All" counts profiles without a runtime too, so the other pills can add up to less.
    QList<Pill<ProfilePill>> pills { { ProfilePill::all(), u"All"_s, int(facts.size()) } };
    QStringList runtimes;
    for (const ProfileFacts &fact : facts) {
        if (fact.runtime && !runtimes.contains(*fact.runtime))
            runtimes.append(*fact.runtime);
    }
    // Known runtimes come first in table order, the rest follow by code point. For example "beta",
    // "codex", "alpha", "claude-code" become claude-code, codex, alpha, beta. The ids are distinct
    // by now, so no two of them tie.
    std::sort(runtimes.begin(), runtimes.end(), [](const QString &a, const QString &b) {
        const qsizetype rankA = knownRuntimeRank(a);
        const qsizetype rankB = knownRuntimeRank(b);
        if (rankA >= 0 || rankB >= 0) {
            if (rankA < 0 || rankB < 0)
                return rankA >= 0;
            return rankA < rankB;
        }
        return TextRules::codePointLess(a, b);
    });
    for (const QString &id : runtimes) {
        // A profile without a runtime does not equal any id, so it is counted under none of these
        // pills.
        const int count = int(std::count_if(
            facts.cbegin(), facts.cend(), [&id](const ProfileFacts &fact) { return fact.runtime == id; }));
        pills.append({ ProfilePill::runtime(id), runtimeTitle(id), count });
    }
    return pills;
}

QList<ProfileFacts> filter(const QList<ProfileFacts> &facts, const ProfilePill &pill)
{
    if (!pill.runtimeID)
        return facts;
    QList<ProfileFacts> kept;
    for (const ProfileFacts &fact : facts) {
        // The pill has an id at this point, so profiles without a runtime drop out.
        if (fact.runtime == pill.runtimeID)
            kept.append(fact);
    }
    return kept;
}

QString baseTag()
{
    return u"Base"_s;
}

QString baseHelp()
{
    return u"A base: other profiles build on it; it can’t start agents itself."_s;
}

QList<Pill<TeamPill>> teamPills(const QList<int> &running)
{
    // Each number is one team's count of running agents. The pill counts teams, not agents: 0, 2
    // and 5 give a count of 2.
    const int busy = int(std::count_if(running.cbegin(), running.cend(), [](int agents) { return agents > 0; }));
    return { { TeamPill::all, u"All"_s, int(running.size()) }, { TeamPill::running, u"Running"_s, busy } };
}

QList<Sort> sorts(Section section)
{
    // The order matters, since the first entry is the section's default. There is no default
    // branch, so a new section needs a case here: reaching the end of the function is undefined
    // behaviour.
    switch (section) {
    case Section::profiles:
    case Section::teams:
        return { Sort::lastUsed, Sort::name, Sort::mostAgents };
    case Section::skills:
        return { Sort::updates, Sort::name, Sort::mostUsed };
    case Section::connections:
        return { Sort::needsYou, Sort::name, Sort::mostUsed };
    }
    Q_UNREACHABLE();
    return {};
}

Sort defaultSort(Section section)
{
    // Relies on every section having at least one sort, as first() must not be called on an empty
    // list.
    return sorts(section).first();
}

// Returns positions, not items. The keys must be indexed as the caller's items are, and the caller
// then picks its items in the returned order.
QList<qsizetype> orderedPositions(Sort sort, qsizetype itemCount, const OrderKeys &keys)
{
    QList<qsizetype> positions(itemCount);
    std::iota(positions.begin(), positions.end(), 0);
    // Stable sorting of positions that start in input order breaks every tie by position.
    switch (sort) {
    case Sort::lastUsed:
        std::stable_sort(positions.begin(), positions.end(), [&keys](qsizetype a, qsizetype b) {
            const std::optional<QDateTime> &dateA = keys.dates.value(a);
            const std::optional<QDateTime> &dateB = keys.dates.value(b);
            // Dated items come before undated ones and two undated items tie. This test also
            // guards the dereference below. A position with no stored key counts as undated.
            if (!dateA || !dateB)
                return dateA.has_value() && !dateB.has_value();
            return *dateA > *dateB;
        });
        break;
    case Sort::name: {
        // The collator follows the default locale, so names sort as a reader expects and not by
        // code point. It is made once and shared by all comparisons.
        QCollator collator { QLocale() };
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(positions.begin(), positions.end(), [&keys, &collator](qsizetype a, qsizetype b) {
            return collator.compare(keys.names.value(a), keys.names.value(b)) < 0;
        });
        break;
    }
    case Sort::mostAgents:
    case Sort::mostUsed:
        // Highest number first: 2, 5, 2 gives positions 1, 0, 2.
        std::stable_sort(positions.begin(), positions.end(),
            [&keys](qsizetype a, qsizetype b) { return keys.numbers.value(a) > keys.numbers.value(b); });
        break;
    case Sort::needsYou:
    case Sort::updates:
        // Lowest number first, the reverse of the case above, so the caller must give the items
        // that belong at the top the smaller numbers: 1, 0, 1 gives positions 1, 0, 2.
        std::stable_sort(positions.begin(), positions.end(),
            [&keys](qsizetype a, qsizetype b) { return keys.numbers.value(a) < keys.numbers.value(b); });
        break;
    }
    return positions;
}

bool matches(const QString &text, const QString &query)
{
    const QString folded = TextRules::searchFolded(text);
    qsizetype start = 0;
    const qsizetype length = query.size();
    // Splits the query at white space and looks for each word as a part of the text, in any order.
    // One missing word settles the answer. An empty or blank query matches everything.
    while (start < length) {
        while (start < length && TextRules::isWhiteSpace(query[start]))
            ++start;
        qsizetype end = start;
        while (end < length && !TextRules::isWhiteSpace(query[end]))
            ++end;
        // After trailing white space the word is empty, with start and end both at the length, and
        // is passed over.
        if (end > start && !folded.contains(TextRules::searchFolded(query.sliced(start, end - start))))
            return false;
        start = end;
    }
    return true;
}

QString namePlaceholder(Section section)
{
    return section == Section::teams ? u"Name this team"_s : u"Name this profile"_s;
}

bool canCreate(const QString &name, bool hasMembers)
{
    // A name of nothing but white space counts as no name.
    return hasMembers && !TextRules::trimmedWhiteSpace(name).isEmpty();
}

bool backToListAfterSave(bool wasNew)
{
    return wasNew;
}

QList<RowAction> itemMenu(Section section, bool saved, const std::optional<QString> &json)
{
    QList<RowAction> menu;
    // Comes first and does not depend on saving, so an unsaved item can still offer it. With
    // neither a title nor a save the menu is empty.
    if (json)
        menu.append(RowAction::customTitled(*json));
    if (saved) {
        // Profiles and teams can be duplicated and deleted; skills and connections get a single
        // remove action instead.
        if (isProfileOrTeam(section))
            menu.append({ RowAction::duplicate, RowAction::delete_ });
        else
            menu.append(RowAction::remove);
    }
    return menu;
}

QList<RowAction> runMenu(bool canStop)
{
    // Ending is offered in both cases; only stopping depends on the flag.
    if (canStop)
        return { RowAction::stopAll, RowAction::endAll };
    return { RowAction::endAll };
}

QList<OwnWay> ownWays(Section section)
{
    // Each entry pairs an id for the choice with the words shown for it. Profiles and teams have
    // none, and addOwnLine gives them an empty line to match.
    switch (section) {
    case Section::profiles:
    case Section::teams:
        return {};
    case Section::skills:
        return {
            { u"write"_s, u"Write a skill"_s },
            { u"upload"_s, u"Upload a folder"_s },
            { u"github"_s, u"From GitHub"_s },
        };
    case Section::connections:
        return {
            { u"command"_s, u"By command"_s },
            { u"package"_s, u"By package"_s },
            { u"url"_s, u"By URL"_s },
        };
    }
    Q_UNREACHABLE();
    return {};
}

QString addOwnLine(Section section)
{
    switch (section) {
    case Section::profiles:
    case Section::teams:
        return QString();
    case Section::skills:
        return u" · a skill you write, upload, or take from a GitHub repository. Sharing yours in Explore comes later."_s;
    case Section::connections:
        return u" · a server by its command, package or URL. Sharing yours in Explore comes later."_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString skillState(bool hasUpdate, bool own)
{
    // A pending update is reported first, even for a skill of the user's own.
    if (hasUpdate)
        return u"Update available"_s;
    return own ? u"Your own"_s : u"Up to date"_s;
}

EmptyWords exploreSoonWords(Section section)
{
    // Every section but teams gets the profile wording, so this suits only the sections for which
    // exploreSoon is true.
    const bool teams = section == Section::teams;
    const QString plural = teams ? u"Teams"_s : u"Profiles"_s;
    const QString single = teams ? u"team"_s : u"profile"_s;
    return EmptyWords {
        plural + u" others share will be here"_s,
        u"Once people can publish a "_s + single + u", you’ll find them here and get your own copy in one step. Your "_s
            + plural.toLower() + u" stay private until you publish one, and credentials never go with it."_s,
        u"Back to My library"_s,
        std::nullopt,
    };
}

} // namespace quenby::LibraryViews
