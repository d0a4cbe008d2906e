#include "Board/SaveAsTeam.h"

#include "Board/BoardEdge.h"
#include "Board/LinePermission.h"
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

BoardEdge saveAsTeamLine(const QString &from, const QString &to)
{
    return BoardEdge { from, to, { LinePermission::sendMessage }, {} };
}

QList<BoardEdge> saveAsTeamLines(std::initializer_list<std::pair<const char16_t *, const char16_t *>> ends)
{
    QList<BoardEdge> lines;
    for (const auto &[from, to] : ends)
        lines.append(saveAsTeamLine(QString::fromUtf16(from), QString::fromUtf16(to)));
    return lines;
}

} // namespace

TEST(SaveAsTeamTest, DefaultLeadStartsTheMostLinesFirstInOrderOnATie)
{
    struct Case
    {
        const char *label;
        QStringList agents;
        QList<BoardEdge> lines;
        std::optional<QString> lead;
    };
    const Case cases[] = {
        { "no agents", {}, saveAsTeamLines({ { u"a", u"b" } }), std::nullopt },
        { "no lines", { u"a"_s, u"b"_s }, {}, u"a"_s },
        { "b and c tie above a", { u"a"_s, u"b"_s, u"c"_s },
            saveAsTeamLines({ { u"a", u"b" }, { u"b", u"a" }, { u"b", u"c" }, { u"c", u"a" }, { u"c", u"b" } }),
            u"b"_s },
        { "only lines into an agent", { u"a"_s, u"b"_s }, saveAsTeamLines({ { u"a", u"b" }, { u"a", u"b" } }), u"a"_s },
        { "lines of agents not listed do not count", { u"a"_s, u"b"_s },
            saveAsTeamLines({ { u"x", u"a" }, { u"x", u"b" }, { u"b", u"a" } }), u"b"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SaveAsTeam::defaultLead(c.agents, c.lines), c.lead);
    }
}

TEST(SaveAsTeamTest, PreviewKeepsLinesBetweenTickedAgentsAndNamesTheOneLeftOut)
{
    const QList<BoardEdge> lines = saveAsTeamLines({ { u"a", u"b" }, { u"b", u"c" }, { u"c", u"a" }, { u"d", u"e" } });
    const QHash<QString, QString> names { { u"a"_s, u"Lead"_s }, { u"b"_s, u"Writer"_s }, { u"c"_s, u"Critic"_s } };

    const SaveAsTeam::Preview some = SaveAsTeam::preview({ u"a"_s, u"b"_s }, lines, names);
    EXPECT_EQ(some.kept, lines.mid(0, 1));
    EXPECT_EQ(some.dropped,
        (QStringList { u"Writer → Critic isn’t saved: Critic is left out."_s,
            u"Critic → Lead isn’t saved: Critic is left out."_s, u"d → e isn’t saved: d is left out."_s }));

    const SaveAsTeam::Preview none = SaveAsTeam::preview({}, lines, names);
    EXPECT_TRUE(none.kept.isEmpty());
    ASSERT_EQ(none.dropped.size(), 4);
    EXPECT_EQ(none.dropped[0], u"Lead → Writer isn’t saved: Lead is left out."_s);

    EXPECT_EQ(SaveAsTeam::droppedLines(some.dropped), some.dropped);
    EXPECT_EQ(SaveAsTeam::droppedLines(none.dropped),
        QStringList { u"4 lines aren’t saved: each one connects to an agent that is left out."_s });
    EXPECT_TRUE(SaveAsTeam::droppedLines({}).isEmpty());
}

