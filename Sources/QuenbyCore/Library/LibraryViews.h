#pragma once

#include "Library/Marketplace.h"
#include "Presentation/RowAction.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <type_traits>

namespace quenby {

class DefaultsStore;
struct EmptyWords;

// The shared decisions of the library pages (Profiles, Teams, Skills, Connections) and the
// pages laid out like them. Everything here is pure; the one thing a page keeps between
// launches, its cards or list choice, is the plain value `Memory`.
namespace LibraryViews {

// One filter pill: what it selects, its words and how many items it keeps.
template<typename Value> struct Pill
{
    Value value;
    QString title;
    int count = 0;

    friend bool operator==(const Pill &, const Pill &) = default;
};

// The four library pages.
enum class Section { profiles, teams, skills, connections };
inline constexpr std::array<Section, 4> allSections { Section::profiles, Section::teams, Section::skills,
    Section::connections };

// How a list is drawn.
enum class Layout { cards, list };

// What the page header shows on its right: the add button, the publish entry of Explore, or
// nothing.
enum class HeadSlot { add, publish, none };

// The filter pills of the Teams page.
enum class TeamPill { all, running };
inline constexpr std::array<TeamPill, 2> allTeamPills { TeamPill::all, TeamPill::running };

// Sort orders; the raw text is also the menu title.
enum class Sort { lastUsed, name, mostAgents, mostUsed, needsYou, updates };
inline constexpr std::array<Sort, 6> allSorts { Sort::lastUsed, Sort::name, Sort::mostAgents, Sort::mostUsed,
    Sort::needsYou, Sort::updates };

[[nodiscard]] QString raw(Section section);
[[nodiscard]] QString raw(Layout layout);
[[nodiscard]] QString raw(TeamPill pill);
[[nodiscard]] QString raw(Sort sort);
// Exact match of a raw text (letter case included); any other text gives none.
[[nodiscard]] std::optional<Section> sectionFromRaw(const QString &raw);
[[nodiscard]] std::optional<Layout> layoutFromRaw(const QString &raw);
[[nodiscard]] std::optional<TeamPill> teamPillFromRaw(const QString &raw);
[[nodiscard]] std::optional<Sort> sortFromRaw(const QString &raw);

// A filter pill of the Profiles page: every profile, or the profiles of one agent runtime.
struct ProfilePill
{
    // The runtime id; absent for the pill that keeps every profile.
    std::optional<QString> runtimeID;

    [[nodiscard]] static ProfilePill all() { return ProfilePill {}; }
    [[nodiscard]] static ProfilePill runtime(QString id) { return ProfilePill { std::move(id) }; }

    friend bool operator==(const ProfilePill &, const ProfilePill &) = default;
};

[[nodiscard]] size_t qHash(const ProfilePill &pill, size_t seed = 0) noexcept;

// The cards or list choice of each page, keyed by the section's raw text.
struct Memory
{
    // The settings key the whole map is kept under.
    static const QString defaultsKey;

    QMap<QString, QString> stored;

    // `list` only for the text "list"; anything else, or nothing, is `cards`.
    [[nodiscard]] Layout layout(Section section) const;
    void set(Layout layout, Section section);

    // The map kept in the settings; a missing value, one that is no map, or a map holding
    // any value that is no text gives the empty map.
    [[nodiscard]] static Memory load(const DefaultsStore &defaults);
    // Writes the whole map back; answers as DefaultsStore::set does.
    bool save(DefaultsStore &defaults) const;

    friend bool operator==(const Memory &, const Memory &) = default;
};

// A shortened list of names: those shown as chips and how many more there are.
struct Chips
{
    QStringList shown;
    int more = 0;

    // "+" and the number of names not shown; absent when every name is shown.
    [[nodiscard]] std::optional<QString> moreText() const;

    friend bool operator==(const Chips &, const Chips &) = default;
};

// What the Profiles page knows of one profile for its pills.
struct ProfileFacts
{
    QString id;
    // The profile's agent runtime id; absent when the profile names none.
    std::optional<QString> runtime;
    int running = 0;
    // Other profiles build on it.
    bool base = false;

    friend bool operator==(const ProfileFacts &, const ProfileFacts &) = default;
};

// One way to add an item of one's own.
struct OwnWay
{
    QString id;
    QString title;

