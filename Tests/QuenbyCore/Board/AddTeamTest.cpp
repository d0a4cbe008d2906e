/*
 * Checks how a team is turned into a request that starts its agents on a board, and what is made
 * of the reply. The plain functions come first: rows gives each member a free name and a
 * placement, origin finds room for the cards, folderWriter picks who edits, and request writes the
 * JSON. AddTeamCallTest then sends such a body through addTeam to fake agents, boards and teams
 * areas and compares the reply with what those areas have stored. Bad board ids are refused before
 * anything is sent.
 */
#include "Board/AddTeam.h"

#include "Board/PlatformTeam.h"
#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeBoardsArea.h"
#include "Fakes/Platform/FakeTeamsArea.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Keys m0, m1 and profiles p0, p1 follow the position in the list, so a row can be traced back to
// its member.
PlatformTeam addTeamOf(const QStringList &names)
{
    QList<TeamNode> nodes;
    for (qsizetype index = 0; index < names.size(); ++index)
        nodes.append(TeamNode { u"m%1"_s.arg(index), u"p%1"_s.arg(index), names[index], index == 0, index * 100.0, 0 });
    return PlatformTeam(u"crew"_s, u"Crew"_s, std::nullopt, nodes, {});
}

// Without a name the key is used, which suits tests that look at placement alone.
AddTeam::Row addTeamRow(const QString &key, AddTeam::Placement placement, const QString &name = {})
{
    return AddTeam::Row { key, u"coder"_s, name.isEmpty() ? key : name, placement };
}

constexpr AddTeam::Placement kAddCloud = AddTeam::Placement::cloud;
constexpr AddTeam::Placement kAddMac = AddTeam::Placement::mac;

} // namespace

