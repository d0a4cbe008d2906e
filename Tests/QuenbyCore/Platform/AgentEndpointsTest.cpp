/*
 * Runs the agent endpoint functions against a fake platform and checks both ends: the request the
 * fake recorded, and the value or failure the caller receives. A test usually puts agents into the
 * fake agents area, may set a malformed or forced answer for one route, runs the call with
 * runTask() or reads its failure code, and then looks at the last request. Those answers stay set
 * for later calls to the same route. The counts of requests and token asks show what was refused
 * before anything left the client.
 */
#include "Platform/AgentEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Support/DecodingError.h"
#include "Support/TransportError.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Both ids have the accepted form, agt- and twelve lower-case hex digits. kOther is a second
// listed agent in one test and a well-formed id the fake does not hold in others, so a failure
// there comes from the platform and not from the id check.
const QString kID = u"agt-0123456789ab"_s;
const QString kOther = u"agt-ba9876543210"_s;

// Agent ids that are refused, each for a different reason.
const QStringList &badAgentIDs()
{
    // The list is built on the first call and lives until the program ends, so the returned
    // reference stays valid. The entry with a final line feed catches a pattern closed with $,
    // which can match just before such a line feed; the one with /../ would change the path if it
    // were accepted.
    static const QStringList ids = {
        u"agt-0123456789AB"_s, // upper-case hex
        u"agt-0123456789a"_s, // 11 digits
        u"agt-0123456789abc"_s, // 13 digits
        u"0123456789ab"_s, // no prefix
        u"AGT-0123456789ab"_s, // prefix in upper case
        u"agt-0123456789ag"_s, // not hex
        u"agt-0123456789ab\n"_s, // a final line feed
        u" agt-0123456789ab"_s, // a leading blank
        u"agt-0123456789ab/../x"_s,
        QString(),
    };
    return ids;
}

// Spelled out here and not taken from AgentEndpoints::agentPath(), so that a wrong path cannot
// confirm itself.
QString expectedPath(const QString &tail = {})
{
    return u"/v1/platform/agents/"_s + kID + tail;
}

// This client's token source does not raise tokenAsks, so the count says nothing about calls made
// through it. It suits tests about addresses or about an origin other than the fake.
CloudHTTPClient clientAt(const QString &origin)
{
    return CloudHTTPClient(QUrl(origin), []() -> QCoro::Task<QString> { co_return u"tok"_s; });
}

// GoogleTest constructs a new fixture object for each test. The tests rely on that, since many
// compare exact counts and expect to start with no requests and no token asks.
class AgentEndpointsTest : public EndpointTest
{
protected:
    FakeAgentsArea &agents() { return m_agents; }

    // Runs a call that must be refused by the CloudFailure `code` before anything is sent.
    template<typename T> void expectRefusedBeforeSending(QCoro::Task<T> task, const QString &code)
    {
        // The task has to finish before the counts are read. Both counts are running totals, so
        // this helper fits only where nothing has been sent or asked before it in the test.
        EXPECT_EQ(refusedCode(std::move(task)), code);
        EXPECT_EQ(fake.requestCount(), 0);
        EXPECT_EQ(tokenAsks, 0);
    }

    void expectOrdinaryRequest(
        const RecordedRequest &sent, const QByteArray &method, const QString &path, const QByteArray &body)
    {
        EXPECT_EQ(sent.method, method);
        EXPECT_EQ(sent.path, path);
        // Ordinary calls put their arguments in the path or the body; an argument that slipped
        // into the query would show here.
        EXPECT_TRUE(sent.query.isEmpty());
        EXPECT_EQ(sent.body, body);
        EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
        // The header is expected on GET requests too, although their body is empty.
        EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    }

private:
    FakeAgentsArea &m_agents = fake.area<FakeAgentsArea>();
};

// ---- Shared request helpers ---------------------------------------------------------------

TEST_F(AgentEndpointsTest, PathsHoldIdentifiersToTheirWholePattern)
{
    EXPECT_EQ(AgentEndpoints::agentPath(kID), expectedPath());
    EXPECT_EQ(AgentEndpoints::platformPath(u"profiles"_s, u"a"_s), u"/v1/platform/profiles/a"_s);
    EXPECT_EQ(
        AgentEndpoints::platformPath(u"credentials"_s, u"gh-token-2"_s), u"/v1/platform/credentials/gh-token-2"_s);
    // One letter and 39 more characters make 40, the longest name accepted. The refused list below
    // begins with 41, so the two together fix the limit exactly.
    EXPECT_EQ(AgentEndpoints::platformPath(u"profiles"_s, u"p"_s + QString(39, u'x')),
        u"/v1/platform/profiles/p"_s + QString(39, u'x'));

    for (const QString &id : badAgentIDs()) {
        SCOPED_TRACE(id.toStdString());
        // agentPath() throws directly and not through a task, so a plain try block is enough. The
        // ADD_FAILURE line is reached only when no exception came.
        try {
            (void)AgentEndpoints::agentPath(id);
            ADD_FAILURE() << "accepted";
        } catch (const CloudFailure &failure) {
            EXPECT_EQ(failure.code(), u"invalid_request"_s);
            // The refusal is made locally, so there is no text from the platform to pass on as a
            // detail.
            EXPECT_EQ(failure.detail(), std::nullopt);
        }
    }
    // An object name starts with a lower-case letter and goes on with lower-case letters, digits
    // or hyphens, as gh-token-2 above does. The entries break this by length, a leading digit, an
    // underscore, a capital, a leading hyphen, a final line feed and emptiness.
    const QString badObjectIDs[]
        = { u"p"_s + QString(40, u'x'), u"9lives"_s, u"gh_token"_s, u"Profile"_s, u"-lead"_s, u"lead\n"_s, QString() };
    for (const QString &id : badObjectIDs) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_THROW((void)AgentEndpoints::platformPath(u"profiles"_s, id), CloudFailure);
    }
}