    friend bool operator==(const OwnWay &, const OwnWay &) = default;
};

// `library`, then `explore`: the tab order of every library page.
[[nodiscard]] QList<Marketplace::Tab> tabs();
[[nodiscard]] QString tabTitle(Marketplace::Tab tab);
// The Explore tab only announces what is coming.
[[nodiscard]] bool exploreSoon(Section section);
[[nodiscard]] Marketplace::Tab openingTab(Section section, int count, std::optional<Marketplace::Tab> remembered);
[[nodiscard]] HeadSlot headSlot(Marketplace::Tab tab, bool itemOpen, bool empty);
[[nodiscard]] bool showsViewSwitch(Marketplace::Tab tab, bool itemOpen, bool empty);
// The tab's title; the category on Explore when there is one; the item.
[[nodiscard]] QStringList crumbs(Marketplace::Tab tab, const std::optional<QString> &category, const QString &item);

// The first `max` names and how many are left over; a `max` below 0 counts as 0.
[[nodiscard]] Chips chips(const QStringList &names, int max);

[[nodiscard]] QList<Pill<ProfilePill>> profilePills(const QList<ProfileFacts> &facts);
[[nodiscard]] QList<ProfileFacts> filter(const QList<ProfileFacts> &facts, const ProfilePill &pill);
[[nodiscard]] QString baseTag();
[[nodiscard]] QString baseHelp();
// One running count per team.
[[nodiscard]] QList<Pill<TeamPill>> teamPills(const QList<int> &running);

[[nodiscard]] QList<Sort> sorts(Section section);
[[nodiscard]] Sort defaultSort(Section section);

// How `order` reads an item. `date` and `priority` may be left empty: every item then has no
// date, or priority 0. A sort calls only the reader it sorts by, once per item.
template<typename Item> struct OrderReaders
{
    std::function<QString(const Item &)> name;
    std::function<std::optional<QDateTime>(const Item &)> date;
    std::function<qint64(const Item &)> count;
    std::function<qint64(const Item &)> priority;
};

// What the sort of `order` compares, one entry per item in the list the sort reads.
struct OrderKeys
{
    QStringList names;
    QList<std::optional<QDateTime>> dates;
    QList<qint64> numbers;
};

// The positions of the items in sorted order; ties keep their input order.
[[nodiscard]] QList<qsizetype> orderedPositions(Sort sort, qsizetype itemCount, const OrderKeys &keys);

template<typename Item>
[[nodiscard]] QList<Item> order(
    const QList<Item> &items, Sort sort, const std::type_identity_t<OrderReaders<Item>> &read)
{
    OrderKeys keys;
    for (const Item &item : items) {
        switch (sort) {
        case Sort::lastUsed:
            keys.dates.append(read.date ? read.date(item) : std::nullopt);
            break;
        case Sort::name:
            keys.names.append(read.name ? read.name(item) : QString());
            break;
        case Sort::mostAgents:
        case Sort::mostUsed:
            keys.numbers.append(read.count ? read.count(item) : 0);
            break;
        case Sort::needsYou:
        case Sort::updates:
            keys.numbers.append(read.priority ? read.priority(item) : 0);
            break;
        }
    }
    QList<Item> sorted;
    sorted.reserve(items.size());
    for (const qsizetype position : orderedPositions(sort, items.size(), keys))
        sorted.append(items[position]);
    return sorted;
}

// Every word of the query occurs in the text, ignoring case and accents; a query of no words
// matches every text.
[[nodiscard]] bool matches(const QString &text, const QString &query);

[[nodiscard]] QString namePlaceholder(Section section);
[[nodiscard]] bool canCreate(const QString &name, bool hasMembers);
[[nodiscard]] bool backToListAfterSave(bool wasNew);
[[nodiscard]] QList<RowAction> itemMenu(Section section, bool saved, const std::optional<QString> &json);
[[nodiscard]] QList<RowAction> runMenu(bool canStop);
[[nodiscard]] QList<OwnWay> ownWays(Section section);
[[nodiscard]] QString addOwnLine(Section section);
[[nodiscard]] QString skillState(bool hasUpdate, bool own);
[[nodiscard]] EmptyWords exploreSoonWords(Section section);

} // namespace LibraryViews
} // namespace quenby
