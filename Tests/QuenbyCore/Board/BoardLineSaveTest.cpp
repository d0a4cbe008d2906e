/*
 * Checks how a board's lines are saved against a version number, and what happens when someone
 * else saved first. saveBoardEdges sends one PUT and raises any refusal. saveLineEdit also takes
 * the lines the edit started from; on a version clash it rereads the boards, rebases the edit onto
 * the fresh lines and sends one more PUT, never a third. Most tests script the platform's answers
 * or run a small versioned model of it behind the fake, and the last one uses the fake's own
 * boards area. Request counts matter throughout, since they show which path was taken.
 */
#include "Board/BoardEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeBoardsArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kLinesBoard = u"brd-0123456789ab"_s;
// Spells out the same id as kLinesBoard; the two must change together, or the saves go to a path
// that has no answer set up.
const QString kLinesPath = u"/v1/platform/boards/brd-0123456789ab/edges"_s;
const QString kBoardsListPath = u"/v1/platform/boards"_s;
const QString kAgentA = u"agt-00000000000a"_s;
const QString kAgentB = u"agt-00000000000b"_s;
const QString kAgentC = u"agt-00000000000c"_s;
const QString kAgentD = u"agt-00000000000d"_s;

const QSet<LinePermission> kEveryPermission { LinePermission::delegateTask, LinePermission::sendMessage };

// The unknown words default to none, so a test names them only where they matter.
BoardEdge savedLine(
    const QString &from, const QString &to, const QSet<LinePermission> &may, const QStringList &unknown = {})
{
    return BoardEdge { from, to, may, unknown };
}

// Holds no layout key, and the tests still read it as a valid board. The id can be replaced to
// make a board that the save is not about.
QByteArray boardObject(const QJsonArray &edges, qint64 version, const QString &id = kLinesBoard)
{
    const QJsonObject board {
        { u"id"_s, id },
        { u"name"_s, u"Lines"_s },
        { u"edges"_s, edges },
        { u"edgesVersion"_s, version },
    };
    return QJsonDocument(board).toJson(QJsonDocument::Compact);
}

// Goes through BoardEdge's own JSON form, so expected and sent lines are compared in the same
// shape. The first test checks that shape against literal JSON.
QJsonArray edgesJSON(const QList<BoardEdge> &lines)
{
    QJsonArray array;
    for (const BoardEdge &line : lines)
        array.append(QJsonDocument::fromJson(line.json().toJSON()).object());
    return array;
}

// The platform's lines of one board with the version they were saved at: a save that sends
// another version is refused with the clash code, one that sends it takes the new lines and
// moves the version on.
struct PlatformLines
{
    QJsonArray edges;
    qint64 version = 0;
    // Moved on by someone else right after each read of the boards, to force a second clash.
    bool busy = false;
};

// The handlers set up here keep a reference to the test's PlatformLines, so the test can look at
// the state afterwards; that object must outlive the requests.
class BoardLineSaveTest : public EndpointTest
{
protected:
    void serveLines(PlatformLines &state)
    {
        fake.on("PUT", kLinesPath, [&state](const RecordedRequest &request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            // A missing or non-numeric version reads as -1, which matches none of the versions
            // used here and so is refused like a stale one.
            if (body.value(u"edgesVersion"_s).toInteger(-1) != state.version)
                return FakeResponse::error(409, u"board_edges_conflict"_s, u"Reload."_s);
            // Lines and version change together, and only after the check, so a refused save
            // leaves both as they were.
            state.edges = body.value(u"edges"_s).toArray();
            ++state.version;
            return FakeResponse::ok("{\"board\":" + boardObject(state.edges, state.version) + "}");
        });
        fake.on("GET", kBoardsListPath, [&state](const RecordedRequest &) {
            // An unrelated board comes first with its own version 9, so a reread that took the
            // first board instead of matching the id would be noticed.
            const QByteArray other = boardObject({}, 9, u"brd-ffffffffffff"_s);
            FakeResponse reply
                = FakeResponse::ok("{\"boards\":[" + other + "," + boardObject(state.edges, state.version) + "]}");
            // The reply is already built at this point. The client is told version 5, say, while
            // the state moves to 6, and its next save with 5 clashes again.
            if (state.busy)
                ++state.version;
            return reply;
        });
    }

