/*
 * Calls the team-run endpoints against a fake platform and checks both ends: the request that was
 * sent and what the caller gets from the reply. The fixture puts one board, three agents and one
 * run into the fake, and calls within a test build on the state that earlier calls left there. A
 * test takes the fake's own answer, gives a route a different body with malform, or makes it
 * refuse with force. Three outcomes are kept apart: an id refused before sending, a failure with a
 * code, and a DecodingError for a body that is not JSON.
 */
#include "Board/TeamRunEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeBoardsArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Run ids are "trn-" and twelve lower-case hex digits. The letters in this one matter, since an
// upper-case copy of it serves as a bad id below.
const QString kTeamRunID = u"trn-00000000c0de"_s;
const QString kTeamRunLead = u"agt-000000000001"_s;
const QString kTeamRunWriter = u"agt-000000000002"_s;
const QString kTeamRunReviewer = u"agt-000000000003"_s;

// The tail brings its own slash: "/stop" gives "/v1/platform/team-runs/trn-00000000c0de/stop", and
// no tail gives the path of the run itself, which rename and unlink use.
QString teamRunPathOf(const QString &tail = {})
{
    return u"/v1/platform/team-runs/"_s + kTeamRunID + tail;
}

// googletest builds a new fixture for each test, so a run that one test releases or removes is
// there again for the next.
class TeamRunEndpointsTest : public EndpointTest
{
protected:
    // The board comes first because the agents and the run both store its id.
    void SetUp() override
    {
        boardID = boards.addBoard(u"Main"_s);
        const std::pair<QString, QString> crew[]
            = { { kTeamRunLead, u"Lead"_s }, { kTeamRunWriter, u"Writer"_s }, { kTeamRunReviewer, u"Reviewer"_s } };
        for (const auto &[id, name] : crew) {
            // The agent is edited as a local copy, so putAgent has to hand it back with its board.
            // Without that link, the later check that a released agent has lost its "board" key
            // would hold for no reason.
            QJsonObject agent = agents.addAgent(id, u"running"_s, name);
            agent.insert(u"board"_s, boardID);
            agents.putAgent(agent);
        }
        boards.routeAgents();
        // The assertion is fatal, and googletest skips the test body after a fatal failure in
        // SetUp, so no test goes on without its run. The pending "tester" is what the add-member
        // test later fills.
        ASSERT_TRUE(boards.putRun(QJsonObject {
            { u"id"_s, kTeamRunID },
            { u"team"_s, u"crew"_s },
            { u"board"_s, boardID },
            { u"name"_s, u"Crew"_s },
            { u"agents"_s, QJsonArray { kTeamRunLead, kTeamRunWriter, kTeamRunReviewer } },
            { u"startedAt"_s, u"2025-03-04T09:15:00Z"_s },
            { u"lead"_s, kTeamRunLead },
            { u"members"_s,
                QJsonArray { QJsonObject { { u"node"_s, u"lead"_s }, { u"agent"_s, kTeamRunLead } },
                    QJsonObject { { u"node"_s, u"writer"_s }, { u"agent"_s, kTeamRunWriter } },
                    QJsonObject { { u"node"_s, u"review"_s }, { u"agent"_s, kTeamRunReviewer } } } },
            { u"pending"_s, QJsonObject { { u"add"_s, QJsonArray { u"tester"_s } }, { u"remove"_s, QJsonArray() } } },
        }));
    }

    // Looks at the last request alone, so call it straight after the endpoint call it is meant to
    // check. The body is compared byte for byte: key order and spacing count, not just the JSON
    // meaning.
    void expectSent(const QByteArray &method, const QString &path, const QByteArray &body)
    {
        const RecordedRequest sent = fake.lastRequest();
        EXPECT_EQ(sent.method, method);
        EXPECT_EQ(sent.path, path);
        EXPECT_TRUE(sent.query.isEmpty());
        EXPECT_EQ(sent.body, body);
        EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
        EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    }

