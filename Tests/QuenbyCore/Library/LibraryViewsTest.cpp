#include "Library/LibraryViews.h"

#include "Presentation/EmptyWords.h"
#include "Support/JSONValue.h"
#include "Support/MemoryDefaultsStore.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Section = LibraryViews::Section;
using Layout = LibraryViews::Layout;
using HeadSlot = LibraryViews::HeadSlot;
using ViewSort = LibraryViews::Sort;
using Tab = Marketplace::Tab;
using LibraryViews::ProfileFacts;
using LibraryViews::ProfilePill;

ProfileFacts viewsProfile(const QString &id, std::optional<QString> runtime, bool base = false)
{
    return ProfileFacts { id, std::move(runtime), 0, base };
}

QStringList viewsProfileIDs(const QList<ProfileFacts> &facts)
{
    QStringList ids;
    for (const ProfileFacts &fact : facts)
        ids.append(fact.id);
    return ids;
}

struct SortedThing
{
    QString name;
    std::optional<QDateTime> date;
    qint64 count = 0;
    qint64 priority = 0;
};

QStringList sortedThingNames(const QList<SortedThing> &things)
{
    QStringList names;
    for (const SortedThing &thing : things)
        names.append(thing.name);
    return names;
}

LibraryViews::OrderReaders<SortedThing> allSortedThingReaders()
{
    return {
        .name = [](const SortedThing &thing) { return thing.name; },
        .date = [](const SortedThing &thing) { return thing.date; },
        .count = [](const SortedThing &thing) { return thing.count; },
        .priority = [](const SortedThing &thing) { return thing.priority; },
    };
}

const QDateTime kViewsMorning(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc());

