/*
 * Pins the exact wording shown for teams, and the comparisons that decide whether a run still
 * matches its saved team. Small builders make a saved team from member numbers, and a run and its
 * board lines from agent numbers, so a table row can state a shape as pairs of integers.
 * TeamWords::difference compares plain counts, while TeamWords::differs compares the content of
 * members and lines, so the two can disagree about the same change. Dates are checked against an
 * explicit zone and an explicit present time, which keeps the results independent of the clock.
 */
#include "Board/TeamWords.h"

#include "Board/BoardEdge.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamRun.h"
#include "Platform/PlatformAgentState.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using WordsChip = BoardCardState::Chip;

// Key of a member in a saved team. It never equals an id from wordsAgent, so a team and a run
// built here share no keys and cannot be matched by them.
QString wordsMember(int i)
{
    return u"m-"_s + QString::number(i);
}

// Agent 1 becomes agt-000000000001. The same number gives the same id in wordsRun and
// wordsBoardLines, which is what ties a board line to a run.
QString wordsAgent(int i)
{
    return u"agt-0000000000"_s + QString::number(i).rightJustified(2, u'0');
}

// A team of `members` members m-1, m-2... with the given lines between them.
PlatformTeam wordsTeam(int members, QList<std::pair<int, int>> lines, std::optional<int> lead = std::nullopt)
{
    // Members count from 1 so that they agree with the numbers used for lines and lead. An empty
    // lead equals no integer, so leaving it out makes a team without a lead.
    QList<TeamNode> nodes;
    for (int i = 1; i <= members; ++i)
        nodes.append(TeamNode { wordsMember(i), u"prf-1"_s, u"Member "_s + QString::number(i), lead == i, 0, 0 });
    QList<BoardEdge> edges;
    for (const auto &[from, to] : lines)
        edges.append(BoardEdge { wordsMember(from), wordsMember(to), { LinePermission::sendMessage }, {} });
    return PlatformTeam(u"tem-1"_s, u"Crew"_s, std::nullopt, nodes, edges);
}

// Keeps order and repeats as given; the row with a repeated agent relies on that.
TeamRun wordsRun(QList<int> agents)
{
    QStringList ids;
    for (const int i : agents)
        ids.append(wordsAgent(i));
    return TeamRun { u"trn-000000000001"_s, u"tem-1"_s, u"brd-1"_s, u"Crew"_s, ids, std::nullopt, std::nullopt,
        std::nullopt };
}

// These lines carry delegateTask where the lines of wordsTeam carry sendMessage. Rows of the
// difference test that expect a match therefore also show that permissions play no part in it.
QList<BoardEdge> wordsBoardLines(QList<std::pair<int, int>> lines)
{
    QList<BoardEdge> edges;
    for (const auto &[from, to] : lines)
        edges.append(BoardEdge { wordsAgent(from), wordsAgent(to), { LinePermission::delegateTask }, {} });
    return edges;
}

TEST(TeamWordsTest, ChipOfEveryState)
{
    struct Case
    {
        PlatformAgentState state;
        WordsChip chip;
        QString word;
    };
    // Here the state alone decides, with no approval or move to override it. Several states share
    // a chip: created with starting, waitingAgent with idle, archived with terminated. An unknown
    // word reads as Ended.
    const Case cases[] = {
        { PlatformAgentState::created, WordsChip::starting, u"Starting"_s },
        { PlatformAgentState::starting, WordsChip::starting, u"Starting"_s },
        { PlatformAgentState::running, WordsChip::running, u"Running"_s },
        { PlatformAgentState::waitingUser, WordsChip::user, u"Needs you"_s },
        { PlatformAgentState::waitingAgent, WordsChip::idle, u"Idle"_s },
        { PlatformAgentState::idle, WordsChip::idle, u"Idle"_s },
        { PlatformAgentState::suspended, WordsChip::asleep, u"Asleep"_s },
        { PlatformAgentState::archived, WordsChip::ended, u"Ended"_s },
        { PlatformAgentState::moving, WordsChip::moving, u"Moving"_s },
        { PlatformAgentState::failed, WordsChip::failed, u"Failed"_s },
        { PlatformAgentState::terminated, WordsChip::ended, u"Ended"_s },
        { PlatformAgentState::fromRaw(u"hibernating"_s), WordsChip::ended, u"Ended"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString());
        // ChipWord is compared whole, so a right chip with a wrong word fails too. The outer
        // parentheses protect the comma in the braces from the macro.
        EXPECT_EQ(TeamWords::chip(c.state), (TeamWords::ChipWord { c.chip, c.word }));
    }
}