    // An unknown agent or a missing state gives an empty string, so the comparison in the test
    // fails with a message instead of an empty optional being dereferenced.
    [[nodiscard]] QString agentState(const QString &id) const
    {
        return agents.agent(id).value_or(QJsonObject()).value(u"state"_s).toString();
    }

    // Base classes are constructed before these initialisers run, so the fake already exists when
    // the references are bound.
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    FakeBoardsArea &boards = fake.area<FakeBoardsArea>();
    QString boardID;
};

// Every endpoint, called for one run id; only the answer's failure matters to these tests.
const QList<std::pair<const char *, std::function<QCoro::Task<void>(CloudHTTPClient, QString)>>> &everyTeamRunCall()
{
    // The signature shared by all calls drops their results, but co_await still lets their
    // exceptions through. The lambdas take client and id by value so that both live in the
    // coroutine frame; a reference could dangle once the task is suspended. The order here is
    // matched by index in the route table of the refusal test, so change the two together.
    static const QList<std::pair<const char *, std::function<QCoro::Task<void>(CloudHTTPClient, QString)>>> calls = {
        { "rename",
            [](CloudHTTPClient client, QString id) -> QCoro::Task<void> {
                co_await TeamRunEndpoints::renameTeamRun(std::move(client), std::move(id), u"Night crew"_s);
            } },
        { "unlink",
            [](CloudHTTPClient client, QString id) -> QCoro::Task<void> {
                co_await TeamRunEndpoints::unlinkTeamRun(std::move(client), std::move(id));
            } },
        { "release",
            [](CloudHTTPClient client, QString id) -> QCoro::Task<void> {
                // No list means the whole run is released, which is a different request from an
                // empty list.
                co_await TeamRunEndpoints::releaseTeamRun(std::move(client), std::move(id), std::nullopt);
            } },
        { "stop",
            [](CloudHTTPClient client, QString id) -> QCoro::Task<void> {
                co_await TeamRunEndpoints::stopTeamRun(std::move(client), std::move(id));
            } },
        { "end",
            [](CloudHTTPClient client, QString id) -> QCoro::Task<void> {
                co_await TeamRunEndpoints::endTeamRun(std::move(client), std::move(id));
            } },
        { "add member",
            [](CloudHTTPClient client, QString id) -> QCoro::Task<void> {
                co_await TeamRunEndpoints::addTeamRunMember(
                    std::move(client), std::move(id), json(R"({"node":"tester","placement":"cloud"})"));
            } },
        { "remove",
            [](CloudHTTPClient client, QString id) -> QCoro::Task<void> {
                co_await TeamRunEndpoints::removeTeamRun(std::move(client), std::move(id));
            } },
    };
    return calls;
}

// Crosses seven calls with ten bad ids. The id goes into the request path, so it has to be refused
// before a path is built from it.
TEST_F(TeamRunEndpointsTest, RunIdsOfTheWrongFormSendNothing)
{
    // Most rows miss the right form by one detail. The trailing newline catches a pattern ending
    // in "$", which in Perl-style expressions also matches just before a final newline. The rows
    // with a slash would otherwise reach a different route.
    const QString badIDs[] = {
        u"trn-00000000C0DE"_s, // upper-case hex
        u"trn-00000000c0d"_s, // 11 digits
        u"trn-00000000c0de0"_s, // 13 digits
        u"TRN-00000000c0de"_s,
        u"agt-00000000c0de"_s, // another kind of id
        u"trn-00000000c0dg"_s,
        u"trn-00000000c0de\n"_s,
        u"trn-00000000c0de/stop"_s,
        u"../boards/trn-00000000c0de"_s,
        QString(),
    };
    for (const auto &[label, call] : everyTeamRunCall()) {
        for (const QString &id : badIDs) {
            SCOPED_TRACE(std::string(label) + " " + id.toStdString());
            EXPECT_EQ(refusedCode(call(client(), id)), u"invalid_request"_s);
        }
    }
    // Both counters are read after all seventy refusals. Zero token asks shows that the id is
    // checked before the client even looks for credentials.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
    EXPECT_EQ(TeamRunEndpoints::runPath(kTeamRunID), teamRunPathOf());
}

