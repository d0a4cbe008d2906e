#include "Board/BoardEndpoints.h"

#include "Board/BoardLayoutConflict.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Cloud/CloudWords.h"
#include "Support/DecodingError.h"
#include "Support/TransportError.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kBoard = u"brd-0123456789ab"_s;
const QString kOtherBoard = u"brd-ba9876543210"_s;
const QString kAgent = u"agt-0123456789ab"_s;
const QString kListPath = u"/v1/platform/boards"_s;
const QString kBoardCallPath = u"/v1/platform/boards/brd-0123456789ab"_s;
const QString kLayoutPath = u"/v1/platform/boards/brd-0123456789ab/layout"_s;
const QString kAgentBoardPath = u"/v1/platform/agents/agt-0123456789ab/board"_s;

const QByteArray kCardJSON = R"({"id":"6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10","kind":"agent",)"
                             R"("agent":"agt-aaaaaaaaaaaa","x":40,"y":60,"w":400,"h":188})";

// A board object as the platform writes it.
QByteArray boardText(
    const QString &id, const QByteArray &name, int position, int layoutVersion, const QByteArray &cards = {})
{
    return R"({"id":")" + id.toUtf8() + R"(","name":")" + name + R"(","position":)" + QByteArray::number(position)
        + R"(,"layoutVersion":)" + QByteArray::number(layoutVersion) + R"(,"layout":{"v":1,"cards":[)" + cards + "]}}";
}

PlatformBoard boardFrom(const QByteArray &text)
{
    return *PlatformBoard::fromJSON(*json(text).object());
}

// Board ids that are refused, each for a different reason.
const QStringList &badBoardIDs()
{
    static const QStringList ids = {
        u"brd-0123456789AB"_s, // upper-case hex
        u"brd-0123456789a"_s, // 11 digits
        u"brd-0123456789abc"_s, // 13 digits
        u"BRD-0123456789ab"_s,
        u"agt-0123456789ab"_s, // an agent's id
        u"brd-0123456789ag"_s, // not hex
        u"brd-0123456789ab\n"_s,
        u"brd-0123456789ab/../x"_s,
        QString(),
    };
    return ids;
}

class BoardEndpointsTest : public EndpointTest
{
protected:
    // Runs a layout save that must end in a BoardLayoutConflict and hands back its board.
    std::optional<PlatformBoard> conflictBoard(QCoro::Task<PlatformBoard> task)
    {
        try {
            runTask(std::move(task));
            ADD_FAILURE() << "the save succeeded";
        } catch (const BoardLayoutConflict &conflict) {
            EXPECT_EQ(conflict.code(), u"board_layout_conflict"_s);
            EXPECT_EQ(conflict.userText(), CloudWords::sentence(u"board_layout_conflict"_s));
            return conflict.board();
        }
        return std::nullopt;
    }

    // The client's calls give up after a tenth of a second.
    CloudHTTPClient impatientClient()
    {
        const CloudHTTPClient::Timeouts brief { std::chrono::milliseconds(100), std::chrono::milliseconds(100) };
        return CloudHTTPClient(
            fake.origin(), []() -> QCoro::Task<QString> { co_return u"tok"_s; }, brief, brief);
    }
};

// ---- Identifiers ----------------------------------------------------------------------------

TEST_F(BoardEndpointsTest, BadIdentifiersAreRefusedBeforeTheTokenIsAsked)
{
    fake.answerAll(FakeResponse::ok("{}"));
    using Call = std::function<QString(const QString &)>;
    const std::pair<const char *, Call> calls[] = {
        { "rename",
            [this](const QString &id) { return refusedCode(BoardEndpoints::renameBoard(client(), id, u"Launch"_s)); } },
        { "save layout",
            [this](const QString &id) {
                return refusedCode(BoardEndpoints::saveBoardLayout(client(), id, BoardLayout(), 3));
            } },
        { "delete", [this](const QString &id) { return refusedCode(BoardEndpoints::deleteBoard(client(), id)); } },
        { "put an agent on it",
            [this](const QString &id) { return refusedCode(BoardEndpoints::setAgentBoard(client(), kAgent, id)); } },
    };
    for (const auto &[name, call] : calls) {
        for (const QString &id : badBoardIDs()) {
            SCOPED_TRACE(std::string(name) + " " + id.toStdString());
            EXPECT_FALSE(BoardEndpoints::isBoardID(id));
            EXPECT_EQ(call(id), u"invalid_request"_s);
        }
    }

    // The agent is held to its own pattern, with a board or without one.
    for (const QString &agent : { u"agt-0123456789AB"_s, kBoard, QString() }) {
        SCOPED_TRACE(agent.toStdString());
        EXPECT_EQ(refusedCode(BoardEndpoints::setAgentBoard(client(), agent, kBoard)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(BoardEndpoints::setAgentBoard(client(), agent, std::nullopt)), u"invalid_request"_s);
    }
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);

    EXPECT_TRUE(BoardEndpoints::isBoardID(kBoard));
    EXPECT_EQ(BoardEndpoints::boardPath(kBoard), kBoardCallPath);
}