TEST(SaveAsTeamTest, SheetWords)
{
    EXPECT_EQ(SaveAsTeam::defaultName(u"Main"_s, {}), u"Main"_s);
    EXPECT_EQ(SaveAsTeam::defaultName(u"Main"_s, { u"Main"_s, u"Main 2"_s }), u"Main 3"_s);
    EXPECT_EQ(SaveAsTeam::tooManyLines(0), std::nullopt);
    EXPECT_EQ(SaveAsTeam::tooManyLines(100), std::nullopt);
    EXPECT_EQ(SaveAsTeam::tooManyLines(101), u"A team can keep up to 100 lines. Untick some agents to save it."_s);
    EXPECT_EQ(SaveAsTeam::previewTitle(1, 0), u"PREVIEW · 1 AGENT · 0 LINES"_s);
    EXPECT_EQ(SaveAsTeam::previewTitle(3, 1), u"PREVIEW · 3 AGENTS · 1 LINE"_s);
    EXPECT_EQ(SaveAsTeam::subtitle(u"Main"_s),
        u"From Main. A team keeps the profiles and the lines, ready to start again on any board."_s);
    EXPECT_EQ(SaveAsTeam::foot, u"Saves to Teams. Nothing on this board changes.");
}

TEST(SaveAsTeamTest, CapsCutNamesByCharacterAndBriefsByBytesWithoutSplittingOne)
{
    const QString accented = QString(u"e\u0301"_s).repeated(61);
    EXPECT_EQ(SaveAsTeam::cappedName(accented), QString(u"e\u0301"_s).repeated(60));
    EXPECT_EQ(SaveAsTeam::cappedName(u"x"_s.repeated(60)), u"x"_s.repeated(60));
    EXPECT_EQ(SaveAsTeam::cappedName(u"x"_s.repeated(61)), u"x"_s.repeated(60));

    const QString exact = u"x"_s.repeated(4093) + u"€"_s;
    EXPECT_EQ(SaveAsTeam::cappedBrief(exact), exact);
    const QString over = u"x"_s.repeated(4094) + u"€"_s;
    ASSERT_EQ(over.toUtf8().size(), 4097);
    EXPECT_EQ(SaveAsTeam::cappedBrief(over).toUtf8().size(), 4094);
    EXPECT_EQ(SaveAsTeam::cappedBrief(over), u"x"_s.repeated(4094));
    // A character that ends exactly on the limit stays.
    EXPECT_EQ(SaveAsTeam::cappedBrief(exact + u'x'), exact);
    // A family emoji is one character of 25 bytes: it goes whole or not at all.
    const QString family = u"👩‍👩‍👧‍👦"_s;
    const QString padded = u"x"_s.repeated(4080) + family;
    EXPECT_EQ(SaveAsTeam::cappedBrief(padded), u"x"_s.repeated(4080));
}

TEST(SaveAsTeamTest, SavingIsNotOfferedWithNothingTickedOrTooManyLines)
{
    EXPECT_FALSE(SaveAsTeam::canSave({}, std::nullopt, 0));
    EXPECT_FALSE(SaveAsTeam::canSave({}, u"a"_s, 0));
    EXPECT_FALSE(SaveAsTeam::canSave({ u"a"_s }, std::nullopt, 0));
    EXPECT_FALSE(SaveAsTeam::canSave({ u"a"_s }, u"b"_s, 0));
    EXPECT_FALSE(SaveAsTeam::canSave({ u"a"_s, u"b"_s }, u"b"_s, 101));
    EXPECT_TRUE(SaveAsTeam::canSave({ u"a"_s, u"b"_s }, u"b"_s, 100));
    EXPECT_TRUE(SaveAsTeam::canSave({ u"a"_s }, SaveAsTeam::defaultLead({ u"a"_s }, {}), 0));

    EXPECT_EQ(SaveAsTeam::request(u"crew"_s, u"Crew"_s, std::nullopt, {}, u"a"_s), std::nullopt);
    EXPECT_EQ(SaveAsTeam::request(u"crew"_s, u"Crew"_s, std::nullopt, { u"a"_s }, u"b"_s), std::nullopt);
}

