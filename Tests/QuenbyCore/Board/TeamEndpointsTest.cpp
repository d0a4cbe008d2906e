/*
 * Drives the TeamEndpoints calls against a scripted HTTP fake and checks both sides of an
 * exchange: the request that went out, and the value or failure that came back. A test registers
 * replies by method and path, runs the coroutine to its end with runTask or one of the code
 * helpers, then looks at what the fake recorded. Replies and recorded requests both live in the
 * fixture's fake, so tests that count requests per case clear the record between rounds. The list
 * tests also depend on request order, because the list call reads the listed teams one after
 * another.
 */
#include "Board/TeamEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/TransportError.h"

#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The list is read at this path itself, and a single team at this path plus a slash and its id.
const QString kTeamsRoute = u"/v1/platform/teams"_s;

// Ids the team rule refuses; the last but one would pass a "$"-anchored pattern.
const QStringList kRefusedTeamIDs { QString(), u"Crew"_s, u"1crew"_s, u"-crew"_s, u"crew_a"_s,
    u"c"_s + QString(40, u'r'), u"crew\n"_s, u"crew/../x"_s };

// Both arguments are pasted into the JSON as they are, so the id must need no escaping and the
// version must be a JSON literal: "2" arrives as the number 2, not as text. The name is derived
// from the id, so "alpha" gives "Team alpha", which shows that a name came from this reply and not
// from the list.
QByteArray teamReply(const QString &id, const QByteArray &version = "1")
{
    return R"({"team":{"id":")" + id.toUtf8() + R"(","name":"Team )" + id.toUtf8()
        + R"(","nodes":[{"key":"a","profile":"p","name":"A","x":0,"y":0}]},"version":)" + version + "}";
}

// Keeps order and duplicates, so comparing the result checks the order of the teams as well as
// which ones are there.
QStringList teamIDs(const QList<TeamEndpoints::VersionedTeam> &teams)
{
    QStringList ids;
    for (const TeamEndpoints::VersionedTeam &entry : teams)
        ids.append(entry.team.id);
    return ids;
}

class TeamEndpointsTest : public EndpointTest
{
protected:
    // Paths in the order they were sent since the last clearRequests(). The method is dropped, so
    // this fits tests in which only GETs are sent.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const RecordedRequest &request : fake.requests())
            paths.append(request.path);
        return paths;
    }

    // Lists alpha, beta and gamma; alpha and gamma read, beta answers `beta`.
    void listThree(FakeResponse beta)
    {
        // Beta sits in the middle so that both outcomes can be told apart: a list that goes on
        // makes four requests and ends with gamma, while one that stops makes three and ends with
        // beta.
        answer("GET", kTeamsRoute, R"({"teams":[{"id":"alpha"},{"id":"beta"},{"id":"gamma"}]})");
        answer("GET", kTeamsRoute + u"/alpha"_s, teamReply(u"alpha"_s));
        answer("GET", kTeamsRoute + u"/beta"_s, std::move(beta));
        answer("GET", kTeamsRoute + u"/gamma"_s, teamReply(u"gamma"_s));
    }
};