// ---- Requests -------------------------------------------------------------------------------

TEST_F(BoardEndpointsTest, EachCallSendsItsMethodPathAndBody)
{
    // One answer that holds whatever any of the calls reads.
    const QByteArray answer = R"({"board":)" + boardText(kBoard, "Launch", 0, 4) + R"(,"boards":[)"
        + boardText(kBoard, "Launch", 0, 4) + R"(],"agent":{"id":"agt-0123456789ab","state":"running"},"agents":[]})";
    fake.answerAll(FakeResponse::ok(answer));

    BoardLayout layout = BoardLayout::fromJSON(json(R"({"v":1,"zoom":0.5,"cards":[)" + kCardJSON + "]}"));
    struct Case
    {
        const char *name;
        std::function<void()> call;
        QByteArray method;
        QString path;
        QByteArray body; // compared as JSON; exact bytes when `exact`
        bool exact = false;
    };
    const Case cases[] = {
        { "list", [this] { (void)runTask(BoardEndpoints::platformBoards(client())); }, "GET", kListPath, {}, true },
        { "create", [this] { (void)runTask(BoardEndpoints::createBoard(client(), u"Launch \"v2\" ✓"_s)); }, "POST",
            kListPath, R"({"name":"Launch \"v2\" ✓"})" },
        { "create with an empty name, sent as given",
            [this] { (void)runTask(BoardEndpoints::createBoard(client(), QString())); }, "POST", kListPath,
            R"({"name":""})" },
        { "rename", [this] { (void)runTask(BoardEndpoints::renameBoard(client(), kBoard, u"Ship it"_s)); }, "PATCH",
            kBoardCallPath, R"({"name":"Ship it"})" },
        { "save layout",
            [this, layout] { (void)runTask(BoardEndpoints::saveBoardLayout(client(), kBoard, layout, 12)); }, "PATCH",
            kLayoutPath, R"({"layout":)" + layout.json().toJSON() + R"(,"layoutVersion":12})" },
        { "order, ids sent as given",
            [this] {
                (void)runTask(BoardEndpoints::orderBoards(client(), { kOtherBoard, kBoard, u"BRD-x"_s }));
            },
            "PUT", u"/v1/platform/boards/order"_s, R"({"boards":["brd-ba9876543210","brd-0123456789ab","BRD-x"]})" },
        { "delete", [this] { (void)runTask(BoardEndpoints::deleteBoard(client(), kBoard)); }, "DELETE", kBoardCallPath,
            "{}", true },
        { "put an agent on a board",
            [this] { (void)runTask(BoardEndpoints::setAgentBoard(client(), kAgent, kOtherBoard)); }, "POST",
            kAgentBoardPath, R"({"board":"brd-ba9876543210"})" },
        { "take an agent off its board",
            [this] { (void)runTask(BoardEndpoints::setAgentBoard(client(), kAgent, std::nullopt)); }, "POST",
            kAgentBoardPath, R"({"board":null})", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearRequests();
        c.call();
        ASSERT_EQ(fake.requestCount(), 1);
        const RecordedRequest sent = fake.lastRequest();
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.path, c.path);
        EXPECT_TRUE(sent.query.isEmpty());
        if (c.exact) {
            EXPECT_EQ(sent.body, c.body);
        } else {
            EXPECT_EQ(json(sent.body), json(c.body)) << sent.body.toStdString();
        }
        EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
        if (!c.body.isEmpty()) {
            EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
        }
    }
}

// ---- One board or one agent in the answer -----------------------------------------------------