TEST(SaveAsTeamTest, RequestSendsTheBriefAsGivenOnlyWhenItHoldsText)
{
    const QStringList agents { u"agt-000000000002"_s, u"agt-000000000001"_s };
    const QString lead = u"agt-000000000001"_s;
    EXPECT_EQ(SaveAsTeam::request(u"crew"_s, u"Crew"_s, std::nullopt, agents, lead),
        json(
            R"({"id":"crew","name":"Crew","agents":["agt-000000000002","agt-000000000001"],"lead":"agt-000000000001"})"));
    for (const QString &blank : { QString(), u"  \n\t \u2028"_s })
        EXPECT_EQ(SaveAsTeam::request(u"crew"_s, u"Crew"_s, blank, agents, lead)->member(u"brief"_s), std::nullopt);
    EXPECT_EQ(SaveAsTeam::request(u"crew"_s, u"Crew"_s, u"  Ship it \n"_s, agents, lead)->member(u"brief"_s),
        JSONValue(u"  Ship it \n"_s));
}

namespace {

const QString kSaveLead = u"agt-000000000001"_s;
const QString kSaveWriter = u"agt-000000000002"_s;
const QString kSaveOther = u"agt-000000000003"_s;

class SaveAsTeamCallTest : public EndpointTest
{
protected:
    void SetUp() override
    {
        boardID = boards.addBoard(u"Main"_s);
        for (const auto &[id, name] : { std::pair { kSaveLead, u"Lead"_s }, std::pair { kSaveWriter, u"Writer"_s },
                 std::pair { kSaveOther, u"Other"_s } }) {
            QJsonObject agent = agents.addAgent(id, u"running"_s, name);
            agent.insert(u"board"_s, boardID);
            agents.putAgent(agent);
        }
        boards.routeAgents();
        ASSERT_TRUE(boards.setEdges(boardID,
            QJsonArray {
                QJsonObject { { u"from"_s, kSaveLead }, { u"to"_s, kSaveWriter },
                    { u"may"_s, QJsonArray { u"send_message"_s } } },
                QJsonObject { { u"from"_s, kSaveWriter }, { u"to"_s, kSaveOther },
                    { u"may"_s, QJsonArray { u"send_message"_s } } },
            }));
    }

    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    FakeBoardsArea &boards = fake.area<FakeBoardsArea>();
    FakeTeamsArea &teams = fake.area<FakeTeamsArea>();
    QString boardID;
};

} // namespace

TEST_F(SaveAsTeamCallTest, TickedAgentsBecomeATeamAndTheBoardKeepsItsCardsAndLines)
{
    const QJsonObject before = *boards.board(boardID);
    const std::optional<JSONValue> body
        = SaveAsTeam::request(u"crew"_s, u"Crew"_s, u"Ship it"_s, { kSaveLead, kSaveWriter }, kSaveLead);
    ASSERT_TRUE(body);

    const SaveAsTeam::Saved saved = runTask(SaveAsTeam::saveBoardAsTeam(client(), boardID, *body));

    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, u"/v1/platform/boards/"_s + boardID + u"/team"_s);
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_EQ(sent.body, body->toJSON());

    EXPECT_EQ(saved.team.id, u"crew"_s);
    EXPECT_EQ(saved.team.name, u"Crew"_s);
    EXPECT_EQ(saved.team.brief, u"Ship it"_s);
    ASSERT_EQ(saved.team.nodes.size(), 2);
    EXPECT_EQ(saved.team.nodes[0].name, u"Lead"_s);
    EXPECT_EQ(saved.team.lead()->key, kSaveLead);
    ASSERT_EQ(saved.team.edges.size(), 1);
    EXPECT_EQ(saved.team.edges[0].to, kSaveWriter);
    ASSERT_TRUE(teams.team(u"crew"_s));
    EXPECT_EQ(teams.team(u"crew"_s)->document.value(u"nodes"_s).toArray().size(), 2);

    ASSERT_TRUE(saved.run);
    EXPECT_EQ(saved.run->team, u"crew"_s);
    EXPECT_EQ(saved.run->agents, (QStringList { kSaveLead, kSaveWriter }));
    EXPECT_EQ(saved.run->lead, kSaveLead);

    const QJsonObject after = *boards.board(boardID);
    EXPECT_EQ(after.value(u"layout"_s), before.value(u"layout"_s));
    EXPECT_EQ(after.value(u"edges"_s), before.value(u"edges"_s));
    EXPECT_EQ(after.value(u"edgesVersion"_s), before.value(u"edgesVersion"_s));
}