// The leading space, the quotes and the non-ASCII star show that the name is neither trimmed nor
// damaged by escaping.
TEST_F(TeamRunEndpointsTest, RenameSendsTheNameAsGivenAndReadsTheUpdatedRun)
{
    const QString name = u" Night \"crew\" ✦"_s;
    const TeamRun renamed = runTask(TeamRunEndpoints::renameTeamRun(client(), kTeamRunID, name));

    // The expected body is written by JSONValue itself, so the test does not fix how quotes or
    // non-ASCII text are escaped. The next check decodes the sent body to show that the name
    // survives whichever way is used.
    expectSent("PATCH", teamRunPathOf(), JSONValue(JSONValue::Object { { u"name"_s, JSONValue(name) } }).toJSON());
    EXPECT_EQ(bodyOf(fake.lastRequest()).value(u"name"_s).toString(), name);
    EXPECT_EQ(renamed.id, kTeamRunID);
    EXPECT_EQ(renamed.name, name);
    EXPECT_EQ(renamed.team, u"crew"_s);
    EXPECT_EQ(renamed.agents, (QStringList { kTeamRunLead, kTeamRunWriter, kTeamRunReviewer }));
    EXPECT_EQ(renamed.lead, kTeamRunLead);
    EXPECT_EQ(renamed.members.size(), 3);
    EXPECT_EQ(renamed.pending.add, QStringList { u"tester"_s });
    // The name is also read from the fake's stored run, so a reply that merely echoed the request
    // would not be enough.
    EXPECT_EQ(boards.run(kTeamRunID)->value(u"name"_s).toString(), name);
}

// Unlinking shares method and path with rename, and the body alone tells them apart.
TEST_F(TeamRunEndpointsTest, UnlinkSendsTheOneNullAndTheRunComesBackWithoutItsTeam)
{
    const TeamRun unlinked = runTask(TeamRunEndpoints::unlinkTeamRun(client(), kTeamRunID));

    // The null has to be written out: a body without "team" would not ask for any change to it. In
    // the stored run the key then disappears, and the run that is read back has no team.
    expectSent("PATCH", teamRunPathOf(), R"({"team":null})");
    EXPECT_EQ(unlinked.team, std::nullopt);
    EXPECT_EQ(unlinked.name, u"Crew"_s);
    EXPECT_FALSE(boards.run(kTeamRunID)->contains(u"team"_s));
}

