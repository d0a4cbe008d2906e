/*
 * Drives the fork, merge, conflict and resolve calls of MergeEndpoints against a fake platform,
 * and checks both the request that went out and the value or failure that came back. The fake
 * answers either from state planned beforehand (planMerge, addMoveMerge) or with a reply that
 * force pins to one route. The calls are coroutines: runTask drives one to its value, while
 * failureCode and refusedCode give the code of one that must fail. Order matters within a test: a
 * fork must exist and be planned before it is merged, and lastRequest must be read before another
 * call replaces it.
 */
#include "Placement/MergeEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Placement/PlatformMergeWords.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"

#include "Fakes/Platform/FakeMergesArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <stop_token>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Well-formed ids are a prefix and twelve lower-case hex digits; the malformed ids further down
// each break one part of that form.
const QString kMergeAgent = u"agt-0123456789ab"_s;
// The fake never learns of this fork, so it serves only calls whose answer is forced or that are
// refused before sending.
const QString kMergeFork = u"agt-00000000f0f0"_s;
const QString kMergeID = u"mg-0123456789ab"_s;
// The agent's id is written out here again, so this path and kMergeAgent must change together.
const QString kMergeAgentPath = u"/v1/platform/agents/agt-0123456789ab"_s;
// The id must stay equal to kMergeID and the count must stay 1, because the resolve test compares
// both with the merge it reads back.
const QByteArray kFixedMerge = R"({"merge":{"id":"mg-0123456789ab","state":"open","changed":1}})";

// Adds the merges area of the base fixture's fake, with one known agent, to what EndpointTest
// provides. The tests rely on that agent being there before their first call.
class MergeEndpointsTest : public EndpointTest
{
protected:
    // The base class is constructed first, so fake already exists when the reference to its area
    // is bound.
    MergeEndpointsTest()
        : merges(fake.area<FakeMergesArea>())
    {
        // The name matters as well as the id: a fork made without a name is expected to be called
        // "scout fork".
        merges.addAgent(kMergeAgent, u"scout"_s);
    }

    // Checks what the requests share whatever their route. The checks are EXPECTs, so one wrong
    // part doesn't hide the others, and the caller still has to check the query and the body.
    static void expectSent(const RecordedRequest &sent, const QByteArray &method, const QString &path)
    {
        EXPECT_EQ(sent.method, method);
        EXPECT_EQ(sent.path, path);
        EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
        // This holds for the GET reads too, although they carry no body.
        EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    }

    // Forks the agent through the fake and gives the fork's id.
    QString forkOnce()
    {
        // The fork is made through the endpoint rather than planted, so the fake itself records
        // whose fork it is and will accept a merge from it.
        const PlatformAgent fork
            = runTask(MergeEndpoints::forkAgent(client(), kMergeAgent, std::nullopt, std::nullopt));
        // Drops the fork's own request, so that a test starts with an empty record.
        fake.clearRequests();
        return fork.id;
    }

    // Passing shown as false makes a side whose size and object id are reported but whose text is
    // not, as for binary content.
    static FakeMergesArea::File file(const QByteArray &content, bool shown = true)
    {
        return FakeMergesArea::File { content, shown };
    }

    // Refers to the area inside fake, so plans made here are what the endpoint calls meet.
    FakeMergesArea &merges;
};