    static QJsonArray sentEdges(const RecordedRequest &request) { return bodyOf(request).value(u"edges"_s).toArray(); }
};

} // namespace

TEST_F(BoardLineSaveTest, SavesTheUniqueLinesWithTheVersionAndGivesTheBoard)
{
    // The first and third lines run in the same direction with one permission each. They must go
    // out as a single line with both, at the place of the first.
    const QList<BoardEdge> lines {
        savedLine(kAgentA, kAgentB, { LinePermission::sendMessage }),
        savedLine(kAgentC, kAgentD, { LinePermission::delegateTask }, { u"watch"_s }),
        savedLine(kAgentA, kAgentB, { LinePermission::delegateTask }),
    };
    const QList<BoardEdge> saved { savedLine(kAgentA, kAgentB, kEveryPermission),
        savedLine(kAgentC, kAgentD, { LinePermission::delegateTask }, { u"watch"_s }) };
    // The extra key beside "board" must not disturb reading the answer.
    answer("PUT", kLinesPath, "{\"board\":" + boardObject(edgesJSON(saved), 8) + ",\"extra\":1}");

    const PlatformBoard board = runTask(BoardEndpoints::saveBoardEdges(client(), kLinesBoard, lines, 7));

    EXPECT_EQ(board.id, kLinesBoard);
    // The 8 comes from the answer, not from the 7 that was sent; the next save has to start from
    // this number.
    EXPECT_EQ(board.edgesVersion, 8);
    EXPECT_EQ(board.edges, saved);
    ASSERT_EQ(fake.requestCount(), 1);
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("PUT"));
    EXPECT_EQ(sent.path, kLinesPath);
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
    const QJsonObject body = bodyOf(sent);
    // Just the lines and the version are sent, nothing else of the board.
    EXPECT_EQ(body.size(), 2);
    EXPECT_TRUE(body.value(u"edgesVersion"_s).isDouble());
    EXPECT_EQ(body.value(u"edgesVersion"_s).toInteger(), 7);
    // One line per direction, permissions in their fixed order, unknown words written back.
    EXPECT_EQ(sentEdges(sent),
        QJsonDocument::fromJson(R"([
        {"from":"agt-00000000000a","to":"agt-00000000000b","may":["delegate_task","send_message"]},
        {"from":"agt-00000000000c","to":"agt-00000000000d","may":["delegate_task","watch"]}])")
            .array());
}