TEST_F(TeamRunEndpointsTest, RenameAndUnlinkNeedAReadableRunInTheReply)
{
    // These bodies are valid JSON but hold no readable run: it is missing, of the wrong kind, or
    // breaks a rule on id, name or agents. The short board id is not the cause, since the
    // add-member test reads a run with the same "brd-1".
    const QByteArray unreadable[] = {
        R"({})",
        R"({"run":null})",
        R"({"run":"trn-00000000c0de"})",
        R"({"run":{"id":"trn-00000000C0DE","board":"brd-1","name":"Crew","agents":["agt-000000000001"]}})",
        R"({"run":{"id":"trn-00000000c0de","board":"brd-1","name":"","agents":["agt-000000000001"]}})",
        R"({"run":{"id":"trn-00000000c0de","board":"brd-1","name":"Crew","agents":[]}})",
        R"([{"id":"trn-00000000c0de","board":"brd-1","name":"Crew","agents":["agt-000000000001"]}])",
        R"("run")",
    };
    for (const QByteArray &reply : unreadable) {
        SCOPED_TRACE(reply.toStdString());
        // One malformed reply serves both calls, because rename and unlink go through the same
        // route.
        boards.malform(FakeBoardsArea::Route::updateRun, reply);
        EXPECT_EQ(failureCode(TeamRunEndpoints::renameTeamRun(client(), kTeamRunID, u"Other"_s)), u"unavailable"_s);
        // The failure comes from reading a reply that the platform did not send as a refusal, so
        // there is no platform text to pass on.
        EXPECT_EQ(lastDetail, std::nullopt);
        EXPECT_EQ(failureCode(TeamRunEndpoints::unlinkTeamRun(client(), kTeamRunID)), u"unavailable"_s);
        // The reader is also called directly on the bytes, which ties the failure to the parsing
        // and not to the request. The cast discards the result on purpose.
        EXPECT_THROW((void)TeamRunEndpoints::run(reply), CloudFailure);
    }

    // A body that is not JSON at all, the empty one included, is a DecodingError and not a
    // CloudFailure with a code. Callers that catch one type will not see the other.
    for (const QByteArray &reply : { QByteArray("<html>"), QByteArray() }) {
        SCOPED_TRACE(reply.toStdString());
        boards.malform(FakeBoardsArea::Route::updateRun, reply);
        EXPECT_THROW(runTask(TeamRunEndpoints::renameTeamRun(client(), kTeamRunID, u"Other"_s)), DecodingError);
        EXPECT_THROW(runTask(TeamRunEndpoints::unlinkTeamRun(client(), kTeamRunID)), DecodingError);
    }
}

// The three calls run in sequence on one run, which shrinks from three agents to two and then
// disappears, so their order matters.
TEST_F(TeamRunEndpointsTest, ReleaseSendsTheListOnlyWhenOneIsGiven)
{
    // An empty list is sent as "[]" and releases nobody, while no list is sent as "{}" and
    // releases everyone. Treating the empty list as absent would empty the run, so the two must
    // stay distinct.
    const std::optional<TeamRun> none = runTask(TeamRunEndpoints::releaseTeamRun(client(), kTeamRunID, QStringList {}));
    expectSent("POST", teamRunPathOf(u"/release"_s), R"({"agents":[]})");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->agents.size(), 3);

    const std::optional<TeamRun> left
        = runTask(TeamRunEndpoints::releaseTeamRun(client(), kTeamRunID, QStringList { kTeamRunWriter }));
    expectSent("POST", teamRunPathOf(u"/release"_s), R"({"agents":["agt-000000000002"]})");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->agents, (QStringList { kTeamRunLead, kTeamRunReviewer }));
    EXPECT_FALSE(agents.agent(kTeamRunWriter)->contains(u"board"_s));

    // No list takes every agent, and the run is gone.
    const std::optional<TeamRun> gone = runTask(TeamRunEndpoints::releaseTeamRun(client(), kTeamRunID, std::nullopt));
    expectSent("POST", teamRunPathOf(u"/release"_s), "{}");
    EXPECT_EQ(gone, std::nullopt);
    EXPECT_FALSE(boards.run(kTeamRunID));
}

// For release, a reply without a readable run is an answer and not a failure: the same "{}" that
// makes rename fail as unavailable gives nullopt here. The third row has a run object but no
// agents, which makes it unreadable too.
TEST_F(TeamRunEndpointsTest, ReleaseWithoutAReadableRunMeansTheRunIsGone)
{
    const QByteArray noRun[] = {
        R"({})",
        R"({"run":null})",
        R"({"run":{"id":"trn-00000000c0de","board":"brd-1","name":"Crew"}})",
        R"([])",
    };
    for (const QByteArray &reply : noRun) {
        SCOPED_TRACE(reply.toStdString());
        boards.malform(FakeBoardsArea::Route::releaseRun, reply);
        EXPECT_EQ(runTask(TeamRunEndpoints::releaseTeamRun(client(), kTeamRunID, QStringList { kTeamRunLead })),
            std::nullopt);
    }
    // The leniency ends at JSON itself: a body that does not parse still throws, so it cannot be
    // mistaken for a run that is gone.
    boards.malform(FakeBoardsArea::Route::releaseRun, "not json");
    EXPECT_THROW(runTask(TeamRunEndpoints::releaseTeamRun(client(), kTeamRunID, std::nullopt)), DecodingError);
}

