#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeBoardsArea.h"
#include "Fakes/Platform/FakeTeamsArea.h"
#include "Support/FakePlatformCall.h"
#include "Support/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kFakeBoardsRoot = u"/v1/platform/boards"_s;

class FakeBoardsAreaTest : public ::testing::Test
{
protected:
    FakePlatform fake;
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    FakeBoardsArea &boards = fake.area<FakeBoardsArea>();
    FakeTeamsArea &teams = fake.area<FakeTeamsArea>();

    FakePlatformAnswer call(const QByteArray &method, const QString &path, const QJsonObject &body)
    {
        return callFakePlatform(fake, method, path, body);
    }
    FakePlatformAnswer call(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        return callFakePlatform(fake, method, path, body);
    }
    // An agent of the agents area placed on `board` (or on none), with its board route.
    void placeAgent(const QString &id, const QString &board)
    {
        QJsonObject agent = agents.addAgent(id);
        if (!board.isEmpty())
            agent.insert(u"board"_s, board);
        agents.putAgent(agent);
        boards.routeAgents();
    }
    static QJsonObject line(const QString &from, const QString &to)
    {
        return QJsonObject { { u"from"_s, from }, { u"to"_s, to }, { u"may"_s, QJsonArray { u"send_message"_s } } };
    }
};

TEST_F(FakeBoardsAreaTest, LayoutSavesMoveTheirOwnVersionAndRefuseStaleOrMalformedOnes)
{
    const QString id = boards.addBoard(u"Main"_s);
    ASSERT_TRUE(boards.setVersions(id, 4, 9));
    const QString path = kFakeBoardsRoot + u'/' + id + u"/layout"_s;
    const QJsonObject layout { { u"v"_s, 1 }, { u"cards"_s, QJsonArray() }, { u"mine"_s, true } };

    const FakePlatformAnswer saved = call("PATCH", path, QJsonObject { { u"layout"_s, layout }, { u"layoutVersion"_s, 4 } });
    ASSERT_EQ(saved.status, 200);
    const QJsonObject board = saved.object().value(u"board"_s).toObject();
    EXPECT_EQ(board.value(u"layoutVersion"_s).toInteger(), 5);
    EXPECT_EQ(board.value(u"edgesVersion"_s).toInteger(), 9);
    EXPECT_EQ(board.value(u"layout"_s).toObject(), layout);

    const FakePlatformAnswer stale = call("PATCH", path, QJsonObject { { u"layout"_s, layout }, { u"layoutVersion"_s, 4 } });
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.code(), u"board_layout_conflict"_s);

    ASSERT_TRUE(boards.bumpLayoutVersion(id));
    const FakePlatformAnswer elsewhere = call("PATCH", path, QJsonObject { { u"layout"_s, layout }, { u"layoutVersion"_s, 5 } });
    EXPECT_EQ(elsewhere.code(), u"board_layout_conflict"_s);

    const FakePlatformAnswer invalid = call("PATCH", path, QJsonObject { { u"layout"_s, QJsonArray() }, { u"layoutVersion"_s, 6 } });
    EXPECT_EQ(invalid.status, 400);
    EXPECT_EQ(invalid.code(), u"board_layout_invalid"_s);
    EXPECT_EQ(boards.board(id)->value(u"layoutVersion"_s).toInteger(), 6);
}

TEST_F(FakeBoardsAreaTest, LinesComeBackExactlyAsSavedUnderTheirOwnVersion)
{
    const QString id = boards.addBoard(u"Main"_s);
    const QString path = kFakeBoardsRoot + u'/' + id + u"/edges"_s;
    const QByteArray body
        = R"({"edges":[{"from":"agt-000000000001","to":"agt-000000000002","may":["send_message","summon"],"tint":"red"}],"edgesVersion":0})";

    const FakePlatformAnswer saved = call("PUT", path, body);
    ASSERT_EQ(saved.status, 200);
    EXPECT_EQ(saved.object().value(u"board"_s).toObject().value(u"edgesVersion"_s).toInteger(), 1);
    EXPECT_EQ(saved.object().value(u"board"_s).toObject().value(u"layoutVersion"_s).toInteger(), 1);

    const QJsonArray listed = call("GET", kFakeBoardsRoot).object().value(u"boards"_s).toArray();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(QJsonDocument(listed.first().toObject().value(u"edges"_s).toArray()).toJson(QJsonDocument::Compact),
        R"([{"from":"agt-000000000001","may":["send_message","summon"],"tint":"red","to":"agt-000000000002"}])");

    const FakePlatformAnswer stale = call("PUT", path, body);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.code(), u"board_edges_conflict"_s);
}