TEST_F(TeamEndpointsTest, ReadsOneTeamWithItsVersion)
{
    // The colour and the etag have no counterpart in the value expected below, so this read also
    // shows that extra keys in an answer do not make it fail.
    answer("GET", kTeamsRoute + u"/crew"_s,
        R"({"team":{"schema":1,"id":"crew","name":"Crew","colour":"teal",)"
        R"("nodes":[{"key":"a","profile":"writer","name":"A","lead":true,"x":0,"y":0}]},"version":3,"etag":"x"})");

    const TeamEndpoints::VersionedTeam read = runTask(TeamEndpoints::team(client(), u"crew"_s));

    EXPECT_EQ(read.version, 3);
    EXPECT_EQ(read.team,
        PlatformTeam(u"crew"_s, u"Crew"_s, std::nullopt, { TeamNode { u"a"_s, u"writer"_s, u"A"_s, true, 0, 0 } }, {}));
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, u"/v1/platform/teams/crew"_s);
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));

    struct Case
    {
        const char *name;
        QByteArray reply;
        QString id;
        qint64 version;
    };
    // Every case asks for "crew"; the last two columns are what must come out. A document without
    // an id takes the one asked for, but its own id wins even when it differs. Reading a version
    // is lenient: 4.9 is cut to 4, not rounded to 5, while a missing version, text, or 1e30, which
    // is past the qint64 range, all give 0.
    const QList<Case> cases {
        { "only a name", R"({"team":{"name":"Crew"},"version":3})", u"crew"_s, 3 },
        { "no version", R"({"team":{"name":"Crew"}})", u"crew"_s, 0 },
        { "a version with a fraction", R"({"team":{"name":"Crew"},"version":4.9})", u"crew"_s, 4 },
        { "a version that is text", R"({"team":{"name":"Crew"},"version":"5"})", u"crew"_s, 0 },
        { "a version past 64 bits", R"({"team":{"name":"Crew"},"version":1e30})", u"crew"_s, 0 },
        { "the document's own id", R"({"team":{"name":"Crew","id":"other"},"version":2})", u"other"_s, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A registered reply is served until another takes its place for the same method and path,
        // so each round has to register its own before it asks.
        answer("GET", kTeamsRoute + u"/crew"_s, c.reply);
        const TeamEndpoints::VersionedTeam entry = runTask(TeamEndpoints::team(client(), u"crew"_s));
        EXPECT_EQ(entry.team.id, c.id);
        EXPECT_EQ(entry.team.name, u"Crew"_s);
        EXPECT_EQ(entry.version, c.version);
    }
}

TEST_F(TeamEndpointsTest, AnAnswerWithoutAReadableTeamIsInvalid)
{
    // All of these parse as JSON but hold no team with a text name, and that is reported as a
    // refusal with a code. Text that is not JSON at all, as further below, ends in a DecodingError
    // instead.
    for (const QByteArray &reply : { QByteArray(R"({"team":{},"version":1})"), QByteArray(R"({"team":{"name":3}})"),
             QByteArray(R"({"team":"crew"})"), QByteArray(R"({"version":1})"), QByteArray("[]"), QByteArray("7") }) {
        SCOPED_TRACE(reply.toStdString());
        answer("GET", kTeamsRoute + u"/crew"_s, reply);
        // The endpoint itself gives this code to an answer that came with a success status. It is
        // the same code the platform sends with a 422, so callers can treat the two alike.
        EXPECT_EQ(refusedCode(TeamEndpoints::team(client(), u"crew"_s)), u"team_invalid"_s);
    }
    answer("GET", kTeamsRoute + u"/crew"_s, "<html>");
    EXPECT_THROW(runTask(TeamEndpoints::team(client(), u"crew"_s)), DecodingError);

    answer("GET", kTeamsRoute + u"/crew"_s, FakeResponse::error(404, u"team_not_found"_s, u"gone"_s));
    EXPECT_EQ(failureCode(TeamEndpoints::team(client(), u"crew"_s)), u"team_not_found"_s);
    // The detail belongs to the failure caught by the call just before, so it has to be read
    // before another call is made.
    EXPECT_EQ(lastDetail, u"gone"_s);
}