TEST_F(BoardEndpointsTest, BoardCallsAnswerTheBoardAndNeedOne)
{
    using Call = std::function<QCoro::Task<PlatformBoard>(CloudHTTPClient)>;
    const std::pair<const char *, Call> calls[] = {
        { "create", [](CloudHTTPClient c) { return BoardEndpoints::createBoard(std::move(c), u"Launch"_s); } },
        { "rename", [](CloudHTTPClient c) { return BoardEndpoints::renameBoard(std::move(c), kBoard, u"Launch"_s); } },
        { "save layout",
            [](CloudHTTPClient c) { return BoardEndpoints::saveBoardLayout(std::move(c), kBoard, BoardLayout(), 4); } },
    };
    const QByteArray saved = boardText(kBoard, "Launch", 2, 5, kCardJSON);
    const QByteArray unusable[] = {
        "{}",
        R"({"board":null})",
        R"({"board":[]})",
        R"({"board":{}})",
        R"({"board":{"id":"brd-0123456789ab","name":3}})",
        R"({"boards":[)" + saved + "]}",
        "[]",
        R"("board")",
    };
    for (const auto &[name, call] : calls) {
        SCOPED_TRACE(name);
        fake.answerAll(FakeResponse::ok(R"({"board":)" + saved + R"(,"extra":true})"));
        const PlatformBoard board = runTask(call(client()));
        EXPECT_EQ(board, boardFrom(saved));
        EXPECT_EQ(board.layoutVersion, 5);
        ASSERT_EQ(board.layout.cards.size(), 1);

        for (const QByteArray &body : unusable) {
            SCOPED_TRACE(body.toStdString());
            fake.answerAll(FakeResponse::ok(body));
            EXPECT_EQ(refusedCode(call(client())), u"unavailable"_s);
        }
        fake.answerAll(FakeResponse::html(200, "<html>boards</html>"));
        EXPECT_THROW(runTask(call(client())), DecodingError);
        fake.answerAll(FakeResponse::error(429, u"board_count_limit"_s, u"Fifty."_s));
        EXPECT_EQ(failureCode(call(client())), u"board_count_limit"_s);
        EXPECT_EQ(lastDetail, u"Fifty."_s);
    }
}

TEST_F(BoardEndpointsTest, PuttingAnAgentOnABoardAnswersTheAgentAndNeedsOne)
{
    answer(
        "POST", kAgentBoardPath, R"({"agent":{"id":"agt-0123456789ab","state":"running","board":"brd-ba9876543210"}})");
    const PlatformAgent agent = runTask(BoardEndpoints::setAgentBoard(client(), kAgent, kOtherBoard));
    EXPECT_EQ(agent.id, kAgent);
    EXPECT_EQ(agent.board, kOtherBoard);

    for (const QByteArray &body : { QByteArray(R"({"agent":{}})"), QByteArray(R"({"agent":{"id":"agt-0123456789ab"}})"),
             QByteArray(R"({"agent":null})"), QByteArray("{}"), QByteArray("[]") }) {
        SCOPED_TRACE(body.toStdString());
        answer("POST", kAgentBoardPath, body);
        EXPECT_EQ(refusedCode(BoardEndpoints::setAgentBoard(client(), kAgent, std::nullopt)), u"unavailable"_s);
    }
    answer("POST", kAgentBoardPath, FakeResponse::html(200, "<p>"));
    EXPECT_THROW(runTask(BoardEndpoints::setAgentBoard(client(), kAgent, kBoard)), DecodingError);
    answer("POST", kAgentBoardPath, FakeResponse::error(404, u"board_not_found"_s));
    EXPECT_EQ(failureCode(BoardEndpoints::setAgentBoard(client(), kAgent, kBoard)), u"board_not_found"_s);
}

// ---- Lists ----------------------------------------------------------------------------------

TEST_F(BoardEndpointsTest, ListIsInBoardOrderAndTheProbeHoldsIt)
{
    answer("GET", kListPath,
        R"({"boards":[)" + boardText(kOtherBoard, "Second", 1, 2) + R"(,{"id":"","name":"x"},7,)"
            + boardText(kBoard, "First", 0, 3, kCardJSON) + "]}");
    const std::optional<QList<PlatformBoard>> boards = runTask(BoardEndpoints::platformBoards(client()));
    ASSERT_TRUE(boards.has_value());
    ASSERT_EQ(boards->size(), 2);
    EXPECT_EQ(boards->at(0).id, kBoard);
    EXPECT_EQ(boards->at(0).layout.cards.size(), 1);
    EXPECT_EQ(boards->at(1).id, kOtherBoard);

    const BoardsSupport support = runTask(BoardEndpoints::probe(client()));
    EXPECT_EQ(support, BoardsSupport::present(*boards));

    // A list answer without boards is an empty list, still a boards service.
    answer("GET", kListPath, "{}");
    EXPECT_EQ(runTask(BoardEndpoints::platformBoards(client())), QList<PlatformBoard>());
    EXPECT_EQ(runTask(BoardEndpoints::probe(client())), BoardsSupport::present({}));
}

