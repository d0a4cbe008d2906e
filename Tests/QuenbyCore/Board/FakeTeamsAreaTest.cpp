/*
 * Drives the teams routes of a fake platform and checks status, error code, body and kept state.
 * Each test gets its own FakePlatform from the fixture and uses two ways in: direct calls on the
 * teams area set up or inspect state, and call() sends a request that meets that same state.
 * Versions guard the saves: a save names the version it is based on, and a successful one moves it
 * up by one.
 */
#include "Fakes/Platform/FakeBoardsArea.h"
#include "Fakes/Platform/FakeTeamsArea.h"
#include "Support/FakePlatformCall.h"
#include "Support/JsonText.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Ends in the same id that crewSave puts into the body; a save whose body names another id is
// refused.
const QString kFakeTeamPath = u"/v1/platform/teams/crew"_s;

// A null version asks for a new team, a number for a save on top of that version.
QJsonObject crewSave(const QJsonValue &version, const QString &name = u"Crew"_s)
{
    return QJsonObject { { u"team"_s, QJsonObject { { u"id"_s, u"crew"_s }, { u"name"_s, name } } },
        { u"version"_s, version } };
}

class FakeTeamsAreaTest : public ::testing::Test
{
protected:
    FakePlatform fake;
    // Must stay below fake: it is a reference taken from it, and members are initialised in the
    // order they are declared.
    FakeTeamsArea &teams = fake.area<FakeTeamsArea>();

    FakePlatformAnswer call(const QByteArray &method, const QString &path, const QJsonObject &body)
    {
        return callFakePlatform(fake, method, path, body);
    }
    // The default body sits on this overload alone, so a call with two arguments is not ambiguous.
    FakePlatformAnswer call(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        return callFakePlatform(fake, method, path, body);
    }
};