TEST_F(FakeBoardsAreaTest, LineSavesBreakingTheBoardRulesAreRefused)
{
    const QString id = boards.addBoard(u"Main"_s);
    const QString other = boards.addBoard(u"Other"_s);
    placeAgent(u"agt-000000000001"_s, id);
    placeAgent(u"agt-000000000002"_s, other);
    placeAgent(u"agt-000000000003"_s, QString());
    QJsonArray tooMany;
    for (int i = 0; i < FakeBoardsArea::lineLimit + 1; ++i)
        tooMany.append(line(u"agt-a%1"_s.arg(i), u"agt-b%1"_s.arg(i)));
    struct Case
    {
        const char *name;
        QJsonArray edges;
        int status;
        QString code;
    };
    const Case cases[] = {
        { "to itself", { line(u"agt-000000000001"_s, u"agt-000000000001"_s) }, 400, u"board_edges_invalid"_s },
        { "over the limit", tooMany, 400, u"board_edges_invalid"_s },
        { "not an object", { u"agt-000000000001"_s }, 400, u"board_edges_invalid"_s },
        { "on another board", { line(u"agt-000000000001"_s, u"agt-000000000002"_s) }, 400,
            u"board_edge_agent_elsewhere"_s },
        { "on no board", { line(u"agt-000000000003"_s, u"agt-000000000001"_s) }, 400,
            u"board_edge_agent_elsewhere"_s },
        { "to an agent the platform does not list", { line(u"agt-000000000001"_s, u"agt-00000000000f"_s) }, 200,
            QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 version = boards.board(id)->value(u"edgesVersion"_s).toInteger();
        const FakePlatformAnswer answer = call("PUT", kFakeBoardsRoot + u'/' + id + u"/edges"_s,
            QJsonObject { { u"edges"_s, c.edges }, { u"edgesVersion"_s, version } });
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.code(), c.code);
    }
}

TEST_F(FakeBoardsAreaTest, BoardsAreCreatedUpToTheLimitAndListedInTheirOrder)
{
    for (int i = 0; i < FakeBoardsArea::boardLimit; ++i)
        ASSERT_EQ(call("POST", kFakeBoardsRoot, QJsonObject { { u"name"_s, u"B%1"_s.arg(i) } }).status, 200);
    const FakePlatformAnswer over = call("POST", kFakeBoardsRoot, QJsonObject { { u"name"_s, u"one more"_s } });
    EXPECT_EQ(over.status, 409);
    EXPECT_EQ(over.code(), u"board_count_limit"_s);

    QList<QString> ids = boards.boardIds();
    ASSERT_EQ(ids.size(), FakeBoardsArea::boardLimit);
    EXPECT_EQ(boards.board(ids.first())->value(u"name"_s).toString(), u"B0"_s);
    std::reverse(ids.begin(), ids.end());
    QJsonArray wanted;
    for (const QString &id : ids)
        wanted.append(id);

    QJsonArray missingOne = wanted;
    missingOne.removeLast();
    QJsonArray twice = missingOne;
    twice.append(wanted.first());
    for (const QJsonArray &bad : { missingOne, twice }) {
        const FakePlatformAnswer refused = call("PUT", kFakeBoardsRoot + u"/order"_s, QJsonObject { { u"boards"_s, bad } });
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.code(), u"board_order_invalid"_s);
    }

    ASSERT_EQ(call("PUT", kFakeBoardsRoot + u"/order"_s, QJsonObject { { u"boards"_s, wanted } }).status, 200);
    const QJsonArray listed = call("GET", kFakeBoardsRoot).object().value(u"boards"_s).toArray();
    ASSERT_EQ(listed.size(), wanted.size());
    EXPECT_EQ(listed.first().toObject().value(u"name"_s).toString(), u"B49"_s);
    EXPECT_EQ(listed.first().toObject().value(u"position"_s).toInteger(), 0);
}