TEST(TeamWordsTest, CountsAndSubtitles)
{
    EXPECT_EQ(TeamWords::agents(0), u"0 agents"_s);
    EXPECT_EQ(TeamWords::agents(1), u"1 agent"_s);
    EXPECT_EQ(TeamWords::agents(12), u"12 agents"_s);

    // The builder would call this lead Member 1; the rename proves that the subtitle takes the
    // name from the node.
    PlatformTeam ana = wordsTeam(1, {}, 1);
    ana.nodes[0].name = u"Ana"_s;
    struct Case
    {
        const char *label;
        PlatformTeam team;
        int running;
        QString subtitle;
    };
    // The part after the dot has one place. A running count above zero takes it, otherwise the
    // lead's name does, and with neither the agent count stands alone. The third row has a lead
    // too, but its one running copy hides the name. A count of -1 is treated like 0.
    const Case cases[] = {
        { "a lead and nothing running names the lead", ana, 0, u"1 agent · lead Ana"_s },
        { "running copies take the lead's place", ana, 2, u"1 agent · 2 running"_s },
        { "three members and one copy", wordsTeam(3, {}, 2), 1, u"3 agents · 1 running"_s },
        { "no lead and nothing running", wordsTeam(3, {}), 0, u"3 agents"_s },
        { "a count below zero runs nothing", wordsTeam(2, {}), -1, u"2 agents"_s },
        { "an empty team", wordsTeam(0, {}), 0, u"0 agents"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TeamWords::subtitle(c.team, c.running), c.subtitle);
    }
}

TEST(TeamWordsTest, StartedTodayOrOnADayInTheGivenZone)
{
    const QTimeZone berlin("Europe/Berlin");
    // Without time zone data on the machine the zone is invalid and the rows below would compare
    // meaningless times, so the test stops here.
    ASSERT_TRUE(berlin.isValid());
    // Gives a local Berlin time in 2025, the year the weekday names in the expected lines belong
    // to.
    const auto at = [&berlin](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2025, month, day), QTime(hour, minute), berlin);
    };
    struct Case
    {
        const char *label;
        QDateTime date;
        QDateTime now;
        QString line;
    };
    // The calendar day decides, not the time elapsed: 23:59 seen at 00:01 is two minutes old but
    // already gets a date instead of a time. In the last row Berlin is one hour ahead of UTC, so
    // 23:30 on 4 March is 00:30 on 5 March, the same day as now.
    const Case cases[] = {
        { "earlier the same day", at(3, 4, 9, 5), at(3, 4, 18, 0), u"started today 09:05"_s },
        { "a minute before midnight seen just after it", at(3, 4, 23, 59), at(3, 5, 0, 1), u"started Tue 4 Mar"_s },
        { "weeks ago", at(1, 31, 7, 0), at(3, 5, 0, 1), u"started Fri 31 Jan"_s },
        // 23:30 UTC is already the next day in Berlin.
        { "days are those of the zone, not of UTC",
            QDateTime(QDate(2025, 3, 4), QTime(23, 30), QTimeZone::utc()), at(3, 5, 12, 0), u"started today 00:30"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TeamWords::started(c.date, c.now, berlin), c.line);
    }
}