TEST_F(TeamEndpointsTest, RefusedIDsSendNothing)
{
    // Only the id changes from round to round, so a refusal can be put down to nothing else in the
    // team.
    const PlatformTeam named(QString(), u"Crew"_s, std::nullopt, {}, {});
    for (const QString &id : kRefusedTeamIDs) {
        SCOPED_TRACE(id.toStdString());
        PlatformTeam team = named;
        team.id = id;
        EXPECT_EQ(refusedCode(TeamEndpoints::team(client(), id)), u"invalid_request"_s);
        // Saving has no id argument; the path is built from the id inside the team, so that one
        // must pass the same rule.
        EXPECT_EQ(refusedCode(TeamEndpoints::saveTeam(client(), team, 1)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(TeamEndpoints::deleteTeam(client(), id)), u"invalid_request"_s);
    }
    // Eight ids with three calls each make 24 refusals without one request. The token count shows
    // that the id is checked even before a token is asked for.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);

    // Forty characters are the most an id may have.
    const QString longest = u"c"_s + QString(39, u'r');
    // One letter and 39 more make 40, which passes; the refused list holds the same pattern with
    // 41. The reply carries no id, so the id compared below is the one that was asked for.
    answer("GET", kTeamsRoute + u'/' + longest, R"({"team":{"name":"Crew"}})");
    EXPECT_EQ(runTask(TeamEndpoints::team(client(), longest)).team.id, longest);
    EXPECT_EQ(fake.requestCount(), 1);
}

TEST_F(TeamEndpointsTest, SavingSendsTheTeamWithTheVersionLastRead)
{
    // Shared with the handler, which can raise the number through the pointer although its call
    // operator is const. It goes 4, 5, 6 through this test, one step for each accepted save.
    auto current = std::make_shared<qint64>(4);
    // The platform's copy: a save against any version but the current one is refused.
    fake.on("PUT", kTeamsRoute + u"/crew"_s, [current](const RecordedRequest &request) {
        const JSONValue body = JSONValue::fromJSON(request.body);
        const std::optional<JSONValue> version = body.member(u"version"_s);
        // A body without a version and one with a null version both land here, as neither equals a
        // number.
        if (!version || version->integer() != *current)
            return FakeResponse::error(409, u"team_conflict"_s, u"now at "_s + QString::number(*current));
        ++*current;
        // The empty team would be refused as an answer to a read. Saving takes just the version
        // from the answer, so it passes.
        return FakeResponse::ok(R"({"version":)" + QByteArray::number(*current) + R"(,"team":{}})");
    });

    PlatformTeam team(u"crew"_s, u"Crew"_s, u"Ship it"_s,
        { TeamNode { u"a"_s, u"writer"_s, u"A"_s, true, 0, 0 },
            TeamNode { u"b"_s, u"coder"_s, u"B"_s, false, 440, 0 } },
        { BoardEdge { u"a"_s, u"b"_s, { LinePermission::delegateTask }, {} } });

    // The result is the version in the platform's answer, 5 here, and it is what the next save has
    // to send.
    EXPECT_EQ(runTask(TeamEndpoints::saveTeam(client(), team, 4)), 5);
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.path, u"/v1/platform/teams/crew"_s);
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    // Both sides are compared as parsed values, so the spacing of the sent text does not matter.
    EXPECT_EQ(JSONValue::fromJSON(sent.body),
        JSONValue(JSONValue::Object { { u"team"_s, team.json() }, { u"version"_s, JSONValue(4) } }));

    // The version read before that save is stale now; the refusal reaches the caller whole.
    team.name = u"Crew 2"_s;
    EXPECT_EQ(failureCode(TeamEndpoints::saveTeam(client(), team, 4)), u"team_conflict"_s);
    EXPECT_EQ(lastDetail, u"now at 5"_s);
    // One accepted save and one refused make two requests: a conflict is not retried behind the
    // caller's back.
    EXPECT_EQ(fake.requestCount(), 2);
    EXPECT_EQ(runTask(TeamEndpoints::saveTeam(client(), team, 5)), 6);

    // A team never saved sends a null version.
    EXPECT_EQ(failureCode(TeamEndpoints::saveTeam(client(), team, std::nullopt)), u"team_conflict"_s);
    // The key has to be present with a null in it. A body that left it out would give an empty
    // optional here, which does not equal a JSON null.
    EXPECT_EQ(JSONValue::fromJSON(fake.lastRequest().body).member(u"version"_s), JSONValue(nullptr));
}