TEST_F(FakeBoardsAreaTest, DeletingABoardAnswersItsAgentsAndTakesThemOff)
{
    const QString id = boards.addBoard(u"Main"_s);
    const QString kept = boards.addBoard(u"Kept"_s);
    placeAgent(u"agt-000000000001"_s, id);
    placeAgent(u"agt-000000000002"_s, kept);

    const FakePlatformAnswer removed = call("DELETE", kFakeBoardsRoot + u'/' + id, QByteArray("{}"));
    ASSERT_EQ(removed.status, 200);
    EXPECT_EQ(removed.object().value(u"agents"_s).toArray(), QJsonArray { u"agt-000000000001"_s });
    EXPECT_FALSE(agents.agent(u"agt-000000000001"_s)->contains(u"board"_s));
    EXPECT_EQ(agents.agent(u"agt-000000000002"_s)->value(u"board"_s).toString(), kept);
    EXPECT_FALSE(boards.board(id));

    for (const auto &[method, suffix] : { std::pair { QByteArray("DELETE"), QString() },
             std::pair { QByteArray("PATCH"), QString() }, std::pair { QByteArray("PATCH"), u"/layout"_s },
             std::pair { QByteArray("PUT"), u"/edges"_s } }) {
        const FakePlatformAnswer gone = call(method, kFakeBoardsRoot + u'/' + id + suffix, QByteArray("{}"));
        EXPECT_EQ(gone.status, 404) << method.constData() << suffix.toStdString();
        EXPECT_EQ(gone.code(), u"board_not_found"_s);
    }
}

TEST_F(FakeBoardsAreaTest, AnAgentIsPutOnABoardAndTakenOff)
{
    const QString id = boards.addBoard(u"Main"_s);
    placeAgent(u"agt-000000000001"_s, QString());
    const QString path = u"/v1/platform/agents/agt-000000000001/board"_s;

    const FakePlatformAnswer on = call("POST", path, QJsonObject { { u"board"_s, id } });
    ASSERT_EQ(on.status, 200);
    EXPECT_EQ(on.object().value(u"agent"_s).toObject().value(u"board"_s).toString(), id);
    EXPECT_EQ(agents.agent(u"agt-000000000001"_s)->value(u"board"_s).toString(), id);

    const FakePlatformAnswer nowhere = call("POST", path, QJsonObject { { u"board"_s, u"brd-0000000000ff"_s } });
    EXPECT_EQ(nowhere.code(), u"board_not_found"_s);

    const FakePlatformAnswer off = call("POST", path, QByteArray(R"({"board":null})"));
    ASSERT_EQ(off.status, 200);
    EXPECT_FALSE(agents.agent(u"agt-000000000001"_s)->contains(u"board"_s));
}

TEST_F(FakeBoardsAreaTest, ATeamStartsOnABoardAsARunWithItsLines)
{
    const QString id = boards.addBoard(u"Main"_s);
    teams.putTeam(jsonObject(R"({"id":"crew","name":"Crew","nodes":[
        {"key":"lead","profile":"builder","name":"Lead","lead":true,"x":60,"y":60},
        {"key":"rev","profile":"reviewer","name":"Reviewer","x":320,"y":60}],
        "edges":[{"from":"lead","to":"rev","may":["delegate_task"]}]})"),
        3);

    const FakePlatformAnswer started = call("POST", kFakeBoardsRoot + u'/' + id + u"/teams"_s,
        jsonObject(R"({"team":"crew","at":{"x":100,"y":40},"lead":"lead","nodes":[
            {"key":"lead","name":"Lead","placement":"cloud"},{"key":"rev","name":"Reviewer 2","placement":"cloud"}]})"));
    ASSERT_EQ(started.status, 200);
    const QJsonArray made = started.object().value(u"agents"_s).toArray();
    ASSERT_EQ(made.size(), 2);
    const QString leadAgent = made.at(0).toObject().value(u"id"_s).toString();
    const QString reviewer = made.at(1).toObject().value(u"id"_s).toString();
    EXPECT_EQ(made.at(1).toObject().value(u"name"_s).toString(), u"Reviewer 2"_s);
    EXPECT_EQ(agents.agent(reviewer)->value(u"board"_s).toString(), id);

    const QJsonObject run = started.object().value(u"run"_s).toObject();
    EXPECT_EQ(run.value(u"team"_s).toString(), u"crew"_s);
    EXPECT_EQ(run.value(u"lead"_s).toString(), leadAgent);
    EXPECT_EQ(run.value(u"agents"_s).toArray(), (QJsonArray { leadAgent, reviewer }));
    const QJsonObject board = started.object().value(u"board"_s).toObject();
    const QJsonObject mappedLine { { u"from"_s, leadAgent }, { u"to"_s, reviewer },
        { u"may"_s, QJsonArray { u"delegate_task"_s } } };
    EXPECT_EQ(board.value(u"edges"_s).toArray(), QJsonArray { mappedLine });
    EXPECT_EQ(board.value(u"edgesVersion"_s).toInteger(), 1);
    EXPECT_EQ(board.value(u"layoutVersion"_s).toInteger(), 2);
    // The team's layout starts where it was asked to, spread out for the board's larger cards:
    // members side by side in the editor stand side by side there too, the editor's gap apart.
    const QJsonArray cards = board.value(u"layout"_s).toObject().value(u"cards"_s).toArray();
    ASSERT_EQ(cards.size(), 2);
    const auto place = [&cards](qsizetype i) {
        const QJsonObject card = cards.at(i).toObject();
        return QRectF(card.value(u"x"_s).toDouble(), card.value(u"y"_s).toDouble(), card.value(u"w"_s).toDouble(),
            card.value(u"h"_s).toDouble());
    };
    EXPECT_EQ(place(0), QRectF(100, 40, 400, 188));
    EXPECT_EQ(place(1), QRectF(100 + 400 + 40, 40, 400, 188));
    EXPECT_FALSE(place(0).intersects(place(1)));
    EXPECT_EQ(board.value(u"runs"_s).toArray(), QJsonArray { run });

    const FakePlatformAnswer missing = call("POST", kFakeBoardsRoot + u'/' + id + u"/teams"_s,
        jsonObject(R"({"team":"nobody","nodes":[{"key":"lead","name":"Lead","placement":"cloud"}]})"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.code(), u"team_not_found"_s);
}