TEST_F(BoardEndpointsTest, ListWithoutABoardsServiceIsNothingAndOtherFailuresRaise)
{
    struct Case
    {
        const char *name;
        FakeResponse reply;
        QString code; // empty: the list is nothing and the probe absent
    };
    const Case cases[] = {
        { "404 without a code", FakeResponse::empty(404), {} },
        { "404 with an html page", FakeResponse::html(404, "<h1>Not Found</h1>"), {} },
        { "the platform's not_deployed", FakeResponse::error(404, u"not_deployed"_s), {} },
        { "the router's Not Found", FakeResponse::error(404, u"Not Found"_s), {} },
        { "a record's not_found is no missing service", FakeResponse::notFound(), u"not_found"_s },
        { "letter case counts", FakeResponse::error(404, u"not found"_s), u"not found"_s },
        { "500 without a code", FakeResponse::empty(500), u"unavailable"_s },
        { "signed out", FakeResponse::error(401, u"unauthorized"_s), u"unauthorized"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answer("GET", kListPath, c.reply);
        const BoardsSupport support = runTask(BoardEndpoints::probe(client()));
        if (c.code.isEmpty()) {
            EXPECT_EQ(runTask(BoardEndpoints::platformBoards(client())), std::nullopt);
            EXPECT_EQ(support, BoardsSupport::absent());
        } else {
            EXPECT_EQ(failureCode(BoardEndpoints::platformBoards(client())), c.code);
            EXPECT_EQ(support, BoardsSupport::unknown());
        }
    }

    answer("GET", kListPath, FakeResponse::html(200, "<html>"));
    EXPECT_THROW(runTask(BoardEndpoints::platformBoards(client())), DecodingError);
    EXPECT_EQ(runTask(BoardEndpoints::probe(client())), BoardsSupport::unknown());
}

TEST_F(BoardEndpointsTest, ATimedOutListIsAnErrorAndAnUnknownProbe)
{
    answer("GET", kListPath, FakeResponse::stall());
    EXPECT_THROW(runTask(BoardEndpoints::platformBoards(impatientClient())), TransportError);
    EXPECT_EQ(runTask(BoardEndpoints::probe(impatientClient())), BoardsSupport::unknown());
}

TEST_F(BoardEndpointsTest, OrderAnswersTheBoardsOrEmpty)
{
    answer("PUT", u"/v1/platform/boards/order"_s,
        R"({"boards":[)" + boardText(kBoard, "A", 1, 0) + "," + boardText(kOtherBoard, "B", 0, 0) + "]}");
    const QList<PlatformBoard> ordered = runTask(BoardEndpoints::orderBoards(client(), { kOtherBoard, kBoard }));
    ASSERT_EQ(ordered.size(), 2);
    EXPECT_EQ(ordered[0].id, kOtherBoard);
    EXPECT_EQ(ordered[1].id, kBoard);

    for (const QByteArray &body :
        { QByteArray("{}"), QByteArray(R"({"boards":{}})"), QByteArray("[]"), QByteArray("null") }) {
        SCOPED_TRACE(body.toStdString());
        answer("PUT", u"/v1/platform/boards/order"_s, body);
        EXPECT_TRUE(runTask(BoardEndpoints::orderBoards(client(), { kBoard })).isEmpty());
    }
    answer("PUT", u"/v1/platform/boards/order"_s, FakeResponse::error(409, u"board_order_invalid"_s));
    EXPECT_EQ(failureCode(BoardEndpoints::orderBoards(client(), { kBoard })), u"board_order_invalid"_s);
    answer("PUT", u"/v1/platform/boards/order"_s, FakeResponse::html(200, "<p>"));
    EXPECT_THROW(runTask(BoardEndpoints::orderBoards(client(), { kBoard })), DecodingError);
}

TEST_F(BoardEndpointsTest, DeleteAnswersTheTextIdsOfTheAgentsList)
{
    const std::pair<QByteArray, QStringList> cases[] = {
        { R"({"agents":["agt-000000000001",7]})", { u"agt-000000000001"_s } },
        { R"({"agents":["agt-000000000002",null,{"id":"x"},"agt-000000000001",""]})",
            { u"agt-000000000002"_s, u"agt-000000000001"_s, QString() } },
        { R"({"agents":[]})", {} },
        { R"({"agents":"agt-000000000001"})", {} },
        { "{}", {} },
        { R"(["agt-000000000001"])", {} },
        { "3", {} },
    };
    for (const auto &[body, ids] : cases) {
        SCOPED_TRACE(body.toStdString());
        answer("DELETE", kBoardCallPath, body);
        EXPECT_EQ(runTask(BoardEndpoints::deleteBoard(client(), kBoard)), ids);
    }
    answer("DELETE", kBoardCallPath, FakeResponse::html(200, "<p>"));
    EXPECT_THROW(runTask(BoardEndpoints::deleteBoard(client(), kBoard)), DecodingError);
    answer("DELETE", kBoardCallPath, FakeResponse::error(404, u"board_not_found"_s));
    EXPECT_EQ(failureCode(BoardEndpoints::deleteBoard(client(), kBoard)), u"board_not_found"_s);
}

// ---- Layout version clashes -----------------------------------------------------------------

TEST_F(BoardEndpointsTest, AClashCarriesTheBoardAsThePlatformNowHasIt)
{
    answer("PATCH", kLayoutPath, FakeResponse::error(409, u"board_layout_conflict"_s, u"version 9"_s));
    const QByteArray fresh = boardText(kBoard, "Launch", 1, 9, kCardJSON);
    // The same id twice: the first in board order is the board.
    answer("GET", kListPath,
        R"({"boards":[)" + boardText(kBoard, "Later copy", 3, 10) + "," + boardText(kOtherBoard, "Other", 0, 1) + ","
            + fresh + "]}");

    const std::optional<PlatformBoard> board
        = conflictBoard(BoardEndpoints::saveBoardLayout(client(), kBoard, BoardLayout(), 4));
    ASSERT_TRUE(board.has_value());
    EXPECT_EQ(*board, boardFrom(fresh));
    EXPECT_EQ(board->layoutVersion, 9);
    ASSERT_EQ(board->layout.cards.size(), 1);
    EXPECT_EQ(board->layout.cards[0].agent, u"agt-aaaaaaaaaaaa"_s);

    const QList<RecordedRequest> sent = fake.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].method, QByteArray("PATCH"));
    EXPECT_EQ(sent[1].method, QByteArray("GET"));
    EXPECT_EQ(sent[1].path, kListPath);
}