TEST_F(TeamRunEndpointsTest, StopAndEndAnswerOneResultPerAgentAndPartialFailuresAreWorded)
{
    // The failure is set for one agent and lasts through both the stop and the end below. The
    // calls themselves still succeed; the trouble shows up only in that agent's result.
    boards.failAgent(kTeamRunWriter, u"agent_busy"_s);

    const QList<TeamRunResult> stopped = runTask(TeamRunEndpoints::stopTeamRun(client(), kTeamRunID));
    expectSent("POST", teamRunPathOf(u"/stop"_s), "{}");
    // The results follow the order of the run's agents, and a failed agent does not keep the ones
    // after it from being handled.
    const QList<TeamRunResult> expected = {
        { kTeamRunLead, true, std::nullopt },
        { kTeamRunWriter, false, u"agent_busy"_s },
        { kTeamRunReviewer, true, std::nullopt },
    };
    EXPECT_EQ(stopped, expected);
    EXPECT_EQ(agentState(kTeamRunLead), u"suspended"_s);
    EXPECT_EQ(agentState(kTeamRunWriter), u"running"_s);
    // The reviewer needs no entry, because the sentence names failed agents only.
    const QHash<QString, QString> names = { { kTeamRunLead, u"Lead"_s }, { kTeamRunWriter, u"Writer"_s } };
    EXPECT_EQ(
        TeamRunResult::words(stopped, true, names), u"1 of 3 couldn’t be stopped: Writer. Try again in a moment."_s);

    const QList<TeamRunResult> ended = runTask(TeamRunEndpoints::endTeamRun(client(), kTeamRunID));
    expectSent("POST", teamRunPathOf(u"/end"_s), "{}");
    EXPECT_EQ(ended, expected);
    EXPECT_EQ(agentState(kTeamRunReviewer), u"terminated"_s);
    EXPECT_EQ(agentState(kTeamRunWriter), u"running"_s);
    EXPECT_EQ(TeamRunResult::words(ended, false, names), u"1 of 3 couldn’t be ended: Writer. Try again in a moment."_s);
}

// Stop, end and remove accept any body of a successful answer, even one that is not JSON, where
// rename and release would throw. What cannot be read becomes an empty result list, for which
// words gives no sentence.
TEST_F(TeamRunEndpointsTest, SettlingNeverFailsOnTheReply)
{
    const QByteArray replies[] = { "", "<html>", "[]", "null", R"({"results":{}})", R"({"results":[1,"x"]})" };
    const FakeBoardsArea::Route routes[]
        = { FakeBoardsArea::Route::stopRun, FakeBoardsArea::Route::endRun, FakeBoardsArea::Route::removeRun };
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        // Each of the three calls has its own route, so the odd body has to be set on all of them
        // before the calls below.
        for (const FakeBoardsArea::Route route : routes)
            boards.malform(route, reply);
        const QList<TeamRunResult> stopped = runTask(TeamRunEndpoints::stopTeamRun(client(), kTeamRunID));
        EXPECT_TRUE(stopped.isEmpty());
        EXPECT_EQ(TeamRunResult::words(stopped, true, {}), std::nullopt);
        EXPECT_TRUE(runTask(TeamRunEndpoints::endTeamRun(client(), kTeamRunID)).isEmpty());
        const TeamRunEndpoints::Removal removal = runTask(TeamRunEndpoints::removeTeamRun(client(), kTeamRunID));
        EXPECT_TRUE(removal.results.isEmpty());
        EXPECT_EQ(removal.board, std::nullopt);
    }
}

