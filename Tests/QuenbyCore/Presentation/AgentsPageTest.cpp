/*
 * Pins the rules of the agents page: which agents a tab, pill, place, board or search keeps, how
 * the kept ones are sorted, and the words for counts and ended agents. The tables check one rule
 * at a time on agents put together by small builders. Later tests check that the rules agree with
 * each other: pill counts with the lists they stand for, and positions with copied lists. The last
 * two compare quicker ways to an order with a plain sort of the whole list, over many generated
 * lists.
 */
#include "Presentation/AgentsPage.h"

#include "Library/LibraryViews.h"
#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::AgentsPage;

namespace {

using S = PlatformAgentState;

// A fixed moment, so sorting by time does not depend on when the tests run.
const QDateTime agentsPageNoon(QDate(2025, 3, 4), QTime(12, 0), QTimeZone::utc());

// Without a name the id stands in, so the agent has a text to sort and search by.
PlatformAgent pageAgent(const QString &id, PlatformAgentState state, const QString &name = {})
{
    return PlatformAgent { .id = id, .name = name.isEmpty() ? id : name, .state = state };
}

// Like the builders below, takes the agent by value and returns the changed copy. Calls can be
// nested, and an agent passed in by name stays as it was.
PlatformAgent pageOnMac(PlatformAgent agent, const QString &device)
{
    agent.placement = PlatformPlacement::local(device);
    return agent;
}

// Adds a move but leaves the state alone, because the two are independent: an idle or sleeping
// agent with a move counts as moving too.
PlatformAgent pageWithMove(PlatformAgent agent)
{
    agent.move = PlatformAgentMove { .id = u"mov-1"_s, .to = PlatformPlacement::cloud() };
    return agent;
}

// Adds an open approval without changing the state, so a case can have an agent that is asleep or
// running and still has a question waiting.
PlatformAgent pageWithWaiting(PlatformAgent agent)
{
    agent.waiting = PlatformWaiting { u"apr-1"_s, u"Run tests"_s };
    return agent;
}

// An absent time is a case of its own: such agents sort after those with a time.
PlatformAgent pageUpdated(PlatformAgent agent, std::optional<QDateTime> at)
{
    agent.updatedAt = std::move(at);
    return agent;
}

QStringList pageAgentIds(const QList<PlatformAgent> &agents)
{
    QStringList ids;
    for (const PlatformAgent &agent : agents)
        ids.append(agent.id);
    return ids;
}

// The pills that keep an agent, by raw text, in pill order.
QStringList keptBy(const PlatformAgent &agent, const MacOnline &macOnline)
{
    QStringList kept;
    // Going through allPills fixes the order of the answer, so the expected lists can be compared
    // as they are.
    for (const Pill pill : allPills) {
        if (keeps(pill, agent, macOnline))
            kept.append(raw(pill));
    }
    return kept;
}

// Answers whether a computer is online: false for `dev-off` alone, true for any other device.
const MacOnline agentsPageOffline = [](const QString &device) { return device != u"dev-off"_s; };

// Sorting and search follow the person's language; pin one so the order is the same everywhere.
class AgentsPageTest : public ::testing::Test
{
protected:
    // A default-constructed QLocale is a copy of the current default, so it has to be saved before
    // setDefault replaces it.
    void SetUp() override
    {
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Puts the default back, since it holds for the whole process and later tests would otherwise
    // run under the pinned one.
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// Raw texts must survive the way out and back, and the lists must come in the order shown on the
// page. The five kinds of choice are collected in one list each for raw texts and titles, so a
// new, dropped or moved choice breaks the comparison.
TEST_F(AgentsPageTest, ChoicesHaveRawTextsAndTitlesInPageOrder)
{
    QStringList raws;
    QStringList titles;
    for (const Tab tab : allTabs) {
        raws.append(raw(tab));
        titles.append(title(tab));
        EXPECT_EQ(tabFromRaw(raw(tab)), tab);
    }
    for (const Pill pill : allPills) {
        raws.append(raw(pill));
        titles.append(title(pill));
        EXPECT_EQ(pillFromRaw(raw(pill)), pill);
    }
    for (const Where place : allPlaces) {
        raws.append(raw(place));
        titles.append(title(place));
        EXPECT_EQ(placeFromRaw(raw(place)), place);
    }
    for (const Sort sort : allSorts) {
        raws.append(raw(sort));
        titles.append(title(sort));
        EXPECT_EQ(sortFromRaw(raw(sort)), sort);
    }
    for (const EndedSort sort : allEndedSorts) {
        raws.append(raw(sort));
        titles.append(title(sort));
        EXPECT_EQ(endedSortFromRaw(raw(sort)), sort);
    }
    // "name" stands here twice, once for each kind of sort. That is no clash, because each kind
    // has its own function to read a raw text.
    EXPECT_EQ(raws,
        QStringList(
            { u"live"_s, u"ended"_s, u"all"_s, u"needsYou"_s, u"running"_s, u"moving"_s, u"paused"_s, u"anywhere"_s,
                u"cloud"_s, u"thisMac"_s, u"lastActive"_s, u"name"_s, u"state"_s, u"endedLast"_s, u"name"_s }));
    EXPECT_EQ(titles,
        QStringList(
            { u"Live"_s, u"Ended"_s, u"All"_s, u"Needs you"_s, u"Running"_s, u"Moving"_s, u"Paused"_s, u"Anywhere"_s,
                u"Cloud"_s, u"This Computer"_s, u"Last active"_s, u"Name"_s, u"State"_s, u"Ended last"_s, u"Name"_s }));

    // Reading is exact: a capital letter, a hyphen or an empty text gives no value. Nor does a
    // reader accept another kind's text: `lastActive` is a sort for live agents but not for ended
    // ones.
    EXPECT_FALSE(tabFromRaw(u"Live"));
    EXPECT_FALSE(pillFromRaw(u"needs-you"));
    EXPECT_FALSE(placeFromRaw(u"this-mac"));
    EXPECT_FALSE(sortFromRaw(u""));
    EXPECT_FALSE(endedSortFromRaw(u"lastActive"));
}

TEST_F(AgentsPageTest, TabsSplitEndedAgentsFromEveryOtherState)
{
    // Being ended is the one thing that takes an agent off the live tab. An archived agent stays
    // there, and so does one in a state this code does not know, so it cannot vanish from the
    // page.
    const QList<PlatformAgent> agents { pageAgent(u"a"_s, S::running), pageAgent(u"b"_s, S::terminated),
        pageAgent(u"c"_s, S::fromRaw(u"hibernating"_s)), pageAgent(u"d"_s, S::archived),
        pageAgent(u"e"_s, S::terminated) };
    EXPECT_EQ(pageAgentIds(AgentsPage::agents(agents, Tab::live)), QStringList({ u"a"_s, u"c"_s, u"d"_s }));
    EXPECT_EQ(pageAgentIds(AgentsPage::agents(agents, Tab::ended)), QStringList({ u"b"_s, u"e"_s }));
    EXPECT_EQ(count(agents, Tab::live), 3);
    EXPECT_EQ(count(agents, Tab::ended), 2);
}

TEST_F(AgentsPageTest, EmptyListGivesZeroCountsFivePillsAndNoTally)
{
    EXPECT_EQ(count({}, Tab::live), 0);
    EXPECT_EQ(count({}, Tab::ended), 0);
    // All five pills are there with a count of 0. Code that looks up a pill by its value can count
    // on finding it.
    const QList<LibraryViews::Pill<Pill>> expected { { Pill::all, u"All"_s, 0 }, { Pill::needsYou, u"Needs you"_s, 0 },
        { Pill::running, u"Running"_s, 0 }, { Pill::moving, u"Moving"_s, 0 }, { Pill::paused, u"Paused"_s, 0 } };
    EXPECT_EQ(pills({}, {}), expected);
    EXPECT_EQ(tally({}, {}), std::nullopt);
    // Empty functions are passed for the profile and for the online check, which the calls must
    // accept.
    EXPECT_TRUE(live({}, Pill::all, Where::anywhere, BoardFilter::any(), {}, Sort::lastActive, {}, {}, {}).isEmpty());
    EXPECT_TRUE(ended({}, {}, EndedSort::endedLast, {}).isEmpty());
    // An id to hold that no agent has gives nothing, not a placeholder.
    EXPECT_TRUE(held({}, { u"a"_s }).isEmpty());
}

TEST_F(AgentsPageTest, PillRulesDecideWhereAnAgentCounts)
{
    struct Case
    {
        const char *what;
        PlatformAgent agent;
        QStringList kept;
    };
    // For agents that belong to no pill but the first: failed, just created, or in an unknown
    // state.
    const QStringList all { u"all"_s };
    // Pills may overlap: a sleeping agent with an approval is in both "needs you" and "paused".
    // The approval counts there because the agent is asleep; a running agent with one is just
    // running. An offline computer turns running into paused but leaves "needs you" in place. In
    // the rows with a move, the move replaces the running or paused pill the agent would otherwise
    // have.
    const Case cases[] = {
        { "waiting for the person", pageAgent(u"a"_s, S::waitingUser), { u"all"_s, u"needsYou"_s } },
        // Nothing waits for an answer from it: the Needs-you page and the sidebar's badge
        // leave it out, and so does the pill.
        { "failed", pageAgent(u"a"_s, S::failed), all },
        { "asleep with an approval", pageWithWaiting(pageAgent(u"a"_s, S::suspended)),
            { u"all"_s, u"needsYou"_s, u"paused"_s } },
        { "asleep", pageAgent(u"a"_s, S::suspended), { u"all"_s, u"paused"_s } },
        { "archived", pageAgent(u"a"_s, S::archived), { u"all"_s, u"paused"_s } },
        { "running with an approval", pageWithWaiting(pageAgent(u"a"_s, S::running)), { u"all"_s, u"running"_s } },
        { "running", pageAgent(u"a"_s, S::running), { u"all"_s, u"running"_s } },
        { "starting", pageAgent(u"a"_s, S::starting), { u"all"_s, u"running"_s } },
        { "waiting for another agent", pageAgent(u"a"_s, S::waitingAgent), { u"all"_s, u"running"_s } },
        { "idle on an online computer", pageOnMac(pageAgent(u"a"_s, S::idle), u"dev-on"_s), { u"all"_s, u"running"_s } },
        { "running on an offline computer", pageOnMac(pageAgent(u"a"_s, S::running), u"dev-off"_s),
            { u"all"_s, u"paused"_s } },
        // Its card reads "Paused", and the computer's banner counts it among the paused.
        { "waiting for the person on an offline computer", pageOnMac(pageAgent(u"a"_s, S::waitingUser), u"dev-off"_s),
            { u"all"_s, u"needsYou"_s, u"paused"_s } },
        { "idle with a move", pageWithMove(pageAgent(u"a"_s, S::idle)), { u"all"_s, u"moving"_s } },
        { "moving state without a move", pageAgent(u"a"_s, S::moving), { u"all"_s, u"moving"_s } },
        { "asleep and moving", pageWithMove(pageAgent(u"a"_s, S::suspended)), { u"all"_s, u"moving"_s } },
        { "offline computer and moving", pageWithMove(pageOnMac(pageAgent(u"a"_s, S::running), u"dev-off"_s)),
            { u"all"_s, u"moving"_s } },
        { "created", pageAgent(u"a"_s, S::created), all },
        { "unknown state", pageAgent(u"a"_s, S::fromRaw(u"hibernating"_s)), all },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keptBy(c.agent, agentsPageOffline), c.kept);
    }
    // Without a test every computer counts as online.
    EXPECT_EQ(keptBy(pageOnMac(pageAgent(u"a"_s, S::running), u"dev-off"_s), {}), QStringList({ u"all"_s, u"running"_s }));
}

TEST_F(AgentsPageTest, PillsCountOnlyLiveAgents)
{
    const QList<PlatformAgent> agents { pageAgent(u"a"_s, S::waitingUser), pageWithWaiting(pageAgent(u"b"_s, S::suspended)),
        pageAgent(u"c"_s, S::running), pageOnMac(pageAgent(u"d"_s, S::running), u"dev-off"_s),
        pageWithMove(pageAgent(u"e"_s, S::idle)), pageAgent(u"f"_s, S::terminated), pageAgent(u"g"_s, S::created) };
    // Traced: f has ended, which leaves six. "Needs you" has a and b, "running" has c, "moving"
    // has e, and "paused" has b and d. The four add up to six by chance, as b counts twice and g
    // in none of them.
    const QList<LibraryViews::Pill<Pill>> expected { { Pill::all, u"All"_s, 6 }, { Pill::needsYou, u"Needs you"_s, 2 },
        { Pill::running, u"Running"_s, 1 }, { Pill::moving, u"Moving"_s, 1 }, { Pill::paused, u"Paused"_s, 2 } };
    EXPECT_EQ(pills(agents, agentsPageOffline), expected);
}

TEST_F(AgentsPageTest, EveryPillCountsTheAgentsItListsAndTheTallyAgrees)
{
    // One agent in every state, and the cases that move an agent between pills.
    QList<PlatformAgent> agents;
    // Twelve agents, the last in a state the code does not know. Putting the raw state in the id
    // makes a failure readable.
    for (const PlatformAgentState &state : std::initializer_list<PlatformAgentState> { S::created, S::starting, S::running, S::waitingUser, S::waitingAgent,
             S::idle, S::suspended, S::archived, S::moving, S::failed, S::terminated, S::fromRaw(u"dozing"_s) })
        agents.append(pageAgent(u"agent-"_s + state.raw(), state));
    agents.append(pageWithWaiting(pageAgent(u"asleep-asking"_s, S::suspended)));
    agents.append(pageOnMac(pageAgent(u"offline-idle"_s, S::idle), u"dev-off"_s));
    agents.append(pageWithMove(pageAgent(u"idle-moving"_s, S::idle)));
    // Drops one agent from the end each time, from fifteen down to one, so the counts are checked
    // for many mixtures. It stops before the empty list, which has no tally and would fail the
    // ASSERT below.
    for (qsizetype kept = agents.size(); kept > 0; --kept) {
        const QList<PlatformAgent> some = agents.mid(0, kept);
        SCOPED_TRACE(kept);
        for (const LibraryViews::Pill<Pill> &pill : pills(some, agentsPageOffline)) {
            // Lists with the same pill and everything else wide open, so the pill is the one
            // filter that can make the two numbers differ.
            const QList<PlatformAgent> listed = live(some, pill.value, Where::anywhere, BoardFilter {}, QString(),
                Sort::name, std::nullopt, [](const PlatformAgent &) { return std::nullopt; }, agentsPageOffline);
            EXPECT_EQ(pill.count, listed.size()) << raw(pill.value).toStdString();
        }
        // The tally names the first pill that lists anyone, with that pill's count.
        const std::optional<Tally> summary = tally(some, agentsPageOffline);
        ASSERT_TRUE(summary);
        const QList<LibraryViews::Pill<Pill>> counted = pills(some, agentsPageOffline);
        // Uses what `find` returns without checking for the end, which holds because `pills` gives
        // an entry even for a count of 0.
        const auto count = [&counted](Pill id) {
            return std::ranges::find(counted, id, &LibraryViews::Pill<Pill>::value)->count;
        };
        // The order matters: it is the order of precedence the tally follows. With the created
        // agent alone the four counts are 0, and the loop ends without a check.
        for (const Pill id : { Pill::needsYou, Pill::running, Pill::moving, Pill::paused }) {
            if (count(id) == 0)
                continue;
            // The space after the number keeps a count of 1 from matching a text that starts with
            // 12.
            EXPECT_TRUE(summary->text.startsWith(QString::number(count(id)) + u' ')) << summary->text.toStdString();
            break;
        }
    }
}

TEST_F(AgentsPageTest, TallyTakesTheFirstLineThatApplies)
{
    struct Case
    {
        const char *what;
        QList<PlatformAgent> agents;
        // No value when there is no live agent to speak of.
        std::optional<Tally> tally;
    };
    const auto t = [](QStringView text, Tally::Tone tone) { return Tally { text.toString(), tone }; };
    // Precedence runs from needing you through running and moving to resting. "Asleep" is said
    // when the paused agents are all suspended; one that is archived or on an offline computer
    // turns the word into "paused". Moving shares the tone of running. When no pill applies the
    // line just counts the live agents, so one created beside one ended reads "1 agent".
    const Case cases[] = {
        { "only ended agents", { pageAgent(u"a"_s, S::terminated) }, std::nullopt },
        { "one needs you", { pageAgent(u"a"_s, S::waitingUser), pageAgent(u"b"_s, S::running) },
            t(u"1 needs you", Tally::Tone::needsYou) },
        { "two need you", { pageWithWaiting(pageAgent(u"a"_s, S::suspended)), pageAgent(u"b"_s, S::waitingUser) },
            t(u"2 need you", Tally::Tone::needsYou) },
        // A failed agent asks nothing, so a profile with one says what the others do.
        { "failed beside one running", { pageAgent(u"a"_s, S::failed), pageAgent(u"b"_s, S::running) },
            t(u"1 running", Tally::Tone::running) },
        { "one running", { pageAgent(u"a"_s, S::running), pageAgent(u"b"_s, S::suspended) },
            t(u"1 running", Tally::Tone::running) },
        { "moving", { pageWithMove(pageAgent(u"a"_s, S::running)), pageAgent(u"b"_s, S::suspended) },
            t(u"1 moving", Tally::Tone::running) },
        { "two asleep", { pageAgent(u"a"_s, S::suspended), pageAgent(u"b"_s, S::suspended) },
            t(u"2 asleep", Tally::Tone::resting) },
        { "asleep and archived", { pageAgent(u"a"_s, S::suspended), pageAgent(u"b"_s, S::archived) },
            t(u"2 paused", Tally::Tone::resting) },
        { "asleep and on an offline computer",
            { pageAgent(u"a"_s, S::suspended), pageOnMac(pageAgent(u"b"_s, S::idle), u"dev-off"_s) },
            t(u"2 paused", Tally::Tone::resting) },
        { "asleep beside one just created", { pageAgent(u"a"_s, S::suspended), pageAgent(u"b"_s, S::created) },
            t(u"1 asleep", Tally::Tone::resting) },
        { "one created", { pageAgent(u"a"_s, S::created), pageAgent(u"b"_s, S::terminated) },
            t(u"1 agent", Tally::Tone::resting) },
        { "three in unknown states",
            { pageAgent(u"a"_s, S::created), pageAgent(u"b"_s, S::fromRaw(u"x"_s)), pageAgent(u"c"_s, S::created) },
            t(u"3 agents", Tally::Tone::resting) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tally(c.agents, agentsPageOffline), c.tally);
    }
}

TEST_F(AgentsPageTest, PlaceAndBoardFilters)
{
    const PlatformAgent cloud = pageAgent(u"a"_s, S::running);
    const PlatformAgent here = pageOnMac(pageAgent(u"b"_s, S::running), u"dev-here"_s);
    const PlatformAgent there = pageOnMac(pageAgent(u"c"_s, S::running), u"dev-there"_s);
    // A kind of placement the code does not know is neither the cloud nor a computer, so
    // "anywhere" is the one choice that keeps this agent.
    PlatformAgent unknown = pageAgent(u"d"_s, S::running);
    unknown.placement = PlatformPlacement::unknown(u"moon"_s);
    const QList<PlatformAgent> agents { cloud, here, there, unknown };
    const auto placed = [&agents](Where place, const std::optional<QString> &thisDevice) {
        QStringList ids;
        for (const PlatformAgent &agent : agents) {
            if (keeps(place, agent, thisDevice))
                ids.append(agent.id);
        }
        return ids;
    };
    EXPECT_EQ(placed(Where::anywhere, u"dev-here"_s), QStringList({ u"a"_s, u"b"_s, u"c"_s, u"d"_s }));
    EXPECT_EQ(placed(Where::cloud, u"dev-here"_s), QStringList({ u"a"_s }));
    EXPECT_EQ(placed(Where::thisMac, u"dev-here"_s), QStringList({ u"b"_s }));
    // Without knowing which computer this is, each agent on a computer counts as being on this
    // one.
    EXPECT_EQ(placed(Where::thisMac, std::nullopt), QStringList({ u"b"_s, u"c"_s }));

    PlatformAgent onBoard = pageAgent(u"e"_s, S::running);
    onBoard.board = u"brd-1"_s;
    PlatformAgent onEmptyBoard = pageAgent(u"f"_s, S::running);
    // A board id that is present but empty. The rows below treat it as being on some board: "no
    // board" does not keep the agent, and neither does a filter for a named board.
    onEmptyBoard.board = QString();
    struct Case
    {
        BoardFilter filter;
        bool cloud;
        bool onBoard;
        bool onEmptyBoard;
    };
    const Case cases[] = {
        { BoardFilter::any(), true, true, true },
        { BoardFilter::none(), true, false, false },
        { BoardFilter::board(u"brd-1"_s), false, true, false },
        { BoardFilter::board(u"brd-2"_s), false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.filter.value));
        EXPECT_EQ(keeps(c.filter, cloud), c.cloud);
        EXPECT_EQ(keeps(c.filter, onBoard), c.onBoard);
        EXPECT_EQ(keeps(c.filter, onEmptyBoard), c.onEmptyBoard);
    }

