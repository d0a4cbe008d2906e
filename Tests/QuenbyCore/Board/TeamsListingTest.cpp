/*
 * Checks what the list of teams shows: which runs of a team are live, when it was last used,
 * whether it is awake, and the words for rows, details and the delete question.
 * TeamsListing::facts joins three sources by id, going from teams to the runs on boards and from
 * runs to agents. The wording helpers are then called directly, with the locale, time zone and
 * present time passed in where they matter, so that machine settings do not change the text.
 */
#include "Board/TeamsListing.h"

#include "Board/BoardsSupport.h"
#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Platform/PlatformAgent.h"

#include "Support/JsonText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Members count from 0 and the first one leads unless told otherwise, so the lead is Member 0.
// There are no lines.
PlatformTeam listedTeam(const QString &id, const QString &name, int members, bool lead = true)
{
    QList<TeamNode> nodes;
    for (int n = 0; n < members; ++n)
        nodes.append(TeamNode { u"m%1"_s.arg(n), u"prf"_s, u"Member %1"_s.arg(n), lead && n == 0, 0, 0 });
    return PlatformTeam(id, name, std::nullopt, nodes, {});
}

// Pending changes are left at their default, so a test that needs some sets them on the returned
// run.
TeamRun listedRun(const QString &id, const QString &team, const QString &board, const QStringList &agents,
    std::optional<QDateTime> started = std::nullopt)
{
    TeamRun run;
    run.id = id;
    run.team = team;
    run.board = board;
    run.name = u"Run"_s;
    run.agents = agents;
    run.startedAt = started;
    return run;
}

PlatformAgent listedAgent(const QString &id, const QString &state)
{
    // Goes through the JSON parser so that the state is given as the platform's own word. The
    // result is dereferenced at once, so the text must stay one that fromJSON accepts. The id
    // doubles as the name.
    return *PlatformAgent::fromJSON(
        json(u"{\"id\": \"%1\", \"name\": \"%1\", \"state\": \"%2\", \"profile\": {\"id\": \"prf\"}, "
             u"\"runtime\": {\"type\": \"codex\", \"version\": \"1\"}, \"placement\": {\"target\": \"cloud\"}}"_s
                 .arg(id, state)
                 .toUtf8()));
}

} // namespace

TEST(TeamsListingTest, LiveRunsLastUseAndWakefulnessComeFromTheBoardsAndAgents)
{
    PlatformTeam team = listedTeam(u"crew"_s, u"Crew"_s, 2);
    team.savedFrom = PlatformTeam::SavedFrom { u"Lab"_s, QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()) };
    PlatformBoard one(u"brd-1"_s, u"One"_s);
    PlatformBoard two(u"brd-2"_s, u"Two"_s);
    const QDateTime early(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    const QDateTime late(QDate(2026, 3, 9), QTime(9, 0), QTimeZone::utc());
    // One agent that has not ended keeps a run live: r1 stays because a1 is suspended, although a2
    // is terminated.
    one.runs = { listedRun(u"r1"_s, u"crew"_s, one.id, { u"a1"_s, u"a2"_s }, early),
        // Every agent ended: not live.
        listedRun(u"r2"_s, u"crew"_s, one.id, { u"a3"_s }, late) };
    two.runs = { listedRun(u"r3"_s, u"crew"_s, two.id, { u"a4"_s }, std::nullopt),
        listedRun(u"r4"_s, u"other"_s, two.id, { u"a5"_s }, late) };
    // a4 is left out on purpose of this list; it is the agent of r3.
    const QList<PlatformAgent> agents { listedAgent(u"a1"_s, u"suspended"_s), listedAgent(u"a2"_s, u"terminated"_s),
        listedAgent(u"a3"_s, u"terminated"_s), listedAgent(u"a5"_s, u"running"_s) };

    // Boards are passed as present or unknown, two cases that are kept apart from each other.
    const QHash<QString, TeamsListing::Facts> facts
        = TeamsListing::facts({ team }, BoardsSupport::present({ one, two }), agents);
    const TeamsListing::Facts crew = facts.value(u"crew"_s);
    QStringList live;
    for (const TeamRun &run : crew.running)
        live.append(run.id);
    // An unlisted agent counts as not ended, so r3 stays live.
    EXPECT_EQ(live, (QStringList { u"r1"_s, u"r3"_s }));
    // Both r2 and r4 carry the later date, but r2 has ended and r4 belongs to another team.
    // Counting either would give 9 March instead of 2 March.
    EXPECT_EQ(crew.lastUsed, early);
    // Its only counted member sleeps.
    ASSERT_TRUE(crew.now);
    // a2 has ended and a4 has no known state, which leaves the suspended a1 to decide.
    EXPECT_FALSE(crew.awake());

    // Without a start among the live runs, the saved-from date; without boards, nothing live.
    const TeamsListing::Facts unknown
        = TeamsListing::facts({ team }, BoardsSupport::unknown(), agents).value(u"crew"_s);
    EXPECT_TRUE(unknown.running.isEmpty());
    EXPECT_EQ(unknown.lastUsed, team.savedFrom->at);
    EXPECT_FALSE(unknown.now);
}