// Removing goes ahead although one agent fails: the run leaves the board, and the failure is
// reported among the results.
TEST_F(TeamRunEndpointsTest, RemoveAnswersTheResultsAndTheBoardWithoutTheRun)
{
    boards.failAgent(kTeamRunReviewer, u"agent_unreachable"_s);

    const TeamRunEndpoints::Removal removal = runTask(TeamRunEndpoints::removeTeamRun(client(), kTeamRunID));

    expectSent("POST", teamRunPathOf(u"/remove"_s), "{}");
    ASSERT_EQ(removal.results.size(), 3);
    // The reviewer is third in the run's agents, hence index 2.
    EXPECT_EQ(removal.results[2], (TeamRunResult { kTeamRunReviewer, false, u"agent_unreachable"_s }));
    ASSERT_TRUE(removal.board);
    EXPECT_EQ(removal.board->id, boardID);
    EXPECT_TRUE(removal.board->runs.isEmpty());
    EXPECT_EQ(agentState(kTeamRunLead), u"terminated"_s);
    // With no names given, the sentence falls back to the agent's id.
    EXPECT_EQ(TeamRunResult::words(removal.results, TeamRunResult::removed, {}),
        u"1 of 3 couldn’t be removed: agt-000000000003. Try again in a moment."_s);

    // A board that is not an object, or does not read, is left out; the results still count.
    for (const QByteArray &reply : { QByteArray(R"({"results":[{"agent":"agt-000000000001","ok":true}],"board":[]})"),
             QByteArray(R"({"results":[{"agent":"agt-000000000001","ok":true}],"board":{"name":"No id"}})") }) {
        SCOPED_TRACE(reply.toStdString());
        boards.malform(FakeBoardsArea::Route::removeRun, reply);
        const TeamRunEndpoints::Removal odd = runTask(TeamRunEndpoints::removeTeamRun(client(), kTeamRunID));
        // The unusable board costs nothing but itself: the one result beside it is still read.
        EXPECT_EQ(odd.results, (QList<TeamRunResult> { { kTeamRunLead, true, std::nullopt } }));
        EXPECT_EQ(odd.board, std::nullopt);
    }
}

TEST_F(TeamRunEndpointsTest, AddingAMemberSendsTheBodyAsGivenAndReadsAgentRunAndBoard)
{
    const JSONValue body = json(R"({"node":"tester","placement":"cloud","name":"Tester"})");

    const TeamRunEndpoints::AddedMember added = runTask(TeamRunEndpoints::addTeamRunMember(client(), kTeamRunID, body));

    expectSent("POST", teamRunPathOf(u"/members"_s), body.toJSON());
    ASSERT_TRUE(added.agent);
    EXPECT_EQ(added.agent->name, u"Tester"_s);
    // The three seeded agents and the new one make four. The newcomer is expected last in both the
    // agent list and the member list.
    EXPECT_EQ(added.run.agents.size(), 4);
    EXPECT_EQ(added.run.agents.last(), added.agent->id);
    // The seeded run was waiting for "tester", and adding that node settles it, so nothing is
    // pending any more.
    EXPECT_TRUE(added.run.pending.isEmpty());
    EXPECT_EQ(added.run.members.last(), (TeamRunMember { u"tester"_s, added.agent->id }));
    ASSERT_TRUE(added.board);
    EXPECT_EQ(added.board->id, boardID);
    ASSERT_EQ(added.board->runs.size(), 1);
    // The reply carries the run twice, by itself and inside the board, and both copies have to
    // read as equal in every field.
    EXPECT_EQ(added.board->runs.first(), added.run);
}