TEST_F(AgentEndpointsTest, ObjectsKeepsTheObjectElementsOfTheKeyedArray)
{
    // Of the six elements under "items" only the two objects remain, in their order; the number,
    // the string, the null and the empty array are dropped without an error. The object under
    // "other" must not leak in.
    const QList<JSONValue> listed
        = AgentEndpoints::objects(R"({"items":[{"a":1},2,"x",null,[],{"b":true}],"other":[{"c":1}]})", u"items"_s);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0], JSONValue::fromJSON(R"({"a":1})"));
    EXPECT_EQ(listed[1], JSONValue::fromJSON(R"({"b":true})"));

    // JSON of another shape counts as a list without elements, even when the key holds an object
    // or the root is no object. Only text that is not JSON at all throws.
    for (const QByteArray &body :
        { QByteArray("{}"), QByteArray(R"({"items":{"a":1}})"), QByteArray("[]"), QByteArray("3") }) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_TRUE(AgentEndpoints::objects(body, u"items"_s).isEmpty());
    }
    EXPECT_THROW((void)AgentEndpoints::objects("<html>", u"items"_s), DecodingError);
}

// ---- Listing ------------------------------------------------------------------------------

TEST_F(AgentEndpointsTest, ListReadsTheRecordsAndEveryListedId)
{
    agents().addAgent(kID, u"running"_s, u"Lead"_s);
    // Without a state this record cannot be read as an agent, so it is missing from list.agents,
    // but its id still appears in list.ids. Code that looks for agents that are gone should
    // compare with ids, or an unreadable record would look like a removed agent.
    agents().putAgent(QJsonObject { { u"id"_s, u"agt-00000000dead"_s }, { u"name"_s, u"No state"_s } });
    agents().addAgent(kOther, u"needs_review"_s, u"Writer"_s);

    const AgentEndpoints::AgentList list = runTask(AgentEndpoints::platformAgentList(client()));

    ASSERT_EQ(list.agents.size(), 2);
    EXPECT_EQ(list.agents[0].id, kID);
    EXPECT_EQ(list.agents[0].name, u"Lead"_s);
    EXPECT_EQ(list.agents[0].state, PlatformAgentState::running);
    EXPECT_EQ(list.agents[1].id, kOther);
    // A state word the reader does not know does not drop the agent; its raw text stays available.
    EXPECT_EQ(list.agents[1].state.raw(), u"needs_review"_s);
    EXPECT_EQ(list.ids, (QSet<QString> { kID, kOther, u"agt-00000000dead"_s }));
    expectOrdinaryRequest(fake.lastRequest(), "GET", u"/v1/platform/agents"_s, {});

    // platformAgents() gives the same agents without the id set. The whole lists are compared, so
    // their order has to agree as well.
    const QList<PlatformAgent> plain = runTask(AgentEndpoints::platformAgents(client()));
    EXPECT_EQ(plain, list.agents);
}

TEST_F(AgentEndpointsTest, ListWithoutAnAgentsArrayIsEmptyAndNonJSONFails)
{
    // Each body is valid JSON that lacks usable records: no key, an object in place of the array,
    // an array without objects, and a bare array at the root, which is not searched even though it
    // holds a complete record.
    const QByteArray empties[] = {
        R"({})",
        R"({"agents":{"id":"agt-0123456789ab","state":"idle"}})",
        R"({"agents":[1,"agt-0123456789ab",null]})",
        R"([{"id":"agt-0123456789ab","state":"idle"}])",
    };
    for (const QByteArray &body : empties) {
        SCOPED_TRACE(body.toStdString());
        agents().malform(FakeAgentsArea::Route::list, body);
        const AgentEndpoints::AgentList list = runTask(AgentEndpoints::platformAgentList(client()));
        EXPECT_TRUE(list.agents.isEmpty());
        EXPECT_TRUE(list.ids.isEmpty());
    }

    // Ids that are not strings are not ids.
    agents().malform(FakeAgentsArea::Route::list, R"({"agents":[{"id":7,"state":"idle"},{"id":"agt-0123456789ab"}]})");
    // The first record has a state but a numeric id and gives neither an agent nor an id. The
    // second has an id but no state and gives the id alone.
    const AgentEndpoints::AgentList list = runTask(AgentEndpoints::platformAgentList(client()));
    EXPECT_TRUE(list.agents.isEmpty());
    EXPECT_EQ(list.ids, QSet<QString> { kID });

    // A body that is not JSON has to raise an error; reading it as an empty list would tell the
    // caller that there are no agents.
    agents().malform(FakeAgentsArea::Route::list, "agents");
    EXPECT_THROW(runTask(AgentEndpoints::platformAgentList(client())), DecodingError);
}

// ---- Creating -----------------------------------------------------------------------------

