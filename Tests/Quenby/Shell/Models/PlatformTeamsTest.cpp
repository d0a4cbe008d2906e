/*
 * Runs the shell's platform model through its saved-team, board-as-team and team-run operations
 * against a fake platform, then checks what the model kept and what it sent. The fixture stores a
 * board, five agents, one saved team and one run before it shows the model. A test runs one model
 * task to its end, compares the answer, and reads the model's lists, the recorded requests and the
 * counters for refreshes and board changes. The constructor doesn't refresh, so the stored team is
 * unknown to the model until a test refreshes, and that refresh is part of the counts checked
 * later.
 */
#include "Shell/Models/PlatformTeams.h"

#include "Board/AddTeam.h"
#include "Board/PlatformTeam.h"
#include "Board/SaveAsTeam.h"
#include "Board/TeamWords.h"
#include "Cloud/CloudFailure.h"
#include "Support/JSONValue.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Members of the seeded run. The lead comes first in the lists passed to putRun, which makes the
// first member the lead.
const QString kCrewLead = u"agt-000000000001"_s;
const QString kCrewWriter = u"agt-000000000002"_s;
const QString kCrewReviewer = u"agt-000000000003"_s;
const QString kCrewTester = u"agt-000000000004"_s;
const QString kCrewScribe = u"agt-000000000005"_s;
// Listed in runs, unknown to the agent list.
const QString kCrewStranger = u"agt-0000000000ff"_s;
// The run seeded by the fixture. Tests whose actions change a run for good store further runs
// under ids of their own.
const QString kCrewRun = u"trn-00000000c0de"_s;

} // namespace

namespace quenby {

// Outcomes print as their two sentences when a comparison fails.
void PrintTo(const TeamRunOutcome &outcome, std::ostream *out)
{
    *out << "failure: " << outcome.failure.value_or(u"none"_s).toStdString()
         << ", partly: " << outcome.partly.value_or(u"none"_s).toStdString();
}

} // namespace quenby

namespace {

// Builds the expected text through CloudFailure, so the tests pin which code and detail reach the
// person and not the wording itself.
QString teamSentence(const QString &code, const std::optional<QString> &detail = std::nullopt)
{
    return CloudFailure(code, detail).userText();
}

// A board with five agents of a saved team "crew" running on it, its "tester" member still
// waiting to be added.
class PlatformTeamsTest : public PlatformAreaFixture
{
protected:
    // The board comes first because the agents and the run carry its id. The model is shown last,
    // over a platform that is already filled.
    PlatformTeamsTest()
    {
        board = boardsArea.addBoard(u"Main"_s);
        const std::pair<QString, QString> crew[] = { { kCrewLead, u"Lead"_s }, { kCrewWriter, u"Writer"_s },
            { kCrewReviewer, u"Reviewer"_s }, { kCrewTester, u"Tester"_s }, { kCrewScribe, u"Scribe"_s } };
        for (const auto &[id, name] : crew) {
            // addAgent hands back the agent's JSON as a value. Adding the board to it changes this
            // copy alone, so putAgent has to store it again.
            QJsonObject agent = agents.addAgent(id, u"running"_s, name);
            agent.insert(u"board"_s, board);
            agents.putAgent(agent);
        }
        boardsArea.routeAgents();
        // Three nodes against five agents in the run: Reviewer and Scribe have no node here.
        // Starting this team therefore makes three agents, and "ghost" or "spook" in later tests
        // name no node of it.
        teams.putTeam(jsonObject(R"({"schema":1,"id":"crew","name":"Crew","nodes":[
            {"key":"lead","profile":"planner","name":"Lead","x":0,"y":0,"lead":true},
            {"key":"writer","profile":"coder","name":"Writer","x":440,"y":0},
            {"key":"tester","profile":"critic","name":"Tester","x":0,"y":240}],
            "edges":[{"from":"lead","to":"writer","may":["send_message"]}]})"));
        putRun(kCrewRun, { kCrewLead, kCrewWriter, kCrewReviewer, kCrewTester, kCrewScribe });
        shown();
    }

    // Stores a run of "crew" on the board with "tester" pending. `members` must not be empty,
    // since its first entry becomes the lead. The assertion sits in a void helper because
    // GoogleTest's ASSERT macros return from their function, which a constructor doesn't allow.
    void putRun(const QString &id, const QStringList &members)
    {
        ASSERT_TRUE(boardsArea.putRun(QJsonObject {
            { u"id"_s, id },
            { u"team"_s, u"crew"_s },
            { u"board"_s, board },
            { u"name"_s, u"Crew"_s },
            { u"agents"_s, QJsonArray::fromStringList(members) },
            { u"lead"_s, members.first() },
            { u"pending"_s, QJsonObject { { u"add"_s, QJsonArray { u"tester"_s } }, { u"remove"_s, QJsonArray() } } },
        }));
    }