TEST_F(TeamRunEndpointsTest, AddingAMemberNeedsOnlyTheRun)
{
    const JSONValue body = json(R"({"node":"tester","placement":"cloud"})");
    // Kept as raw JSON so it can be spliced into the replies below. It has just the required
    // parts, which shows that neither lead nor members are needed.
    const QByteArray run = R"({"id":"trn-00000000c0de","board":"brd-1","name":"Crew","agents":["agt-000000000001"]})";

    // Agent and board are bare ids here where objects are expected. Both are left out, and the
    // call still succeeds because the run is readable.
    boards.malform(
        FakeBoardsArea::Route::addRunMember, R"({"agent":"agt-000000000009","run":)" + run + R"(,"board":"brd-1"})");
    TeamRunEndpoints::AddedMember added = runTask(TeamRunEndpoints::addTeamRunMember(client(), kTeamRunID, body));
    EXPECT_EQ(added.agent, std::nullopt);
    EXPECT_EQ(added.run.agents, QStringList { kTeamRunLead });
    EXPECT_EQ(added.board, std::nullopt);

    // An agent object that makes no record is no agent.
    boards.malform(FakeBoardsArea::Route::addRunMember, R"({"agent":{"name":"No id"},"run":)" + run + '}');
    added = runTask(TeamRunEndpoints::addTeamRunMember(client(), kTeamRunID, body));
    EXPECT_EQ(added.agent, std::nullopt);

    // The reverse case: the agent is there but the run is missing, so the whole call fails as
    // unavailable.
    boards.malform(FakeBoardsArea::Route::addRunMember, R"({"agent":{"id":"agt-000000000009","state":"starting"}})");
    EXPECT_EQ(failureCode(TeamRunEndpoints::addTeamRunMember(client(), kTeamRunID, body)), u"unavailable"_s);
    boards.malform(FakeBoardsArea::Route::addRunMember, "{");
    EXPECT_THROW(runTask(TeamRunEndpoints::addTeamRunMember(client(), kTeamRunID, body)), DecodingError);
}

TEST_F(TeamRunEndpointsTest, RefusalsOfThePlatformPassThrough)
{
    // The id is well formed, so it passes the check before sending and the refusal has to come
    // from the platform.
    const QString missingRun = u"trn-0000000000ff"_s;
    for (const auto &[label, call] : everyTeamRunCall()) {
        SCOPED_TRACE(label);
        EXPECT_EQ(failureCode(call(client(), missingRun)), u"not_found"_s);
    }

    // One route per call, in the order of everyTeamRunCall. updateRun stands twice because rename
    // and unlink share it. A call added or moved there needs the same change here, since the two
    // are paired by index.
    const FakeBoardsArea::Route routes[] = {
        FakeBoardsArea::Route::updateRun,
        FakeBoardsArea::Route::updateRun,
        FakeBoardsArea::Route::releaseRun,
        FakeBoardsArea::Route::stopRun,
        FakeBoardsArea::Route::endRun,
        FakeBoardsArea::Route::addRunMember,
        FakeBoardsArea::Route::removeRun,
    };
    qsizetype index = 0;
    for (const auto &[label, call] : everyTeamRunCall()) {
        SCOPED_TRACE(label);
        boards.force(routes[index++], FakeResponse::error(409, u"run_busy"_s, u"Another change is under way."_s));
        EXPECT_EQ(failureCode(call(client(), kTeamRunID)), u"run_busy"_s);
        // The platform's own wording has to reach the caller together with the code.
        EXPECT_EQ(lastDetail, u"Another change is under way."_s);
    }

    // A status with no failure record: 404 is an undeployed route, anything else unavailable.
    boards.force(FakeBoardsArea::Route::stopRun, FakeResponse::html(404, "<html>missing</html>"));
    // An HTML 404 must not pass for a missing run, which came back as not_found above: here the
    // route is what is missing.
    EXPECT_EQ(failureCode(TeamRunEndpoints::stopTeamRun(client(), kTeamRunID)), u"not_deployed"_s);
    boards.force(FakeBoardsArea::Route::removeRun, FakeResponse::html(502, "<html>gateway</html>"));
    EXPECT_EQ(failureCode(TeamRunEndpoints::removeTeamRun(client(), kTeamRunID)), u"unavailable"_s);
}

} // namespace