TEST_F(AgentEndpointsTest, CreateSendsOnlyTheKeysThatApply)
{
    struct Case
    {
        const char *label;
        std::optional<QString> name;
        std::optional<PlatformPlacement> placement;
        std::optional<QString> board;
        QByteArray body;
    };
    const PlatformPlacement onMac
        = PlatformPlacement::local(u"dev-1"_s, PlatformPlacement::FolderRef { u"fg-1"_s, false });
    // Empty values are not treated alike: an empty name is left out like an absent one, while an
    // empty board is sent as "". A cloud placement is left out as well, so on creation it makes
    // the same request as no placement.
    const Case cases[] = {
        { "everything", u"Lead"_s, onMac, u"board-1"_s,
            R"({"board":"board-1","name":"Lead","placement":{"device":"dev-1","folder":{"id":"fg-1","readOnly":false},"target":"local"},"profile":"builder"})" },
        { "on a device without a folder", std::nullopt, PlatformPlacement::local(u"dev-2"_s), std::nullopt,
            R"({"placement":{"device":"dev-2","target":"local"},"profile":"builder"})" },
        { "empty name", u""_s, std::nullopt, std::nullopt, R"({"profile":"builder"})" },
        { "cloud placement", std::nullopt, PlatformPlacement::cloud(), std::nullopt, R"({"profile":"builder"})" },
        { "empty board", std::nullopt, std::nullopt, u""_s, R"({"board":"","profile":"builder"})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Dropping the earlier requests makes sure that lastRequest() below belongs to this round.
        fake.clearRequests();
        const PlatformAgent created
            = runTask(AgentEndpoints::createAgent(client(), u"builder"_s, c.name, c.placement, c.board));
        // The body is compared as bytes, so the keys have to come in sorted order, whatever the
        // order of createAgent()'s arguments.
        expectOrdinaryRequest(fake.lastRequest(), "POST", u"/v1/platform/agents"_s, c.body);
        EXPECT_EQ(created.profileID, u"builder"_s);
        EXPECT_EQ(created.state, PlatformAgentState::created);
        // The new agent is looked up in the fake by the returned id, which shows that the record
        // came from the platform's answer and was not made up from the arguments.
        ASSERT_TRUE(agents().agent(created.id));
    }
}

// An unknown placement has no JSON form. Leaving the key out instead would produce the same
// request as a cloud placement and put the agent somewhere nobody asked for, so the call fails
// before it asks for a token.
TEST_F(AgentEndpointsTest, CreateWithAnUnknownPlacementSendsNothing)
{
    expectRefusedBeforeSending(AgentEndpoints::createAgent(client(), u"builder"_s, u"Lead"_s,
                                   PlatformPlacement::unknown(u"orbit"_s), std::nullopt),
        u"placement_invalid"_s);
}

// ---- One agent ------------------------------------------------------------------------------

TEST_F(AgentEndpointsTest, AgentCallsSendTheirMethodPathAndBody)
{
    // The four calls act on this one agent in turn. Purge has to come last because it removes the
    // agent from the fake, and the other calls would have nothing left to act on.
    agents().addAgent(kID, u"idle"_s);

    const PlatformAgent started = runTask(AgentEndpoints::startAgent(client(), kID));
    EXPECT_EQ(started.state, PlatformAgentState::starting);
    expectOrdinaryRequest(fake.lastRequest(), "POST", expectedPath(u"/start"_s), "{}");

    const AgentEndpoints::Restart restarted = runTask(AgentEndpoints::restartAgent(client(), kID));
    EXPECT_EQ(restarted.agent.id, kID);
    EXPECT_EQ(restarted.when, u"now"_s);
    expectOrdinaryRequest(fake.lastRequest(), "POST", expectedPath(u"/restart"_s), "{}");

    const PlatformAgent ended = runTask(AgentEndpoints::endAgent(client(), kID));
    EXPECT_EQ(ended.state, PlatformAgentState::terminated);
    // The DELETE carries an empty JSON object as its body, just like the POST calls that have
    // nothing to say.
    expectOrdinaryRequest(fake.lastRequest(), "DELETE", expectedPath(), "{}");

    runTask(AgentEndpoints::purgeAgent(client(), kID));
    expectOrdinaryRequest(fake.lastRequest(), "POST", expectedPath(u"/purge"_s), "{}");
    EXPECT_FALSE(agents().agent(kID));
}

TEST_F(AgentEndpointsTest, BadAgentIdsAreRefusedBeforeTheTokenIsAsked)
{
    using Call = std::function<void(const QString &)>;
    // The tasks have different result types, so each call is wrapped in a function that takes only
    // the id. endShell() is not in this table because it does not refuse a bad id with a failure;
    // it ends quietly, and its own test covers that.
    const std::pair<const char *, Call> calls[] = {
        { "start",
            [this](const QString &id) {
                expectRefusedBeforeSending(AgentEndpoints::startAgent(client(), id), u"invalid_request"_s);
            } },
        { "end",
            [this](const QString &id) {
                expectRefusedBeforeSending(AgentEndpoints::endAgent(client(), id), u"invalid_request"_s);
            } },
        { "restart",
            [this](const QString &id) {
                expectRefusedBeforeSending(AgentEndpoints::restartAgent(client(), id), u"invalid_request"_s);
            } },
        { "start in the cloud",
            [this](const QString &id) {
                expectRefusedBeforeSending(AgentEndpoints::startAgent(client(), id, true), u"invalid_request"_s);
            } },
        { "start in place",
            [this](const QString &id) {
                expectRefusedBeforeSending(AgentEndpoints::startAgent(client(), id, false), u"invalid_request"_s);
            } },
        { "end saving",
            [this](const QString &id) {
                expectRefusedBeforeSending(AgentEndpoints::endAgentSaving(client(), id), u"invalid_request"_s);
            } },
        { "purge",
            [this](const QString &id) {
                expectRefusedBeforeSending(AgentEndpoints::purgeAgent(client(), id), u"invalid_request"_s);
            } },
        { "ports",
            [this](const QString &id) {
                expectRefusedBeforeSending(AgentEndpoints::platformPorts(client(), id), u"invalid_request"_s);
            } },
    };
    // The counts are never reset in between, so a single request or token ask from one call would
    // also fail the combinations that follow it. The first trace reported is the one to look at.
    for (const auto &[label, call] : calls) {
        for (const QString &id : badAgentIDs()) {
            SCOPED_TRACE(std::string(label) + " " + id.toStdString());
            call(id);
        }
    }
}

TEST_F(AgentEndpointsTest, AnAnswerWithoutAnAgentRecordIsUnavailable)
{
    agents().addAgent(kID);
    // The record must sit under "agent" and have a string id and a state. The last body has a
    // complete record at the root, where the reader does not look, so it fails like the others.
    const QByteArray bodies[] = {
        R"({})",
        R"({"agent":null})",
        R"({"agent":"agt-0123456789ab"})",
        R"({"agent":{"id":"agt-0123456789ab"}})",
        R"({"agent":{"id":5,"state":"idle"}})",
        R"({"id":"agt-0123456789ab","state":"idle"})",
    };
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        // An answer set here stays for its route, which is why one setting serves both forms of
        // the start call and both forms of the end call below.
        agents().malform(FakeAgentsArea::Route::start, body);
        agents().malform(FakeAgentsArea::Route::end, body);
        agents().malform(FakeAgentsArea::Route::restart, body);
        agents().malform(FakeAgentsArea::Route::create, body);
        EXPECT_EQ(failureCode(AgentEndpoints::startAgent(client(), kID)), u"unavailable"_s);
        EXPECT_EQ(failureCode(AgentEndpoints::startAgent(client(), kID, true)), u"unavailable"_s);
        EXPECT_EQ(failureCode(AgentEndpoints::endAgentSaving(client(), kID)), u"unavailable"_s);
        EXPECT_EQ(failureCode(AgentEndpoints::endAgent(client(), kID)), u"unavailable"_s);
        EXPECT_EQ(failureCode(AgentEndpoints::restartAgent(client(), kID)), u"unavailable"_s);
        EXPECT_EQ(failureCode(AgentEndpoints::createAgent(client(), u"builder"_s, {}, {}, {})), u"unavailable"_s);
    }

    // Text that is not JSON raises DecodingError, while JSON without a usable record raises a
    // CloudFailure with the code unavailable. Callers have to be ready for both types.
    agents().malform(FakeAgentsArea::Route::start, "started");
    EXPECT_THROW(runTask(AgentEndpoints::startAgent(client(), kID)), DecodingError);
    EXPECT_THROW(runTask(AgentEndpoints::startAgent(client(), kID, true)), DecodingError);
    agents().malform(FakeAgentsArea::Route::end, "ended");
    EXPECT_THROW(runTask(AgentEndpoints::endAgentSaving(client(), kID)), DecodingError);
}