    // Parses a team from literal JSON, with an empty QString as the id argument and the id given
    // in the text. Both results are dereferenced unchecked, so the text must be an object that
    // reads as a team.
    [[nodiscard]] static PlatformTeam team(const QByteArray &json)
    {
        const JSONValue value = JSONValue::fromJSON(json);
        return *PlatformTeam::fromJSON(QString(), *value.object());
    }

    // The version in the body of the latest request under the teams path; there must be at least
    // one. An explicit null gives nullopt. A missing key is undefined in Qt, not null, and would
    // come out as 0, so expecting nullopt proves that null was really sent.
    [[nodiscard]] std::optional<qint64> sentVersion() const
    {
        const QJsonValue version = bodyOf(requestsTo(u"/v1/platform/teams/"_s).last()).value(u"version"_s);
        if (version.isNull())
            return std::nullopt;
        return version.toInteger();
    }

    // Ids in the model's own order, so comparing with a list checks the order as well as the
    // content.
    [[nodiscard]] QStringList teamIDs() const
    {
        QStringList ids;
        for (const PlatformTeam &kept : model->teams())
            ids.append(kept.id);
        return ids;
    }

    // Looks the agent up by id in the model's list, not in the fake platform's, to show that an
    // answer reached the model.
    [[nodiscard]] bool listed(const QString &agent) const
    {
        return std::any_of(model->agents().cbegin(), model->agents().cend(),
            [&agent](const PlatformAgent &known) { return known.id == agent; });
    }

    QString board;
};

} // namespace

// ---- Saved teams ---------------------------------------------------------------------------

TEST_F(PlatformTeamsTest, SavingSendsTheVersionLastKnownAndKeepsTheAnsweredOne)
{
    // The model knows no version for "night", so null goes out and the platform answers 1. The
    // second save sends that 1 and keeps the answered 2.
    const PlatformTeam first = team(R"({"id":"night","name":"Night"})");
    EXPECT_EQ(runTask(model->saveTeam(first)), std::nullopt);
    EXPECT_EQ(sentVersion(), std::nullopt);
    EXPECT_EQ(model->teamVersions().value(u"night"_s), 1);
    // The stored "crew" is missing here because nothing has refreshed the model; the list holds
    // just what was saved through it.
    EXPECT_EQ(teamIDs(), QStringList { u"night"_s });

    const PlatformTeam renamed = team(R"({"id":"night","name":"Night shift"})");
    EXPECT_EQ(runTask(model->saveTeam(renamed)), std::nullopt);
    EXPECT_EQ(sentVersion(), 1);
    EXPECT_EQ(model->teamVersions().value(u"night"_s), 2);
    // Put in place of the team of that id, not beside it.
    ASSERT_EQ(model->teams().size(), 1);
    EXPECT_EQ(model->teams().first().name, u"Night shift"_s);
    // A save takes its new state from the answer, without reading the platform again.
    EXPECT_EQ(refreshes(), 0);
}

// The stored version moves to 2 behind the model's back while the model still holds 1. The save
// sends 1, is refused as a conflict, and neither the name nor the version in the model may change.
TEST_F(PlatformTeamsTest, ARefusedSaveLeavesTeamsAndVersionsAsTheyWere)
{
    ASSERT_EQ(runTask(model->saveTeam(team(R"({"id":"night","name":"Night"})"))), std::nullopt);
    // Saved elsewhere meanwhile.
    ASSERT_TRUE(teams.bumpVersion(u"night"_s));

    const PlatformTeam renamed = team(R"({"id":"night","name":"Night shift"})");
    EXPECT_EQ(runTask(model->saveTeam(renamed)), teamSentence(u"team_conflict"_s));
    EXPECT_EQ(model->teamVersions().value(u"night"_s), 1);
    EXPECT_EQ(model->teams().first().name, u"Night"_s);

    // Nothing was re-read: the next save sends the same version again.
    EXPECT_EQ(runTask(model->saveTeam(renamed)), teamSentence(u"team_conflict"_s));
    // Had the refusal taught the model the newer version, this second try would have sent 2 and
    // overwritten the other person's save.
    EXPECT_EQ(sentVersion(), 1);
    EXPECT_EQ(refreshes(), 0);
}