TEST_F(BoardEndpointsTest, AClashWithoutTheBoardOnTheReReadEndsInItsFailure)
{
    struct Case
    {
        const char *name;
        FakeResponse reread;
        QString code;
    };
    const Case cases[] = {
        { "the board is gone", FakeResponse::ok(R"({"boards":[)" + boardText(kOtherBoard, "Other", 0, 1) + "]}"),
            u"board_not_found"_s },
        { "no boards at all", FakeResponse::ok("{}"), u"board_not_found"_s },
        { "no boards service any more", FakeResponse::empty(404), u"board_not_found"_s },
        { "the re-read is refused", FakeResponse::error(402, u"credits_exhausted"_s), u"credits_exhausted"_s },
        { "the re-read fails", FakeResponse::empty(503), u"unavailable"_s },
    };
    answer("PATCH", kLayoutPath, FakeResponse::error(409, u"board_layout_conflict"_s));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearRequests();
        answer("GET", kListPath, c.reread);
        EXPECT_EQ(refusedCode(BoardEndpoints::saveBoardLayout(client(), kBoard, BoardLayout(), 4)), c.code);
        EXPECT_EQ(fake.requestCount(), 2);
    }
}

TEST_F(BoardEndpointsTest, OtherSaveFailuresPassThroughWithoutAReRead)
{
    const FakeResponse replies[] = {
        FakeResponse::error(400, u"board_layout_invalid"_s, u"cards"_s),
        FakeResponse::error(409, u"board_edges_conflict"_s),
        FakeResponse::error(404, u"board_not_found"_s),
    };
    for (const FakeResponse &reply : replies) {
        SCOPED_TRACE(reply.body.toStdString());
        fake.clearRequests();
        answer("PATCH", kLayoutPath, reply);
        const QString code = failureCode(BoardEndpoints::saveBoardLayout(client(), kBoard, BoardLayout(), 4));
        EXPECT_EQ(code, *json(reply.body).member(u"error"_s)->string());
        EXPECT_EQ(fake.requestCount(), 1);
    }
}

} // namespace