TEST(AddTeamTest, RowsNumberNamesTakenOnTheBoardOrByAnEarlierMember)
{
    struct Case
    {
        const char *label;
        QStringList members;
        QSet<QString> board;
        QStringList names;
        bool renamed;
    };
    // A taken name gets the lowest free number from 2 up, and a name given to one member is taken
    // for those after it. With Writer on the board, the first Writer becomes Writer 2 and the next
    // Writer 3. The number is added to the whole name: once Writer 2 has been given out, a member
    // already called Writer 2 becomes Writer 2 2.
    const Case cases[] = {
        { "free names stay", { u"Lead"_s, u"Writer"_s }, { u"Other"_s }, { u"Lead"_s, u"Writer"_s }, false },
        { "two alike on a board that has the name", { u"Writer"_s, u"Writer"_s }, { u"Writer"_s },
            { u"Writer 2"_s, u"Writer 3"_s }, true },
        { "two alike on an empty board", { u"Writer"_s, u"Writer"_s }, {}, { u"Writer"_s, u"Writer 2"_s }, true },
        { "letter case counts", { u"Writer"_s }, { u"writer"_s }, { u"Writer"_s }, false },
        { "a numbered name already taken", { u"Writer"_s, u"Writer 2"_s }, { u"Writer"_s },
            { u"Writer 2"_s, u"Writer 2 2"_s }, true },
        { "no members", {}, { u"Writer"_s }, {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const PlatformTeam team = addTeamOf(c.members);
        const QList<AddTeam::Row> rows = AddTeam::rows(team, c.board);
        // The loop indexes the expected names by row, so a differing size has to stop the test
        // first.
        ASSERT_EQ(rows.size(), c.names.size());
        for (qsizetype index = 0; index < rows.size(); ++index) {
            EXPECT_EQ(rows[index].name, c.names[index]);
            // Renaming touches just the name; key and profile stay as in the team, and each row
            // starts out in the cloud.
            EXPECT_EQ(rows[index].key, team.nodes[index].key);
            EXPECT_EQ(rows[index].profile, team.nodes[index].profile);
            EXPECT_EQ(rows[index].placement, kAddCloud);
        }
        EXPECT_EQ(AddTeam::renamedAny(team, rows), c.renamed);
    }
    EXPECT_EQ(AddTeam::collisionHint(u"Main"_s),
        u"Main already has agents with these names, so the new ones get a number."_s);
}

TEST(AddTeamTest, PlacementsReadOnlyThePlatformWords)
{
    EXPECT_EQ(AddTeam::raw(kAddCloud), u"cloud"_s);
    EXPECT_EQ(AddTeam::raw(kAddMac), u"mac"_s);
    EXPECT_EQ(AddTeam::placementFrom(u"cloud"), kAddCloud);
    EXPECT_EQ(AddTeam::placementFrom(u"mac"), kAddMac);
    // Matching is exact: another letter case, a trailing space or an empty string gives no
    // placement instead of a default.
    for (const QStringView other : { u"Mac", u"local", u"", u"cloud " })
        EXPECT_EQ(AddTeam::placementFrom(other), std::nullopt) << other.toString().toStdString();

    // An empty list has no common placement, just like a mixed one, so callers have to handle the
    // unset result.
    EXPECT_EQ(AddTeam::allRunOn({}), std::nullopt);
    EXPECT_EQ(AddTeam::allRunOn({ addTeamRow(u"a"_s, kAddMac), addTeamRow(u"b"_s, kAddMac) }), kAddMac);
    EXPECT_EQ(AddTeam::allRunOn({ addTeamRow(u"a"_s, kAddCloud) }), kAddCloud);
    EXPECT_EQ(AddTeam::allRunOn({ addTeamRow(u"a"_s, kAddCloud), addTeamRow(u"b"_s, kAddMac) }), std::nullopt);
}

TEST(AddTeamTest, FootAndStartCountAgentsLinesAndCloudCredits)
{
    struct Case
    {
        QList<AddTeam::Placement> places;
        int lines;
        QString foot;
        QString start;
    };
    // The credits sentence appears when at least one row is in the cloud and counts those rows,
    // not the whole team: two of three in the third case. Its verb agrees with that count, 1 uses
    // and 2 use. Zero takes the plural.
    const Case cases[] = {
        { { kAddCloud }, 0, u"Starts 1 agent and 0 lines. 1 in the cloud uses cloud credits."_s, u"Start 1 agent"_s },
        { { kAddMac, kAddMac }, 1, u"Starts 2 agents and 1 line."_s, u"Start 2 agents"_s },
        { { kAddCloud, kAddMac, kAddCloud }, 3, u"Starts 3 agents and 3 lines. 2 in the cloud use cloud credits."_s,
            u"Start 3 agents"_s },
        { {}, 0, u"Starts 0 agents and 0 lines."_s, u"Start 0 agents"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.foot.toStdString());
        QList<AddTeam::Row> rows;
        for (const AddTeam::Placement place : c.places)
            rows.append(addTeamRow(u"m%1"_s.arg(rows.size()), place));
        EXPECT_EQ(AddTeam::foot(rows, c.lines), c.foot);
        EXPECT_EQ(AddTeam::start(rows), c.start);
    }
}

TEST(AddTeamTest, FolderWriterIsTheLeadOrTheFirstOfTwoOrMoreRowsOnThisComputer)
{
    struct Case
    {
        const char *label;
        QList<AddTeam::Row> rows;
        std::optional<QString> lead;
        std::optional<QString> writer;
    };
    // A writer is chosen when at least two rows share the computer. The lead is taken if it runs
    // there, even from last place as with c. Otherwise it is the first row on the computer in list
    // order, also when the lead is unset or matches no row.
    const Case cases[] = {
        { "one row on the computer", { addTeamRow(u"a"_s, kAddCloud), addTeamRow(u"b"_s, kAddMac) }, u"b"_s,
            std::nullopt },
        { "all in the cloud", { addTeamRow(u"a"_s, kAddCloud), addTeamRow(u"b"_s, kAddCloud) }, u"a"_s, std::nullopt },
        { "lead in the cloud",
            { addTeamRow(u"a"_s, kAddCloud), addTeamRow(u"b"_s, kAddMac), addTeamRow(u"c"_s, kAddMac),
                addTeamRow(u"d"_s, kAddMac) },
            u"a"_s, u"b"_s },
        { "lead on the computer",
            { addTeamRow(u"a"_s, kAddMac), addTeamRow(u"b"_s, kAddMac), addTeamRow(u"c"_s, kAddMac) }, u"c"_s, u"c"_s },
        { "no lead", { addTeamRow(u"a"_s, kAddCloud), addTeamRow(u"b"_s, kAddMac), addTeamRow(u"c"_s, kAddMac) },
            std::nullopt, u"b"_s },
        { "lead not a row", { addTeamRow(u"a"_s, kAddMac), addTeamRow(u"b"_s, kAddMac) }, u"zz"_s, u"a"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<AddTeam::Row> writer = AddTeam::folderWriter(c.rows, c.lead);
        EXPECT_EQ(writer ? std::optional(writer->key) : std::nullopt, c.writer);
    }
    EXPECT_EQ(AddTeam::folderWords(addTeamRow(u"b"_s, kAddMac, u"Writer 2"_s)),
        u"Writer 2 edits the folder; the others can read it."_s);
}

TEST(AddTeamTest, OriginIsRightOfEveryCardAndLevelWithTheTopmost)
{
    // An empty board starts at zero, without the gap of 120 that is kept beside existing cards.
    EXPECT_EQ(AddTeam::origin({}), (CanvasPoint { 0, 0 }));
    // Rectangles are x, y, width, height. The right edges are 500, 900 and 300, so x is 900 + 120
    // = 1020, and the smallest y is 40.
    EXPECT_EQ(AddTeam::origin({ { 100, 300, 400, 188 }, { 500, 40, 400, 188 }, { 200, 120, 100, 50 } }),
        (CanvasPoint { 1020, 40 }));
    // Left of zero the rule is the same: -800 + 100 + 120 = -580. A search for the right edge that
    // began at 0 would give 120.
    EXPECT_EQ(AddTeam::origin({ { -800, -60, 100, 100 } }), (CanvasPoint { -580, -60 }));
}

TEST(AddTeamTest, RequestNamesTheComputerOnlyForRowsThatRunThere)
{
    const PlatformTeam team = addTeamOf({ u"Lead"_s, u"Writer"_s });
    const QList<AddTeam::Row> inCloud { addTeamRow(u"m0"_s, kAddCloud, u"Lead"_s),
        addTeamRow(u"m1"_s, kAddCloud, u"Writer 2"_s) };
    // Both have the last flag set, but it is written as readOnly inside the folder, so with bare
    // it vanishes along with the folder id.
    const AddTeam::Mac withFolder { u"dev-1"_s, u"grant-7"_s, true };
    const AddTeam::Mac bare { u"dev-1"_s, std::nullopt, true };

    // The computer is left out although one is passed, because neither row runs there.
    EXPECT_EQ(AddTeam::request(team, { 1020, 40.5 }, inCloud, u"m0"_s, withFolder),
        json(R"({"team":"crew","at":{"x":1020,"y":40.5},"lead":"m0","nodes":[
            {"key":"m0","name":"Lead","placement":"cloud"},{"key":"m1","name":"Writer 2","placement":"cloud"}]})"));

    QList<AddTeam::Row> mixed = inCloud;
    mixed[1].placement = kAddMac;
    // One row on the computer is enough to bring in device and folder. An unset lead leaves its
    // member out instead of writing null.
    EXPECT_EQ(AddTeam::request(team, {}, mixed, std::nullopt, withFolder),
        json(R"({"team":"crew","at":{"x":0,"y":0},"mac":{"device":"dev-1","folder":{"id":"grant-7","readOnly":true}},
            "nodes":[{"key":"m0","name":"Lead","placement":"cloud"},{"key":"m1","name":"Writer 2","placement":"mac"}]})"));
    EXPECT_EQ(AddTeam::request(team, {}, mixed, std::nullopt, bare).member(u"mac"_s), json(R"({"device":"dev-1"})"));
    EXPECT_EQ(AddTeam::request(team, {}, mixed, std::nullopt, std::nullopt).member(u"mac"_s), std::nullopt);
}

namespace {

const QString kAddTeamHere = u"agt-0000000000aa"_s;

// Each test starts with a board that already holds one agent and its card, and a stored team of
// three in which two members share the name Writer. The areas are references into fake, so a test
// can look up what a request changed there.
class AddTeamCallTest : public EndpointTest
{
protected:
    void SetUp() override
    {
        boardID = boards.addBoard(u"Main"_s);
        // This is a local copy, so the board id takes effect when putAgent stores the object; the
        // board's layout is changed the same way below.
        QJsonObject here = agents.addAgent(kAddTeamHere, u"running"_s, u"Writer"_s);
        here.insert(u"board"_s, boardID);
        agents.putAgent(here);
        QJsonObject stored = *boards.board(boardID);
        stored.insert(u"layout"_s,
            QJsonObject { { u"cards"_s,
                QJsonArray { QJsonObject { { u"id"_s, u"00000000-0000-4000-8000-0000000000aa"_s },
                    { u"kind"_s, u"agent"_s }, { u"agent"_s, kAddTeamHere }, { u"x"_s, 100 }, { u"y"_s, 40 },
                    { u"w"_s, 400 }, { u"h"_s, 188 } } } } });
        boards.putBoard(stored);
        boards.routeAgents();
        teams.putTeam(jsonObject(R"({"schema":1,"id":"crew","name":"Crew","nodes":[
            {"key":"lead","profile":"planner","name":"Lead","x":0,"y":0,"lead":true},
            {"key":"writer","profile":"coder","name":"Writer","x":440,"y":0},
            {"key":"review","profile":"critic","name":"Writer","x":0,"y":240}],
            "edges":[{"from":"lead","to":"writer","may":["send_message"]},
                     {"from":"writer","to":"review","may":["delegate_task","send_message"]}]})"));
        // Read back from the stored document, so the local team and the one the fake platform
        // starts are the same.
        team = *PlatformTeam::fromJSON(u"crew"_s, *JSONValue::fromQJsonValue(teams.team(u"crew"_s)->document).object());
    }

    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    FakeBoardsArea &boards = fake.area<FakeBoardsArea>();
    FakeTeamsArea &teams = fake.area<FakeTeamsArea>();
    QString boardID;
    PlatformTeam team;
};

} // namespace

TEST_F(AddTeamCallTest, StartsOneAgentPerMemberWithTheTeamsLinesAndLead)
{
    // Writer is already on the board, so the rows read Lead, Writer 2 and Writer 3.
    QList<AddTeam::Row> rows = AddTeam::rows(team, { u"Writer"_s });
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(AddTeam::renamedAny(team, rows));
    // Two rows on the computer make a folder writer necessary, while the lead stays in the cloud.
    rows[1].placement = kAddMac;
    rows[2].placement = kAddMac;
    // The existing card ends at 100 + 400 = 500, so the new ones start at x 620, y 40.
    const CanvasPoint at = AddTeam::origin({ { 100, 40, 400, 188 } });
    const JSONValue body
        = AddTeam::request(team, at, rows, team.lead()->key, AddTeam::Mac { u"dev-1"_s, std::nullopt, false });

    const AddTeam::Started started = runTask(AddTeam::addTeam(client(), boardID, body));

    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, u"/v1/platform/boards/"_s + boardID + u"/teams"_s);
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_EQ(sent.body, body.toJSON());
    EXPECT_EQ(bodyOf(sent).value(u"mac"_s).toObject(), (QJsonObject { { u"device"_s, u"dev-1"_s } }));

    // Which member became which agent, and where it runs.
    ASSERT_EQ(started.agents.size(), 3);
    ASSERT_EQ(started.run.members.size(), 3);
    // The ids of the new agents are not known before the call, so the run's members are the way
    // from a node key to its agent.
    QHash<QString, QString> agentOf;
    for (const TeamRunMember &member : started.run.members)
        agentOf.insert(member.node, member.agent);
    const std::pair<QString, QString> expected[]
        = { { u"lead"_s, u"Lead"_s }, { u"writer"_s, u"Writer 2"_s }, { u"review"_s, u"Writer 3"_s } };
    for (qsizetype index = 0; index < 3; ++index) {
        const auto &[key, name] = expected[index];
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(started.agents[index].id, agentOf.value(key));
        EXPECT_EQ(started.agents[index].name, name);
        // Agents come back in team order, so index 0 is the lead, the one row left in the cloud.
        EXPECT_EQ(started.agents[index].placement.isCloud(), index == 0);
        EXPECT_EQ(agents.agent(agentOf.value(key))->value(u"board"_s).toString(), boardID);
    }
    EXPECT_EQ(started.run.team, u"crew"_s);
    EXPECT_EQ(started.run.board, boardID);
    EXPECT_EQ(started.run.lead, agentOf.value(u"lead"_s));
    // The lead runs in the cloud, so the first member on the computer writes the folder.
    EXPECT_EQ(started.run.folderWriter, agentOf.value(u"writer"_s));

    // The team's lines now join the new agents, on the platform and in the board handed back.
    const QJsonArray storedEdges = boards.board(boardID)->value(u"edges"_s).toArray();
    // Lines are stored between agent ids, not node keys, so each end is translated through
    // agentOf.
    ASSERT_EQ(storedEdges.size(), 2);
    EXPECT_EQ(storedEdges[0].toObject().value(u"from"_s).toString(), agentOf.value(u"lead"_s));
    EXPECT_EQ(storedEdges[0].toObject().value(u"to"_s).toString(), agentOf.value(u"writer"_s));
    EXPECT_EQ(storedEdges[1].toObject().value(u"from"_s).toString(), agentOf.value(u"writer"_s));
    EXPECT_EQ(storedEdges[1].toObject().value(u"to"_s).toString(), agentOf.value(u"review"_s));
    ASSERT_EQ(started.board.edges.size(), 2);
    EXPECT_EQ(started.board.edges[1].from, agentOf.value(u"writer"_s));
    EXPECT_EQ(started.board.runs.size(), 1);
    EXPECT_EQ(started.board.runs.first(), started.run);

    // The new cards sit to the right of the card that was there, laid out as in the team.
    QHash<QString, QJsonObject> cardOf;
    for (const QJsonValue &card : boards.board(boardID)->value(u"layout"_s).toObject().value(u"cards"_s).toArray())
        cardOf.insert(card.toObject().value(u"agent"_s).toString(), card.toObject());
    // A card lands at the origin plus the node's own position in the team: 620 + 440 = 1060 for
    // this x, and 40 + 240 = 280 for the y below.
    EXPECT_EQ(cardOf.value(agentOf.value(u"writer"_s)).value(u"x"_s).toDouble(), 620 + 440);
    EXPECT_EQ(cardOf.value(agentOf.value(u"review"_s)).value(u"y"_s).toDouble(), 40 + 240);
    EXPECT_EQ(cardOf.value(kAddTeamHere).value(u"x"_s).toDouble(), 100);
}