// Covers the form of saving that answers a version or a code with its sentence, where saveTeam
// answers a sentence or nothing. Versions go 1, 2, then a bump to 3 elsewhere makes the third
// save, sent with 2, clash.
TEST_F(PlatformTeamsTest, TheVersionedSaveAnswersTheNewVersionOrTheFailuresCodeAndSentence)
{
    EXPECT_EQ(runTask(model->saveTeamVersioned(team(R"({"id":"night","name":"Night"})"))), TeamSaveOutcome::savedAt(1));
    EXPECT_EQ(
        runTask(model->saveTeamVersioned(team(R"({"id":"night","name":"Night 2"})"))), TeamSaveOutcome::savedAt(2));
    EXPECT_EQ(model->teamVersions().value(u"night"_s), 2);

    ASSERT_TRUE(teams.bumpVersion(u"night"_s));
    const TeamSaveOutcome clash = runTask(model->saveTeamVersioned(team(R"({"id":"night","name":"Night 3"})")));
    EXPECT_EQ(clash, TeamSaveOutcome::refused(u"team_conflict"_s, teamSentence(u"team_conflict"_s)));
    EXPECT_FALSE(clash.saved());
    EXPECT_EQ(model->teams().first().name, u"Night 2"_s);

    // Whatever fails has a code, also before anything is sent.
    configured = false;
    // With `configured` off no client is available, so the failure arises before a request. The
    // outcome still needs a code, because callers tell failures apart by it.
    const TeamSaveOutcome unsent = runTask(model->saveTeamVersioned(team(R"({"id":"night","name":"Night 4"})")));
    EXPECT_FALSE(unsent.saved());
    EXPECT_FALSE(unsent.code.isEmpty());
    // Both forms of saving must give the same sentence for the same failure.
    EXPECT_EQ(unsent.failure, runTask(model->saveTeam(team(R"({"id":"night","name":"Night 4"})"))));
}

// Boards show runs of a team, so saving one that runs somewhere has to read them again, while
// saving any other team must not cost a read.
TEST_F(PlatformTeamsTest, SavingATeamThatRunsOnABoardReadsTheBoardsAgain)
{
    runTask(model->refresh());
    ASSERT_EQ(model->teamVersions().value(u"crew"_s), 1);
    // The board list is set by hand with one run of "crew", as the save looks there to decide
    // whether the team is in use.
    PlatformBoard main(board, u"Main"_s);
    main.runs.append(
        TeamRun { kCrewRun, u"crew"_s, board, u"Crew"_s, { kCrewLead }, std::nullopt, std::nullopt, std::nullopt });
    boards.boards = BoardsSupport::present({ main });
    // Zeroed after the refresh, so that the count below covers the saves alone.
    boards.reads = 0;

    PlatformTeam crew = model->teams().first();
    crew.brief = u"Ship it"_s;
    EXPECT_EQ(runTask(model->saveTeam(crew)), std::nullopt);
    EXPECT_EQ(boards.reads, 1);

    // "night" has no run on any listed board, so the count stays at 1.
    EXPECT_EQ(runTask(model->saveTeam(team(R"({"id":"night","name":"Night"})"))), std::nullopt);
    EXPECT_EQ(boards.reads, 1);
}

// Refreshing first gives the model the stored "crew" and its version; without that there would be
// nothing to drop.
TEST_F(PlatformTeamsTest, DeletingATeamDropsItsVersionAndRefreshes)
{
    runTask(model->refresh());
    ASSERT_TRUE(model->teamVersions().contains(u"crew"_s));

    EXPECT_EQ(runTask(model->deleteTeam(u"crew"_s)), std::nullopt);
    EXPECT_FALSE(teamIDs().contains(u"crew"_s));
    EXPECT_FALSE(model->teamVersions().contains(u"crew"_s));
    // One refresh was the test's own, the other followed the delete.
    EXPECT_EQ(refreshes(), 2);

    // A team of that id is new again.
    EXPECT_EQ(runTask(model->saveTeam(team(R"({"id":"crew","name":"Crew"})"))), std::nullopt);
    // With the version dropped, null is sent again as for a first save. A leftover 1 would ask the
    // platform to update a team that no longer exists.
    EXPECT_EQ(sentVersion(), std::nullopt);
}