TEST(TeamWordsTest, DialogsFollowTheirCounts)
{
    EXPECT_EQ(TeamWords::deleteConfirm(u"Crew"_s, 0), u"Delete Crew?"_s);
    // A count below zero is no running copy, never "-1 running teams".
    EXPECT_EQ(TeamWords::deleteConfirm(u"Crew"_s, -1), u"Delete Crew?"_s);
    // Noun and verb both follow the count: "team keeps" for one, "teams keep" for two.
    EXPECT_EQ(TeamWords::deleteConfirm(u"Crew"_s, 1), u"Delete Crew? Its 1 running team keeps running, unlinked from it."_s);
    EXPECT_EQ(TeamWords::deleteConfirm(u"Crew"_s, 2), u"Delete Crew? Its 2 running teams keep running, unlinked from it."_s);

    // The body is the same for one agent and for four; the count shows in the title and on the
    // button.
    const QString endBody = u"Their cards stay on the board as Ended, and their files are kept."_s;
    EXPECT_EQ(TeamWords::endAll(1, u"Crew"_s, u"Launch"_s),
              (TeamWords::DialogWords { u"End the 1 agent of Crew on Launch?"_s, endBody, u"End 1 agent"_s }));
    EXPECT_EQ(TeamWords::endAll(4, u"Crew"_s, u"Launch"_s),
              (TeamWords::DialogWords { u"End the 4 agents of Crew on Launch?"_s, endBody, u"End 4 agents"_s }));

    // Unlike the dialog for ending agents, the button here stays the bare verb, and the count
    // appears in the title alone.
    const QString removeBody = u"Running members keep running under Agents, not on a board. Their lines go."_s;
    EXPECT_EQ(TeamWords::removeFromBoard(1, u"Crew"_s, u"Launch"_s),
              (TeamWords::DialogWords { u"Remove Crew’s 1 card from Launch?"_s, removeBody, u"Remove"_s }));
    // The possessive is the same whatever the name ends in.
    EXPECT_EQ(TeamWords::removeFromBoard(3, u"Scouts"_s, u"Launch"_s),
              (TeamWords::DialogWords { u"Remove Scouts’s 3 cards from Launch?"_s, removeBody, u"Remove"_s }));

    EXPECT_EQ(TeamWords::partOf(u"Crew"_s, u"Launch"_s), u"Part of Crew on Launch"_s);
}

TEST(TeamWordsTest, StopAllOnlyWhileSomeoneStartsOrWorks)
{
    using S = PlatformAgentState;
    struct Case
    {
        const char *label;
        QList<PlatformAgentState> states;
        bool enabled;
    };
    // A single agent that is starting, running or waiting for another agent is enough, whatever
    // the others do. Created does not count, although its chip reads Starting, and neither does
    // waiting for the person. An unknown state leaves the action off.
    const Case cases[] = {
        { "no agents", {}, false },
        { "all waiting for the person", { S::waitingUser, S::waitingUser }, false },
        { "one waiting for another agent joins them", { S::waitingUser, S::waitingUser, S::waitingAgent }, true },
        { "starting", { S::terminated, S::starting }, true },
        { "running", { S::running }, true },
        { "resting or gone", { S::created, S::idle, S::suspended, S::archived, S::moving, S::failed, S::terminated,
                                 S::fromRaw(u"hibernating"_s) },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TeamWords::stopAllEnabled(c.states), c.enabled);
    }
}