TEST_F(FakeBoardsAreaTest, RunsAreRenamedUnlinkedStoppedReleasedAndRemoved)
{
    const QString id = boards.addBoard(u"Main"_s);
    for (const QString &agent : { u"agt-000000000001"_s, u"agt-000000000002"_s, u"agt-000000000003"_s })
        placeAgent(agent, id);
    teams.putTeam(jsonObject(R"({"id":"crew","name":"Crew","nodes":[
        {"key":"new","profile":"tester","name":"Tester","x":0,"y":0}]})"));
    ASSERT_TRUE(boards.putRun(jsonObject(R"({"id":"trn-000000000001","team":"crew","board":")" + id.toUtf8()
        + R"(","name":"Crew","agents":["agt-000000000001","agt-000000000002","agt-000000000003"],
        "lead":"agt-000000000001","pending":{"add":["new"],"remove":[]}})")));
    const QString run = u"/v1/platform/team-runs/trn-000000000001"_s;

    const FakePlatformAnswer renamed = call("PATCH", run, QJsonObject { { u"name"_s, u"Night crew"_s } });
    EXPECT_EQ(renamed.object().value(u"run"_s).toObject().value(u"name"_s).toString(), u"Night crew"_s);
    const FakePlatformAnswer unlinked = call("PATCH", run, QByteArray(R"({"team":null})"));
    EXPECT_FALSE(unlinked.object().value(u"run"_s).toObject().contains(u"team"_s));
    boards.putRun([&] {
        QJsonObject linked = *boards.run(u"trn-000000000001"_s);
        linked.insert(u"team"_s, u"crew"_s);
        return linked;
    }());

    boards.failAgent(u"agt-000000000002"_s, u"agent_busy"_s);
    const FakePlatformAnswer stopped = call("POST", run + u"/stop"_s, QByteArray("{}"));
    EXPECT_EQ(stopped.object().value(u"results"_s).toArray().at(1).toObject(),
        jsonObject(R"({"agent":"agt-000000000002","ok":false,"code":"agent_busy"})"));
    EXPECT_EQ(agents.agent(u"agt-000000000001"_s)->value(u"state"_s).toString(), u"suspended"_s);
    EXPECT_EQ(agents.agent(u"agt-000000000002"_s)->value(u"state"_s).toString(), u"idle"_s);

    const FakePlatformAnswer added = call("POST", run + u"/members"_s, QByteArray(R"({"node":"new","placement":"cloud"})"));
    ASSERT_EQ(added.status, 200);
    const QString tester = added.object().value(u"agent"_s).toObject().value(u"id"_s).toString();
    EXPECT_EQ(added.object().value(u"agent"_s).toObject().value(u"name"_s).toString(), u"Tester"_s);
    EXPECT_TRUE(added.object().value(u"run"_s).toObject().value(u"pending"_s).toObject().value(u"add"_s).toArray().isEmpty());
    EXPECT_EQ(call("POST", run + u"/members"_s, QByteArray(R"({"node":"new","placement":"cloud"})")).status, 400);

    const FakePlatformAnswer released = call("POST", run + u"/release"_s, QByteArray(R"({"agents":["agt-000000000001"]})"));
    const QJsonObject left = released.object().value(u"run"_s).toObject();
    EXPECT_EQ(left.value(u"agents"_s).toArray(), (QJsonArray { u"agt-000000000002"_s, u"agt-000000000003"_s, tester }));
    EXPECT_FALSE(left.contains(u"lead"_s));
    EXPECT_FALSE(agents.agent(u"agt-000000000001"_s)->contains(u"board"_s));

    const FakePlatformAnswer removed = call("POST", run + u"/remove"_s, QByteArray("{}"));
    EXPECT_EQ(removed.object().value(u"results"_s).toArray().size(), 3);
    EXPECT_TRUE(removed.object().value(u"board"_s).toObject().value(u"runs"_s).toArray().isEmpty());
    EXPECT_EQ(agents.agent(tester)->value(u"state"_s).toString(), u"terminated"_s);
    EXPECT_EQ(call("POST", run + u"/end"_s, QByteArray("{}")).status, 404);
}