TEST_F(TeamEndpointsTest, ASaveAnswerNeedsAWholeVersion)
{
    const PlatformTeam team(u"crew"_s, u"Crew"_s, std::nullopt, {}, {});
    // Stricter than reading, where 4.9 becomes 4 and text becomes 0. The number returned is sent
    // with the next save, so a made-up one would lead to a false conflict; 6.5 and "6" are
    // therefore errors.
    for (const QByteArray &reply : { QByteArray(R"({})"), QByteArray(R"({"version":"6"})"),
             QByteArray(R"({"version":6.5})"), QByteArray("[6]"), QByteArray("not json") }) {
        SCOPED_TRACE(reply.toStdString());
        answer("PUT", kTeamsRoute + u"/crew"_s, reply);
        EXPECT_THROW(runTask(TeamEndpoints::saveTeam(client(), team, 1)), DecodingError);
    }
    answer("PUT", kTeamsRoute + u"/crew"_s, FakeResponse::error(422, u"team_invalid"_s));
    EXPECT_EQ(failureCode(TeamEndpoints::saveTeam(client(), team, 1)), u"team_invalid"_s);
}

TEST_F(TeamEndpointsTest, DeletingSendsAnEmptyObjectAndIgnoresTheAnswer)
{
    // A success status is enough for a delete, so a body that cannot be parsed does no harm. An
    // error status still fails, as the 404 below shows.
    answer("DELETE", kTeamsRoute + u"/crew"_s, "not json");
    runTask(TeamEndpoints::deleteTeam(client(), u"crew"_s));
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "DELETE");
    EXPECT_EQ(sent.path, u"/v1/platform/teams/crew"_s);
    EXPECT_EQ(sent.body, QByteArray("{}"));

    answer("DELETE", kTeamsRoute + u"/crew"_s, FakeResponse::error(404, u"team_not_found"_s));
    EXPECT_EQ(failureCode(TeamEndpoints::deleteTeam(client(), u"crew"_s)), u"team_not_found"_s);
}

TEST_F(TeamEndpointsTest, TheListReadsEachListedTeamInTurn)
{
    // Of the five entries only alpha and beta have an id that is text. The others are passed over
    // without a request and without failing the list.
    answer(
        "GET", kTeamsRoute, R"({"teams":[{"id":"alpha","name":"ignored"},{"name":"no id"},3,{"id":7},{"id":"beta"}]})");
    answer("GET", kTeamsRoute + u"/alpha"_s, teamReply(u"alpha"_s, "2"));
    answer("GET", kTeamsRoute + u"/beta"_s, teamReply(u"beta"_s, "9"));

    const QList<TeamEndpoints::VersionedTeam> listed = runTask(TeamEndpoints::teams(client()));

    EXPECT_EQ(teamIDs(listed), (QStringList { u"alpha"_s, u"beta"_s }));
    EXPECT_EQ(listed[0].version, 2);
    EXPECT_EQ(listed[1].version, 9);
    // The listing said "ignored"; the name comes from the team's own document.
    EXPECT_EQ(listed[0].team.name, u"Team alpha"_s);
    EXPECT_EQ(requestedPaths(), (QStringList { kTeamsRoute, kTeamsRoute + u"/alpha"_s, kTeamsRoute + u"/beta"_s }));

    // Valid JSON without a usable array counts as no teams, not as an error, and nothing more is
    // asked. Only text that is not JSON, or an error status, fails the list.
    for (const QByteArray &reply :
        { QByteArray(R"({})"), QByteArray(R"({"teams":{}})"), QByteArray(R"([])"), QByteArray(R"({"teams":[]})") }) {
        SCOPED_TRACE(reply.toStdString());
        fake.clearRequests();
        answer("GET", kTeamsRoute, reply);
        EXPECT_TRUE(runTask(TeamEndpoints::teams(client())).isEmpty());
        EXPECT_EQ(fake.requestCount(), 1);
    }
    answer("GET", kTeamsRoute, "not json");
    EXPECT_THROW(runTask(TeamEndpoints::teams(client())), DecodingError);
    answer("GET", kTeamsRoute, FakeResponse::error(401, u"sign_in_required"_s));
    EXPECT_EQ(failureCode(TeamEndpoints::teams(client())), u"sign_in_required"_s);
}