TEST(TeamWordsTest, DifferenceComparesLineAndAgentCounts)
{
    // Three members joined one way round a chain: two lines.
    const PlatformTeam trio = wordsTeam(3, { { 1, 2 }, { 2, 3 } });
    struct Case
    {
        const char *label;
        TeamRun run;
        QList<BoardEdge> edges;
        std::optional<QString> difference;
    };
    // Both sizes are compared with the trio's 2 lines and 3 agents, and the gap is given without
    // saying which side is larger. Five agents with four lines give "2 lines, 2 agents", and so
    // does one agent with no lines. A line counts when both its ends are in the run, so 3 to 9 and
    // 8 to 9 drop out. Equal counts give no difference even if the lines join other agents.
    const Case cases[] = {
        { "one line more", wordsRun({ 1, 2, 3 }), wordsBoardLines({ { 1, 2 }, { 2, 3 }, { 3, 1 } }), u"1 line"_s },
        { "one agent fewer", wordsRun({ 1, 2 }), wordsBoardLines({ { 1, 2 }, { 2, 1 } }), u"1 agent"_s },
        { "both counts match", wordsRun({ 1, 2, 3 }), wordsBoardLines({ { 1, 2 }, { 2, 3 } }), std::nullopt },
        { "other lines of the same number match", wordsRun({ 1, 2, 3 }), wordsBoardLines({ { 3, 1 }, { 1, 3 } }),
            std::nullopt },
        { "lines leaving the run do not count", wordsRun({ 1, 2, 3 }),
            wordsBoardLines({ { 1, 2 }, { 2, 3 }, { 3, 9 }, { 8, 9 } }), std::nullopt },
        { "lines first, then agents", wordsRun({ 1, 2, 3, 4, 5 }), wordsBoardLines({ { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 5 } }),
            u"2 lines, 2 agents"_s },
        { "no lines at all", wordsRun({ 1 }), {}, u"2 lines, 2 agents"_s },
        { "a repeated agent counts twice", wordsRun({ 1, 2, 2, 3 }), wordsBoardLines({ { 1, 2 }, { 2, 3 } }),
            u"1 agent"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TeamWords::difference(trio, c.run, c.edges), c.difference);
    }
}