TEST_F(MergeEndpointsTest, ForkSendsANameOnlyWhenGivenAndABoardWheneverGiven)
{
    // A row gives the optional arguments and the exact bytes they must produce.
    struct Case
    {
        const char *name;
        std::optional<QString> forkName;
        std::optional<QString> board;
        QByteArray body;
    };
    // An empty name counts as no name and is left out, but an empty board is a value of its own
    // and is sent as "". The bodies are compared as bytes, so keys stand in QJsonObject's sorted
    // order: "board" comes before "name" even though the name is the earlier argument.
    const Case cases[] = {
        { "neither", std::nullopt, std::nullopt, "{}" },
        { "empty name, no board", u""_s, std::nullopt, "{}" },
        { "a name", u"scout 2"_s, std::nullopt, R"({"name":"scout 2"})" },
        { "empty name, empty board", u""_s, u""_s, R"({"board":""})" },
        { "a name and a board", u"scout 2"_s, u"brd-1"_s, R"({"board":"brd-1","name":"scout 2"})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the count below would add up over the cases; with it, 1 means that this
        // very call sent a single request.
        fake.clearRequests();

        const PlatformAgent fork = runTask(MergeEndpoints::forkAgent(client(), kMergeAgent, c.forkName, c.board));

        ASSERT_EQ(fake.requestCount(), 1);
        const RecordedRequest sent = fake.lastRequest();
        expectSent(sent, "POST", kMergeAgentPath + u"/fork"_s);
        EXPECT_TRUE(sent.query.isEmpty());
        EXPECT_EQ(sent.body, c.body);

        EXPECT_EQ(fork.forkOf, kMergeAgent);
        // For the empty name the expected result is the platform's default, "scout fork", just as
        // when no name was given.
        EXPECT_EQ(fork.name, c.forkName && !c.forkName->isEmpty() ? *c.forkName : u"scout fork"_s);
        // Comparing the optionals keeps an empty board apart from a missing one.
        EXPECT_EQ(fork.board, c.board);
        // Looks into the fake's own record as well, so a fork that was merely well described in
        // the answer isn't enough.
        EXPECT_EQ(merges.agent(fork.id)->value(u"forkOf"_s).toString(), kMergeAgent);
    }
}

TEST_F(MergeEndpointsTest, ForkAnswersWithoutAReadableAgentAreUnavailable)
{
    // These are valid JSON but hold no usable agent: null, an empty object, a bare id, an object
    // with an id alone, the right object under the wrong key, and top-level values that aren't
    // objects. The fourth shows that an id by itself doesn't make an agent.
    for (const QByteArray &body : { QByteArray(R"({"agent":null})"), QByteArray(R"({"agent":{}})"),
             QByteArray(R"({"agent":"agt-00000000f0f0"})"), QByteArray(R"({"agent":{"id":"agt-00000000f0f0"}})"),
             QByteArray(R"({"fork":{"id":"agt-00000000f0f0","state":"idle"}})"), QByteArray("[]"), QByteArray("7") }) {
        SCOPED_TRACE(body.toStdString());
        merges.force(FakeMergesArea::Route::fork, FakeResponse::ok(body));
        EXPECT_EQ(refusedCode(MergeEndpoints::forkAgent(client(), kMergeAgent, std::nullopt, std::nullopt)),
            u"unavailable"_s);
    }

    // Text that isn't JSON at all fails differently: the decoding error comes through instead of
    // an "unavailable" refusal.
    merges.force(FakeMergesArea::Route::fork, FakeResponse::ok("agent: yes"));
    EXPECT_THROW(runTask(MergeEndpoints::forkAgent(client(), kMergeAgent, std::nullopt, std::nullopt)), DecodingError);

    // An error status with a readable code keeps that code and its message, so the caller can tell
    // a plan limit from an outage.
    merges.force(FakeMergesArea::Route::fork, FakeResponse::error(403, u"plan_limit"_s, u"Three agents at most"_s));
    EXPECT_EQ(
        failureCode(MergeEndpoints::forkAgent(client(), kMergeAgent, std::nullopt, std::nullopt)), u"plan_limit"_s);
    // Belongs to the failure just examined by failureCode, so it has to be read before another
    // failing call.
    EXPECT_EQ(lastDetail, u"Three agents at most"_s);
}

TEST_F(MergeEndpointsTest, MalformedIdsAreRefusedBeforeAnythingIsSent)
{
    const QString upper = u"agt-0123456789AB"_s;
    // The calls are kept as functions, so no coroutine starts until the loop reaches it. Their
    // lambdas capture by reference, and a lambda coroutine reads its captures from the closure, so
    // this list and upper must outlive the running call; both last to the end of the test.
    const QList<std::pair<const char *, std::function<QCoro::Task<void>()>>> calls {
        { "fork, upper-case digits",
            [&]() -> QCoro::Task<void> { co_await MergeEndpoints::forkAgent(client(), upper, u"x"_s, std::nullopt); } },
        { "fork, final line feed",
            [&]() -> QCoro::Task<void> {
                // In many regular expression dialects $ also matches just before a final line
                // feed, so a pattern that ends in $ alone would let this id through.
                co_await MergeEndpoints::forkAgent(client(), kMergeAgent + u'\n', std::nullopt, std::nullopt);
            } },
        { "merge fork, bad target",
            [&]() -> QCoro::Task<void> { co_await MergeEndpoints::mergeFork(client(), upper, kMergeFork); } },
        { "merge fork, bad source",
            [&]() -> QCoro::Task<void> { co_await MergeEndpoints::mergeFork(client(), kMergeAgent, u"agt-f0f0"_s); } },
        { "merge fork, source is a merge id",
            [&]() -> QCoro::Task<void> { co_await MergeEndpoints::mergeFork(client(), kMergeAgent, kMergeID); } },
        { "read, bad agent",
            [&]() -> QCoro::Task<void> { co_await MergeEndpoints::merge(client(), u"agt-"_s, kMergeID); } },
        { "read, upper-case merge",
            [&]() -> QCoro::Task<void> {
                co_await MergeEndpoints::merge(client(), kMergeAgent, u"mg-0123456789AB"_s);
            } },
        { "read, move id",
            [&]() -> QCoro::Task<void> {
                // The digits are right and only the prefix is wrong, so checking length and digits
                // would not be enough.
                co_await MergeEndpoints::merge(client(), kMergeAgent, u"mv-0123456789ab"_s);
            } },
        { "read, thirteen digits",
            [&]() -> QCoro::Task<void> {
                // The first twelve digits make a valid id, so this fails only if the whole string
                // has to match.
                co_await MergeEndpoints::merge(client(), kMergeAgent, u"mg-0123456789abc"_s);
            } },
        { "conflict, bad agent",
            [&]() -> QCoro::Task<void> { co_await MergeEndpoints::conflict(client(), upper, kMergeID, u"a"_s); } },
        { "conflict, bad merge",
            [&]() -> QCoro::Task<void> {
                co_await MergeEndpoints::conflict(client(), kMergeAgent, kMergeID + u'\n', u"a"_s);
            } },
        { "resolve, bad agent",
            [&]() -> QCoro::Task<void> {
                co_await MergeEndpoints::resolve(
                    client(), upper, kMergeID, u"a"_s, PlatformResolution::ours, u"none"_s, std::nullopt);
            } },
        { "resolve, bad merge",
            [&]() -> QCoro::Task<void> {
                // An empty id would otherwise leave an empty segment in the request path.
                co_await MergeEndpoints::resolve(
                    client(), kMergeAgent, u""_s, u"a"_s, PlatformResolution::ours, u"none"_s, std::nullopt);
            } },
    };
    for (const auto &[name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(refusedCode(call()), u"invalid_request"_s);
    }
    // Counted after the loop, so one request from any of the cases would show up here.
    EXPECT_EQ(fake.requestCount(), 0);
    // The refusal comes before the token is even asked for, so a malformed id costs no credential
    // lookup.
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(MergeEndpointsTest, MergeForkSendsTheForkAndReadsTheMerge)
{
    const QString fork = forkOnce();
    FakeMergesArea::Plan plan;
    plan.changed = 3;
    // After the path and the kind come the sides in the order base, ours, theirs, current. For the
    // text file the current side holds conflict markers; for the binary one it equals ours.
    plan.conflicts = { { u"src/a.txt"_s, u"text"_s, file("a\n"), file("a\nours\n"), file("a\ntheirs\n"),
                           file("a\n<<<<<<<\nours\n=======\ntheirs\n>>>>>>>\n") },
        { u"logo.png"_s, u"binary"_s, file("P", false), file("PN", false), file("PNG", false), file("PN", false) } };
    plan.branches = QJsonArray { QJsonObject { { u"ref"_s, u"refs/heads/main"_s }, { u"outcome"_s, u"advanced"_s } } };
    // The plan is tied to the fork's id and must be in place before mergeFork, which is when the
    // fake answers with it.
    merges.planMerge(fork, plan);

    const PlatformMerge merge = runTask(MergeEndpoints::mergeFork(client(), kMergeAgent, fork));

    const RecordedRequest sent = fake.lastRequest();
    expectSent(sent, "POST", kMergeAgentPath + u"/merge"_s);
    EXPECT_TRUE(sent.query.isEmpty());
    // The target agent is named by the path alone; the body carries just the source.
    EXPECT_EQ(bodyOf(sent), (QJsonObject { { u"from"_s, fork } }));
    EXPECT_EQ(bodyOf(sent).size(), 1);

    // A single id in the fake shows that one call made one merge, and that the answer describes
    // that merge.
    EXPECT_EQ(merges.mergeIDs(), QStringList { merge.id });
    EXPECT_EQ(merge.kind, PlatformMerge::Kind::fork);
    EXPECT_EQ(merge.fromAgent, fork);
    EXPECT_EQ(merge.state, u"open"_s);
    EXPECT_EQ(merge.changed, 3);
    // The merge lists only the path, the kind and the resolution of a conflict, which is empty
    // while it is open. The contents of the sides take a separate conflict call.
    EXPECT_EQ(merge.conflicts,
        (QList<PlatformConflict> { { u"src/a.txt"_s, PlatformConflict::Kind(u"text"_s), std::nullopt },
            { u"logo.png"_s, PlatformConflict::Kind(u"binary"_s), std::nullopt } }));
    // The planned branch names no repository, and that reads as an empty string rather than making
    // the report unreadable.
    EXPECT_EQ(merge.branches,
        (QList<PlatformMerge::BranchReport> {
            { QString(), u"refs/heads/main"_s, PlatformMerge::BranchReport::Outcome(u"advanced"_s) } }));
    EXPECT_TRUE(merge.createdAt);
    EXPECT_FALSE(merge.isResolved());

    // A second agent is no fork of this one: the platform's refusal reaches the caller.
    merges.addAgent(u"agt-00000000beef"_s, u"other"_s);
    // This id is well formed, so it passes the local check and the refusal has to come from the
    // platform.
    EXPECT_EQ(failureCode(MergeEndpoints::mergeFork(client(), kMergeAgent, u"agt-00000000beef"_s)), u"not_a_fork"_s);
}

TEST_F(MergeEndpointsTest, ReadingAMergeGetsItsPathWithoutABody)
{
    // A merge made by a move rather than a fork; its source is expected to be the agent itself.
    const QString id = merges.addMoveMerge(kMergeAgent, FakeMergesArea::Plan { 2, {}, {} });

    const PlatformMerge merge = runTask(MergeEndpoints::merge(client(), kMergeAgent, id));

    const RecordedRequest sent = fake.lastRequest();
    expectSent(sent, "GET", kMergeAgentPath + u"/merges/"_s + id);
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_EQ(merge.id, id);
    EXPECT_EQ(merge.kind, PlatformMerge::Kind::move);
    EXPECT_EQ(merge.fromAgent, kMergeAgent);
    EXPECT_EQ(merge.changed, 2);

    // The id has the right form but is unknown, so the request goes out and the answer is the
    // platform's, unlike the malformed ids that never leave the client.
    EXPECT_EQ(failureCode(MergeEndpoints::merge(client(), kMergeAgent, u"mg-00000000dead"_s)), u"merge_not_found"_s);
}

TEST_F(MergeEndpointsTest, AStoppedReadOfAMergeOrItsSidesEndsCancelled)
{
    FakeMergesArea::Plan plan;
    plan.conflicts = { { u"a.txt"_s, u"text"_s, std::nullopt, file("a"), file("b"), file("c") } };
    const QString id = merges.addMoveMerge(kMergeAgent, plan);
    const QString mergePath = kMergeAgentPath + u"/merges/"_s + id;
    // Both reads take a stop token and must behave alike. The path is kept beside the call because
    // the hold below has to match the very request the call sends.
    const struct
    {
        const char *name;
        QString path;
        std::function<QCoro::Task<void>(std::stop_token)> read;
    } cases[] = {
        { "merge", mergePath,
            [this, id](std::stop_token stop) -> QCoro::Task<void> {
                co_await MergeEndpoints::merge(client(), kMergeAgent, id, std::move(stop));
            } },
        { "sides", mergePath + u"/conflict"_s,
            [this, id](std::stop_token stop) -> QCoro::Task<void> {
                co_await MergeEndpoints::conflict(client(), kMergeAgent, id, u"a.txt"_s, std::move(stop));
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The hold must be set before the read starts, or the fake could answer before there is
        // anything to stop.
        const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", c.path);
        std::stop_source stop;
        // A QCoro task starts running when it is created, so the request is already under way
        // before runTask is reached.
        QCoro::Task<void> reading = c.read(stop.get_token());
        // Waits until the fake has the request in hand. Stopping earlier would test a read that
        // never went out instead of one that is waiting for its answer.
        ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
        stop.request_stop();
        EXPECT_THROW(runTask(std::move(reading)), CancelledError);
    }
}

TEST_F(MergeEndpointsTest, MergeAnswersWithoutAReadableMergeAreUnavailable)
{
    // Pairs a route with the call that uses it, so the forced answer and the request can't drift
    // apart.
    struct Case
    {
        FakeMergesArea::Route route;
        std::function<QCoro::Task<void>()> call;
    };
    // Three different calls answer with a merge and must judge it by the same rules. The ids need
    // no planning in the fake because each route's answer is forced.
    const Case calls[] = {
        { FakeMergesArea::Route::merge,
            [&]() -> QCoro::Task<void> { co_await MergeEndpoints::mergeFork(client(), kMergeAgent, kMergeFork); } },
        { FakeMergesArea::Route::read,
            [&]() -> QCoro::Task<void> { co_await MergeEndpoints::merge(client(), kMergeAgent, kMergeID); } },
        { FakeMergesArea::Route::resolve,
            [&]() -> QCoro::Task<void> {
                co_await MergeEndpoints::resolve(
                    client(), kMergeAgent, kMergeID, u"a"_s, PlatformResolution::ours, u"none"_s, std::nullopt);
            } },
    };
    for (const Case &c : calls) {
        SCOPED_TRACE(int(c.route));
        // Valid JSON without a usable merge: null, empty, a bare id, an id that is a number, a
        // merge missing its "merge" wrapper, and an array.
        for (const QByteArray &body : { QByteArray(R"({"merge":null})"), QByteArray(R"({"merge":{}})"),
                 QByteArray(R"({"merge":"mg-0123456789ab"})"), QByteArray(R"({"merge":{"id":5}})"),
                 QByteArray(R"({"id":"mg-0123456789ab"})"), QByteArray("[]") }) {
            SCOPED_TRACE(body.toStdString());
            merges.force(c.route, FakeResponse::ok(body));
            EXPECT_EQ(refusedCode(c.call()), u"unavailable"_s);
        }
        // A success status with a body that isn't JSON is a decoding error, not a refusal.
        merges.force(c.route, FakeResponse::ok("<html>"));
        EXPECT_THROW(runTask(c.call()), DecodingError);
        merges.force(c.route, FakeResponse::error(409, u"merge_in_progress"_s, u"Wait"_s));
        EXPECT_EQ(failureCode(c.call()), u"merge_in_progress"_s);
        EXPECT_EQ(lastDetail, u"Wait"_s);
        // An error page carries no platform code to pass on, so the failure falls back to
        // "unavailable" instead of complaining about the HTML.
        merges.force(c.route, FakeResponse::html(502, "<html>bad gateway</html>"));
        EXPECT_EQ(failureCode(c.call()), u"unavailable"_s);
    }
}

TEST_F(MergeEndpointsTest, TheConflictPathIsPercentEncodedExceptLettersAndDigits)
{
    // Letters and digits stay, and every other UTF-8 byte is escaped, even -, _, ~ and the dot,
    // which a URL may carry bare. So é becomes %C3%A9 and 日 becomes %E6%97%A5. A literal % becomes
    // %25, and + becomes %2B so that it can't be taken for a space. An empty path still gives
    // "path=".
    const std::pair<QString, QString> cases[] = {
        { u"src/a b.txt"_s, u"path=src%2Fa%20b%2Etxt"_s },
        { u"Az09"_s, u"path=Az09"_s },
        { u"a-b_c~d.e"_s, u"path=a%2Db%5Fc%7Ed%2Ee"_s },
        { u"%+&=?#"_s, u"path=%25%2B%26%3D%3F%23"_s },
        { u"é/日"_s, u"path=%C3%A9%2F%E6%97%A5"_s },
        { u"tools/cli/.git:refs/heads/main"_s, u"path=tools%2Fcli%2F%2Egit%3Arefs%2Fheads%2Fmain"_s },
        { QString(), u"path="_s },
    };
    for (const auto &[path, query] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(MergeEndpoints::conflictQuery(path), query);
    }
}

TEST_F(MergeEndpointsTest, ConflictSendsThePathInTheQueryAndReadsTheSides)
{
    const QString fork = forkOnce();
    FakeMergesArea::Plan plan;
    // The three conflicts cover a side that is missing, sides whose text is hidden, and a path
    // full of characters that have a meaning in a query.
    plan.conflicts = { { u"src/a b.txt"_s, u"text"_s, file("a\n"), std::nullopt, file("a\nb\n"), file("a\nc\n") },
        { u"docs/é~.md"_s, u"other"_s, std::nullopt, file("x", false), std::nullopt, file("x", false) },
        { u"notes/50% & more+.txt"_s, u"text"_s, std::nullopt, file("a"), file("b"), file("c") } };
    merges.planMerge(fork, plan);
    const QString id = runTask(MergeEndpoints::mergeFork(client(), kMergeAgent, fork)).id;

    const PlatformConflictSides sides = runTask(MergeEndpoints::conflict(client(), kMergeAgent, id, u"src/a b.txt"_s));

    const RecordedRequest sent = fake.lastRequest();
    expectSent(sent, "GET", kMergeAgentPath + u"/merges/"_s + id + u"/conflict"_s);
    // The escaped dot travels as a bare dot, the same address (RFC 3986); every other escape is kept.
    EXPECT_EQ(sent.query, QByteArray("path=src%2Fa%20b.txt"));
    EXPECT_TRUE(sent.body.isEmpty());
    // Sizes count bytes, line feeds included: "a\nb\n" is 4. The missing second side is ours, and
    // it stays empty instead of becoming a side of size 0.
    const PlatformConflictSides expected {
        u"src/a b.txt"_s,
        PlatformConflict::Kind(u"text"_s),
        PlatformConflictSides::Side { 2, u"a\n"_s, FakeMergesArea::objectID("a\n") },
        std::nullopt,
        PlatformConflictSides::Side { 4, u"a\nb\n"_s, FakeMergesArea::objectID("a\nb\n") },
        PlatformConflictSides::Side { 4, u"a\nc\n"_s, FakeMergesArea::objectID("a\nc\n") },
    };
    EXPECT_EQ(sides, expected);

    const PlatformConflictSides other = runTask(MergeEndpoints::conflict(client(), kMergeAgent, id, u"docs/é~.md"_s));
    // The tilde arrives bare, as the dot does, while é keeps the escapes of its two bytes.
    EXPECT_EQ(fake.lastRequest().query, QByteArray("path=docs%2F%C3%A9~.md"));
    EXPECT_EQ(other.kind, PlatformConflict::Kind::other);
    EXPECT_EQ(other.base, std::nullopt);
    // Hidden text differs from a missing side: the size and the object id are still there, and
    // only the text is empty.
    EXPECT_EQ(other.ours, (PlatformConflictSides::Side { 1, std::nullopt, FakeMergesArea::objectID("x") }));

    const PlatformConflictSides marks
        = runTask(MergeEndpoints::conflict(client(), kMergeAgent, id, u"notes/50% & more+.txt"_s));
    // A bare & would end the value after "50% " and a bare + could be read as a space, so either
    // would ask for another path.
    EXPECT_EQ(fake.lastRequest().query, QByteArray("path=notes%2F50%25%20%26%20more%2B.txt"));
    EXPECT_EQ(marks.path, u"notes/50% & more+.txt"_s);
    EXPECT_EQ(marks.current->text, u"c"_s);

    // If + were sent bare and read as a space, this would find the planned "src/a b.txt". Not
    // being found shows that the two paths stay distinct.
    EXPECT_EQ(
        failureCode(MergeEndpoints::conflict(client(), kMergeAgent, id, u"src/a+b.txt"_s)), u"conflict_not_found"_s);
}

TEST_F(MergeEndpointsTest, ConflictAnswersWithoutReadableSidesAreUnavailable)
{
    // The third body has a kind and sides but no path, and is still refused: a conflict can't be
    // read without its path.
    for (const QByteArray &body : { QByteArray(R"({"conflict":null})"), QByteArray(R"({"conflict":{}})"),
             QByteArray(R"({"conflict":{"kind":"text","sides":{}}})"), QByteArray(R"({"conflict":[]})"),
             QByteArray(R"({"sides":{"path":"a"}})"), QByteArray(R"("a")") }) {
        SCOPED_TRACE(body.toStdString());
        merges.force(FakeMergesArea::Route::conflict, FakeResponse::ok(body));
        EXPECT_EQ(refusedCode(MergeEndpoints::conflict(client(), kMergeAgent, kMergeID, u"a"_s)), u"unavailable"_s);
    }
    // The path alone is enough. The missing kind reads as an empty word and the four sides as
    // absent, with no failure.
    merges.force(FakeMergesArea::Route::conflict, FakeResponse::ok(R"({"conflict":{"path":"a"}})"));
    const PlatformConflictSides bare = runTask(MergeEndpoints::conflict(client(), kMergeAgent, kMergeID, u"a"_s));
    EXPECT_EQ(bare, (PlatformConflictSides { u"a"_s, PlatformConflict::Kind(QString()), {}, {}, {}, {} }));

    merges.force(FakeMergesArea::Route::conflict, FakeResponse::ok("{conflict"));
    EXPECT_THROW(runTask(MergeEndpoints::conflict(client(), kMergeAgent, kMergeID, u"a"_s)), DecodingError);
}

TEST_F(MergeEndpointsTest, ResolveSendsContentOnlyWithAnEditedText)
{
    // The body is what must be sent, which for some rows leaves out content that was passed in.
    struct Case
    {
        const char *name;
        PlatformResolution take;
        std::optional<QString> content;
        QJsonObject body;
    };
    const QJsonObject base { { u"path"_s, u"src/a b.txt"_s }, { u"seen"_s, u"0a1b"_s } };
    // Copies base on each call, so keys added for one case don't leak into the next.
    auto with = [&base](std::initializer_list<std::pair<QString, QJsonValue>> extra) {
        QJsonObject object = base;
        for (const auto &[key, value] : extra)
            object.insert(key, value);
        return object;
    };
    // Content goes out only with an edit: "x" given with ours is dropped, and so is the text given
    // with as-is. An edit to empty text still sends "content":"", since emptying a file is a real
    // answer, while an edit without content leaves the key out. The as-is choice is spelled with a
    // hyphen on the wire.
    const Case cases[] = {
        { "ours", PlatformResolution::ours, std::nullopt, with({ { u"take"_s, u"ours"_s } }) },
        { "ours with content", PlatformResolution::ours, u"x"_s, with({ { u"take"_s, u"ours"_s } }) },
        { "theirs", PlatformResolution::theirs, std::nullopt, with({ { u"take"_s, u"theirs"_s } }) },
        { "edited with content", PlatformResolution::edited, u"a\nmine\n"_s,
            with({ { u"take"_s, u"edited"_s }, { u"content"_s, u"a\nmine\n"_s } }) },
        { "edited with empty content", PlatformResolution::edited, u""_s,
            with({ { u"take"_s, u"edited"_s }, { u"content"_s, u""_s } }) },
        { "edited without content", PlatformResolution::edited, std::nullopt, with({ { u"take"_s, u"edited"_s } }) },
        { "as-is", PlatformResolution::asIs, u"ignored"_s, with({ { u"take"_s, u"as-is"_s } }) },
    };
    // A forced answer stays in place until it is replaced, so setting it once serves every case in
    // the loop.
    merges.force(FakeMergesArea::Route::resolve, FakeResponse::ok(kFixedMerge));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PlatformMerge merge = runTask(
            MergeEndpoints::resolve(client(), kMergeAgent, kMergeID, u"src/a b.txt"_s, c.take, u"0a1b"_s, c.content));

        const RecordedRequest sent = fake.lastRequest();
        expectSent(sent, "POST", kMergeAgentPath + u"/merges/"_s + kMergeID + u"/resolve"_s);
        EXPECT_TRUE(sent.query.isEmpty());
        // Compared as objects, so key order is free, but an extra "content" key would fail.
        EXPECT_EQ(bodyOf(sent), c.body);
        EXPECT_EQ(merge.id, kMergeID);
        EXPECT_EQ(merge.changed, 1);
    }
}

// Walks one merge from three open conflicts to none, as a page would: read the sides, offer the
// choices, send the answer with what was seen. Each step works on the merge left by the step
// before, so the steps can't be reordered.
TEST_F(MergeEndpointsTest, ConflictsAreSettledOneByOneUntilTheMergeIsResolved)
{
    // The name given here comes back in the branch report at the end.
    const PlatformAgent fork = runTask(MergeEndpoints::forkAgent(client(), kMergeAgent, u"scout b"_s, std::nullopt));
    FakeMergesArea::Plan plan;
    plan.changed = 5;
    // One conflict of each kind, since the choices offered depend on the kind. The P after \x89 is
    // no hex digit and so ends the escape, which makes "\x89PNG1" five bytes. The branch conflict
    // has no sides at all.
    plan.conflicts = {
        { u"src/main.c"_s, u"text"_s, file("int a;\n"), file("int a;\nint b;\n"), file("int a;\nint c;\n"),
            file("int a;\n<<<<<<< ours\nint b;\n=======\nint c;\n>>>>>>> theirs\n") },
        { u"logo.png"_s, u"binary"_s, file("\x89PNG1", false), file("\x89PNG2", false), file("\x89PNG3", false),
            file("\x89PNG2", false) },
        { u"tools/.git:refs/heads/main"_s, u"branch"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt },
    };
    plan.branches = QJsonArray { QJsonObject {
        { u"repository"_s, u"tools"_s }, { u"ref"_s, u"refs/heads/main"_s }, { u"outcome"_s, u"conflict"_s } } };
    merges.planMerge(fork.id, plan);

    PlatformMerge merge = runTask(MergeEndpoints::mergeFork(client(), *fork.forkOf, fork.id));
    EXPECT_EQ(PlatformMergeWords::summary(merge), u"5 files merged. 3 conflicts to resolve."_s);

    // The text conflict: the page offers an edit, and sends the text typed by hand.
    PlatformConflictSides sides = runTask(MergeEndpoints::conflict(client(), kMergeAgent, merge.id, u"src/main.c"_s));
    ASSERT_EQ(PlatformMergeWords::choices(sides),
        (QList<PlatformResolution> { PlatformResolution::ours, PlatformResolution::theirs, PlatformResolution::edited,
            PlatformResolution::asIs }));
    const QString edited = u"int a;\nint b;\nint c;\n"_s;
    // Lines count from zero: the base holds only "int a;", so the two lines added after it are 1
    // and 2.
    EXPECT_EQ(PlatformMergeWords::changedLines(edited, sides.base->text), (QSet<qsizetype> { 1, 2 }));
    // The seen value comes from the sides just read and tells the platform which current content
    // the answer is based on.
    merge = runTask(MergeEndpoints::resolve(client(), kMergeAgent, merge.id, sides.path, PlatformResolution::edited,
        PlatformMergeWords::seen(sides), edited));
    EXPECT_EQ(merges.current(merge.id, u"src/main.c"_s), edited.toUtf8());
    EXPECT_EQ(merge.open().size(), 2);
    EXPECT_EQ(PlatformMergeWords::summary(merge), u"5 files merged. 2 conflicts to resolve."_s);

    // The binary conflict, answered from a stale read first: the platform refuses it and
    // nothing is settled; a fresh read's object id goes through.
    sides = runTask(MergeEndpoints::conflict(client(), kMergeAgent, merge.id, u"logo.png"_s));
    EXPECT_EQ(PlatformMergeWords::choices(sides),
        (QList<PlatformResolution> { PlatformResolution::ours, PlatformResolution::theirs }));
    EXPECT_EQ(PlatformMergeWords::side(sides.theirs), u"5 bytes. Not shown here: it's too large, or not text."_s);
    // Here "none" claims that there was no current side, but logo.png has one, so the platform
    // answers that the conflict has changed.
    EXPECT_EQ(failureCode(MergeEndpoints::resolve(
                  client(), kMergeAgent, merge.id, sides.path, PlatformResolution::theirs, u"none"_s, std::nullopt)),
        u"conflict_changed"_s);
    // Reads the merge again instead of trusting the old value, to show that the refused answer
    // left two conflicts open.
    EXPECT_EQ(runTask(MergeEndpoints::merge(client(), kMergeAgent, merge.id)).open().size(), 2);
    // The sides read before the refusal are still valid, because nothing was settled in between.
    merge = runTask(MergeEndpoints::resolve(client(), kMergeAgent, merge.id, sides.path, PlatformResolution::theirs,
        PlatformMergeWords::seen(sides), std::nullopt));
    EXPECT_EQ(merges.current(merge.id, u"logo.png"_s), QByteArray("\x89PNG3"));

    // The branch conflict has no current side, so what was seen is "none"; it is left as is.
    sides = runTask(MergeEndpoints::conflict(client(), kMergeAgent, merge.id, u"tools/.git:refs/heads/main"_s));
    EXPECT_EQ(PlatformMergeWords::branch(sides.path), u"main in tools"_s);
    EXPECT_EQ(PlatformMergeWords::seen(sides), u"none"_s);
    EXPECT_EQ(PlatformMergeWords::choices(sides),
        (QList<PlatformResolution> { PlatformResolution::ours, PlatformResolution::theirs, PlatformResolution::asIs }));
    merge = runTask(MergeEndpoints::resolve(client(), kMergeAgent, merge.id, sides.path, PlatformResolution::asIs,
        PlatformMergeWords::seen(sides), std::nullopt));

    EXPECT_TRUE(merge.isResolved());
    EXPECT_EQ(merge.state, u"resolved"_s);
    EXPECT_EQ(PlatformMergeWords::summary(merge), u"5 files merged. All 3 conflicts resolved."_s);
    // Gathered in the order of the merge's conflicts, which stays as planned however they are
    // settled.
    QList<std::optional<PlatformResolution>> settled;
    for (const PlatformConflict &conflict : merge.conflicts)
        settled.append(conflict.resolved);
    EXPECT_EQ(settled,
        (QList<std::optional<PlatformResolution>> {
            PlatformResolution::edited, PlatformResolution::theirs, PlatformResolution::asIs }));
    EXPECT_EQ(PlatformMergeWords::branchReport(merge.branches.first(), fork.name, fork.id),
        u"main in tools: both moved it; yours is kept, scout b’s is beside it as "_s + fork.id + u"/main"_s);
    // A fresh read equals the answer to the last resolve, so a caller can keep that answer without
    // reading again.
    EXPECT_EQ(runTask(MergeEndpoints::merge(client(), kMergeAgent, merge.id)), merge);
}

} // namespace