// Sets the default locale for one test and puts the old one back.
class ScopedViewsLocale
{
public:
    explicit ScopedViewsLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedViewsLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace

TEST(LibraryViews, EnumerationsAreMadeFromTheirRawTextsOnly)
{
    for (const Section section : LibraryViews::allSections)
        EXPECT_EQ(LibraryViews::sectionFromRaw(LibraryViews::raw(section)), section);
    for (const ViewSort sort : LibraryViews::allSorts)
        EXPECT_EQ(LibraryViews::sortFromRaw(LibraryViews::raw(sort)), sort);
    for (const LibraryViews::TeamPill pill : LibraryViews::allTeamPills)
        EXPECT_EQ(LibraryViews::teamPillFromRaw(LibraryViews::raw(pill)), pill);
    EXPECT_EQ(LibraryViews::raw(Section::connections), u"connections"_s);
    EXPECT_EQ(LibraryViews::raw(Layout::list), u"list"_s);
    EXPECT_EQ(LibraryViews::raw(LibraryViews::TeamPill::running), u"running"_s);

    EXPECT_EQ(LibraryViews::sectionFromRaw(u"Skills"_s), std::nullopt);
    EXPECT_EQ(LibraryViews::layoutFromRaw(u"grid"_s), std::nullopt);
    EXPECT_EQ(LibraryViews::sortFromRaw(u"lastUsed"_s), std::nullopt);
    EXPECT_EQ(LibraryViews::teamPillFromRaw(u"All"_s), std::nullopt);
}

TEST(LibraryViews, SortMenusStartWithTheirDefaultAndShowTheRawWords)
{
    struct SortMenuCase
    {
        Section section;
        QStringList titles;
    };
    const QList<SortMenuCase> cases {
        { Section::profiles, { u"Last used"_s, u"Name"_s, u"Most agents"_s } },
        { Section::teams, { u"Last used"_s, u"Name"_s, u"Most agents"_s } },
        { Section::skills, { u"Updates first"_s, u"Name"_s, u"Most used"_s } },
        { Section::connections, { u"Needs you first"_s, u"Name"_s, u"Most used"_s } },
    };
    for (const SortMenuCase &entry : cases) {
        SCOPED_TRACE(LibraryViews::raw(entry.section).toStdString());
        QStringList titles;
        for (const ViewSort sort : LibraryViews::sorts(entry.section))
            titles.append(LibraryViews::raw(sort));
        EXPECT_EQ(titles, entry.titles);
        EXPECT_EQ(LibraryViews::raw(LibraryViews::defaultSort(entry.section)), entry.titles.first());
    }
}

TEST(LibraryViews, TabsOpenOnTheRememberedTabOnlyWhereExploreIsOpen)
{
    struct OpeningCase
    {
        Section section;
        int count;
        std::optional<Tab> remembered;
        Tab expected;
    };
    const QList<OpeningCase> cases {
        { Section::teams, 0, Tab::explore, Tab::library },
        { Section::profiles, 0, std::nullopt, Tab::library },
        { Section::skills, 0, std::nullopt, Tab::explore },
        { Section::skills, 2, std::nullopt, Tab::library },
        { Section::skills, 5, Tab::explore, Tab::explore },
        { Section::connections, 0, Tab::library, Tab::library },
        { Section::connections, -1, std::nullopt, Tab::explore },
    };
    for (const OpeningCase &entry : cases) {
        SCOPED_TRACE(LibraryViews::raw(entry.section).toStdString() + " " + std::to_string(entry.count));
        EXPECT_EQ(LibraryViews::openingTab(entry.section, entry.count, entry.remembered), entry.expected);
    }
    EXPECT_EQ(LibraryViews::tabs(), QList<Tab>({ Tab::library, Tab::explore }));
    EXPECT_EQ(LibraryViews::tabTitle(Tab::library), u"My library"_s);
    EXPECT_EQ(LibraryViews::tabTitle(Tab::explore), u"Explore"_s);
    EXPECT_TRUE(LibraryViews::exploreSoon(Section::profiles));
    EXPECT_TRUE(LibraryViews::exploreSoon(Section::teams));
    EXPECT_FALSE(LibraryViews::exploreSoon(Section::skills));
    EXPECT_FALSE(LibraryViews::exploreSoon(Section::connections));
}

TEST(LibraryViews, HeaderSlotAndViewSwitchFollowTheOpenItemTabAndEmptiness)
{
    struct HeadCase
    {
        Tab tab;
        bool itemOpen;
        bool empty;
        HeadSlot slot;
        bool viewSwitch;
    };
    const QList<HeadCase> cases {
        { Tab::library, true, false, HeadSlot::none, false },
        { Tab::explore, true, true, HeadSlot::none, false },
        { Tab::explore, false, false, HeadSlot::publish, false },
        { Tab::explore, false, true, HeadSlot::publish, false },
        { Tab::library, false, true, HeadSlot::none, false },
        { Tab::library, false, false, HeadSlot::add, true },
    };
    for (const HeadCase &entry : cases) {
        SCOPED_TRACE(Marketplace::raw(entry.tab).toStdString() + (entry.itemOpen ? " open" : "")
            + (entry.empty ? " empty" : ""));
        EXPECT_EQ(LibraryViews::headSlot(entry.tab, entry.itemOpen, entry.empty), entry.slot);
        EXPECT_EQ(LibraryViews::showsViewSwitch(entry.tab, entry.itemOpen, entry.empty), entry.viewSwitch);
    }
}

TEST(LibraryViews, CrumbsShowTheCategoryOnExploreOnly)
{
    EXPECT_EQ(
        LibraryViews::crumbs(Tab::library, u"Data"_s, u"Postgres"_s), QStringList({ u"My library"_s, u"Postgres"_s }));
    EXPECT_EQ(LibraryViews::crumbs(Tab::explore, u"Data"_s, u"Postgres"_s),
        QStringList({ u"Explore"_s, u"Data"_s, u"Postgres"_s }));
    EXPECT_EQ(LibraryViews::crumbs(Tab::explore, std::nullopt, u"X"_s), QStringList({ u"Explore"_s, u"X"_s }));
}

TEST(LibraryViews, RememberedLayoutIsListOnlyForTheExactWord)
{
    LibraryViews::Memory memory { { { u"skills"_s, u"grid"_s }, { u"teams"_s, u"list"_s } } };
    EXPECT_EQ(memory.layout(Section::skills), Layout::cards);
    EXPECT_EQ(memory.layout(Section::teams), Layout::list);
    EXPECT_EQ(memory.layout(Section::profiles), Layout::cards);
    memory.stored.insert(u"skills"_s, u"List"_s);
    EXPECT_EQ(memory.layout(Section::skills), Layout::cards);

    memory.set(Layout::list, Section::connections);
    memory.set(Layout::cards, Section::teams);
    const QMap<QString, QString> expected {
        { u"skills"_s, u"List"_s },
        { u"teams"_s, u"cards"_s },
        { u"connections"_s, u"list"_s },
    };
    EXPECT_EQ(memory.stored, expected);
    EXPECT_EQ(memory.layout(Section::connections), Layout::list);
}

TEST(LibraryViews, RememberedLayoutsAreKeptAsOneMapInTheSettings)
{
    MemoryDefaultsStore defaults;
    EXPECT_EQ(LibraryViews::Memory::load(defaults), LibraryViews::Memory {});

    LibraryViews::Memory memory;
    memory.set(Layout::list, Section::skills);
    memory.set(Layout::cards, Section::teams);
    EXPECT_TRUE(memory.save(defaults));
    const JSONValue::Object written {
        { u"skills"_s, JSONValue(u"list"_s) },
        { u"teams"_s, JSONValue(u"cards"_s) },
    };
    EXPECT_EQ(defaults.value(u"libraryLayouts"_s), JSONValue(written));
    EXPECT_EQ(LibraryViews::Memory::load(defaults), memory);

    // A value of another shape reads as nothing remembered rather than failing the page.
    defaults.set(u"libraryLayouts"_s, JSONValue(u"list"_s));
    EXPECT_EQ(LibraryViews::Memory::load(defaults), LibraryViews::Memory {});
    // One value that is no text and the map is not read at all, its texts included.
    defaults.set(u"libraryLayouts"_s,
        JSONValue(JSONValue::Object { { u"skills"_s, JSONValue(u"list"_s) }, { u"teams"_s, JSONValue(3) } }));
    EXPECT_EQ(LibraryViews::Memory::load(defaults), LibraryViews::Memory {});
}

TEST(LibraryViews, ChipsShowAtMostTheGivenNumberOfNames)
{
    const QStringList five { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s };
    struct ChipsCase
    {
        int max;
        QStringList shown;
        int more;
        std::optional<QString> moreText;
    };
    const QList<ChipsCase> cases {
        { 3, { u"a"_s, u"b"_s, u"c"_s }, 2, u"+2"_s },
        { 10, five, 0, std::nullopt },
        { 5, five, 0, std::nullopt },
        { 4, { u"a"_s, u"b"_s, u"c"_s, u"d"_s }, 1, u"+1"_s },
        { 0, {}, 5, u"+5"_s },
        // A negative most would otherwise show every name and count more than there are.
        { -1, {}, 5, u"+5"_s },
    };
    for (const ChipsCase &entry : cases) {
        SCOPED_TRACE(entry.max);
        const LibraryViews::Chips chips = LibraryViews::chips(five, entry.max);
        EXPECT_EQ(chips.shown, entry.shown);
        EXPECT_EQ(chips.more, entry.more);
        EXPECT_EQ(chips.moreText(), entry.moreText);
    }
    EXPECT_EQ(LibraryViews::chips({}, 3), (LibraryViews::Chips { {}, 0 }));
}

TEST(LibraryViews, ProfilePillsPutKnownRuntimesFirstThenOthersByCodePoint)
{
    using ProfilePillEntry = LibraryViews::Pill<ProfilePill>;
    EXPECT_EQ(LibraryViews::profilePills({}), QList<ProfilePillEntry>({ { ProfilePill::all(), u"All"_s, 0 } }));

    const QList<ProfileFacts> facts {
        viewsProfile(u"1"_s, u"codex"_s),
        viewsProfile(u"2"_s, u"zed"_s),
        viewsProfile(u"3"_s, u"claude-code"_s, true),
        viewsProfile(u"4"_s, u"codex"_s),
        viewsProfile(u"5"_s, std::nullopt),
    };
    const QList<ProfilePillEntry> expected {
        { ProfilePill::all(), u"All"_s, 5 },
        { ProfilePill::runtime(u"claude-code"_s), u"Claude Code"_s, 1 },
        { ProfilePill::runtime(u"codex"_s), u"Codex"_s, 2 },
        { ProfilePill::runtime(u"zed"_s), u"zed"_s, 1 },
    };
    EXPECT_EQ(LibraryViews::profilePills(facts), expected);

    // Unknown runtimes by code point (capitals before small letters), after every known one.
    const QList<ProfileFacts> others {
        viewsProfile(u"1"_s, u"zed"_s),
        viewsProfile(u"2"_s, u"opencode"_s),
        viewsProfile(u"3"_s, u"Aider"_s),
        viewsProfile(u"4"_s, u"aider"_s),
    };
    QStringList titles;
    for (const ProfilePillEntry &pill : LibraryViews::profilePills(others))
        titles.append(pill.title);
    EXPECT_EQ(titles, QStringList({ u"All"_s, u"OpenCode"_s, u"Aider"_s, u"aider"_s, u"zed"_s }));
}

TEST(LibraryViews, ProfileFilterKeepsExactRuntimesInOrder)
{
    const QList<ProfileFacts> facts {
        viewsProfile(u"1"_s, u"codex"_s),
        viewsProfile(u"2"_s, std::nullopt),
        viewsProfile(u"3"_s, u"Codex"_s),
        viewsProfile(u"4"_s, u"codex"_s),
        viewsProfile(u"5"_s, u""_s),
    };
    EXPECT_EQ(LibraryViews::filter(facts, ProfilePill::all()), facts);
    EXPECT_EQ(viewsProfileIDs(LibraryViews::filter(facts, ProfilePill::runtime(u"codex"_s))),
        QStringList({ u"1"_s, u"4"_s }));
    // A profile without a runtime is not one with an empty runtime id.
    EXPECT_EQ(viewsProfileIDs(LibraryViews::filter(facts, ProfilePill::runtime(u""_s))), QStringList({ u"5"_s }));
    EXPECT_NE(ProfilePill::all(), ProfilePill::runtime(u""_s));
    EXPECT_NE(qHash(ProfilePill::all()), qHash(ProfilePill::runtime(u""_s)));
}

TEST(LibraryViews, TeamPillsCountTeamsWithRunningAgents)
{
    using TeamPillEntry = LibraryViews::Pill<LibraryViews::TeamPill>;
    EXPECT_EQ(LibraryViews::teamPills({ 0, 2, 0, 1 }),
        QList<TeamPillEntry>(
            { { LibraryViews::TeamPill::all, u"All"_s, 4 }, { LibraryViews::TeamPill::running, u"Running"_s, 2 } }));
    EXPECT_EQ(LibraryViews::teamPills({}),
        QList<TeamPillEntry>(
            { { LibraryViews::TeamPill::all, u"All"_s, 0 }, { LibraryViews::TeamPill::running, u"Running"_s, 0 } }));
}

TEST(LibraryViews, OrderSortsByTheChosenRuleAndKeepsTiesInInputOrder)
{
    const QList<SortedThing> things {
        { u"beta"_s, std::nullopt, 1, 2 },
        { u"Alpha"_s, kViewsMorning, 3, 0 },
        { u"undated"_s, std::nullopt, 3, 2 },
        { u"alpha"_s, kViewsMorning.addSecs(60), 1, 0 },
        { u"early"_s, kViewsMorning.addDays(-1), 0, 1 },
    };
    struct OrderCase
    {
        ViewSort sort;
        QStringList names;
    };
    const QList<OrderCase> cases {
        { ViewSort::name, { u"Alpha"_s, u"alpha"_s, u"beta"_s, u"early"_s, u"undated"_s } },
        { ViewSort::lastUsed, { u"alpha"_s, u"Alpha"_s, u"early"_s, u"beta"_s, u"undated"_s } },
        { ViewSort::mostAgents, { u"Alpha"_s, u"undated"_s, u"beta"_s, u"alpha"_s, u"early"_s } },
        { ViewSort::mostUsed, { u"Alpha"_s, u"undated"_s, u"beta"_s, u"alpha"_s, u"early"_s } },
        { ViewSort::needsYou, { u"Alpha"_s, u"alpha"_s, u"early"_s, u"beta"_s, u"undated"_s } },
        { ViewSort::updates, { u"Alpha"_s, u"alpha"_s, u"early"_s, u"beta"_s, u"undated"_s } },
    };
    for (const OrderCase &entry : cases) {
        SCOPED_TRACE(LibraryViews::raw(entry.sort).toStdString());
        EXPECT_EQ(sortedThingNames(LibraryViews::order(things, entry.sort, allSortedThingReaders())), entry.names);
    }
}

TEST(LibraryViews, OrderWithoutDatesOrPrioritiesKeepsInputOrderAndCallsOnlyTheSortsReader)
{
    const QList<SortedThing> things { { u"b"_s }, { u"c"_s }, { u"a"_s } };
    int nameReads = 0;
    const LibraryViews::OrderReaders<SortedThing> readers {
        .name =
            [&nameReads](const SortedThing &thing) {
                ++nameReads;
                return thing.name;
            },
        .count =
            [](const SortedThing &) {
                ADD_FAILURE() << "count read by a sort that does not use it";
                return qint64(0);
            },
    };
    EXPECT_EQ(sortedThingNames(LibraryViews::order(things, ViewSort::lastUsed, readers)),
        QStringList({ u"b"_s, u"c"_s, u"a"_s }));
    EXPECT_EQ(sortedThingNames(LibraryViews::order(things, ViewSort::updates, readers)),
        QStringList({ u"b"_s, u"c"_s, u"a"_s }));
    EXPECT_EQ(nameReads, 0);
    EXPECT_EQ(sortedThingNames(LibraryViews::order(things, ViewSort::name, readers)),
        QStringList({ u"a"_s, u"b"_s, u"c"_s }));
    EXPECT_EQ(nameReads, 3);
}

TEST(LibraryViews, NameOrderFollowsThePersonsLocaleRatherThanCodePoints)
{
    const ScopedViewsLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    const QList<SortedThing> things { { u"Zebra"_s }, { u"éclair"_s }, { u"Eagle"_s }, { u"apple"_s } };
    EXPECT_EQ(sortedThingNames(LibraryViews::order(things, ViewSort::name, allSortedThingReaders())),
        QStringList({ u"apple"_s, u"Eagle"_s, u"éclair"_s, u"Zebra"_s }));
}

TEST(LibraryViews, SearchMatchesEveryWordIgnoringCaseAndAccents)
{
    struct SearchCase
    {
        QString text;
        QString query;
        bool matches;
    };
    const QList<SearchCase> cases {
        { u"Café Postgres"_s, u"cafe  post"_s, true },
        { u"Cafe Postgres"_s, u"CAFÉ"_s, true },
        { u"Postgres"_s, u"pg"_s, false },
        { u"Postgres"_s, u""_s, true },
        { u""_s, u" \t\n"_s, true },
        { u"Postgres"_s, u"gres post"_s, true },
        { u"Postgres"_s, u"post postgres"_s, true },
        { u"Postgres"_s, u"post sql"_s, false },
        { u"Über Tool"_s, u"uber\u2003tool"_s, true },
        { u"GitHub"_s, u"git hub x"_s, false },
    };
    for (const SearchCase &entry : cases) {
        SCOPED_TRACE(QString(entry.text + u" / "_s + entry.query).toStdString());
        EXPECT_EQ(LibraryViews::matches(entry.text, entry.query), entry.matches);
    }
}

TEST(LibraryViews, CreatingNeedsANameAndMembers)
{
    EXPECT_FALSE(LibraryViews::canCreate(u"   "_s, true));
    EXPECT_FALSE(LibraryViews::canCreate(u" \n\t\u00a0"_s, true));
    EXPECT_FALSE(LibraryViews::canCreate(u"Team"_s, false));
    EXPECT_TRUE(LibraryViews::canCreate(u" Team "_s, true));
    EXPECT_TRUE(LibraryViews::backToListAfterSave(true));
    EXPECT_FALSE(LibraryViews::backToListAfterSave(false));
    EXPECT_EQ(LibraryViews::namePlaceholder(Section::teams), u"Name this team"_s);
    EXPECT_EQ(LibraryViews::namePlaceholder(Section::profiles), u"Name this profile"_s);
    EXPECT_EQ(LibraryViews::namePlaceholder(Section::skills), u"Name this profile"_s);
}

TEST(LibraryViews, ItemMenusFollowTheSectionTheSavedStateAndTheJsonToggle)
{
    const RowAction json = RowAction::customTitled(u"Edit as JSON"_s);
    struct MenuCase
    {
        Section section;
        bool saved;
        std::optional<QString> json;
        QList<RowAction> menu;
    };
    const QList<MenuCase> cases {
        { Section::skills, true, std::nullopt, { RowAction::remove } },
        { Section::connections, true, std::nullopt, { RowAction::remove } },
        { Section::profiles, false, u"Edit as JSON"_s, { json } },
        { Section::profiles, true, u"Edit as JSON"_s, { json, RowAction::duplicate, RowAction::delete_ } },
        { Section::teams, true, std::nullopt, { RowAction::duplicate, RowAction::delete_ } },
        { Section::teams, false, std::nullopt, {} },
    };
    for (const MenuCase &entry : cases) {
        SCOPED_TRACE(LibraryViews::raw(entry.section).toStdString() + (entry.saved ? " saved" : ""));
        EXPECT_EQ(LibraryViews::itemMenu(entry.section, entry.saved, entry.json), entry.menu);
    }
    EXPECT_EQ(LibraryViews::runMenu(true), QList<RowAction>({ RowAction::stopAll, RowAction::endAll }));
    EXPECT_EQ(LibraryViews::runMenu(false), QList<RowAction>({ RowAction::endAll }));
}

TEST(LibraryViews, WaysToAddOnesOwnAndTheirLine)
{
    using LibraryViews::OwnWay;
    EXPECT_TRUE(LibraryViews::ownWays(Section::profiles).isEmpty());
    EXPECT_TRUE(LibraryViews::ownWays(Section::teams).isEmpty());
    EXPECT_EQ(LibraryViews::ownWays(Section::skills),
        QList<OwnWay>({ { u"write"_s, u"Write a skill"_s }, { u"upload"_s, u"Upload a folder"_s },
            { u"github"_s, u"From GitHub"_s } }));
    EXPECT_EQ(LibraryViews::ownWays(Section::connections),
        QList<OwnWay>(
            { { u"command"_s, u"By command"_s }, { u"package"_s, u"By package"_s }, { u"url"_s, u"By URL"_s } }));

    EXPECT_EQ(LibraryViews::addOwnLine(Section::profiles), QString());
    EXPECT_EQ(LibraryViews::addOwnLine(Section::teams), QString());
    EXPECT_EQ(LibraryViews::addOwnLine(Section::skills),
        u" · a skill you write, upload, or take from a GitHub repository. Sharing yours in Explore comes later."_s);
    EXPECT_EQ(LibraryViews::addOwnLine(Section::connections),
        u" · a server by its command, package or URL. Sharing yours in Explore comes later."_s);
}

TEST(LibraryViews, FixedWordsOfSkillsBasesAndTheExploreAnnouncement)
{
    EXPECT_EQ(LibraryViews::skillState(true, true), u"Update available"_s);
    EXPECT_EQ(LibraryViews::skillState(false, true), u"Your own"_s);
    EXPECT_EQ(LibraryViews::skillState(false, false), u"Up to date"_s);
    EXPECT_EQ(LibraryViews::baseTag(), u"Base"_s);
    EXPECT_EQ(LibraryViews::baseHelp(), u"A base: other profiles build on it; it can’t start agents itself."_s);

    EXPECT_EQ(LibraryViews::exploreSoonWords(Section::teams),
        (EmptyWords { u"Teams others share will be here"_s,
            u"Once people can publish a team, you’ll find them here and get your own copy in one step. Your teams stay "
            u"private until you publish one, and credentials never go with it."_s,
            u"Back to My library"_s, std::nullopt }));
    const EmptyWords profiles = LibraryViews::exploreSoonWords(Section::profiles);
    EXPECT_EQ(profiles.title, u"Profiles others share will be here"_s);
    EXPECT_EQ(profiles.message,
        u"Once people can publish a profile, you’ll find them here and get your own copy in one step. Your profiles "
        u"stay private until you publish one, and credentials never go with it."_s);
    EXPECT_EQ(LibraryViews::exploreSoonWords(Section::skills), profiles);
}