// The team a run would be saved as, against the saved one: what a save would change counts,
// where cards sit and how members are keyed does not.
TEST(TeamWordsTest, DiffersComparesNamesProfilesLeadAndLinesNotKeysOrPlaces)
{
    // Places default to 0, 0; the one node that needs another place is written out in full.
    const auto node = [](QString key, QString profile, QString name, bool lead = false) {
        return TeamNode { std::move(key), std::move(profile), std::move(name), lead, 0, 0 };
    };
    // The last argument holds permission words that LinePermission has no value for, kept as plain
    // text beside the known ones.
    const auto line = [](QString from, QString to, QSet<LinePermission> may, QStringList unknown = {}) {
        return BoardEdge { std::move(from), std::move(to), std::move(may), std::move(unknown) };
    };
    const QSet<LinePermission> both { LinePermission::delegateTask, LinePermission::sendMessage };
    const QSet<LinePermission> messages { LinePermission::sendMessage };
    // Each member has its own pair of name and profile, so a line's ends can be recognised by
    // member even after all keys have changed.
    const PlatformTeam saved(u"tem-1"_s, u"Crew"_s, std::nullopt,
        { node(u"planner"_s, u"prf-plan"_s, u"Planner"_s, true), node(u"builder"_s, u"prf-code"_s, u"Builder"_s),
            node(u"tester"_s, u"prf-test"_s, u"Tester"_s) },
        { line(u"planner"_s, u"builder"_s, both), line(u"builder"_s, u"tester"_s, messages) });

    struct Case
    {
        const char *name;
        QList<TeamNode> nodes;
        QList<BoardEdge> edges;
        bool differs;
    };
    // As a save builds it: new keys, new places, the run's order.
    const QList<TeamNode> rekeyed { node(u"builder-2"_s, u"prf-code"_s, u"Builder"_s),
        TeamNode { u"planner-2"_s, u"prf-plan"_s, u"Planner"_s, true, 480, 120 },
        node(u"tester-2"_s, u"prf-test"_s, u"Tester"_s) };
    // The lines are also listed in the opposite order to the saved team, so the first row shows
    // that their order does not matter either.
    const QList<BoardEdge> rekeyedLines { line(u"builder-2"_s, u"tester-2"_s, messages),
        line(u"planner-2"_s, u"builder-2"_s, both) };
    // Index 2 is the tester here, as rekeyed lists the builder first and the planner second. Each
    // variant below starts from a fresh copy and changes one aspect.
    QList<TeamNode> renamed = rekeyed;
    renamed[2].name = u"Checker"_s;
    QList<TeamNode> reprofiled = rekeyed;
    reprofiled[0].profile = u"prf-other"_s;
    QList<TeamNode> newLead = rekeyed;
    // Two flags change so that there is still exactly one lead; the case without a lead is the
    // next variant.
    newLead[0].lead = true;
    newLead[1].lead = false;
    QList<TeamNode> leaderless = rekeyed;
    leaderless[1].lead = false;
    // Apart from the last row, the number of lines stays at two and the number of members at
    // three, so counting alone would not find these changes. The unknown permission matters as
    // well: the known set on that line is unchanged, yet the teams differ.
    const Case cases[] = {
        { "same team, other keys and places", rekeyed, rekeyedLines, false },
        { "a member renamed", renamed, rekeyedLines, true },
        { "a member's profile changed", reprofiled, rekeyedLines, true },
        { "another lead", newLead, rekeyedLines, true },
        { "no lead any more", leaderless, rekeyedLines, true },
        { "a permission taken off a line", rekeyed,
            { line(u"builder-2"_s, u"tester-2"_s, messages), line(u"planner-2"_s, u"builder-2"_s, messages) }, true },
        { "a line turned round", rekeyed,
            { line(u"tester-2"_s, u"builder-2"_s, messages), line(u"planner-2"_s, u"builder-2"_s, both) }, true },
        { "a line moved to other ends", rekeyed,
            { line(u"planner-2"_s, u"tester-2"_s, messages), line(u"planner-2"_s, u"builder-2"_s, both) }, true },
        { "a permission word of a newer platform", rekeyed,
            { line(u"builder-2"_s, u"tester-2"_s, messages, { u"share_files"_s }),
                line(u"planner-2"_s, u"builder-2"_s, both) },
            true },
        { "a line fewer", rekeyed, { line(u"planner-2"_s, u"builder-2"_s, both) }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Id and name equal those of the saved team, which leaves members and lines as the
        // possible causes of a difference.
        const PlatformTeam current(u"tem-1"_s, u"Crew"_s, std::nullopt, c.nodes, c.edges);
        EXPECT_EQ(TeamWords::differs(saved, current), c.differs);
        // Asked both ways round, since a check that looks up one side's items in the other would
        // miss extras on the side it does not walk.
        EXPECT_EQ(TeamWords::differs(current, saved), c.differs);
    }
    // Two members of one name and profile are two, not one.
    PlatformTeam doubled = saved;
    doubled.nodes.append(node(u"builder-b"_s, u"prf-code"_s, u"Builder"_s));
    // One team has two builders and one tester, the other one builder and two testers. Both have
    // four members and the same set of name and profile pairs, so only a comparison that counts
    // repeats tells them apart.
    PlatformTeam otherDouble = saved;
    otherDouble.nodes.append(node(u"tester-b"_s, u"prf-test"_s, u"Tester"_s));
    EXPECT_TRUE(TeamWords::differs(doubled, otherDouble));
    // Repeated members must not make a team differ from itself.
    EXPECT_FALSE(TeamWords::differs(doubled, doubled));
}

TEST(TeamWordsTest, FixedSentencesUseTypographicMarks)
{
    // The marks are written as escapes so that a curly apostrophe or middle dot cannot be mistaken
    // for a plain one in the source.
    EXPECT_EQ(TeamWords::editorHint, u"Drag from a card\u2019s edge to another card \u00B7 Select a line to change it");
    EXPECT_EQ(TeamWords::removeUnavailable, u"Removing a team from its board needs Larkwell\u2019s next server update.");
}

} // namespace