TEST(TeamsListingTest, TheWordsOfRowsAndTheDetail)
{
    // Names the lead in the same form as a subtitle with nothing running.
    EXPECT_EQ(TeamsListing::meta(listedTeam(u"a"_s, u"A"_s, 1)), u"1 agent · lead Member 0"_s);
    EXPECT_EQ(TeamsListing::meta(listedTeam(u"a"_s, u"A"_s, 3, false)), u"3 agents"_s);
    EXPECT_EQ(TeamsListing::lines(0), u"0 lines"_s);
    EXPECT_EQ(TeamsListing::lines(1), u"1 line"_s);
    EXPECT_EQ(TeamsListing::lines(7), u"7 lines"_s);
    EXPECT_EQ(TeamsListing::title(QString()), u"New team"_s);
    // The full stop is added only when the text lacks one, so a finished sentence does not end in
    // two.
    EXPECT_EQ(TeamsListing::brief(u"Reads papers."_s), u"Reads papers."_s);
    EXPECT_EQ(TeamsListing::brief(u"Reads papers"_s), u"Reads papers."_s);
    EXPECT_EQ(TeamsListing::brief(u""_s), std::nullopt);
    EXPECT_EQ(TeamsListing::runningHeader(1), u"On 1 board"_s);
    EXPECT_EQ(TeamsListing::runningHeader(2), u"On 2 boards"_s);

    // A fixed locale keeps the day before the month, whatever the machine is set to.
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    PlatformTeam saved = listedTeam(u"a"_s, u"A"_s, 1);
    EXPECT_EQ(TeamsListing::savedFrom(saved, british), std::nullopt);
    // The place can be known without a date; the line then ends after the name instead of showing
    // an empty date.
    saved.savedFrom = PlatformTeam::SavedFrom { u"Lab"_s, std::nullopt };
    EXPECT_EQ(TeamsListing::savedFrom(saved, british), u"Saved from Lab"_s);
    saved.savedFrom->at = QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(TeamsListing::savedFrom(saved, british), u"Saved from Lab · 5 Mar"_s);

    TeamRun run = listedRun(u"r"_s, u"a"_s, u"b"_s, { u"x"_s });
    const QDateTime now(QDate(2026, 3, 12), QTime(15, 0), QTimeZone::utc());
    // The line is made of a start and the pending changes, each left out when absent. Neither
    // gives an empty text, one stands without a separator, and both are joined by a dot with the
    // start first.
    EXPECT_EQ(TeamsListing::runLine(run, now, QTimeZone::utc()), QString());
    run.pending.remove = { u"x"_s };
    EXPECT_EQ(TeamsListing::runLine(run, now, QTimeZone::utc()), u"1 to remove"_s);
    run.startedAt = QDateTime(QDate(2026, 3, 12), QTime(9, 5), QTimeZone::utc());
    EXPECT_EQ(TeamsListing::runLine(run, now, QTimeZone::utc()), u"started today 09:05 · 1 to remove"_s);
    // Takes a finished status text rather than a chip or tone, so its answer hangs on the wording
    // of that text. Changing the words for a waiting member has to be matched here.
    EXPECT_TRUE(TeamsListing::needsPerson(u"1 needs you · 2 running"_s));
    EXPECT_FALSE(TeamsListing::needsPerson(u"2 running"_s));
}

TEST(TeamsListingTest, TheDeleteQuestionNamesEveryRunningCopy)
{
    const PlatformTeam team = listedTeam(u"crew"_s, u"Crew"_s, 2);
    // Knows the name of one board and none for others; the row with brd-9 uses this to reach the
    // fallback "A board".
    const auto named = [](const QString &board) -> std::optional<QString> {
        if (board == u"brd-1"_s)
            return u"Launch week"_s;
        return std::nullopt;
    };
    const struct
    {
        QList<TeamRun> runs;
        QString message;
        QStringList dependents;
    } cases[] = {
        { {}, u"The team’s profiles and their agents aren’t affected."_s, {} },
        { { listedRun(u"r1"_s, u"crew"_s, u"brd-1"_s, { u"a"_s }) },
            u"Its 1 running team keeps running, unlinked from it."_s, { u"Launch week|running team|1 agent"_s } },
        { { listedRun(u"r1"_s, u"crew"_s, u"brd-1"_s, { u"a"_s, u"b"_s }),
              listedRun(u"r2"_s, u"crew"_s, u"brd-9"_s, { u"c"_s }) },
            u"Its 2 running teams keep running, unlinked from it."_s,
            { u"Launch week|running team|2 agents"_s, u"A board|running team|1 agent"_s } },
    };
    // The sentence about running copies is the one TeamWords::deleteConfirm puts after its
    // question; here question and message are separate fields. With no copies the message speaks
    // of profiles and agents instead. Title, button and the permanent mark are the same for every
    // row.
    for (const auto &item : cases) {
        // The number of runs differs in each row, so it is enough to tell which one failed.
        SCOPED_TRACE(item.runs.size());
        const DeleteWords words = TeamsListing::deleteWords(team, item.runs, named);
        EXPECT_EQ(words.title, u"Delete Crew?"_s);
        EXPECT_EQ(words.button, u"Delete team"_s);
        EXPECT_TRUE(words.permanent);
        EXPECT_EQ(words.message, item.message);
        QStringList dependents;
        // Flattens each dependent to name, kind and count, so that a mismatch prints as readable
        // text and the order of the runs is checked too.
        for (const DeleteWords::Dependent &dependent : words.dependents)
            dependents.append(dependent.name + u'|' + dependent.kind + u'|' + dependent.count.value_or(QString()));
        EXPECT_EQ(dependents, item.dependents);
    }
}