TEST_F(AgentEndpointsTest, RestartTakesWhenOnlyAsAString)
{
    agents().addAgent(kID);
    // Only a missing or non-string value falls back to "now". An empty string is a string and is
    // kept as it came. Qt's JSON objects drop a member set to Undefined, so that row stands for an
    // answer without the key.
    const std::pair<QJsonValue, QString> cases[] = {
        { u"after-turn"_s, u"after-turn"_s },
        { u""_s, u""_s },
        { 5, u"now"_s },
        { QJsonValue::Null, u"now"_s },
        { QJsonValue::Undefined, u"now"_s },
    };
    for (const auto &[when, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        agents().setRestartWhen(when);
        EXPECT_EQ(runTask(AgentEndpoints::restartAgent(client(), kID)).when, expected);
    }
}

TEST_F(AgentEndpointsTest, RefusalsPassThroughUnchanged)
{
    // The fake refuses to start or restart a terminated agent, which gives a real conflict without
    // a forced answer. The test on starting in the cloud has to switch this off with
    // setStartsEnded().
    agents().addAgent(kID, u"terminated"_s);

    EXPECT_EQ(failureCode(AgentEndpoints::startAgent(client(), kID)), u"agent_state_conflict"_s);
    EXPECT_EQ(failureCode(AgentEndpoints::restartAgent(client(), kID)), u"agent_state_conflict"_s);
    EXPECT_EQ(failureCode(AgentEndpoints::startAgent(client(), kOther)), u"not_deployed"_s); // no route at all

    agents().force(
        FakeAgentsArea::Route::purge, FakeResponse::error(402, u"credits_exhausted"_s, u"Out of credits."_s));
    EXPECT_EQ(failureCode(AgentEndpoints::purgeAgent(client(), kID)), u"credits_exhausted"_s);
    // Reading the failure code also stores the detail of that failure in lastDetail, so the detail
    // has to be checked before the next call whose failure is read.
    EXPECT_EQ(lastDetail, u"Out of credits."_s);

    // An answer with a status but no failure record has no code of its own, so the client supplies
    // unavailable.
    agents().force(FakeAgentsArea::Route::ports, FakeResponse::empty(500));
    EXPECT_EQ(failureCode(AgentEndpoints::platformPorts(client(), kID)), u"unavailable"_s);
}

TEST_F(AgentEndpointsTest, PortsReadTheWholeAnswer)
{
    agents().addAgent(kID);
    // The three entries are out of order on purpose of the result below: 8080 with a process, port
    // 0, and 3000 with an empty process name.
    agents().setPorts(kID,
        QJsonObject {
            { u"ports"_s,
                QJsonArray { QJsonObject { { u"port"_s, 8080 }, { u"process"_s, u"node"_s } },
                    QJsonObject { { u"port"_s, 0 } }, QJsonObject { { u"port"_s, 3000 }, { u"process"_s, u""_s } } } },
            { u"asleep"_s, true },
        });

    const PlatformPorts ports = runTask(AgentEndpoints::platformPorts(client(), kID));

    expectOrdinaryRequest(fake.lastRequest(), "GET", expectedPath(u"/ports"_s), {});
    // The ports come back in ascending order, so 3000 precedes 8080. Port 0 is dropped, and the
    // empty process name turns into nullopt, so callers need not test for both forms of "no name".
    const QList<PlatformPort> expected = { { 3000, std::nullopt }, { 8080, u"node"_s } };
    EXPECT_EQ(ports.ports, expected);
    EXPECT_TRUE(ports.asleep);

    agents().malform(FakeAgentsArea::Route::ports, "ports: none");
    EXPECT_THROW(runTask(AgentEndpoints::platformPorts(client(), kID)), DecodingError);
}

TEST_F(AgentEndpointsTest, PortsAnswersThatAreNoObjectGiveNothingServed)
{
    agents().addAgent(kID);
    // Unlike a missing agent record, an odd ports answer is no failure, as long as it is JSON. A
    // port given as a string is dropped, and asleep is true only for a JSON true: "true" and 1
    // both read as false.
    const QByteArray bodies[] = {
        R"([])",
        R"(null)",
        R"("ports")",
        R"({"ports":{"port":8080},"asleep":"true"})",
        R"({"ports":[{"port":"8080"}],"asleep":1})",
    };
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        agents().malform(FakeAgentsArea::Route::ports, body);
        const PlatformPorts ports = runTask(AgentEndpoints::platformPorts(client(), kID));
        EXPECT_TRUE(ports.ports.isEmpty());
        EXPECT_FALSE(ports.asleep);
    }
}

