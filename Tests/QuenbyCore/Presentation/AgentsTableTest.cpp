/*
 * Checks how an agent's record becomes one row of the agents table, and when that row next has to
 * be made again. The first tests take the lookups alone (a board's name by id, a team by the
 * agent's run), the next ones take whole rows, and the last two tie the row to rowChangesAt. Rows
 * made through rowOf share fixed boards, teams, devices and profiles plus one moment and zone, so
 * changing a shared entry can shift the words expected in several tests. The last two tests bring
 * their own clock and zone and pass empty lists.
 */
#include "Presentation/AgentsTable.h"

#include "Agentd/PlatformDevice.h"
#include "Board/BoardsSupport.h"
#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformProfileSummary.h"
#include "Presentation/AgentsTableRow.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using TableChip = BoardCardState::Chip;
using TablePlaceTone = BoardCardState::PlaceTone;
using RowPlace = AgentsTableRow::Place;

// 23:30 in UTC is already the next day an hour east, where the rows are written.
const QDateTime tableNow(QDate(2025, 3, 4), QTime(23, 30), QTimeZone::utc());
// One hour ahead of UTC, so tableNow reads as 00:30 on Mar 5 here. An agent last updated a day
// earlier, at 23:30 UTC on Mar 3, must read Mar 4; taking the day in UTC would give Mar 3.
const QTimeZone tableZone(3600);

PlatformBoard tableBoard(const QString &id, const QString &name, QList<TeamRun> runs = {})
{
    PlatformBoard board(id, name);
    board.runs = std::move(runs);
    return board;
}

// team is the id of a saved team and may name one that tableTeams lacks. lead is an agent's id,
// and the row marks an agent as lead when its own id equals it.
TeamRun tableRun(const QString &id, std::optional<QString> team, const QString &name, std::optional<QString> lead)
{
    return TeamRun { id, std::move(team), u"brd-1"_s, name, { u"agt-1"_s }, std::nullopt, std::move(lead),
        std::nullopt };
}

// The order matters. trn-1 sits on two boards and the search must stop at Launch; if a later board
// won, Shadowed run would turn up as the team's name. The empty board in front shows that a board
// without runs doesn't end the search.
const BoardsSupport tableBoards = BoardsSupport::present({
    tableBoard(u"brd-0"_s, u"Empty"_s),
    tableBoard(u"brd-1"_s, u"Launch"_s,
        { tableRun(u"trn-1"_s, u"tm-1"_s, u"Review crew"_s, u"agt-lead"_s),
            tableRun(u"trn-2"_s, u"tm-gone"_s, u"Night shift"_s, std::nullopt),
            tableRun(u"trn-3"_s, std::nullopt, u"Loose run"_s, u"agt-other"_s) }),
    tableBoard(u"brd-2"_s, u"Later"_s, { tableRun(u"trn-1"_s, std::nullopt, u"Shadowed run"_s, std::nullopt) }),
});

// The saved team's name differs from that of its run, Review crew, so seeing Reviewers proves that
// the team was looked up. tm-gone is not listed, so trn-2 has to fall back to the run's own name,
// Night shift.
const QList<PlatformTeam> tableTeams { PlatformTeam(u"tm-1"_s, u"Reviewers"_s, std::nullopt, {}, {}) };

// rowOf passes dev-here as this computer, which makes dev-away another one: its row names the
// device after Local. The first name is in capitals, and the row shows it as Studio Mac.
const QList<PlatformDevice> tableDevices { PlatformDevice {
                                               .id = u"dev-here"_s, .name = u"STUDIO MAC"_s, .online = true },
    PlatformDevice { .id = u"dev-away"_s, .name = u"Anna’s Mac"_s, .online = true } };

// The lower-case scout has a use: it equals the agent name Scout once case is ignored, and the
// row's meta then leaves the profile out.
const QList<PlatformProfileSummary> tableProfiles { { u"prf-1"_s, u"Docs Writer"_s, std::nullopt, 3 },
    { u"prf-2"_s, u"scout"_s, std::nullopt, 1 } };