// The list is copied before the attempt and compared whole afterwards. The refresh count of 1 is
// the test's own, so a refused delete doesn't refresh either.
TEST_F(PlatformTeamsTest, ARefusedDeleteChangesNothing)
{
    runTask(model->refresh());
    const QList<PlatformTeam> before = model->teams();
    teams.refuse(FakeTeamsArea::Route::remove, 409, u"team_busy"_s);

    EXPECT_EQ(runTask(model->deleteTeam(u"crew"_s)), teamSentence(u"team_busy"_s));
    EXPECT_EQ(model->teams(), before);
    EXPECT_TRUE(model->teamVersions().contains(u"crew"_s));
    EXPECT_EQ(refreshes(), 1);
}

// A seeded model works on its own list without a platform. Saving "alpha", "beta" and "alpha"
// again leaves two teams with the renamed one still first, because a save replaces in place.
TEST_F(PlatformTeamsTest, ASeededModelSavesAndDeletesOnlyInItsList)
{
    PlatformModel *seeded = &shown(true);
    EXPECT_EQ(runTask(seeded->saveTeam(team(R"({"id":"alpha","name":"Alpha"})"))), std::nullopt);
    EXPECT_EQ(runTask(seeded->saveTeam(team(R"({"id":"beta","name":"Beta"})"))), std::nullopt);
    EXPECT_EQ(runTask(seeded->saveTeam(team(R"({"id":"alpha","name":"Alpha 2"})"))), std::nullopt);
    ASSERT_EQ(seeded->teams().size(), 2);
    EXPECT_EQ(seeded->teams().first().name, u"Alpha 2"_s);

    EXPECT_EQ(runTask(seeded->deleteTeam(u"alpha"_s)), std::nullopt);
    ASSERT_EQ(seeded->teams().size(), 1);
    EXPECT_EQ(seeded->teams().first().id, u"beta"_s);
    // Versions come from the platform's answers, and a seeded model asks for none.
    EXPECT_TRUE(seeded->teamVersions().isEmpty());
    EXPECT_EQ(fake.requestCount(), 0);
}