TEST_F(BoardLineSaveTest, BadBoardIdsAreRefusedBeforeSending)
{
    // Capital hex digits, one digit too few, one too many, no prefix, a path running on after a
    // good id, the prefix of another kind, and nothing at all.
    for (const QString &id : { u"brd-0123456789AB"_s, u"brd-0123456789a"_s, u"brd-0123456789abc"_s, u"0123456789ab"_s,
             u"brd-0123456789ab/../x"_s, u"agt-0123456789ab"_s, QString() }) {
        SCOPED_TRACE(qPrintable(id));
        EXPECT_EQ(refusedCode(BoardEndpoints::saveBoardEdges(client(), id, {}, 1)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(BoardEndpoints::saveLineEdit(client(), id, {}, {}, 1)), u"invalid_request"_s);
    }
    EXPECT_EQ(fake.requestCount(), 0);
    // The id is checked before a token is even asked for, so a bad id costs no sign-in work
    // either.
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(BoardLineSaveTest, AnAnswerWithoutABoardIsUnavailable)
{
    // Valid JSON that holds no usable board, up to one with a correct id and nothing more, gives a
    // refusal with a code.
    for (const QByteArray &reply : { QByteArray("{}"), QByteArray("[]"), QByteArray("{\"board\":{}}"),
             QByteArray("{\"board\":3}"), QByteArray("{\"board\":{\"id\":\"brd-0123456789ab\"}}") }) {
        SCOPED_TRACE(reply.constData());
        answer("PUT", kLinesPath, reply);
        EXPECT_EQ(refusedCode(BoardEndpoints::saveBoardEdges(client(), kLinesBoard, {}, 1)), u"unavailable"_s);
    }
    // Text that is not JSON at all ends differently, in a DecodingError.
    answer("PUT", kLinesPath, QByteArray("not json"));
    EXPECT_THROW(runTask(BoardEndpoints::saveBoardEdges(client(), kLinesBoard, {}, 1)), DecodingError);
}

TEST_F(BoardLineSaveTest, SavingAloneRaisesAClashWithoutRereading)
{
    // Here the caller passes no starting lines, so there is nothing to rebase with: one request,
    // and the platform's code and wording reach the caller.
    answer("PUT", kLinesPath, FakeResponse::error(409, u"board_edges_conflict"_s, u"Reload."_s));
    EXPECT_EQ(failureCode(BoardEndpoints::saveBoardEdges(client(), kLinesBoard, {}, 1)), u"board_edges_conflict"_s);
    EXPECT_EQ(lastDetail, u"Reload."_s);
    EXPECT_EQ(fake.requestCount(), 1);
}

TEST_F(BoardLineSaveTest, AClashIsRebasedOntoTheFreshLinesAndSavedOnce)
{
    const BoardEdge abBoth = savedLine(kAgentA, kAgentB, kEveryPermission);
    const BoardEdge baBoth = savedLine(kAgentB, kAgentA, kEveryPermission);
    const BoardEdge abTasks = savedLine(kAgentA, kAgentB, { LinePermission::delegateTask });
    // Added on another device, with a word this client does not know.
    const BoardEdge watching = savedLine(kAgentC, kAgentD, { LinePermission::sendMessage }, { u"watch"_s });
    // The platform is one version ahead of the edit and lists the lines in another order, B to A
    // first.
    PlatformLines platform { edgesJSON({ baBoth, abBoth, watching }), 5 };
    serveLines(platform);

    // The edit began at version 4 from both lines of A and B, took tasks-only on A to B and
    // deleted B to A.
    const PlatformBoard board
        = runTask(BoardEndpoints::saveLineEdit(client(), kLinesBoard, { abBoth, baBoth }, { abTasks }, 4));

    // Expected trace: PUT with 4 is refused, GET reports 5, PUT with 5 is taken and makes it 6.
    const QList<RecordedRequest> sent = fake.requests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].method, QByteArray("PUT"));
    EXPECT_EQ(bodyOf(sent[0]).value(u"edgesVersion"_s).toInteger(), 4);
    EXPECT_EQ(sent[1].method, QByteArray("GET"));
    EXPECT_EQ(sent[1].path, kBoardsListPath);
    EXPECT_EQ(sent[2].method, QByteArray("PUT"));
    EXPECT_EQ(bodyOf(sent[2]).value(u"edgesVersion"_s).toInteger(), 5);
    // B to A is gone because the edit deleted it, A to B has its new permissions, and the line
    // added elsewhere is still there with its unknown word.
    EXPECT_EQ(sentEdges(sent[2]), edgesJSON({ abTasks, watching }));
    EXPECT_EQ(board.edgesVersion, 6);
    EXPECT_EQ(board.edges, (QList<BoardEdge> { abTasks, watching }));
    EXPECT_EQ(platform.edges, edgesJSON({ abTasks, watching }));
}

TEST_F(BoardLineSaveTest, ASaveWithoutClashIsSentOnce)
{
    PlatformLines platform { {}, 4 };
    serveLines(platform);
    // A line without a single known permission still counts and must be saved for the sake of its
    // unknown word.
    const BoardEdge watching = savedLine(kAgentC, kAgentD, {}, { u"watch"_s });
    const PlatformBoard board
        = runTask(BoardEndpoints::saveLineEdit(client(), kLinesBoard, {}, { watching, watching }, 4));
    // The repeated line is merged even when no clash occurs, and a matching version means no
    // reread.
    EXPECT_EQ(fake.requestCount(), 1);
    EXPECT_EQ(board.edges, QList<BoardEdge> { watching });
    EXPECT_EQ(board.edgesVersion, 5);
}

TEST_F(BoardLineSaveTest, ASecondClashIsRaised)
{
    // The edit's 4 clashes with 5, the reread reports 5 but moves the state to 6, and the retry
    // with 5 clashes too.
    PlatformLines platform { {}, 5, true };
    serveLines(platform);
    EXPECT_EQ(
        failureCode(BoardEndpoints::saveLineEdit(client(), kLinesBoard, {}, {}, 4)), u"board_edges_conflict"_s);
    // PUT, GET, PUT and then the failure. The version stands at 6 from the single reread; neither
    // save was taken.
    EXPECT_EQ(fake.requestCount(), 3);
    EXPECT_EQ(platform.version, 6);
}

