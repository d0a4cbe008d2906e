#include "Board/PlatformBoard.h"

#include "Board/BoardLines.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

// A board object with extra members (a JSON object text without braces) added.
JSONValue::Object platformBoardObject(const QByteArray &members)
{
    return *json(
        R"({"id":"brd-0123456789ab","name":"Launch")" + (members.isEmpty() ? QByteArray() : "," + members) + "}")
                .object();
}

} // namespace

TEST(PlatformBoardTest, ReadsEveryField)
{
    const auto board = PlatformBoard::fromJSON(platformBoardObject(R"(
        "position":2,"layoutVersion":5,"edgesVersion":3,"owner":"someone",
        "layout":{"v":1,"cards":[{"id":"6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10","kind":"agent",
            "agent":"agt-aaaaaaaaaaaa","x":0,"y":0,"w":400,"h":188}]},
        "edges":[{"from":"agt-aaaaaaaaaaaa","to":"agt-bbbbbbbbbbbb","may":["send_message"]},
                 {"from":"agt-aaaaaaaaaaaa","to":"agt-aaaaaaaaaaaa","may":["send_message"]},
                 {"from":"agt-bbbbbbbbbbbb","to":"agt-aaaaaaaaaaaa","may":["delegate_task","hand_off"]}],
        "runs":[{"id":"trn-0123456789ab","board":"brd-0123456789ab","name":"Writers","agents":["agt-aaaaaaaaaaaa"]},
                {"id":"trn-0123456789ab","board":"brd-0123456789ab","name":"","agents":["agt-aaaaaaaaaaaa"]}])"));
    ASSERT_TRUE(board.has_value());
    EXPECT_EQ(board->id, u"brd-0123456789ab"_s);
    EXPECT_EQ(board->name, u"Launch"_s);
    EXPECT_EQ(board->position, 2);
    EXPECT_EQ(board->layoutVersion, 5);
    ASSERT_EQ(board->layout.cards.size(), 1);
    EXPECT_EQ(board->layout.cards[0].agent, u"agt-aaaaaaaaaaaa"_s);
    EXPECT_EQ(board->edgesVersion, 3);
    // The line to itself is dropped; the one with a newer word is kept with it.
    ASSERT_EQ(board->edges.size(), 2);
    EXPECT_EQ(board->edges[0].to, u"agt-bbbbbbbbbbbb"_s);
    EXPECT_EQ(board->edges[1].unknownMay, (QStringList { u"hand_off"_s }));
    ASSERT_EQ(board->runs.size(), 1);
    EXPECT_EQ(board->runs[0].name, u"Writers"_s);

    const PlatformBoard::TeamFields team = PlatformBoard::teamFields(platformBoardObject(
        R"("edgesVersion":3,"edges":[{"from":"agt-aaaaaaaaaaaa","to":"agt-bbbbbbbbbbbb","may":["send_message"]}])"));
    EXPECT_EQ(team.edges, QList<BoardEdge> { board->edges[0] });
    EXPECT_EQ(team.version, 3);
    EXPECT_TRUE(team.runs.isEmpty());
}

TEST(PlatformBoardTest, MissingMembersFallBackAndTheBasicBoardHasNoLines)
{
    const auto board = PlatformBoard::fromJSON(platformBoardObject({}));
    ASSERT_TRUE(board.has_value());
    EXPECT_EQ(*board, PlatformBoard(u"brd-0123456789ab"_s, u"Launch"_s, 0, BoardLayout(), 0));
    EXPECT_TRUE(board->edges.isEmpty());
    EXPECT_EQ(board->edgesVersion, 0);
    EXPECT_TRUE(board->runs.isEmpty());

    const auto wrongKinds = PlatformBoard::fromJSON(platformBoardObject(
        R"("position":"2","layout":[1],"layoutVersion":null,"edges":{"a":1},"edgesVersion":"4","runs":7)"));
    EXPECT_EQ(wrongKinds, board);
}

TEST(PlatformBoardTest, NumberRules)
{
    struct Case
    {
        const char *value;
        qint64 position; // also layoutVersion
        qint64 edgesVersion;
    };
    const QList<Case> cases {
        { "2.5", 3, 2 },
        { "-2.5", -3, 0 },
        { "2.4", 2, 2 },
        { "2.9", 3, 2 },
        { "-1", -1, 0 },
        { "0", 0, 0 },
        { "999999999999999", 999999999999999, 999999999999999 },
        { "1e15", 0, 0 },
        { "1e16", 0, 0 },
        { "-1e16", 0, 0 },
        { "true", 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const QByteArray number(c.value);
        const auto board = PlatformBoard::fromJSON(platformBoardObject(
            R"("position":)" + number + R"(,"layoutVersion":)" + number + R"(,"edgesVersion":)" + number));
        ASSERT_TRUE(board.has_value());
        EXPECT_EQ(board->position, c.position);
        EXPECT_EQ(board->layoutVersion, c.position);
        EXPECT_EQ(board->edgesVersion, c.edgesVersion);
    }
}

TEST(PlatformBoardTest, BoardsWithoutAnIdOrANameDoNotRead)
{
    struct Case
    {
        const char *what;
        QByteArray object;
        bool reads;
    };
    const QList<Case> cases {
        { "no name", R"({"id":"brd-0123456789ab"})", false },
        { "empty name", R"({"id":"brd-0123456789ab","name":""})", true },
        { "name null", R"({"id":"brd-0123456789ab","name":null})", false },
        { "empty id", R"({"id":"","name":"Launch"})", false },
        { "id a number", R"({"id":12,"name":"Launch"})", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlatformBoard::fromJSON(*json(c.object).object()).has_value(), c.reads);
    }
}

TEST(PlatformBoardTest, TheListSortsByPositionKeepingTheReplyOrderOfEqualPositions)
{
    const QList<PlatformBoard> boards = PlatformBoard::list(json(R"({"boards":[
        {"id":"brd-c","name":"C","position":1},
        {"id":"brd-x"},
        {"id":"brd-a","name":"A","position":2},
        "brd-y",
        {"id":"brd-b","name":"","position":1},
        {"id":"brd-d","name":"D","position":0.6},
        {"id":"brd-e","name":"E","position":-4}]})"));
    QStringList ids;
    for (const PlatformBoard &board : boards)
        ids.append(board.id);
    EXPECT_EQ(ids, (QStringList { u"brd-e"_s, u"brd-c"_s, u"brd-b"_s, u"brd-d"_s, u"brd-a"_s }));

    for (const std::optional<JSONValue> &body : { std::optional<JSONValue>(), std::optional(JSONValue()),
             std::optional(json(R"([{"id":"brd-a","name":"A"}])")), std::optional(json(R"({"boards":{}})")) })
        EXPECT_TRUE(PlatformBoard::list(body).isEmpty());
}

TEST(PlatformBoardTest, LinesPastTheBoardsLimitAreCutToTheFirstOnesAndSaySo)
{
    // Line `n` joins agent n to agent n + 1; `repeats` lines again the first direction.
    const auto lines = [](int count, int repeats) {
        QByteArray edges;
        const auto agent = [](int n) -> QByteArray { return "agt-" + QByteArray::number(n).rightJustified(12, '0'); };
        for (int n = 0; n < count + repeats; ++n) {
            const int from = n < count ? n : 0;
            if (n > 0)
                edges += ',';
            edges += R"({"from":")" + agent(from) + R"(","to":")" + agent(from + 1) + R"(","may":["send_message"]})";
        }
        return PlatformBoard::fromJSON(platformBoardObject(R"("edges":[)" + edges + "]"));
    };
    const struct
    {
        const char *name;
        int count;
        int repeats;
        qsizetype kept;
        bool cut;
    } cases[] = {
        { "at the limit", int(BoardLines::lineLimit), 0, BoardLines::lineLimit, false },
        // A direction given twice is one line, as the board counts them.
        { "at the limit with repeats", int(BoardLines::lineLimit), 5, BoardLines::lineLimit + 5, false },
        { "one past", int(BoardLines::lineLimit) + 1, 0, BoardLines::lineLimit, true },
        { "thousands", 9730, 0, BoardLines::lineLimit, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PlatformBoard> board = lines(c.count, c.repeats);
        ASSERT_TRUE(board.has_value());
        EXPECT_EQ(board->edges.size(), c.kept);
        EXPECT_EQ(board->edgesCut, c.cut);
        EXPECT_EQ(board->edges.first().from, u"agt-000000000000"_s);
        if (c.cut) {
            EXPECT_EQ(
                board->edges.last().from, u"agt-%1"_s.arg(qlonglong(BoardLines::lineLimit - 1), 12, 10, QChar(u'0')));
        }
    }
}