TEST_F(SaveAsTeamCallTest, WithNothingTickedNoRequestIsMadeSoNothingIsSent)
{
    const QStringList ticked;
    const std::optional<QString> lead = SaveAsTeam::defaultLead(ticked, {});
    EXPECT_FALSE(SaveAsTeam::canSave(ticked, lead, 0));
    EXPECT_FALSE(SaveAsTeam::request(u"crew"_s, u"Crew"_s, std::nullopt, ticked, lead.value_or(QString())));
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_TRUE(teams.ids().isEmpty());
}

TEST_F(SaveAsTeamCallTest, ARunIsOptionalButATeamIsNot)
{
    const JSONValue body = *SaveAsTeam::request(u"crew"_s, u"Crew"_s, std::nullopt, { kSaveLead }, kSaveLead);
    boards.setSaveAsTeamLinks(false);
    const SaveAsTeam::Saved unlinked = runTask(SaveAsTeam::saveBoardAsTeam(client(), boardID, body));
    EXPECT_EQ(unlinked.run, std::nullopt);
    EXPECT_EQ(unlinked.team.nodes.size(), 1);

    boards.malform(FakeBoardsArea::Route::saveAsTeam, R"({"team":{"name":"Crew","nodes":[]},"run":{"id":"bad"}})");
    const SaveAsTeam::Saved plain = runTask(SaveAsTeam::saveBoardAsTeam(client(), boardID, body));
    EXPECT_EQ(plain.team.id, u"crew"_s);
    EXPECT_EQ(plain.run, std::nullopt);

    for (const QByteArray &reply : { QByteArray(R"({})"), QByteArray(R"({"team":null})"),
             QByteArray(R"({"team":{"id":"crew"}})"), QByteArray(R"({"team":"crew"})"), QByteArray("[1]") }) {
        SCOPED_TRACE(reply.toStdString());
        boards.malform(FakeBoardsArea::Route::saveAsTeam, reply);
        EXPECT_EQ(failureCode(SaveAsTeam::saveBoardAsTeam(client(), boardID, body)), u"unavailable"_s);
        EXPECT_EQ(lastDetail, std::nullopt);
    }
    boards.malform(FakeBoardsArea::Route::saveAsTeam, "not json");
    EXPECT_THROW(runTask(SaveAsTeam::saveBoardAsTeam(client(), boardID, body)), DecodingError);
}

TEST_F(SaveAsTeamCallTest, BadBoardIdsSendNothingAndRefusalsPassUnchanged)
{
    const JSONValue body = *SaveAsTeam::request(u"crew"_s, u"Crew"_s, std::nullopt, { kSaveLead }, kSaveLead);
    for (const QString &id : { u"BRD-000000000001"_s, u"brd-00000000001"_s, u"brd-000000000001\n"_s, QString() }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(refusedCode(SaveAsTeam::saveBoardAsTeam(client(), id, body)), u"invalid_request"_s);
    }
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);

    teams.putTeam(jsonObject(R"({"schema":1,"id":"crew","name":"Older","nodes":[]})"));
    EXPECT_EQ(failureCode(SaveAsTeam::saveBoardAsTeam(client(), boardID, body)), u"team_conflict"_s);
    EXPECT_EQ(teams.team(u"crew"_s)->document.value(u"name"_s).toString(), u"Older"_s);
    EXPECT_TRUE(boards.board(boardID)->value(u"runs"_s).toArray().isEmpty());
}