TEST_F(BoardLineSaveTest, AClashWhoseRereadFindsNoBoardEndsInBoardNotFound)
{
    answer("PUT", kLinesPath, FakeResponse::error(409, u"board_edges_conflict"_s));
    // A board missing from the list and a 404 for the list itself end the same way, while any
    // other failure of the reread, such as the 503 here, keeps its own code.
    const struct
    {
        const char *name;
        FakeResponse reread;
        QString code;
    } cases[] = {
        { "board gone", FakeResponse::ok("{\"boards\":[" + boardObject({}, 1, u"brd-ffffffffffff"_s) + "]}"),
            u"board_not_found"_s },
        { "no boards service", FakeResponse::empty(404), u"board_not_found"_s },
        { "reread refused", FakeResponse::error(503, u"maintenance"_s), u"maintenance"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The requests are cleared per case, so the count of two below means one PUT and one GET
        // without a second save.
        fake.clearRequests();
        answer("GET", kBoardsListPath, c.reread);
        EXPECT_EQ(failureCode(BoardEndpoints::saveLineEdit(client(), kLinesBoard, {}, {}, 1)), c.code);
        EXPECT_EQ(fake.requestCount(), 2);
    }
}

TEST_F(BoardLineSaveTest, OtherRefusalsAreRaisedWithoutRereading)
{
    // Rereading is tied to the clash code: this 422 is raised after the one PUT.
    answer("PUT", kLinesPath, FakeResponse::error(422, u"board_edges_invalid"_s));
    EXPECT_EQ(
        failureCode(BoardEndpoints::saveLineEdit(client(), kLinesBoard, {}, {}, 1)), u"board_edges_invalid"_s);
    EXPECT_EQ(fake.requestCount(), 1);
}

namespace {

// Adds nothing to the fixture; it gives the test a suite name of its own, and the board answers
// come from FakeBoardsArea instead of serveLines.
class BoardLineSaveOverTheFakeTest : public EndpointTest
{ };

TEST_F(BoardLineSaveOverTheFakeTest, AnEditMadeWhileAnotherDeviceSavedLinesIsCarriedOntoTheirs)
{
    FakeBoardsArea &boards = fake.area<FakeBoardsArea>();
    const QString board = boards.addBoard(u"Lines"_s);
    // The line this device read, one of them holding a permission word it does not know.
    const BoardEdge known = savedLine(kAgentA, kAgentB, { LinePermission::sendMessage });
    const BoardEdge foreign = savedLine(kAgentB, kAgentC, {}, { u"summon"_s });
    ASSERT_TRUE(boards.setEdges(board, edgesJSON({ known, foreign })));
    const std::optional<QList<PlatformBoard>> read = runTask(BoardEndpoints::platformBoards(client()));
    ASSERT_TRUE(read && read->size() == 1);
    // A copy of what this device saw. Its lines and version are the starting point of the edit and
    // stay as they are while the platform moves on.
    const PlatformBoard seen = read->front();
    ASSERT_EQ(seen.edges, (QList<BoardEdge> { known, foreign }));

    // Another device adds a line in the meantime.
    const BoardEdge theirs = savedLine(kAgentC, kAgentD, kEveryPermission);
    ASSERT_TRUE(boards.setEdges(board, edgesJSON({ known, foreign, theirs })));
    // The stored version has to differ from seen.edgesVersion, otherwise the first save would be
    // taken and would overwrite the line just added.
    ASSERT_TRUE(boards.bumpEdgesVersion(board));

    // This device deletes the known line at the version it read: clash, rebase, one retry.
    const PlatformBoard saved
        = runTask(BoardEndpoints::saveLineEdit(client(), board, seen.edges, { foreign }, seen.edgesVersion));
    EXPECT_EQ(saved.edges, (QList<BoardEdge> { foreign, theirs }));

    // Counts only saves of lines, leaving out the rereads and the first listing: one refused PUT
    // and one accepted.
    int lineSaves = 0;
    for (const RecordedRequest &request : fake.requests())
        lineSaves += request.method == "PUT" && request.path.endsWith(u"/edges"_s) ? 1 : 0;
    EXPECT_EQ(lineSaves, 2);

    // The platform keeps the line with the unknown word, written back as it came.
    const std::optional<QJsonObject> stored = boards.board(board);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(u"edges"_s).toArray(), edgesJSON({ foreign, theirs }));
}

} // namespace