TEST_F(AddTeamCallTest, BadBoardIdsSendNothing)
{
    const JSONValue body = AddTeam::request(team, {}, AddTeam::rows(team, {}), std::nullopt, std::nullopt);
    // A board id is brd- followed by twelve hex digits. These fail by a letter outside hex, eleven
    // digits, a line break at the end, an added path, another prefix and being empty. The line
    // break is worth its own case because a regular expression ending in a dollar sign can accept
    // it.
    for (const QString &id : { u"brd-00000000000G"_s, u"brd-0000000000a"_s, u"brd-0000000000aa\n"_s,
             u"brd-0000000000aa/team"_s, u"agt-0000000000aa"_s, QString() }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(refusedCode(AddTeam::addTeam(client(), id, body)), u"invalid_request"_s);
    }
    EXPECT_EQ(fake.requestCount(), 0);
    // No token is asked for either, so the id is checked before the call starts its work.
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(AddTeamCallTest, RepliesWithoutABoardOrRunFailAndUnreadableAgentsAreSkipped)
{
    const QByteArray run
        = R"({"id":"trn-00000000c0de","board":"brd-000000000001","name":"Crew","agents":["agt-000000000001"]})";
    const QByteArray board = R"({"id":"brd-000000000001","name":"Main"})";
    const JSONValue body = AddTeam::request(team, {}, AddTeam::rows(team, {}), std::nullopt, std::nullopt);

    // In turn: no board, no run, a board that is just an id, a run with nothing in it, and an
    // array where an object belongs. All are valid JSON, so they fail for what they hold.
    const QList<QByteArray> unreadable { "{\"run\":" + run + "}", "{\"board\":" + board + "}",
        "{\"board\":\"brd-000000000001\",\"run\":" + run + "}", "{\"board\":" + board + ",\"run\":{}}",
        QByteArray("[]") };
    for (const QByteArray &reply : unreadable) {
        SCOPED_TRACE(reply.toStdString());
        boards.malform(FakeBoardsArea::Route::addTeam, reply);
        EXPECT_EQ(failureCode(AddTeam::addTeam(client(), boardID, body)), u"unavailable"_s);
        EXPECT_EQ(lastDetail, std::nullopt);
    }

    // Of the four entries, the bare string and the one with the id nope are dropped; the two that
    // can be read stay in order. One bad agent therefore does not cost the caller the board and
    // the run.
    boards.malform(FakeBoardsArea::Route::addTeam,
        "{\"board\":" + board + ",\"run\":" + run
            + R"(,"agents":[{"id":"agt-000000000001","state":"starting","name":"Lead"},"agt-000000000002",
                {"id":"nope"},{"id":"agt-000000000003","state":"idle","name":"Writer"}]})");
    const AddTeam::Started started = runTask(AddTeam::addTeam(client(), boardID, body));
    ASSERT_EQ(started.agents.size(), 2);
    EXPECT_EQ(started.agents[0].id, u"agt-000000000001"_s);
    EXPECT_EQ(started.agents[1].id, u"agt-000000000003"_s);
    EXPECT_EQ(started.run.id, u"trn-00000000c0de"_s);

    // A reply with no agents member is still accepted and gives an empty list.
    boards.malform(FakeBoardsArea::Route::addTeam, "{\"board\":" + board + ",\"run\":" + run + "}");
    EXPECT_TRUE(runTask(AddTeam::addTeam(client(), boardID, body)).agents.isEmpty());

    // Text that is not JSON throws DecodingError instead of failing as unavailable.
    boards.malform(FakeBoardsArea::Route::addTeam, "<html>");
    EXPECT_THROW(runTask(AddTeam::addTeam(client(), boardID, body)), DecodingError);
}

TEST_F(AddTeamCallTest, RefusalsReachTheCallerAndChangeNothing)
{
    // A copy under another id: the rows are in order, but the request names a team that was not
    // stored.
    PlatformTeam missing = team;
    missing.id = u"nobody"_s;
    const JSONValue body = AddTeam::request(missing, {}, AddTeam::rows(team, {}), std::nullopt, std::nullopt);
    EXPECT_EQ(failureCode(AddTeam::addTeam(client(), boardID, body)), u"team_not_found"_s);
    // Both the board and the team are unknown here, and the board is the one reported.
    EXPECT_EQ(failureCode(AddTeam::addTeam(client(), u"brd-0000000000ff"_s, body)), u"board_not_found"_s);
    // The refused calls leave no run behind, and the one remaining agent is the one from SetUp.
    EXPECT_TRUE(boards.board(boardID)->value(u"runs"_s).toArray().isEmpty());
    EXPECT_EQ(agents.agents().size(), 1);
}