// Every team operation has to fail in its own answer type with the same sentence: an optional
// text, a TeamFailure or a TeamRunOutcome.
TEST_F(PlatformTeamsTest, WithoutAClientTeamOperationsAnswerTheSentenceAndSendNothing)
{
    const JSONValue body = json(R"({"id":"pair"})");
    for (const QString &code : { u"not_deployed"_s, u"sign_in_required"_s }) {
        SCOPED_TRACE(code.toStdString());
        // The first pass leaves the platform unconfigured. The second turns it on again and drops
        // the user, so that the missing sign-in alone is what stops the operations.
        configured = code != u"not_deployed"_s;
        if (code == u"sign_in_required"_s)
            user.reset();
        const QString sentence = teamSentence(code);

        EXPECT_EQ(runTask(model->saveTeam(team(R"({"id":"night","name":"Night"})"))), sentence);
        EXPECT_EQ(runTask(model->deleteTeam(u"crew"_s)), sentence);
        const auto saved = runTask(model->saveBoardAsTeam(board, body));
        ASSERT_TRUE(std::holds_alternative<TeamFailure>(saved));
        EXPECT_EQ(std::get<TeamFailure>(saved).words, sentence);
        const auto added = runTask(model->addTeam(board, body));
        ASSERT_TRUE(std::holds_alternative<TeamFailure>(added));
        EXPECT_EQ(std::get<TeamFailure>(added).words, sentence);

        // A failure before sending fills `failure` and leaves `partly` empty, since no agent was
        // tried.
        for (const RunAction action : { RunAction::stop, RunAction::end, RunAction::unlink, RunAction::remove })
            EXPECT_EQ(runTask(model->teamRun(kCrewRun, action)), (TeamRunOutcome { sentence, std::nullopt }));
        EXPECT_EQ(runTask(model->removeRunMembers(kCrewRun, { kCrewLead }, true)),
            (TeamRunOutcome { sentence, std::nullopt }));
        EXPECT_EQ(runTask(model->addRunMembers(kCrewRun, { { u"tester"_s, u"Tester"_s, body } })),
            (TeamRunOutcome { sentence, std::nullopt }));
    }
    // Counted after both passes, so one request from any of the operations in either state would
    // show.
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(PlatformTeamsTest, ATeamSavedForThePersonBeforeIsNotKeptForTheNextOne)
{
    // The platform is not there for anyone here, so the probes that follow end at once.
    library.refuse(FakeLibraryArea::Route::runtimes, 404, u"not_deployed"_s);
    // Makes person A the one the save below is made for.
    runTask(model->signedIn(u"person-a"_s));
    // Person B signs in while person A's save is on its way.
    fake.on("PUT", u"/v1/platform/teams/night"_s, [this](const RecordedRequest &) {
        // The fake runs this handler while the save waits for its answer. QCoro starts a task as
        // soon as it is called, so the change to person B is under way before the version of A's
        // team is answered.
        user = AccountUser { u"person-b"_s, std::nullopt, std::nullopt };
        QCoro::Task<void> probing = model->signedIn(u"person-b"_s);
        return FakeResponse::ok(R"({"version":1})");
    });

    // The save itself did go through, so it answers no failure. Only keeping its result is
    // skipped, or B would see A's team.
    EXPECT_EQ(runTask(model->saveTeam(team(R"({"id":"night","name":"Night"})"))), std::nullopt);

    EXPECT_TRUE(model->teams().isEmpty());
    EXPECT_TRUE(model->teamVersions().isEmpty());
}

// ---- Boards and teams ------------------------------------------------------------------------

TEST_F(PlatformTeamsTest, SavingABoardAsATeamKeepsItLearnsItsVersionAndRefreshesAfterAnswering)
{
    // The request builder answers an optional, which is checked before it is dereferenced.
    const std::optional<JSONValue> body
        = SaveAsTeam::request(u"pair"_s, u"Pair"_s, std::nullopt, { kCrewLead, kCrewWriter }, kCrewLead);
    ASSERT_TRUE(body);

    const auto answer = runTask(model->saveBoardAsTeam(board, *body));

    // The variant holds the saved team on success and a TeamFailure otherwise, so the alternative
    // is asserted before std::get, which throws on the wrong one.
    ASSERT_TRUE(std::holds_alternative<PlatformTeam>(answer));
    EXPECT_EQ(std::get<PlatformTeam>(answer).id, u"pair"_s);
    EXPECT_TRUE(teamIDs().contains(u"pair"_s));
    EXPECT_EQ(model->teamVersions().value(u"pair"_s), 1);
    // The board already runs these agents, so saving them as a team also gives a run, handed to
    // the boards and naming the new team.
    ASSERT_EQ(boards.addedRuns.size(), 1);
    EXPECT_EQ(boardsArea.run(boards.addedRuns.first())->value(u"team"_s).toString(), u"pair"_s);
    // The save posts first and then reads the team for its version. Only the first two requests
    // are compared, as the refresh that follows on its own may have sent some already.
    const QStringList requests = sent();
    EXPECT_EQ(requests.mid(0, 2),
        (QStringList { u"POST /v1/platform/boards/"_s + board + u"/team"_s, u"GET /v1/platform/teams/pair"_s }));
    // The refresh runs after the answer, on its own.
    EXPECT_TRUE(spinFor([this] { return refreshes() == 1 && sent().contains(u"GET /v1/platform/teams"_s); }));
}

// The post has succeeded by the time the version read gets its 503. Reporting a failure would
// invite a second save of the same id, so the team is kept and just its version stays unknown.
TEST_F(PlatformTeamsTest, ASavedBoardTeamWhoseVersionCannotBeReadIsStillSaved)
{
    teams.refuse(FakeTeamsArea::Route::team, 503, u"unavailable"_s);
    const std::optional<JSONValue> body
        = SaveAsTeam::request(u"pair"_s, u"Pair"_s, std::nullopt, { kCrewLead, kCrewWriter }, kCrewLead);

    const auto answer = runTask(model->saveBoardAsTeam(board, *body));

    ASSERT_TRUE(std::holds_alternative<PlatformTeam>(answer));
    EXPECT_TRUE(teamIDs().contains(u"pair"_s));
    EXPECT_FALSE(model->teamVersions().contains(u"pair"_s));
}

// "crew" is already stored on the platform, so taking that id for the board's team conflicts. The
// model's list stays empty because it was never refreshed.
TEST_F(PlatformTeamsTest, ARefusedBoardSaveIsATeamFailureWithItsSentence)
{
    const std::optional<JSONValue> body
        = SaveAsTeam::request(u"crew"_s, u"Crew"_s, std::nullopt, { kCrewLead }, kCrewLead);

    const auto answer = runTask(model->saveBoardAsTeam(board, *body));

    ASSERT_TRUE(std::holds_alternative<TeamFailure>(answer));
    EXPECT_EQ(std::get<TeamFailure>(answer).words, teamSentence(u"team_conflict"_s));
    EXPECT_TRUE(model->teams().isEmpty());
    EXPECT_EQ(refreshes(), 0);
}

TEST_F(PlatformTeamsTest, StartingATeamPutsItsAgentsInTheListAndLeavesTheBoardToTheCaller)
{
    // Taken from the fake platform's store, since the model has not read its teams yet.
    const std::optional<FakeTeamsArea::Versioned> stored = teams.team(u"crew"_s);
    const PlatformTeam crew = *PlatformTeam::fromJSON(u"crew"_s, *JSONValue::fromQJsonValue(stored->document).object());
    // Rows are made for the team as it stands, with its own lead, so each of the three nodes
    // starts a new agent.
    const JSONValue body = AddTeam::request(crew, {}, AddTeam::rows(crew, {}), crew.lead()->key, std::nullopt);

    const auto answer = runTask(model->addTeam(board, body));

    ASSERT_TRUE(std::holds_alternative<AddTeam::Started>(answer));
    const AddTeam::Started &started = std::get<AddTeam::Started>(answer);
    ASSERT_EQ(started.agents.size(), 3);
    for (const PlatformAgent &agent : started.agents)
        EXPECT_TRUE(listed(agent.id)) << agent.id.toStdString();
    EXPECT_EQ(started.run.team, u"crew"_s);
    // Neither a run added nor a board replaced: the answer carries the run, and placing it on the
    // board is left to whoever called.
    EXPECT_TRUE(boards.addedRuns.isEmpty());
    EXPECT_TRUE(boards.replaced.isEmpty());
    EXPECT_TRUE(spinFor([this] { return refreshes() == 1 && sent().contains(u"GET /v1/platform/teams"_s); }));

    // The same body for a board that isn't stored, which shows that the refusal comes from the
    // board and not from the request.
    const auto refused = runTask(model->addTeam(u"brd-00000000dead"_s, body));
    ASSERT_TRUE(std::holds_alternative<TeamFailure>(refused));
    EXPECT_EQ(std::get<TeamFailure>(refused).words, teamSentence(u"board_not_found"_s));
}

// ---- Team runs -------------------------------------------------------------------------------

TEST_F(PlatformTeamsTest, RunActionsNameTheAgentsThatDidNotGoThrough)
{
    // Three of the six members fail in each action that answers per agent. The stranger isn't in
    // the agent list, so its id stands in the sentence where the others have names.
    boardsArea.failAgent(kCrewWriter, u"agent_busy"_s);
    boardsArea.failAgent(kCrewTester, u"agent_busy"_s);
    boardsArea.failAgent(kCrewStranger, u"not_found"_s);
    const QStringList members { kCrewLead, kCrewWriter, kCrewReviewer, kCrewTester, kCrewScribe, kCrewStranger };

    struct Case
    {
        // One action on a run of its own; `partly` is the sentence expected for the agents that
        // failed, or nullopt for none.
        RunAction action;
        QString run;
        std::optional<QString> partly;
    };
    // Separate runs keep the cases apart, because a remove takes its run away and an unlink strips
    // the run's team.
    const Case cases[] = {
        { RunAction::stop, u"trn-000000000001"_s,
            u"3 of 6 couldn\u2019t be stopped: Writer, Tester, agt-0000000000ff. Try again in a moment."_s },
        { RunAction::end, u"trn-000000000002"_s,
            u"3 of 6 couldn\u2019t be ended: Writer, Tester, agt-0000000000ff. Try again in a moment."_s },
        { RunAction::remove, u"trn-000000000003"_s,
            u"3 of 6 couldn\u2019t be removed: Writer, Tester, agt-0000000000ff. Try again in a moment."_s },
        // Unlinking answers no agents.
        { RunAction::unlink, u"trn-000000000004"_s, std::nullopt },
    };
    // Counts along with the cases: each action refreshes once, whether or not some agents failed.
    int refreshed = 0;
    for (const Case &item : cases) {
        SCOPED_TRACE(item.run.toStdString());
        putRun(item.run, members);
        EXPECT_EQ(runTask(model->teamRun(item.run, item.action)), (TeamRunOutcome { std::nullopt, item.partly }));
        EXPECT_EQ(refreshes(), ++refreshed);
    }
    // The board a remove answers replaces the listed one at once.
    EXPECT_EQ(boards.replaced, QStringList { board });
    // A remove deletes the run itself; an unlink keeps it and drops only its `team` key.
    EXPECT_FALSE(boardsArea.run(u"trn-000000000003"_s));
    EXPECT_FALSE(boardsArea.run(u"trn-000000000004"_s)->contains(u"team"_s));
}

// Both sentences stay empty when all five agents stop, and the refresh still happens, as their
// states have changed.
TEST_F(PlatformTeamsTest, ARunWhereEveryAgentWentThroughHasNoPartialSentence)
{
    EXPECT_EQ(runTask(model->teamRun(kCrewRun, RunAction::stop)), (TeamRunOutcome {}));
    EXPECT_EQ(refreshes(), 1);
}

// A 404 on a remove, with the plain text or without a body, is read as a platform that lacks the
// route. Other refusals and other actions keep the sentence of their code.
TEST_F(PlatformTeamsTest, ARemoveThePlatformHasNoRouteForNeedsTheNextServerUpdate)
{
    // The wording is pinned once here, and the cases then compare with the constant.
    const QString unavailable = TeamWords::removeUnavailable.toString();
    EXPECT_EQ(unavailable, u"Removing a team from its board needs Larkwell\u2019s next server update."_s);
    struct Case
    {
        const char *label;
        FakeResponse answer;
        RunAction action;
        QString failure;
    };
    const Case cases[] = {
        { "Not Found", FakeResponse::error(404, u"Not Found"_s), RunAction::remove, unavailable },
        { "bare 404", FakeResponse::empty(404), RunAction::remove, unavailable },
        { "other refusal", FakeResponse::error(409, u"run_busy"_s), RunAction::remove, teamSentence(u"run_busy"_s) },
        // Only a remove reads a missing route this way.
        { "stop Not Found", FakeResponse::error(404, u"Not Found"_s), RunAction::stop, teamSentence(u"Not Found"_s) },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        // The forced answer must sit on the route that the action calls, or the case would reach
        // the fake's usual handling.
        const FakeBoardsArea::Route route
            = item.action == RunAction::remove ? FakeBoardsArea::Route::removeRun : FakeBoardsArea::Route::stopRun;
        boardsArea.force(route, item.answer);
        EXPECT_EQ(runTask(model->teamRun(kCrewRun, item.action)), (TeamRunOutcome { item.failure, std::nullopt }));
        // Lifts the forced answer so it can't leak into the next case.
        boardsArea.force(route, std::nullopt);
    }
    // An action that fails as a whole changes nothing on the platform, so there is nothing to read
    // again.
    EXPECT_EQ(refreshes(), 0);
}

// Members are added by one request each. If none gets through, the last refusal becomes the
// failure, and no partial sentence is given.
TEST_F(PlatformTeamsTest, AddingMembersFailsAsAWholeOnlyWhenEveryMemberFailed)
{
    // Each member's request is refused with a detail of its own.
    int asked = 0;
    fake.on("POST", u"/v1/platform/team-runs/"_s + kCrewRun + u"/members"_s, [&asked](const RecordedRequest &) {
        ++asked;
        return FakeResponse::error(409, u"run_busy"_s, u"member "_s + QString::number(asked));
    });
    const JSONValue body = json(R"({"node":"tester","placement":"cloud"})");
    const QList<RunMemberRequest> three { { u"tester"_s, u"Tester"_s, body }, { u"writer"_s, u"Writer"_s, body },
        { u"lead"_s, u"Lead"_s, body } };

    // The detail carries the count of requests, so "member 3" shows that the third refusal was
    // kept and that the first two didn't stop the loop.
    EXPECT_EQ(runTask(model->addRunMembers(kCrewRun, three)),
        (TeamRunOutcome { teamSentence(u"run_busy"_s, u"member 3"_s), std::nullopt }));
    EXPECT_EQ(asked, 3);
    // Unlike a refused run action, adding members refreshes even when each of them failed.
    EXPECT_EQ(refreshes(), 1);
}

// "ghost" and "spook" aren't nodes of the team and are refused, while "tester" between them
// starts. The sentence uses the second field of each request, so the key "spook" shows as "Ghost
// Two".
TEST_F(PlatformTeamsTest, AddingMembersNamesTheOnesThatDidNotStartByTheirMemberNames)
{
    const QList<RunMemberRequest> members {
        { u"ghost"_s, u"Ghost One"_s, json(R"({"node":"ghost","placement":"cloud"})") },
        { u"tester"_s, u"Tester"_s, json(R"({"node":"tester","placement":"cloud","name":"Tester"})") },
        { u"spook"_s, u"Ghost Two"_s, json(R"({"node":"spook","placement":"cloud"})") },
    };

    EXPECT_EQ(runTask(model->addRunMembers(kCrewRun, members)),
        (TeamRunOutcome {
            std::nullopt, u"2 of 3 couldn\u2019t be started: Ghost One, Ghost Two. Try again in a moment."_s }));

    // The started member's agent is listed and its board handed on as the platform answered it.
    const QJsonArray runAgents = boardsArea.run(kCrewRun)->value(u"agents"_s).toArray();
    // The five seeded agents and the one just started, which the platform puts last.
    ASSERT_EQ(runAgents.size(), 6);
    EXPECT_TRUE(listed(runAgents.last().toString()));
    EXPECT_EQ(boards.replaced, QStringList { board });
    EXPECT_TRUE(boards.addedRuns.isEmpty());
    EXPECT_EQ(refreshes(), 1);
}

// With no requests there is no failure, so an empty list must not count as every member having
// failed.
TEST_F(PlatformTeamsTest, AddingNoMembersRefreshesAndAnswersNothing)
{
    EXPECT_EQ(runTask(model->addRunMembers(kCrewRun, {})), (TeamRunOutcome {}));
    EXPECT_EQ(refreshes(), 1);
}

TEST_F(PlatformTeamsTest, RemovingMembersEndsOrTakesOffEachAgentAndNamesTheOnesThatFailed)
{
    // One agent of each kind of removal refuses.
    fake.on("POST", u"/v1/platform/agents/"_s + kCrewWriter + u"/board"_s,
        [](const RecordedRequest &) { return FakeResponse::error(409, u"agent_busy"_s); });
    fake.on("DELETE", u"/v1/platform/agents/"_s + kCrewTester,
        [](const RecordedRequest &) { return FakeResponse::error(409, u"agent_busy"_s); });
    // Brings the model up to date before the removals; it counts as the first refresh below.
    runTask(model->refresh());

    // With false the agents are taken off the board and live on; with true, further down, they are
    // ended. Each way has its own request and its own words in the sentence.
    EXPECT_EQ(runTask(model->removeRunMembers(kCrewRun, { kCrewLead, kCrewWriter }, false)),
        (TeamRunOutcome {
            std::nullopt, u"1 of 2 couldn\u2019t be taken off the board: Writer. Try again in a moment."_s }));
    // The run lets go of its members in one request that names both, and the agents are then
    // handled one by one. The writer is in that list although its own step fails later.
    const QList<RecordedRequest> released = requestsTo(u"/v1/platform/team-runs/"_s);
    ASSERT_EQ(released.size(), 1);
    EXPECT_EQ(released.first().path, u"/v1/platform/team-runs/"_s + kCrewRun + u"/release"_s);
    EXPECT_EQ(bodyOf(released.first()).value(u"agents"_s).toArray(), QJsonArray({ kCrewLead, kCrewWriter }));
    EXPECT_EQ(requestsTo(u"/v1/platform/agents/"_s + kCrewLead + u"/board"_s).size(), 1);
    EXPECT_EQ(refreshes(), 2);

    EXPECT_EQ(runTask(model->removeRunMembers(kCrewRun, { kCrewTester, kCrewScribe }, true)),
        (TeamRunOutcome { std::nullopt, u"1 of 2 couldn\u2019t be ended: Tester. Try again in a moment."_s }));
    // Read from the model after its refresh: Scribe ended even though Tester, ahead of it in the
    // list, refused.
    const auto scribe = std::find_if(model->agents().cbegin(), model->agents().cend(),
        [](const PlatformAgent &agent) { return agent.id == kCrewScribe; });
    ASSERT_NE(scribe, model->agents().cend());
    EXPECT_TRUE(scribe->state.isEnded());
    EXPECT_EQ(refreshes(), 3);
}

// The release comes before any agent's own request. When it is refused the whole operation stops,
// so no agent is ended while the run still counts it as a member.
TEST_F(PlatformTeamsTest, AFailedReleaseTouchesNoAgent)
{
    boardsArea.refuse(FakeBoardsArea::Route::releaseRun, 409, u"run_busy"_s);

    EXPECT_EQ(runTask(model->removeRunMembers(kCrewRun, { kCrewLead, kCrewWriter }, true)),
        (TeamRunOutcome { teamSentence(u"run_busy"_s), std::nullopt }));
    // The complete list of requests, which also rules out a refresh.
    EXPECT_EQ(sent(), QStringList { u"POST /v1/platform/team-runs/"_s + kCrewRun + u"/release"_s });
}