    // Five entries, one of them a repeat, make four keys. For that the hash has to agree with
    // equality, and both have to take the board's id into account, not just the kind of filter.
    const QSet<BoardFilter> keys { BoardFilter::any(), BoardFilter::none(), BoardFilter::board(u"brd-1"_s),
        BoardFilter::board(u"brd-1"_s), BoardFilter::board(u"brd-2"_s) };
    EXPECT_EQ(keys.size(), 4);
    EXPECT_NE(BoardFilter::board(u"brd-1"_s), BoardFilter::board(u"brd-2"_s));
}

TEST_F(AgentsPageTest, SearchFindsTrimmedTextInNameOrProfile)
{
    const PlatformAgent agent = pageAgent(u"a"_s, S::running, u"Release Scout"_s);
    struct Case
    {
        QString search;
        std::optional<QString> profile;
        bool matches;
    };
    // Spaces and tabs around the search are cut and case is ignored. What is left must appear as
    // one piece: "se sc" is found across the gap in "Release Scout", but "scout release" is not,
    // as words are not looked up one by one. A search of nothing but blanks keeps the agent.
    const Case cases[] = {
        { u""_s, std::nullopt, true },
        { u"   \t "_s, std::nullopt, true },
        { u"scout"_s, std::nullopt, true },
        { u"  SCOUT\t"_s, std::nullopt, true },
        { u"se sc"_s, std::nullopt, true },
        { u"scout release"_s, std::nullopt, false },
        { u"writer"_s, std::nullopt, false },
        { u"writer"_s, u"Docs Writer"_s, true },
        { u"docs"_s, u"Docs Writer"_s, true },
        // Line breaks are not trimmed, so this search looks for a line break.
        { u"scout\n"_s, std::nullopt, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        EXPECT_EQ(matches(c.search, agent, c.profile), c.matches);
    }
}

TEST_F(AgentsPageTest, LiveAppliesEveryFilterAndSorts)
{
    const QDateTime t = agentsPageNoon;
    PlatformAgent boarded = pageUpdated(pageAgent(u"b1"_s, S::running, u"agent 2"_s), t.addSecs(-60));
    boarded.board = u"brd-1"_s;
    // The incoming order is chosen so that a tie shows. b1 and mv have the same time, "beta" and
    // "Beta" are the same name when case is ignored, and three agents have no time. The ended
    // agent "Aardvark" would come first by name and by time, so it would be noticed at once if it
    // got into a live list.
    const QList<PlatformAgent> agents {
        pageUpdated(pageAgent(u"old"_s, S::idle, u"Agent 10"_s), t.addSecs(-3600)),
        pageUpdated(pageAgent(u"never"_s, S::suspended, u"beta"_s), std::nullopt),
        pageUpdated(pageOnMac(pageAgent(u"off"_s, S::running, u"Alpha"_s), u"dev-off"_s), t),
        pageUpdated(pageAgent(u"gone"_s, S::terminated, u"Aardvark"_s), t.addSecs(60)),
        boarded,
        pageUpdated(pageWithMove(pageAgent(u"mv"_s, S::idle, u"mover"_s)), t.addSecs(-60)),
        pageUpdated(pageAgent(u"ask"_s, S::waitingUser, u"Zed"_s), std::nullopt),
        pageUpdated(pageAgent(u"never2"_s, S::created, u"Beta"_s), std::nullopt),
    };
    // Gives one agent a profile. Its own name lacks "writer", so a search for that word can find
    // it by the profile alone.
    const ProfileName profiles = [](const PlatformAgent &agent) -> std::optional<QString> {
        if (agent.id == u"old"_s)
            return u"Docs Writer"_s;
        return std::nullopt;
    };
    // Passes `dev-off` as this computer while the online check calls the same device offline. The
    // place filter must still keep its agent: where an agent lives and whether that computer
    // answers are separate questions.
    const auto ids = [&](Pill pill, Where place, const BoardFilter &board, const QString &search, Sort sort) {
        return pageAgentIds(live(agents, pill, place, board, search, sort, u"dev-off"_s, profiles, agentsPageOffline));
    };

    // Newest first; equal and missing times keep their incoming order, missing ones last.
    EXPECT_EQ(ids(Pill::all, Where::anywhere, BoardFilter::any(), {}, Sort::lastActive),
        QStringList({ u"off"_s, u"b1"_s, u"mv"_s, u"old"_s, u"never"_s, u"ask"_s, u"never2"_s }));
    // Case ignored, digits by value, equal names in incoming order.
    EXPECT_EQ(ids(Pill::all, Where::anywhere, BoardFilter::any(), {}, Sort::name),
        QStringList({ u"b1"_s, u"old"_s, u"off"_s, u"never"_s, u"never2"_s, u"mv"_s, u"ask"_s }));
    // The offline computer's agent still ranks as running.
    EXPECT_EQ(ids(Pill::all, Where::anywhere, BoardFilter::any(), {}, Sort::state),
        QStringList({ u"ask"_s, u"mv"_s, u"old"_s, u"off"_s, u"b1"_s, u"never"_s, u"never2"_s }));

    // `off` is here because its computer is offline, although its state is running.
    EXPECT_EQ(ids(Pill::paused, Where::anywhere, BoardFilter::any(), {}, Sort::lastActive),
        QStringList({ u"off"_s, u"never"_s }));
    EXPECT_EQ(ids(Pill::all, Where::thisMac, BoardFilter::any(), {}, Sort::lastActive), QStringList({ u"off"_s }));
    EXPECT_EQ(ids(Pill::all, Where::anywhere, BoardFilter::board(u"brd-1"_s), {}, Sort::lastActive),
        QStringList({ u"b1"_s }));
    EXPECT_EQ(ids(Pill::all, Where::anywhere, BoardFilter::any(), u" WRITER "_s, Sort::lastActive),
        QStringList({ u"old"_s }));
    // All filters at once. The search alone would keep old and b1: "no board" takes out b1, and
    // old passes the running pill because an idle agent counts as running.
    EXPECT_EQ(ids(Pill::running, Where::cloud, BoardFilter::none(), u"agent"_s, Sort::name), QStringList({ u"old"_s }));
}

TEST_F(AgentsPageTest, HeldPutsTheNamedAgentsFirst)
{
    const QList<PlatformAgent> agents { pageAgent(u"a"_s, S::running), pageAgent(u"b"_s, S::running),
        pageAgent(u"c"_s, S::running) };
    struct Case
    {
        QStringList order;
        QStringList ids;
    };
    // Held ids come first in the order given, the rest follow in list order. An id given twice
    // counts at its first place, so b, a, b gives b, a, c. An id without an agent, like x, is
    // skipped.
    const Case cases[] = {
        { {}, { u"a"_s, u"b"_s, u"c"_s } },
        { { u"b"_s, u"a"_s, u"b"_s }, { u"b"_s, u"a"_s, u"c"_s } },
        { { u"x"_s, u"c"_s }, { u"c"_s, u"a"_s, u"b"_s } },
        { { u"c"_s, u"b"_s, u"a"_s }, { u"c"_s, u"b"_s, u"a"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order.join(u',').toStdString());
        EXPECT_EQ(pageAgentIds(held(agents, c.order)), c.ids);
    }
}

TEST_F(AgentsPageTest, EndedSearchesAndSorts)
{
    const QDateTime t = agentsPageNoon;
    // One live agent sits among the ended ones. Its name matches the search for "writer" below, so
    // a list that forgot to drop live agents would show it.
    const QList<PlatformAgent> agents {
        pageUpdated(pageAgent(u"a"_s, S::terminated, u"Writer 2"_s), t.addDays(-2)),
        pageUpdated(pageAgent(u"b"_s, S::terminated, u"scout"_s), std::nullopt),
        pageUpdated(pageAgent(u"live"_s, S::running, u"Writer"_s), t),
        pageUpdated(pageAgent(u"c"_s, S::terminated, u"writer 10"_s), t.addDays(-1)),
        pageUpdated(pageAgent(u"d"_s, S::terminated, u"Scout"_s), t.addDays(-1)),
        pageUpdated(pageAgent(u"e"_s, S::terminated, u"Helper"_s), std::nullopt),
    };
    const ProfileName profiles = [](const PlatformAgent &agent) -> std::optional<QString> {
        return agent.id == u"e"_s ? std::optional(u"Writers"_s) : std::nullopt;
    };
    // c and d ended at the same time and keep their list order; b and e have no time and come
    // last.
    EXPECT_EQ(pageAgentIds(ended(agents, {}, EndedSort::endedLast, profiles)),
        QStringList({ u"c"_s, u"d"_s, u"a"_s, u"b"_s, u"e"_s }));
    // "Writer 2" stands before "writer 10": digits compare by value and case is ignored. "scout"
    // and "Scout" are then equal and keep their list order.
    EXPECT_EQ(pageAgentIds(ended(agents, {}, EndedSort::name, profiles)),
        QStringList({ u"e"_s, u"b"_s, u"d"_s, u"a"_s, u"c"_s }));
    // e is found by its profile "Writers" but sorted by its own name, "Helper", and so comes
    // first.
    EXPECT_EQ(pageAgentIds(ended(agents, u"writer"_s, EndedSort::name, profiles)), QStringList({ u"e"_s, u"a"_s, u"c"_s }));
}

TEST_F(AgentsPageTest, MetaAndChips)
{
    struct MetaCase
    {
        QString runtime;
        std::optional<QString> profile;
        QString name;
        QString meta;
    };
    // A known runtime id gets its display name, and only when written exactly so: "CODEX" stays as
    // it is, like the unknown "aider". The profile is left out when it is the agent's own name in
    // other letter case, as it would say the same thing twice.
    const MetaCase metaCases[] = {
        { u"claude-code"_s, u"Docs Writer"_s, u"Scout"_s, u"Claude Code · Docs Writer"_s },
        { u"codex"_s, std::nullopt, u"Scout"_s, u"Codex"_s },
        { u"opencode"_s, u"scout"_s, u"SCOUT"_s, u"OpenCode"_s },
        { u"aider"_s, u"Helper"_s, u"Scout"_s, u"aider · Helper"_s },
        { u"CODEX"_s, std::nullopt, u"Scout"_s, u"CODEX"_s },
    };
    for (const MetaCase &c : metaCases) {
        SCOPED_TRACE(c.meta.toStdString());
        EXPECT_EQ(meta(c.runtime, c.profile, c.name), c.meta);
    }
    // "Claude Code " takes positions 0 to 11, so the separator is at 12. Checking its code point
    // keeps out other characters that look like a middle dot.
    EXPECT_EQ(meta(u"claude-code"_s, u"Docs"_s, u"Scout"_s).at(12), QChar(0x00B7));

    // A missing board still gets a chip that says so, while a missing second value gets none. The
    // board's chip comes first.
    EXPECT_EQ(chips(std::nullopt, std::nullopt), QStringList({ u"Not on a board"_s }));
    EXPECT_EQ(chips(u"Launch"_s, std::nullopt), QStringList({ u"Launch"_s }));
    EXPECT_EQ(chips(std::nullopt, u"Reviewers"_s), QStringList({ u"Not on a board"_s, u"Reviewers"_s }));
    EXPECT_EQ(chips(u"Launch"_s, u"Reviewers"_s), QStringList({ u"Launch"_s, u"Reviewers"_s }));
}

TEST_F(AgentsPageTest, EndedAndFilesWordsInTheGivenZone)
{
    // Half an hour before midnight in UTC and half past midnight on March 5 an hour east, so the
    // same moment falls on different days in the two zones.
    const QDateTime now(QDate(2025, 3, 4), QTime(23, 30), QTimeZone::utc());
    // The number is the offset from UTC in seconds.
    const QTimeZone plusOne(3600);
    struct Case
    {
        const char *what;
        std::optional<QDateTime> updatedAt;
        QTimeZone zone;
        QString ended;
        QString files;
    };
    // Files are kept for 30 days from the last update, which is 2,592,000 seconds. At exactly that
    // age they count as deleted, and one second less still reads "kept until". Both the day shown
    // and what "today" means follow the given zone: 22:30 UTC is 23:30 on March 4 an hour east,
    // where it is already March 5. An update a minute ahead of now is still worded as today.
    const Case cases[] = {
        { "no time", std::nullopt, QTimeZone::utc(), u"Ended"_s, u"Files kept for 30 days"_s },
        { "earlier today", now.addSecs(-3600), QTimeZone::utc(), u"Ended today · 22:30"_s,
            u"Files kept until Apr 3"_s },
        { "today in UTC is yesterday an hour east", now.addSecs(-3600), plusOne, u"Ended Mar 4"_s,
            u"Files kept until Apr 3"_s },
        { "the same day an hour east", now.addSecs(60), plusOne, u"Ended today · 00:31"_s,
            u"Files kept until Apr 4"_s },
        { "days ago", now.addDays(-3), QTimeZone::utc(), u"Ended Mar 1"_s, u"Files kept until Mar 31"_s },
        { "expiring this very second", now.addSecs(-2'592'000), QTimeZone::utc(), u"Ended Feb 2"_s,
            u"Files deleted Mar 4"_s },
        { "a second before expiry", now.addSecs(-2'591'999), QTimeZone::utc(), u"Ended Feb 2"_s,
            u"Files kept until Mar 4"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PlatformAgent agent = pageUpdated(pageAgent(u"a"_s, S::terminated), c.updatedAt);
        EXPECT_EQ(endedWords(agent, now, c.zone), c.ended);
        EXPECT_EQ(filesWords(agent, now, c.zone), c.files);
    }
}

} // namespace

// A page keeps its order across a redraw when the agents that changed are kept by the filters
// as before and sort alike, and places an agent come by `sortsBefore` alone: random lists,
// filters and changes, each checked against a sort of the whole list. The seed is printed so
// a failure can be run again.
TEST_F(AgentsPageTest, AChangeThatKeepsItsFiltersAndSortsAlikeLeavesTheOrderOfAFullSort)
{
    const unsigned seed = std::random_device {}();
    // Shown when a check below fails, which is when the seed is needed.
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Gives 0 up to count - 1, as both ends of the distribution are included; `count` must be at
    // least 1. The generator is captured by reference, so each call moves it on.
    const auto pick = [&random](int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(random)); };
    const S states[] = { S::running, S::idle, S::waitingUser, S::suspended, S::terminated, S::created };
    const QStringList names { u"alpha"_s, u"Beta"_s, u"agent 2"_s, u"agent 10"_s, u"zed"_s };
    // One time in five is missing and the others fall on just four minutes. Among thirty agents
    // this makes many ties, which is where a wrong order would show.
    const auto randomTime = [&]() -> std::optional<QDateTime> {
        if (pick(5) == 0)
            return std::nullopt;
        return agentsPageNoon.addSecs(60 * pick(4));
    };
    // One field of the record changes, or several.
    const auto mutate = [&](PlatformAgent &agent) {
        // A draw may set the value the agent already has, so a "changed" agent can also be equal
        // to the old one.
        switch (pick(6)) {
        case 0:
            agent.state = states[pick(6)];
            break;
        case 1:
            agent.name = names[pick(int(names.size()))];
            break;
        case 2:
            agent.updatedAt = randomTime();
            break;
        case 3:
            agent.board = pick(2) ? std::optional(u"brd-1"_s) : std::nullopt;
            break;
        case 4:
            agent.placement = pick(2) ? PlatformPlacement::local(u"dev-off"_s) : PlatformPlacement::cloud();
            break;
        default:
            // Leaves the state, name, time, board and placement as they were, so the order has to
            // stay as well.
            agent.reason = u"changed"_s;
            break;
        }
    };
    const ProfileName noProfile = [](const PlatformAgent &) -> std::optional<QString> { return std::nullopt; };
    // An order is a list of positions, not of agents. This turns it into ids, to compare it with a
    // list of copies.
    const auto places = [](const QList<qsizetype> &order, const QList<PlatformAgent> &agents) {
        QStringList ids;
        for (const qsizetype at : order)
            ids.append(agents.at(at).id);
        return ids;
    };

    for (int round = 0; round < 400; ++round) {
        QList<PlatformAgent> before;
        for (int i = 0; i < 30; ++i) {
            PlatformAgent agent = pageAgent(u"a%1"_s.arg(i), states[pick(6)], names[pick(int(names.size()))]);
            agent.updatedAt = randomTime();
            if (pick(3) == 0)
                agent.board = u"brd-1"_s;
            if (pick(3) == 0)
                agent = pageOnMac(agent, u"dev-off"_s);
            if (pick(6) == 0)
                agent = pageWithMove(agent);
            before.append(agent);
        }
        // The copy is detached on the first write, so `before` keeps the old agents. Nothing is
        // added or removed: a position means the same agent in both lists.
        QList<PlatformAgent> after = before;
        QList<qsizetype> changed;
        for (int n = 1 + pick(3); n > 0; --n) {
            const qsizetype at = pick(int(after.size()));
            mutate(after[at]);
            // The same position can be noted twice. That does no harm, since the checks below
            // compare the first record with the last one.
            changed.append(at);
        }
        const Pill pill = allPills[size_t(pick(int(allPills.size())))];
        const Where place = allPlaces[size_t(pick(int(allPlaces.size())))];
        const BoardFilter board = pick(2) ? BoardFilter::any() : BoardFilter::board(u"brd-1"_s);
        const QString search = pick(3) == 0 ? u"agent"_s : QString();
        const Sort sort = allSorts[size_t(pick(int(allSorts.size())))];
        const EndedSort endedSort = allEndedSorts[size_t(pick(int(allEndedSorts.size())))];
        SCOPED_TRACE(testing::Message() << "round " << round << " sort " << raw(sort).toStdString() << " pill "
                                        << raw(pill).toStdString());
        // Fixes the round's filters and sort, so the calls below differ in nothing but the list.
        const auto liveOf = [&](const QList<PlatformAgent> &agents) {
            return liveOrder(agents, pill, place, board, search, sort, u"dev-off"_s, noProfile, agentsPageOffline);
        };
        const auto endedOf
            = [&](const QList<PlatformAgent> &agents) { return endedOrder(agents, search, endedSort, noProfile); };

        // The places name what the copies list, in the same order.
        EXPECT_EQ(places(liveOf(after), after),
            pageAgentIds(live(after, pill, place, board, search, sort, u"dev-off"_s, noProfile, agentsPageOffline)));
        EXPECT_EQ(places(endedOf(after), after), pageAgentIds(ended(after, search, endedSort, noProfile)));

        bool liveKept = true;
        bool endedKept = true;
        for (const qsizetype at : changed) {
            // A list of one agent is used to ask whether the filters keep that agent: the order is
            // empty when they do not.
            const bool liveBefore = !liveOf({ before.at(at) }).isEmpty();
            const bool liveAfter = !liveOf({ after.at(at) }).isEmpty();
            // Being kept must not change in either direction. An agent left out both times cannot
            // move anything, so how it sorts is asked only when it is in the list.
            liveKept = liveKept && liveBefore == liveAfter && (!liveAfter || sortsAlike(sort, before.at(at), after.at(at)));
            const bool endedBefore = !endedOf({ before.at(at) }).isEmpty();
            const bool endedAfter = !endedOf({ after.at(at) }).isEmpty();
            endedKept = endedKept && endedBefore == endedAfter
                && (!endedAfter || sortsAlike(endedSort, before.at(at), after.at(at)));
        }
        // Positions can be compared directly because both lists hold the same agents in the same
        // places. When the condition fails nothing is claimed, though the order may still happen
        // to be the same.
        if (liveKept) {
            EXPECT_EQ(liveOf(after), liveOf(before));
        }
        if (endedKept) {
            EXPECT_EQ(endedOf(after), endedOf(before));
        }

        // An agent come into the list goes where a sort of the whole list puts it: after the
        // agents that sort before it or alike and stand before it in the list.
        const qsizetype come = pick(int(after.size()));
        QList<PlatformAgent> without = after;
        // Removing the agent moves all later ones down by one, which the first step of
        // `placedAmong` has to undo.
        without.removeAt(come);
        // Takes the order by value, as it is changed on the way. `before` is here the comparison
        // passed in, not the list of that name.
        const auto placedAmong = [&](QList<qsizetype> order, const auto &before) {
            for (qsizetype &at : order)
                at += at >= come ? 1 : 0;
            const auto comesBefore = [&](qsizetype at) {
                // When neither sorts before the other, the place in the list decides, as it does
                // in a stable sort.
                return before(after.at(come), after.at(at)) || (!before(after.at(at), after.at(come)) && come < at);
            };
            // A binary search, valid because the order is already sorted: the agents that stay
            // ahead of the new one come first, then those it goes in front of. It finds the first
            // of the second group, or the end.
            const auto to = std::partition_point(order.begin(), order.end(), [&](qsizetype at) { return !comesBefore(at); });
            order.insert(to - order.begin(), come);
            return order;
        };
        // An agent the filters leave out has no place in the order, so there is nothing to check.
        if (!liveOf({ after.at(come) }).isEmpty()) {
            EXPECT_EQ(placedAmong(liveOf(without),
                          [&](const PlatformAgent &a, const PlatformAgent &b) { return sortsBefore(sort, a, b); }),
                liveOf(after));
        }
        // The same check for the ended list, with its own filter and sort.
        if (!endedOf({ after.at(come) }).isEmpty()) {
            EXPECT_EQ(placedAmong(endedOf(without),
                          [&](const PlatformAgent &a, const PlatformAgent &b) { return sortsBefore(endedSort, a, b); }),
                endedOf(after));
        }
    }
}

// The orders a page works out from readings it keeps are the orders of the plain functions,
// for every filter, search and sort, and stay so when the list changes and the readings of the
// agents that kept their names are taken over from the list before.
TEST_F(AgentsPageTest, OrdersFromKeptReadingsAreTheOrdersOfTheWholeWay)
{
    // A fixed seed, so the generator gives the same numbers on each run.
    std::mt19937 random(124);
    const auto pick = [&random](int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(random)); };
    const S states[] = { S::running, S::idle, S::waitingUser, S::suspended, S::terminated };
    // The names mix cases and numbers, so equal and nearly equal ones are common. U+0130, the
    // dotted capital I, becomes two characters in Unicode's full lower-casing, so a reading that
    // folds case can be longer than the name it came from.
    const QStringList names { u"alpha"_s, u"Beta"_s, u"agent 2"_s, u"Agent 10"_s, u"zed"_s, u"AGENT 1"_s,
        u"\u0130stanbul"_s, u"writer"_s };
    const QStringList profileNames { u"Docs Writer"_s, u"Scout"_s };
    const auto made = [&](int i) {
        PlatformAgent agent = pageAgent(u"a%1"_s.arg(i), states[pick(5)], names[pick(int(names.size()))]);
        agent.updatedAt = pick(5) == 0 ? std::nullopt : std::optional(agentsPageNoon.addSecs(60 * pick(4)));
        // Also draws a profile that has no name, so readings have to deal with a missing one.
        agent.profileID = u"prf-%1"_s.arg(pick(3));
        if (pick(3) == 0)
            agent.board = u"brd-1"_s;
        if (pick(4) == 0)
            agent = pageOnMac(agent, u"dev-off"_s);
        return agent;
    };
    // prf-0 and prf-1 are known profiles; prf-2 is not.
    const ProfileName profiles = [&profileNames](const PlatformAgent &agent) -> std::optional<QString> {
        // Takes the digit at the end of the id, so the id must not be empty. 2 is past the end of
        // the names and gives no value.
        const int at = agent.profileID.back().digitValue();
        return at >= 0 && at < profileNames.size() ? std::optional(profileNames.at(at)) : std::nullopt;
    };
    // "agent" is asked at the start and again after other searches, so an answer must not depend
    // on what was searched before. The "i" with a combining dot is the lower-case form of U+0130,
    // and "zz" is in no name and no profile.
    const QStringList searches { QString(), u"agent"_s, u" AGENT 1"_s, u"agent 10"_s, u"writer"_s, u"i\u0307"_s,
        u"scout"_s, u"zz"_s, u"agent"_s };

    QList<PlatformAgent> agents;
    for (int i = 0; i < 60; ++i)
        agents.append(made(i));
    // Taken once for this list and then used for all filters, searches and sorts of a round.
    Readings kept = readings(agents, profiles);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (const Pill pill : allPills) {
            for (const Sort sort : allSorts) {
                for (const QString &search : searches) {
                    SCOPED_TRACE(testing::Message() << raw(pill).toStdString() << " " << raw(sort).toStdString()
                                                    << " '" << search.toStdString() << "'");
                    // The first call gets the profiles from the readings and is given no function
                    // for them; the second looks them up afresh.
                    EXPECT_EQ(liveOrder(agents, kept, pill, Where::anywhere, BoardFilter::any(), search, sort,
                                  u"dev-off"_s, agentsPageOffline),
                        liveOrder(agents, pill, Where::anywhere, BoardFilter::any(), search, sort, u"dev-off"_s,
                            profiles, agentsPageOffline));
                }
            }
        }
        for (const Where place : allPlaces) {
            // A search and a sort are fixed here, as the loops above already go through them.
            for (const BoardFilter &board : { BoardFilter::any(), BoardFilter::none(), BoardFilter::board(u"brd-1"_s) })
                EXPECT_EQ(liveOrder(agents, kept, Pill::all, place, board, u"a"_s, Sort::name, u"dev-off"_s,
                              agentsPageOffline),
                    liveOrder(agents, Pill::all, place, board, u"a"_s, Sort::name, u"dev-off"_s, profiles,
                        agentsPageOffline));
        }
        for (const EndedSort sort : allEndedSorts) {
            for (const QString &search : searches)
                EXPECT_EQ(endedOrder(agents, kept, search, sort), endedOrder(agents, search, sort, profiles));
        }

        // The next list: some agents renamed or given another profile, one gone, one come.
        QList<PlatformAgent> next = agents;
        for (int n = 0; n < 8; ++n) {
            // The reference stays valid because the list is not resized before the end of this
            // pass. The same agent may be drawn more than once.
            PlatformAgent &changed = next[pick(int(next.size()))];
            if (pick(2))
                changed.name = names[pick(int(names.size()))];
            else
                changed.profileID = u"prf-%1"_s.arg(pick(3));
            changed.state = states[pick(5)];
        }
        // One agent goes and another comes at a different place, so the length is the same but
        // agents in between shift. A reading taken over by position alone would then belong to the
        // wrong agent.
        next.removeAt(pick(int(next.size())));
        // Ids from a100 on are not used by the first sixty agents, so the one that comes cannot be
        // mistaken for an earlier one.
        next.insert(pick(int(next.size())), made(100 + round));
        // `agents` must still be the list that `kept` was read from, so this has to come before
        // both are replaced below.
        Readings taken = readings(next, profiles, &kept, &agents);
        const Readings fresh = readings(next, profiles);
        // What was taken over must equal what a fresh reading gives, also for agents whose name or
        // profile has just changed.
        EXPECT_EQ(taken.names, fresh.names);
        EXPECT_EQ(taken.profiles, fresh.profiles);
        // Ranks are not carried over: a name's rank depends on the other names, and the list has
        // changed.
        EXPECT_TRUE(taken.nameRanks.isEmpty());
        // The list and its readings are replaced together, because the next round passes them on
        // as a pair.
        agents = next;
        kept = std::move(taken);
    }
}