// Only a failure that speaks of the one team leaves it out. Any other would pass off a short
// list as complete, so an expired sign-in or a dropped connection would look like deletions.
TEST_F(TeamEndpointsTest, TheListLeavesOutOnlyTeamsWhoseOwnReadFails)
{
    struct Case
    {
        const char *name;
        FakeResponse beta;
        // Empty when beta is left out and the list goes on.
        QString failure;
    };
    // The code decides, not the status: a 404 with team_not_found leaves beta out, while a 404
    // without a body becomes not_deployed and ends the list. A conflict ends it too, although its
    // code also speaks of a team.
    const QList<Case> cases {
        { "the team is gone", FakeResponse::error(404, u"team_not_found"_s), {} },
        { "refused as invalid", FakeResponse::error(422, u"team_invalid"_s), {} },
        { "refused as a bad request", FakeResponse::error(400, u"invalid_request"_s), {} },
        { "no readable team", FakeResponse::ok(R"({"team":{"id":"beta"},"version":1})"), {} },
        { "an answer that is not JSON", FakeResponse::ok("<html>"), {} },
        { "sign-in expired", FakeResponse::error(401, u"sign_in_required"_s), u"sign_in_required"_s },
        { "another refusal", FakeResponse::error(403, u"forbidden"_s), u"forbidden"_s },
        { "a conflict code", FakeResponse::error(409, u"team_conflict"_s), u"team_conflict"_s },
        { "server failure without a body", FakeResponse::empty(500), u"unavailable"_s },
        { "a bare not found", FakeResponse::empty(404), u"not_deployed"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearRequests();
        listThree(c.beta);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(teamIDs(runTask(TeamEndpoints::teams(client()))), (QStringList { u"alpha"_s, u"gamma"_s }));
            // The list itself and all three teams, so gamma was still asked for after beta failed.
            EXPECT_EQ(fake.requestCount(), 4);
        } else {
            EXPECT_EQ(failureCode(TeamEndpoints::teams(client())), c.failure);
            // Nothing is asked after the failure.
            EXPECT_EQ(requestedPaths().last(), kTeamsRoute + u"/beta"_s);
        }
    }

    // A dropped connection gives a TransportError and no code to compare, so it stands outside the
    // table.
    fake.clearRequests();
    listThree(FakeResponse::close());
    EXPECT_THROW(runTask(TeamEndpoints::teams(client())), TransportError);
    EXPECT_EQ(requestedPaths().last(), kTeamsRoute + u"/beta"_s);
}

TEST_F(TeamEndpointsTest, TheListSkipsRefusedIDsWithoutAskingAndStopsWhenCancelled)
{
    // The \n is a JSON escape and becomes a real line break once parsed, so "beta\n" breaks the id
    // rule just as the capital in "Alpha" does.
    answer("GET", kTeamsRoute, R"({"teams":[{"id":"Alpha"},{"id":"beta\n"},{"id":"gamma"}]})");
    answer("GET", kTeamsRoute + u"/gamma"_s, teamReply(u"gamma"_s));
    EXPECT_EQ(teamIDs(runTask(TeamEndpoints::teams(client()))), QStringList { u"gamma"_s });
    EXPECT_EQ(requestedPaths(), (QStringList { kTeamsRoute, kTeamsRoute + u"/gamma"_s }));

    // Cancelled after the list came: the token source of the next read says so.
    auto asks = std::make_shared<int>(0);
    const CloudHTTPClient cancelling(fake.origin(), [asks]() -> QCoro::Task<QString> {
        // The first ask, at 0, gets a token for the list; the second, at 1, throws before gamma is
        // read. The list must let this through: taken as gamma's own failure, it would yield an
        // empty list that looks complete.
        if ((*asks)++ >= 1)
            throw CancelledError();
        co_return u"tok"_s;
    });
    EXPECT_THROW(runTask(TeamEndpoints::teams(cancelling)), CancelledError);
}

} // namespace