// Only the agent and the boards vary between tests. The boards can be swapped because unknown and
// absent boards must give the same dash as a board that isn't listed.
AgentsTableRow rowOf(const PlatformAgent &agent, const BoardsSupport &boards = tableBoards)
{
    return AgentsTable::row(agent, tableProfiles, boards, tableDevices, u"dev-here"_s, CreditsMeter::State::plenty,
        tableNow, tableTeams, tableZone);
}

// A name that can't be found is nullopt at this level, whatever the cause. Turning that into a
// dash for the column, or Not on a board for the chip, is left to row().
TEST(AgentsTableTest, BoardNameIsTheFirstListedBoardWithTheId)
{
    const BoardsSupport listed = BoardsSupport::present({ PlatformBoard(u"brd-1"_s, u"Launch"_s),
        PlatformBoard(u"brd-2"_s, u"Ops"_s), PlatformBoard(u"brd-2"_s, u"Ops again"_s) });
    struct Case
    {
        const char *what;
        std::optional<QString> id;
        BoardsSupport boards;
        std::optional<QString> name;
    };
    const Case cases[] = {
        { "first board", u"brd-1"_s, listed, u"Launch"_s },
        { "first of two with the id", u"brd-2"_s, listed, u"Ops"_s },
        { "no board", std::nullopt, listed, std::nullopt },
        { "no listed board has the id", u"brd-9"_s, listed, std::nullopt },
        { "boards not known yet", u"brd-1"_s, BoardsSupport::unknown(), std::nullopt },
        { "boards not offered", u"brd-1"_s, BoardsSupport::absent(), std::nullopt },
        { "no boards at all", u"brd-1"_s, BoardsSupport::present({}), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AgentsTable::boardName(c.id, c.boards), c.name);
    }
}