TEST_F(FakeTeamsAreaTest, SavesCreateThenMoveTheTeamsVersionAndStaleOnesConflict)
{
    const FakePlatformAnswer created = call("PUT", kFakeTeamPath, crewSave(QJsonValue::Null));
    ASSERT_EQ(created.status, 200);
    EXPECT_EQ(created.object().value(u"version"_s).toInteger(), 1);

    const FakePlatformAnswer saved = call("PUT", kFakeTeamPath, crewSave(1, u"Night crew"_s));
    EXPECT_EQ(saved.object().value(u"version"_s).toInteger(), 2);
    const FakePlatformAnswer read = call("GET", kFakeTeamPath);
    EXPECT_EQ(read.object().value(u"version"_s).toInteger(), 2);
    EXPECT_EQ(read.object().value(u"team"_s).toObject().value(u"name"_s).toString(), u"Night crew"_s);

    // Moves the kept version from 2 to 3 without a request, so the 2 read above is now stale.
    ASSERT_TRUE(teams.bumpVersion(u"crew"_s));
    struct Case
    {
        const char *name;
        QJsonObject body;
        int status;
        QString code;
    };
    // The last two cases name the current version, 3, so their 400 comes from the body and not
    // from a version conflict.
    const Case cases[] = {
        { "the version read before another device saved", crewSave(2), 409, u"team_conflict"_s },
        { "a new team over an existing one", crewSave(QJsonValue::Null), 409, u"team_conflict"_s },
        { "no name", QJsonObject { { u"team"_s, QJsonObject { { u"id"_s, u"crew"_s } } }, { u"version"_s, 3 } }, 400,
            u"team_invalid"_s },
        { "another team's id", jsonObject(R"({"team":{"id":"other","name":"Crew"},"version":3})"), 400,
            u"team_invalid"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FakePlatformAnswer answer = call("PUT", kFakeTeamPath, c.body);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.code(), c.code);
    }
    // Had one of the refused saves been written, the version would have moved past 3.
    EXPECT_EQ(teams.team(u"crew"_s)->version, 3);

    // A numbered version does not create: with an unknown id it gives 404, where null would ask
    // for a new team.
    const FakePlatformAnswer missing = call("PUT", u"/v1/platform/teams/ghost"_s,
        jsonObject(R"({"team":{"id":"ghost","name":"Ghost"},"version":4})"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.code(), u"team_not_found"_s);
}

TEST_F(FakeTeamsAreaTest, TeamsAreListedInTheOrderMadeWithTheirVersions)
{
    teams.putTeam(jsonObject(R"({"id":"beta","name":"Beta"})"), 5);
    teams.putTeam(jsonObject(R"({"id":"alpha","name":"Alpha"})"));
    const QJsonArray listed = call("GET", u"/v1/platform/teams"_s).object().value(u"teams"_s).toArray();
    // Beta stays ahead of alpha, so the list is not sorted by id. An entry holds its version
    // inside the team object, while a single read returns it beside the team.
    EXPECT_EQ(listed,
        (QJsonArray { jsonObject(R"({"id":"beta","name":"Beta","version":5})"),
            jsonObject(R"({"id":"alpha","name":"Alpha","version":1})") }));
}

TEST_F(FakeTeamsAreaTest, ADeletedTeamIsGoneAndItsRunsKeepRunningUnlinked)
{
    FakeBoardsArea &boards = fake.area<FakeBoardsArea>();
    const QString board = boards.addBoard(u"Main"_s);
    teams.putTeam(jsonObject(R"({"id":"crew","name":"Crew"})"));
    ASSERT_TRUE(boards.putRun(jsonObject(R"({"id":"trn-000000000001","team":"crew","board":")" + board.toUtf8()
        + R"(","name":"Crew","agents":["agt-000000000001"]})")));

    const FakePlatformAnswer removed = call("DELETE", kFakeTeamPath, QByteArray("{}"));
    ASSERT_EQ(removed.status, 200);
    EXPECT_EQ(call("GET", kFakeTeamPath).code(), u"team_not_found"_s);
    EXPECT_EQ(call("DELETE", kFakeTeamPath, QByteArray("{}")).status, 404);
    const std::optional<QJsonObject> run = boards.run(u"trn-000000000001"_s);
    ASSERT_TRUE(run);
    // The key itself is removed from the run, not set to null or left naming a team that is gone.
    EXPECT_FALSE(run->contains(u"team"_s));
    EXPECT_TRUE(call("GET", u"/v1/platform/teams"_s).object().value(u"teams"_s).toArray().isEmpty());
}

TEST_F(FakeTeamsAreaTest, TheHundredAndFirstTeamIsRefusedAndSwitchesOverrideRoutes)
{
    // The ids run t0, t1 and so on, so none is "crew" and the save below asks for one team more
    // than the limit.
    for (int i = 0; i < FakeTeamsArea::countLimit; ++i)
        teams.putTeam(QJsonObject { { u"id"_s, u"t%1"_s.arg(i) }, { u"name"_s, u"T"_s } });
    const FakePlatformAnswer over = call("PUT", kFakeTeamPath, crewSave(QJsonValue::Null));
    EXPECT_EQ(over.status, 409);
    // A version conflict is a 409 too; only the code tells the two apart.
    EXPECT_EQ(over.code(), u"team_count_limit"_s);

    teams.malform(FakeTeamsArea::Route::team, "[]");
    EXPECT_EQ(call("GET", u"/v1/platform/teams/t1"_s).body, QByteArray("[]"));
    // Passing nullopt lifts the malformed body set above, and the kept team is answered again.
    teams.force(FakeTeamsArea::Route::team, std::nullopt);
    EXPECT_EQ(call("GET", u"/v1/platform/teams/t1"_s).object().value(u"version"_s).toInteger(), 1);
    teams.refuse(FakeTeamsArea::Route::remove, 503, u"unavailable"_s);
    EXPECT_EQ(call("DELETE", u"/v1/platform/teams/t1"_s, QByteArray("{}")).code(), u"unavailable"_s);
    // The refused delete must leave the team in place.
    EXPECT_TRUE(teams.team(u"t1"_s));
}

} // namespace
} // namespace quenby::test