TEST_F(AgentEndpointsTest, PortsRefusalsKeepThePlatformsCode)
{
    struct Case
    {
        const char *label;
        FakeResponse reply;
        QString code;
        std::optional<QString> detail;
    };
    // A failure record decides the code whatever the status is. Without one the status does: 404
    // means that the route itself is not there and becomes not_deployed, while another status such
    // as 502 becomes unavailable. An HTML page counts as no record.
    const Case cases[] = {
        { "no failure record on a 404", FakeResponse::empty(404), u"not_deployed"_s, std::nullopt },
        { "a page on a 404", FakeResponse::html(404, "<h1>Not Found</h1>"), u"not_deployed"_s, std::nullopt },
        { "no failure record otherwise", FakeResponse::html(502, "<h1>Bad gateway</h1>"), u"unavailable"_s,
            std::nullopt },
        { "a record on a 404", FakeResponse::notFound(), u"not_found"_s, std::nullopt },
        { "a record with a detail", FakeResponse::error(409, u"moving"_s, u"Arriving soon."_s), u"moving"_s,
            u"Arriving soon."_s },
    };
    agents().addAgent(kID);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each forced answer replaces the one before it and stays set, so it has to be cleared
        // after the loop before the fake can answer for itself.
        agents().force(FakeAgentsArea::Route::ports, c.reply);
        EXPECT_EQ(failureCode(AgentEndpoints::platformPorts(client(), kID)), c.code);
        EXPECT_EQ(lastDetail, c.detail);
    }

    // An agent the platform no longer has.
    agents().force(FakeAgentsArea::Route::ports, std::nullopt);
    runTask(AgentEndpoints::endAgent(client(), kID));
    runTask(AgentEndpoints::purgeAgent(client(), kID));
    // Here the platform answers with a record of its own, hence not_found. A caller can tell this
    // from not_deployed, where the route was missing.
    EXPECT_EQ(failureCode(AgentEndpoints::platformPorts(client(), kID)), u"not_found"_s);
}

TEST_F(AgentEndpointsTest, BearerIsTheTokenWithoutPrefixAndItsFailurePassesThrough)
{
    // The bare token comes back, without the "Bearer " that the request headers put in front of
    // it.
    EXPECT_EQ(runTask(AgentEndpoints::bearer(client())), u"tok"_s);
    EXPECT_EQ(tokenAsks, 1);

    // The co_return after the throw is never reached, but it makes the lambda a coroutine. Without
    // it the exception would leave the call itself and not arrive through the awaited task, as it
    // does with a real token source.
    const CloudHTTPClient signedOut(fake.origin(), []() -> QCoro::Task<QString> {
        throw CloudFailure(u"sign_in_required"_s, std::nullopt);
        co_return QString();
    });
    EXPECT_EQ(failureCode(AgentEndpoints::bearer(signedOut)), u"sign_in_required"_s);
    // Getting the token alone must not contact the platform, whether it succeeds or fails.
    EXPECT_EQ(fake.requestCount(), 0);
}

// ---- Stream addresses -----------------------------------------------------------------------

TEST_F(AgentEndpointsTest, StreamAddressesFollowTheOrigin)
{
    // https becomes wss and http becomes ws. The port and a base path such as /api stay, a final
    // slash is not doubled, and the scheme and host end up in lower case.
    const std::pair<QString, QString> cases[] = {
        { u"https://platform.example.com"_s, u"wss://platform.example.com/v1/platform/agents/"_s },
        { u"https://platform.example.com/"_s, u"wss://platform.example.com/v1/platform/agents/"_s },
        { u"https://platform.example.com:8443/api/"_s, u"wss://platform.example.com:8443/api/v1/platform/agents/"_s },
        { u"http://127.0.0.1:4000"_s, u"ws://127.0.0.1:4000/v1/platform/agents/"_s },
        { u"HTTPS://Platform.example.com/api"_s, u"wss://platform.example.com/api/v1/platform/agents/"_s },
    };
    for (const auto &[origin, prefix] : cases) {
        SCOPED_TRACE(origin.toStdString());
        const CloudHTTPClient at = clientAt(origin);
        EXPECT_EQ(AgentEndpoints::conversationURL(at, kID).toString(), prefix + kID + u"/conversation"_s);
        EXPECT_EQ(AgentEndpoints::portStreamURL(at, kID, 5173).toString(), prefix + kID + u"/ports/5173/stream"_s);
        // Empty options still name a size, 80 columns by 24 rows.
        EXPECT_EQ(AgentEndpoints::terminalURL(at, kID, {}).toString(), prefix + kID + u"/terminal?cols=80&rows=24"_s);
    }
}