// Two lookups follow each other: the agent's teamRun finds a run on the boards, then that run's
// saved team id finds a name in tableTeams, with the run's own name as the fallback. The flag
// compares the agent's id with the run's lead, so on trn-1 agt-lead gets true and agt-1 gets
// false.
TEST(AgentsTableTest, TeamIsTheFirstRunWithTheAgentsTeamRun)
{
    struct Case
    {
        const char *what;
        QString agent;
        std::optional<QString> teamRun;
        BoardsSupport boards;
        std::optional<AgentsTable::Team> team;
    };
    // Leading a run is not enough to be in its team: agt-lead leads trn-1, yet without a teamRun
    // of its own it gets no team.
    const Case cases[] = {
        { "saved team listed, lead", u"agt-lead"_s, u"trn-1"_s, tableBoards,
            AgentsTable::Team { u"Reviewers"_s, true } },
        { "saved team listed, not lead", u"agt-1"_s, u"trn-1"_s, tableBoards,
            AgentsTable::Team { u"Reviewers"_s, false } },
        { "saved team not listed", u"agt-1"_s, u"trn-2"_s, tableBoards, AgentsTable::Team { u"Night shift"_s, false } },
        { "run of no saved team", u"agt-1"_s, u"trn-3"_s, tableBoards, AgentsTable::Team { u"Loose run"_s, false } },
        { "no team run", u"agt-lead"_s, std::nullopt, tableBoards, std::nullopt },
        { "run on no listed board", u"agt-lead"_s, u"trn-9"_s, tableBoards, std::nullopt },
        { "boards not known yet", u"agt-lead"_s, u"trn-1"_s, BoardsSupport::unknown(), std::nullopt },
        { "boards not offered", u"agt-lead"_s, u"trn-1"_s, BoardsSupport::absent(), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PlatformAgent agent { .id = c.agent, .state = PlatformAgentState::running, .teamRun = c.teamRun };
        EXPECT_EQ(AgentsTable::team(agent, c.boards, tableTeams), c.team);
    }
}

TEST(AgentsTableTest, RowOfALiveAgentWithProfileBoardAndTeam)
{
    PlatformAgent agent { .id = u"agt-lead"_s,
        .name = u"Scout"_s,
        .profileID = u"prf-1"_s,
        .runtimeType = u"claude-code"_s,
        .state = PlatformAgentState::running };
    agent.updatedAt = tableNow.addSecs(-300);
    agent.board = u"brd-1"_s;
    agent.restartToApply = true;
    agent.teamRun = u"trn-1"_s;

    // The agent sets no placement, and its row still reads as cloud. Whole rows are compared, so a
    // field left unset here has to come out of row() at its default, as far as the row's equality
    // looks at it.
    AgentsTableRow expected { u"agt-lead"_s, u"Scout"_s, u"type-writer"_s, u"Docs Writer"_s, u"claude-code"_s,
        TableChip::running, u"Running"_s, false, false, RowPlace::cloud, u"Cloud"_s, u"Launch"_s, u"5 min"_s, false };
    expected.settingsChanged = true;
    expected.team = u"Reviewers"_s;
    expected.teamLead = true;
    expected.placeText = u"Cloud"_s;
    expected.placeTone = TablePlaceTone::cloud;
    // The runtime's display name comes first, then the profile. Both appear because the profile
    // isn't named like the agent.
    expected.meta = u"Claude Code · Docs Writer"_s;
    expected.chips = { u"Launch"_s, u"Reviewers"_s };
    EXPECT_EQ(rowOf(agent), expected);
}

// Follows the fallbacks for ids that lead nowhere. prf-gone has no profile, so the runtime id
// fills both profile and meta; brd-9 is on no listed board; trn-2 is found but its saved team is
// not.
TEST(AgentsTableTest, RowOfAnEndedAgentWithoutAKnownProfile)
{
    PlatformAgent agent { .id = u"agt-1"_s,
        .name = u"QA bot"_s,
        .profileID = u"prf-gone"_s,
        .runtimeType = u"aider"_s,
        .state = PlatformAgentState::terminated };
    agent.placement = PlatformPlacement::local(u"dev-here"_s);
    // This is Mar 4, 00:30 in tableZone, and thirty days later is Apr 3, 00:30. The day words
    // below all come from this one time.
    agent.updatedAt = tableNow.addDays(-1);
    agent.board = u"brd-9"_s;
    // The same flag sets settingsChanged on the live agent above. On an ended agent the row must
    // drop it.
    agent.restartToApply = true;
    agent.teamRun = u"trn-2"_s;

    const AgentsTableRow row = rowOf(agent);
    EXPECT_EQ(row.icon, u"type-qa"_s);
    EXPECT_EQ(row.profile, u"aider"_s);
    EXPECT_EQ(row.chip, TableChip::ended);
    EXPECT_EQ(row.word, u"Ended"_s);
    EXPECT_FALSE(row.needsYou);
    // place says only that the agent ended; placeText and placeTone below still tell where it ran.
    EXPECT_EQ(row.place, RowPlace::ended);
    EXPECT_EQ(row.whereText, u"Files kept until at least Apr 3"_s);
    EXPECT_EQ(row.board, u"—"_s);
    EXPECT_EQ(row.last, u"Mar 4"_s);
    EXPECT_TRUE(row.dim);
    EXPECT_FALSE(row.settingsChanged);
    EXPECT_EQ(row.team, u"Night shift"_s);
    EXPECT_FALSE(row.teamLead);
    EXPECT_EQ(row.placeText, u"Studio Mac"_s);
    EXPECT_EQ(row.placeTone, TablePlaceTone::local);
    EXPECT_EQ(row.meta, u"aider"_s);
    EXPECT_EQ(row.chips, QStringList({ u"Not on a board"_s, u"Night shift"_s }));
    EXPECT_EQ(row.endedWords, u"Ended Mar 4"_s);
    // Same day as whereText, but a separate phrase without "at least", so a change of wording in
    // one field doesn't carry over to the other.
    EXPECT_EQ(row.filesWords, u"Files kept until Apr 3"_s);
}

TEST(AgentsTableTest, RowPlaceWordsAndColumnsOfLiveAgents)
{
    struct Case
    {
        const char *what;
        PlatformAgent agent;
        BoardsSupport boards;
        RowPlace place;
        QString whereText;
        QString placeText;
        TablePlaceTone placeTone;
        QString last;
        QString board;
        bool needsYou;
        QString profile;
        QString meta;
    };
    // Sits on this computer with a move to the cloud pending. The move decides the place, the tone
    // and both phrases, which differ: whereText starts from Local and placeText from Computer.
    // Without an updatedAt the last column is empty, not "now".
    PlatformAgent moving { .id = u"agt-2"_s,
        .name = u"Mover"_s,
        .profileID = u"prf-2"_s,
        .runtimeType = u"codex"_s,
        .state = PlatformAgentState::idle,
        .placement = PlatformPlacement::local(u"dev-here"_s) };
    moving.move = PlatformAgentMove { .id = u"mov-1"_s, .to = PlatformPlacement::cloud() };
    moving.board = u"brd-1"_s;
    // waitingUser is what sets needsYou here. The profile scout matches the agent's name apart
    // from case, so meta keeps only the runtime while profile still says scout. The agent above
    // has the same profile but another name, so its meta shows both.
    PlatformAgent away { .id = u"agt-3"_s,
        .name = u"Scout"_s,
        .profileID = u"prf-2"_s,
        .runtimeType = u"opencode"_s,
        .state = PlatformAgentState::waitingUser,
        .placement = PlatformPlacement::local(u"dev-away"_s) };
    away.updatedAt = tableNow.addSecs(-7200);
    away.board = u"brd-1"_s;
    // For a placement of an unknown kind its raw text, moon, is shown as it stands in both
    // phrases. There is no profile id at all, so the runtime id stands in for the profile.
    PlatformAgent unknown { .id = u"agt-4"_s,
        .name = u"Probe"_s,
        .runtimeType = u"aider"_s,
        .state = PlatformAgentState::running,
        .placement = PlatformPlacement::unknown(u"moon"_s) };
    // A known runtime without a listed profile shows the runtime's display name, not its id.
    PlatformAgent unlisted { .id = u"agt-5"_s,
        .name = u"Helper"_s,
        .profileID = u"prf-gone"_s,
        .runtimeType = u"claude-code"_s,
        .state = PlatformAgentState::starting };
    // Five seconds still read as "now".
    unlisted.updatedAt = tableNow.addSecs(-5);
    const Case cases[] = {
        { "moving off this computer, boards not known", moving, BoardsSupport::unknown(), RowPlace::moving,
            u"Local → Cloud"_s, u"Computer → Cloud"_s, TablePlaceTone::moving, u""_s, u"—"_s, false, u"scout"_s,
            u"Codex · scout"_s },
        { "waiting on another computer; profile named like the agent", away, tableBoards, RowPlace::local,
            u"Local, Anna’s Mac"_s, u"Anna’s Mac"_s, TablePlaceTone::local, u"2 h"_s, u"Launch"_s, true, u"scout"_s,
            u"OpenCode"_s },
        { "unknown place, no profile", unknown, BoardsSupport::absent(), RowPlace::unknown, u"moon"_s, u"moon"_s,
            TablePlaceTone::unknown, u""_s, u"—"_s, false, u"aider"_s, u"aider"_s },
        { "cloud, profile not listed, known runtime", unlisted, tableBoards, RowPlace::cloud, u"Cloud"_s, u"Cloud"_s,
            TablePlaceTone::cloud, u"now"_s, u"—"_s, false, u"Claude Code"_s, u"Claude Code"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The boards come from the case, not from tableBoards alone: the moving agent does carry
        // brd-1, but while the boards are unknown its column has to stay a dash.
        const AgentsTableRow row = rowOf(c.agent, c.boards);
        EXPECT_EQ(row.place, c.place);
        EXPECT_EQ(row.whereText, c.whereText);
        EXPECT_EQ(row.placeText, c.placeText);
        EXPECT_EQ(row.placeTone, c.placeTone);
        EXPECT_EQ(row.last, c.last);
        EXPECT_EQ(row.board, c.board);
        EXPECT_EQ(row.needsYou, c.needsYou);
        EXPECT_EQ(row.profile, c.profile);
        EXPECT_EQ(row.meta, c.meta);
        EXPECT_FALSE(row.dim);
        // None of these agents has a teamRun, which the team column shows as a dash.
        EXPECT_EQ(row.team, u"—"_s);
        EXPECT_TRUE(row.endedWords.isEmpty());
        EXPECT_TRUE(row.filesWords.isEmpty());
        // The chip gets the board's name or nothing, never the dash.
        EXPECT_EQ(row.chips.constFirst(), c.board == u"—"_s ? u"Not on a board"_s : c.board);
    }
}

} // namespace

// rowChangesAt has to name the first moment at which row() reads otherwise. Each case makes the
// row now, one millisecond before that moment and at it. A moment named too late fails the first
// comparison, and one named too early fails the second.
TEST(AgentsTableTest, ARowMadeNowStaysAsMadeUntilItsTimeWordsStepOn)
{
    const QDateTime now(QDate(2026, 3, 12), QTime(15, 30, 20), QTimeZone::utc());
    const QTimeZone zone = QTimeZone::utc();
    // Empty lists, unknown boards and no device leave time and the restart mark as what can move
    // the row. The zone must be the one given to rowChangesAt, or the two would count days
    // differently.
    const auto rowAt = [&zone](const PlatformAgent &agent, const QDateTime &at) {
        return AgentsTable::row(agent, {}, BoardsSupport::unknown(), {}, std::nullopt, CreditsMeter::State::plenty, at,
            {}, zone);
    };
    struct Case
    {
        const char *name;
        PlatformAgentState state;
        std::optional<QDateTime> updatedAt;
        std::optional<QDateTime> lostAt;
        // Seconds after `now` at which the row reads otherwise; none for never.
        std::optional<qint64> changesIn;
    };
    // An age of 41 min 20 s reaches 42 min in 40 s. At 25 s old the row steps at 26 s, but at 3 s
    // old it holds until 10 s, hence 7. The fourth case has two steps ahead: the next hour in 3580
    // s, and the restart mark's end, a day after lostAt, in 50 s. The earlier one wins.
    const Case cases[] = {
        { "41 min old", PlatformAgentState::running, now.addSecs(-41 * 60 - 20), std::nullopt, 40 },
        { "seconds old", PlatformAgentState::idle, now.addSecs(-25), std::nullopt, 1 },
        { "restarted an hour ago, updated just now", PlatformAgentState::running, now.addSecs(-3),
            now.addSecs(-3600), 7 },
        { "restart mark lapses before the hour steps", PlatformAgentState::running, now.addSecs(-2 * 3600 - 20),
            now.addSecs(-86400 + 50), 50 },
        { "no time at all", PlatformAgentState::waitingUser, std::nullopt, std::nullopt, std::nullopt },
        { "a long-lapsed restart", PlatformAgentState::waitingUser, std::nullopt, now.addSecs(-3 * 86400),
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlatformAgent agent;
        agent.id = u"agt-00000000c001"_s;
        agent.name = u"Scout"_s;
        agent.state = c.state;
        agent.updatedAt = c.updatedAt;
        agent.lostAt = c.lostAt;
        const QDateTime changes = AgentsTable::rowChangesAt(agent, now, zone);
        const AgentsTableRow made = rowAt(agent, now);
        // An invalid time means the row never changes by itself, so the row made 40 days later
        // must equal this one.
        if (!c.changesIn) {
            EXPECT_FALSE(changes.isValid());
            EXPECT_EQ(rowAt(agent, now.addDays(40)), made);
            continue;
        }
        ASSERT_TRUE(changes.isValid());
        // secsTo gives whole seconds only; the millisecond checks below make the moment exact.
        EXPECT_EQ(now.secsTo(changes), *c.changesIn);
        EXPECT_EQ(rowAt(agent, changes.addMSecs(-1)), made);
        EXPECT_NE(rowAt(agent, changes), made);
    }
}

// An ended row steps by days, not minutes. It can change at a midnight in the reader's zone or
// when its files run out, thirty days after the agent's last update; after that it stays as it is.
TEST(AgentsTableTest, AnEndedAgentsRowStaysAsMadeUntilItsDayOrItsFilesRunOut)
{
    const QDateTime now(QDate(2026, 3, 12), QTime(15, 30, 20), QTimeZone::utc());
    // Two hours ahead of UTC, so the day it ended is not the day in UTC.
    const QTimeZone zone(2 * 3600);
    const auto rowAt = [&zone](const PlatformAgent &agent, const QDateTime &at) {
        return AgentsTable::row(agent, {}, BoardsSupport::unknown(), {}, std::nullopt, CreditsMeter::State::plenty, at,
            {}, zone);
    };
    // Equals 22:00 UTC on Mar 12, about six and a half hours after now.
    const QDateTime midnight(QDate(2026, 3, 13), QTime(0, 0), zone);
    struct Case
    {
        const char *name;
        std::optional<QDateTime> updatedAt;
        // When the row first reads otherwise; none: never.
        std::optional<QDateTime> changes;
    };
    // 23:00 UTC on Mar 11 is 01:00 on Mar 12 in this zone, so that agent ended today. One that
    // ended on Mar 10 passes its midnights unchanged until Apr 9, 15:30:20 UTC. The fourth has
    // 3600 s of its thirty days left, which comes before midnight. A time ahead of the clock steps
    // when its day begins, not at the time itself.
    const Case cases[] = {
        { "ended today: the next midnight where it is read", now.addSecs(-3600), midnight },
        { "ended late yesterday in UTC, today two hours ahead", QDateTime(QDate(2026, 3, 11), QTime(23, 0),
                                                                  QTimeZone::utc()),
            midnight },
        { "ended two days ago: its files' last day", now.addDays(-2), now.addDays(-2).addDays(30) },
        { "ended 29 days and 23 hours ago: the files go before midnight", now.addSecs(-(30 * 86400 - 3600)),
            now.addSecs(3600) },
        { "files already gone", now.addDays(-40), std::nullopt },
        { "ended ahead of the clock: at the start of its day", now.addDays(2), QDate(2026, 3, 14).startOfDay(zone) },
        { "no time at all", std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlatformAgent agent;
        agent.id = u"agt-00000000c002"_s;
        agent.name = u"Scout"_s;
        agent.state = PlatformAgentState::terminated;
        agent.updatedAt = c.updatedAt;
        const QDateTime changes = AgentsTable::rowChangesAt(agent, now, zone);
        const AgentsTableRow made = rowAt(agent, now);
        if (!c.changes) {
            EXPECT_FALSE(changes.isValid());
            // 400 days on is April 2027, so the words must hold even after the year has turned.
            EXPECT_EQ(rowAt(agent, now.addDays(400)), made);
            continue;
        }
        ASSERT_TRUE(changes.isValid());
        // QDateTime compares the instant, so an expected time written in UTC can equal one given
        // in the zone.
        EXPECT_EQ(changes, *c.changes);
        EXPECT_EQ(rowAt(agent, changes.addMSecs(-1)), made);
        EXPECT_NE(rowAt(agent, changes), made);
    }
}
