#include "Board/BoardEdge.h"

#include "Support/JsonText.h"
#include "Support/WholeMatch.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

const QByteArray kEdgeFrom = "agt-0123456789ab";
const QByteArray kEdgeTo = "agt-ba9876543210";

JSONValue edgeJSON(const QByteArray &from, const QByteArray &to, const QByteArray &may)
{
    return json(R"({"from":")" + from + R"(","to":")" + to + R"(","may":)" + may + "}");
}

std::optional<BoardEdge> boardLine(const QByteArray &may)
{
    return BoardEdge::fromJSON(edgeJSON(kEdgeFrom, kEdgeTo, may), BoardEdge::agentID());
}

} // namespace

TEST(BoardEdgeTest, ReadsALineAndWritesItsPermissionsInAllCasesOrder)
{
    const auto edge = boardLine(R"(["send_message","delegate_task"])");
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(edge->from, QString::fromLatin1(kEdgeFrom));
    EXPECT_EQ(edge->to, QString::fromLatin1(kEdgeTo));
    EXPECT_EQ(edge->may, (QSet<LinePermission> { LinePermission::delegateTask, LinePermission::sendMessage }));
    EXPECT_TRUE(edge->unknownMay.isEmpty());
    EXPECT_EQ(edge->json(), edgeJSON(kEdgeFrom, kEdgeTo, R"(["delegate_task","send_message"])"));
    // The "may" array is written in order, not merely as the same set.
    EXPECT_EQ(edge->json().member(u"may"_s)->array()->first(), JSONValue(u"delegate_task"_s));

    const auto one = boardLine(R"(["send_message"])");
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->may, (QSet<LinePermission> { LinePermission::sendMessage }));
    EXPECT_EQ(BoardEdge::fromJSON(one->json(), BoardEdge::agentID()), one);
}

TEST(BoardEdgeTest, LinesThatBreakARuleDoNotRead)
{
    struct Case
    {
        const char *what;
        JSONValue value;
    };
    const QList<Case> cases {
        { "from equals to", edgeJSON(kEdgeFrom, kEdgeFrom, R"(["send_message"])") },
        { "empty may", edgeJSON(kEdgeFrom, kEdgeTo, "[]") },
        { "may not an array", edgeJSON(kEdgeFrom, kEdgeTo, R"("send_message")") },
        { "word twice", edgeJSON(kEdgeFrom, kEdgeTo, R"(["send_message","send_message"])") },
        { "unknown word twice", edgeJSON(kEdgeFrom, kEdgeTo, R"(["send_message","call","call"])") },
        { "a number among the words", edgeJSON(kEdgeFrom, kEdgeTo, R"(["send_message",1])") },
        { "upper-case hex in from", edgeJSON("agt-0123456789AB", kEdgeTo, R"(["send_message"])") },
        { "to not an agent id", edgeJSON(kEdgeFrom, "agt-123", R"(["send_message"])") },
        { "a line feed after the id", edgeJSON(kEdgeFrom, kEdgeTo + "\\n", R"(["send_message"])") },
        { "from missing", json(R"({"to":"agt-ba9876543210","may":["send_message"]})") },
        { "may missing", json(R"({"from":"agt-0123456789ab","to":"agt-ba9876543210"})") },
        { "not an object", json(R"(["agt-0123456789ab","agt-ba9876543210"])") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BoardEdge::fromJSON(c.value, BoardEdge::agentID()), std::nullopt);
    }
}

TEST(BoardEdgeTest, UnknownPermissionWordsKeepTheLineAndGoBackAfterTheKnownOnes)
{
    // The lines are saved as a whole list: dropping this line on read would delete it.
    const auto mixed = boardLine(R"(["review_code","send_message","call"])");
    ASSERT_TRUE(mixed.has_value());
    EXPECT_EQ(mixed->may, (QSet<LinePermission> { LinePermission::sendMessage }));
    EXPECT_EQ(mixed->unknownMay, (QStringList { u"review_code"_s, u"call"_s }));
    EXPECT_EQ(mixed->json(), edgeJSON(kEdgeFrom, kEdgeTo, R"(["send_message","review_code","call"])"));
    EXPECT_EQ(BoardEdge::fromJSON(mixed->json(), BoardEdge::agentID()), mixed);

    // Only words this client does not know still make a line.
    const auto onlyUnknown = boardLine(R"(["call"])");
    ASSERT_TRUE(onlyUnknown.has_value());
    EXPECT_TRUE(onlyUnknown->may.isEmpty());
    EXPECT_EQ(onlyUnknown->json(), edgeJSON(kEdgeFrom, kEdgeTo, R"(["call"])"));

    // The unknown words count in equality and hashing.
    BoardEdge without = *mixed;
    without.unknownMay.clear();
    EXPECT_NE(without, *mixed);
    EXPECT_EQ(QSet<BoardEdge>({ *mixed, *mixed, without }).size(), 2);
}

TEST(BoardEdgeTest, TheEndsFollowThePatternGiven)
{
    const WholeMatch memberKey(u"[a-z0-9-]{1,40}"_s);
    const JSONValue team = edgeJSON("lead", "writer-2", R"(["delegate_task"])");
    const auto edge = BoardEdge::fromJSON(team, memberKey);
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(edge->from, u"lead"_s);
    EXPECT_EQ(edge->to, u"writer-2"_s);
    EXPECT_EQ(BoardEdge::fromJSON(team, BoardEdge::agentID()), std::nullopt);
    EXPECT_EQ(BoardEdge::fromJSON(edgeJSON("Lead", "writer-2", R"(["delegate_task"])"), memberKey), std::nullopt);
}

TEST(BoardEdgeTest, EqualityAndHashingCoverEveryField)
{
    const BoardEdge base { u"agt-0123456789ab"_s, u"agt-ba9876543210"_s, { LinePermission::sendMessage }, {} };
    QList<BoardEdge> others { base, base, base, base };
    others[0].from = u"agt-000000000000"_s;
    others[1].to = u"agt-000000000000"_s;
    others[2].may.insert(LinePermission::delegateTask);
    others[3].unknownMay.append(u"call"_s);
    QSet<BoardEdge> all { base };
    for (const BoardEdge &other : others) {
        EXPECT_NE(other, base);
        all.insert(other);
    }
    EXPECT_EQ(all.size(), 5);
    EXPECT_EQ(qHash(base, 7), qHash(BoardEdge(base), 7));
}