TEST_F(AgentEndpointsTest, StreamAddressesRefuseBadAgentIds)
{
    const CloudHTTPClient at = client();
    for (const QString &id : badAgentIDs()) {
        SCOPED_TRACE(id.toStdString());
        // The builders capture the id and the client by reference and are made anew for each id,
        // so they must not be kept past the loop body.
        const std::function<QUrl()> builders[] = {
            [&] { return AgentEndpoints::conversationURL(at, id); },
            [&] { return AgentEndpoints::terminalURL(at, id, {}); },
            [&] { return AgentEndpoints::portStreamURL(at, id, 8080); },
        };
        for (const auto &build : builders) {
            // The address builders return a QUrl and not a task, so a refusal is thrown at the
            // call itself.
            try {
                const QUrl built = build();
                ADD_FAILURE() << "built " << built.toString().toStdString();
            } catch (const CloudFailure &failure) {
                EXPECT_EQ(failure.code(), u"invalid_request"_s);
                EXPECT_EQ(failure.detail(), std::nullopt);
            }
        }
    }
    // This count is meaningful because the client here is the fixture's own and not one from
    // clientAt().
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(AgentEndpointsTest, TerminalAddressQueriesFollowTheMode)
{
    using Options = AgentEndpoints::TerminalOptions;
    struct Case
    {
        const char *label;
        Options options;
        QString query;
    };
    // The size always comes first. Outside shell mode hold may be sent, force only together with
    // hold, and session and end are ignored. In shell mode hold and force are ignored. A session
    // is sent for shell-2 to shell-999; plain "shell" is sent only together with end, and shell-1
    // not at all. Dropping the name does not drop end: shell-1 with end still gives
    // mode=shell&end=1. An unusable name is left out and does not make the call fail.
    const Case cases[] = {
        { "size only", Options { .cols = 132, .rows = 43 }, u"cols=132&rows=43"_s },
        { "hold", Options { .hold = true }, u"cols=80&rows=24&hold=1"_s },
        { "hold and force", Options { .hold = true, .force = true }, u"cols=80&rows=24&hold=1&force=1"_s },
        { "force alone", Options { .force = true }, u"cols=80&rows=24"_s },
        { "session outside shell mode", Options { .session = u"shell-2"_s, .end = true }, u"cols=80&rows=24"_s },
        { "shell", Options { .shell = true }, u"cols=80&rows=24&mode=shell"_s },
        { "shell ignores hold", Options { .hold = true, .force = true, .shell = true },
            u"cols=80&rows=24&mode=shell"_s },
        { "shell-2", Options { .shell = true, .session = u"shell-2"_s },
            u"cols=80&rows=24&mode=shell&session=shell-2"_s },
        { "shell-999 ended", Options { .shell = true, .session = u"shell-999"_s, .end = true },
            u"cols=80&rows=24&mode=shell&session=shell-999&end=1"_s },
        { "shell-1 never sent", Options { .shell = true, .session = u"shell-1"_s, .end = true },
            u"cols=80&rows=24&mode=shell&end=1"_s },
        { "shell without end", Options { .shell = true, .session = u"shell"_s }, u"cols=80&rows=24&mode=shell"_s },
        { "shell with end", Options { .shell = true, .session = u"shell"_s, .end = true },
            u"cols=80&rows=24&mode=shell&session=shell&end=1"_s },
        { "leading zero", Options { .shell = true, .session = u"shell-02"_s }, u"cols=80&rows=24&mode=shell"_s },
        { "above 999", Options { .shell = true, .session = u"shell-1000"_s }, u"cols=80&rows=24&mode=shell"_s },
        { "other word", Options { .shell = true, .session = u"bash"_s }, u"cols=80&rows=24&mode=shell"_s },
        { "final line feed", Options { .shell = true, .session = u"shell-2\n"_s }, u"cols=80&rows=24&mode=shell"_s },
    };
    const CloudHTTPClient at = clientAt(u"https://platform.example.com"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QUrl url = AgentEndpoints::terminalURL(at, kID, c.options);
        // Path and query are checked apart, so a mode that changed the path would not be hidden by
        // a correct query.
        EXPECT_EQ(url.path(), u"/v1/platform/agents/"_s + kID + u"/terminal"_s);
        EXPECT_EQ(url.query(), c.query);
    }
}

// ---- Ending a shell -------------------------------------------------------------------------

TEST_F(AgentEndpointsTest, EndShellEndsAnExtraShellOverTheTerminalStream)
{
    agents().addAgent(kID);
    agents().addShell(kID, u"shell-2"_s);
    // A second extra shell shows that only the named one is ended and the other is left running.
    agents().addShell(kID, u"shell-3"_s);

    runTask(AgentEndpoints::endShell(client(), kID, u"shell-2"_s));

    EXPECT_EQ(agents().shells(kID), QStringList { u"shell-3"_s });
    ASSERT_EQ(fake.requestCount(), 1);
    // A WebSocket begins as an HTTP upgrade request, so the fake records it like other requests,
    // with its query and headers. Unlike the address alone, the upgrade has to carry the token.
    const RecordedRequest upgrade = fake.lastRequest();
    EXPECT_EQ(upgrade.path, expectedPath(u"/terminal"_s));
    EXPECT_EQ(upgrade.query, "cols=80&rows=24&mode=shell&session=shell-2&end=1");
    EXPECT_EQ(upgrade.header("Authorization"), QByteArray("Bearer tok"));
    EXPECT_EQ(tokenAsks, 1);
}

TEST_F(AgentEndpointsTest, EndShellLeavesFirstShellsAndBadNamesAlone)
{
    agents().addAgent(kID);
    // These names are stopped before terminalURL() could turn them into an address. For shell-1
    // that address would drop the name but keep end=1, and so ask to end a shell without saying
    // which. "shell" is left alone here too, although terminalURL() would send it together with
    // end.
    const QString sessions[] = { u"shell"_s, u"shell-1"_s, u"shell-0"_s, u"shell-01"_s, u"shell-1000"_s, u"bash"_s,
        u"shell-2\n"_s, QString() };
    for (const QString &session : sessions) {
        SCOPED_TRACE(session.toStdString());
        runTask(AgentEndpoints::endShell(client(), kID, session));
    }
    // The ids that other calls refuse with invalid_request end this one without an exception; a
    // throw would come out of runTask() and fail the test.
    for (const QString &id : badAgentIDs()) {
        SCOPED_TRACE(id.toStdString());
        runTask(AgentEndpoints::endShell(client(), id, u"shell-2"_s));
    }
    // One check at the end is enough, since the counts add up over both loops.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(AgentEndpointsTest, EndShellGivesUpAtItsLimitAndClosesNormally)
{
    agents().addAgent(kID);
    agents().addShell(kID, u"shell-2"_s);
    // With terminals held, the fake keeps the stream open, so only the limit passed to endShell()
    // can bring the call back.
    agents().setHoldTerminals(true);

    // The fake never closes the stream; the call must still come back, well before the
    // runner's own limit.
    runTask(AgentEndpoints::endShell(client(), kID, u"shell-2"_s, std::chrono::milliseconds(200)));

    EXPECT_EQ(fake.requestCount(), 1);
    // The close frame may reach the fake after the call has returned, so the test keeps the event
    // loop running until a code shows up.
    EXPECT_TRUE(spinFor([this] { return !agents().clientCloseCodes().isEmpty(); }));
    // 1000 is the WebSocket code for a normal closure. Comparing the whole list also shows that
    // the stream was closed just once.
    EXPECT_EQ(agents().clientCloseCodes(), QList<int> { 1000 });
}

TEST_F(AgentEndpointsTest, EndShellEndsQuietlyOnEveryFailure)
{
    // No terminal stream for this agent: the upgrade is refused.
    runTask(AgentEndpoints::endShell(client(), kOther, u"shell-2"_s));
    // The id is well formed, so the call gets as far as the platform, and the refused upgrade
    // counts as one request. No assertion on the call is needed: an exception would leave
    // runTask() and fail the test.
    EXPECT_EQ(fake.requestCount(), 1);

    // The token source fails: nothing is opened.
    fake.clearRequests();
    // bearer() passes this same failure on to its caller; endShell() has to swallow it.
    const CloudHTTPClient signedOut(fake.origin(), []() -> QCoro::Task<QString> {
        throw CloudFailure(u"sign_in_required"_s, std::nullopt);
        co_return QString();
    });
    runTask(AgentEndpoints::endShell(signedOut, kID, u"shell-2"_s));
    EXPECT_EQ(fake.requestCount(), 0);

    // Nobody listens at all.
    runTask(AgentEndpoints::endShell(clientAt(u"http://127.0.0.1:1"_s), kID, u"shell-2"_s));
}

TEST_F(AgentEndpointsTest, EndSavingSendsADeleteAndReadsWhatBecameOfTheLastChanges)
{
    agents().addAgent(kID, u"running"_s);
    // A save time that is null says that nothing was ever saved, so the result is
    // LastSaved::never(). That differs from an answer without the key, where nothing is known and
    // lastSaved() is nullopt.
    agents().setEndSave(u"saved"_s, QJsonValue::Null);

    const PlatformEnded ended = runTask(AgentEndpoints::endAgentSaving(client(), kID));

    expectOrdinaryRequest(fake.lastRequest(), "DELETE", expectedPath(), "{}");
    EXPECT_EQ(ended.agent().id, kID);
    EXPECT_EQ(ended.agent().state, PlatformAgentState::terminated);
    EXPECT_EQ(ended.lastChanges(), LastChanges(u"saved"_s));
    EXPECT_EQ(ended.lastSaved(), LastSaved::never());
}

TEST_F(AgentEndpointsTest, EndSavingLeavesUnusableSaveMembersAbsent)
{
    agents().addAgent(kID, u"running"_s);
    // The rows build on this one moment: .250 adds 250 ms, and 10:15 at +01:00 is the same 09:15
    // in UTC.
    const QDateTime quarterPastNine(QDate(2025, 3, 4), QTime(9, 15), QTimeZone::utc());
    struct Case
    {
        const char *label;
        QJsonValue lastChanges;
        QJsonValue lastSavedAt;
        std::optional<LastChanges> changes;
        std::optional<LastSaved> saved;
    };
    // The two members are read independently, so a bad time does not cost the changes word. A time
    // needs the T between date and time as well as a zone; without either it is dropped, not
    // guessed. A word outside the known ones is kept as unknown, and "Saved" is such a word
    // because case counts.
    const Case cases[] = {
        { "unsaved, no save time", u"unsaved"_s, QJsonValue::Undefined, LastChanges(u"unsaved"_s), std::nullopt },
        { "none, whole seconds", u"none"_s, u"2025-03-04T09:15:00Z"_s, LastChanges(u"none"_s),
            LastSaved::at(quarterPastNine) },
        { "fractional seconds", u"unsaved"_s, u"2025-03-04T09:15:00.250Z"_s, LastChanges(u"unsaved"_s),
            LastSaved::at(quarterPastNine.addMSecs(250)) },
        { "an offset", u"saved"_s, u"2025-03-04T10:15:00+01:00"_s, LastChanges(u"saved"_s),
            LastSaved::at(quarterPastNine) },
        { "an unknown word is kept", u"partial"_s, u"yesterday"_s, LastChanges(u"partial"_s), std::nullopt },
        { "letter case counts", u"Saved"_s, u""_s, LastChanges(u"Saved"_s), std::nullopt },
        { "a blank for the T", u"unsaved"_s, u"2025-03-04 09:15:00Z"_s, LastChanges(u"unsaved"_s), std::nullopt },
        { "no zone", u"unsaved"_s, u"2025-03-04T09:15:00"_s, LastChanges(u"unsaved"_s), std::nullopt },
        { "numbers", 5, 1741079700, std::nullopt, std::nullopt },
        { "null changes, object time", QJsonValue::Null, QJsonObject {}, std::nullopt, std::nullopt },
        { "neither", QJsonValue::Undefined, QJsonValue::Undefined, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The same agent is ended in each round, and the fake answers again although it is already
        // terminated.
        agents().setEndSave(c.lastChanges, c.lastSavedAt);
        const PlatformEnded ended = runTask(AgentEndpoints::endAgentSaving(client(), kID));
        // Unusable save members must never cost the caller the agent record itself.
        EXPECT_EQ(ended.agent().id, kID);
        EXPECT_EQ(ended.lastChanges(), c.changes);
        EXPECT_EQ(ended.lastSaved(), c.saved);
        // For a word that is not known, the value alone loses what the platform said, so the raw
        // text has to match what was sent: "partial" and "Saved" reach this check.
        if (c.changes && c.changes->value() == LastChanges::unknown) {
            EXPECT_EQ(c.changes->raw(), c.lastChanges.toString());
        }
    }
}

TEST_F(AgentEndpointsTest, EndSavingWithoutAnAgentIsUnavailableWhateverElseCame)
{
    agents().addAgent(kID, u"running"_s);
    // The save members are fine here, but the result has to carry an agent, so the answer as a
    // whole is unusable.
    agents().malform(FakeAgentsArea::Route::end, R"({"lastChanges":"saved","lastSavedAt":null})");
    EXPECT_EQ(refusedCode(AgentEndpoints::endAgentSaving(client(), kID)), u"unavailable"_s);

    // A forced answer takes precedence over the malformed body still set for the same route, and
    // its own code comes through in place of unavailable.
    agents().force(FakeAgentsArea::Route::end, FakeResponse::error(409, u"agent_busy"_s, u"Still saving."_s));
    EXPECT_EQ(failureCode(AgentEndpoints::endAgentSaving(client(), kID)), u"agent_busy"_s);
    EXPECT_EQ(lastDetail, u"Still saving."_s);
}

TEST_F(AgentEndpointsTest, EndSavingWaitsWithTheLongWaitSettings)
{
    // Ordinary calls give up after a tenth of a second here; the end must still be waiting
    // well after that, and stops only when the platform goes away.
    auto stalling = std::make_unique<FakePlatform>();
    stalling->answerAll(FakeResponse::stall());
    // The first pair of limits applies to ordinary calls and the second to long waits. With 100 ms
    // against 60 s, the time a call takes shows which pair it used.
    const CloudHTTPClient impatient(stalling->origin(), []() -> QCoro::Task<QString> { co_return u"tok"_s; },
        { std::chrono::milliseconds(100), std::chrono::milliseconds(100) },
        { std::chrono::seconds(60), std::chrono::seconds(60) });

    // The task writes into this through a pointer. It is declared first so that it is destroyed
    // after the task.
    detail::Outcome<PlatformEnded> outcome;
    auto running = detail::capture(AgentEndpoints::endAgentSaving(impatient, kID), &outcome);
    // Waiting for the request to arrive makes sure that the next check times a call that is really
    // pending, not one that has yet to connect.
    ASSERT_TRUE(spinFor([&stalling] { return stalling->requestCount() == 1; }));
    // One second is ten times the ordinary limit, so a call using the wrong pair would have
    // finished by now.
    EXPECT_FALSE(spinFor([&outcome] { return outcome.done; }, std::chrono::seconds(1)));

    // The same client's ordinary call does give up.
    EXPECT_THROW(runTask(impatient.send(u"/v1/platform/agents"_s, "GET")), TransportError);

    // Destroying the platform breaks the connection, which ends the pending call with an error
    // long before its 60 seconds are up.
    stalling.reset();
    ASSERT_TRUE(spinFor([&outcome] { return outcome.done; }));
    EXPECT_TRUE(outcome.error);
}

TEST_F(AgentEndpointsTest, StartInTheCloudSendsThePlacementAndInPlaceSendsNothingMore)
{
    QJsonObject ended = agents().addAgent(kID, u"terminated"_s);
    // The agent is given a place on a device, so that starting in place and starting in the cloud
    // lead to different placements.
    ended.insert(u"placement"_s, QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, u"dev-0123456789ab"_s } });
    agents().putAgent(ended);
    // Without this the fake would answer the start of a terminated agent with
    // agent_state_conflict.
    agents().setStartsEnded(true);

    // False sends the same empty object as a start without the argument, and the agent keeps its
    // device.
    const PlatformAgent inPlace = runTask(AgentEndpoints::startAgent(client(), kID, false));
    expectOrdinaryRequest(fake.lastRequest(), "POST", expectedPath(u"/start"_s), "{}");
    EXPECT_EQ(inPlace.state, PlatformAgentState::starting);
    EXPECT_EQ(inPlace.placement, PlatformPlacement::local(u"dev-0123456789ab"_s));

    // The cloud has to be named here, although createAgent() leaves it out: a start without a
    // placement keeps the agent where it was.
    const PlatformAgent inCloud = runTask(AgentEndpoints::startAgent(client(), kID, true));
    const RecordedRequest sent = fake.lastRequest();
    expectOrdinaryRequest(sent, "POST", expectedPath(u"/start"_s), R"({"placement":{"target":"cloud"}})");
    // 32 is the length of that body written without blanks.
    EXPECT_EQ(sent.body.size(), 32);
    EXPECT_EQ(inCloud.id, kID);
    EXPECT_EQ(inCloud.state, PlatformAgentState::starting);
    EXPECT_EQ(inCloud.placement, PlatformPlacement::cloud());

    // The refusal code of an in-place start comes through as it is; the call does not fall back to
    // the cloud by itself.
    agents().refuse(FakeAgentsArea::Route::start, 409, u"device_offline"_s);
    EXPECT_EQ(failureCode(AgentEndpoints::startAgent(client(), kID, false)), u"device_offline"_s);
}

} // namespace