TEST_F(FakeBoardsAreaTest, ReleasingEveryAgentEndsTheRun)
{
    const QString id = boards.addBoard(u"Main"_s);
    placeAgent(u"agt-000000000001"_s, id);
    ASSERT_TRUE(boards.putRun(jsonObject(R"({"id":"trn-000000000002","board":")" + id.toUtf8()
        + R"(","name":"Crew","agents":["agt-000000000001"]})")));
    const FakePlatformAnswer released = call("POST", u"/v1/platform/team-runs/trn-000000000002/release"_s, QByteArray("{}"));
    ASSERT_EQ(released.status, 200);
    EXPECT_TRUE(released.object().value(u"run"_s).isNull());
    EXPECT_FALSE(boards.run(u"trn-000000000002"_s));
}

TEST_F(FakeBoardsAreaTest, SavingABoardAsATeamKeepsTheLinesBetweenTheChosenAgents)
{
    const QString id = boards.addBoard(u"Main"_s);
    for (const QString &agent : { u"agt-000000000001"_s, u"agt-000000000002"_s, u"agt-000000000003"_s })
        placeAgent(agent, id);
    ASSERT_TRUE(boards.setEdges(id, QJsonArray { line(u"agt-000000000001"_s, u"agt-000000000002"_s),
        line(u"agt-000000000002"_s, u"agt-000000000003"_s) }));

    const FakePlatformAnswer saved = call("POST", kFakeBoardsRoot + u'/' + id + u"/team"_s,
        QByteArray(R"({"id":"pair","name":"Pair","agents":["agt-000000000001","agt-000000000002"],"lead":"agt-000000000002"})"));
    ASSERT_EQ(saved.status, 200);
    const std::optional<FakeTeamsArea::Versioned> team = teams.team(u"pair"_s);
    ASSERT_TRUE(team);
    EXPECT_EQ(team->version, 1);
    EXPECT_EQ(saved.object().value(u"team"_s).toObject(), team->document);
    EXPECT_EQ(team->document.value(u"edges"_s).toArray(), QJsonArray { line(u"agt-000000000001"_s, u"agt-000000000002"_s) });
    EXPECT_EQ(team->document.value(u"nodes"_s).toArray().at(1).toObject().value(u"lead"_s), QJsonValue(true));
    EXPECT_EQ(saved.object().value(u"run"_s).toObject().value(u"team"_s).toString(), u"pair"_s);

    const FakePlatformAnswer again = call("POST", kFakeBoardsRoot + u'/' + id + u"/team"_s,
        QByteArray(R"({"id":"pair","name":"Pair","agents":["agt-000000000001"],"lead":"agt-000000000001"})"));
    EXPECT_EQ(again.code(), u"team_conflict"_s);
}

TEST_F(FakeBoardsAreaTest, ASwitchedRouteAnswersWhatItWasGivenUntilRestored)
{
    const QString id = boards.addBoard(u"Main"_s);
    boards.refuse(FakeBoardsArea::Route::list, 503, u"maintenance"_s);
    EXPECT_EQ(call("GET", kFakeBoardsRoot).code(), u"maintenance"_s);
    boards.malform(FakeBoardsArea::Route::list, "not json");
    EXPECT_EQ(call("GET", kFakeBoardsRoot).body, QByteArray("not json"));
    boards.force(FakeBoardsArea::Route::list, std::nullopt);
    EXPECT_EQ(call("GET", kFakeBoardsRoot).object().value(u"boards"_s).toArray().size(), 1);

    boards.refuse(FakeBoardsArea::Route::rename, 409, u"board_name_taken"_s);
    EXPECT_EQ(call("PATCH", kFakeBoardsRoot + u'/' + id, QJsonObject { { u"name"_s, u"X"_s } }).code(),
        u"board_name_taken"_s);
    EXPECT_EQ(boards.board(id)->value(u"name"_s).toString(), u"Main"_s);
}

} // namespace
} // namespace quenby::test
