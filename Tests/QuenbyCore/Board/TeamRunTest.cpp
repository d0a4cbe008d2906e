/*
 * Checks how a TeamRun is read from JSON, and how runs compare and hash. Tests start from one
 * complete, readable run and replace or remove single members, so a changed outcome can be traced
 * to that member. Broken required members mean no run at all, while broken optional ones are left
 * out and the run still reads.
 */
#include "Board/TeamRun.h"

#include "Support/JSONValue.h"
#include "Support/JsonText.h"

#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

// These two are the agents of the sample run. The tests use "agt-cccccccccccc" as the stranger
// that does not belong to it.
const QString kRunAgentA = u"agt-aaaaaaaaaaaa"_s;
const QString kRunAgentB = u"agt-bbbbbbbbbbbb"_s;

// A readable run with members replaced (or removed when a value is empty).
JSONValue teamRunWith(std::initializer_list<std::pair<QString, QByteArray>> changes)
{
    // The object is copied out of the parsed temporary, so each call starts from the unchanged
    // sample. It fills every optional member and adds the unknown key "colour", which reading has
    // to ignore.
    auto object = *json(R"({"id":"trn-0123456789ab","team":"writers","board":"brd-0123456789ab","name":"Writers",
        "agents":["agt-aaaaaaaaaaaa","agt-bbbbbbbbbbbb"],"startedAt":"2026-03-01T10:20:30Z",
        "lead":"agt-aaaaaaaaaaaa","folderWriter":"agt-bbbbbbbbbbbb",
        "members":[{"node":"lead","agent":"agt-aaaaaaaaaaaa"},{"node":"editor","agent":"agt-bbbbbbbbbbbb"}],
        "pending":{"add":["critic"],"remove":["agt-bbbbbbbbbbbb"]},"colour":"teal"})")
                       .object();
    for (const auto &[key, value] : changes) {
        // Empty bytes mean removal. An empty JSON string is still possible, because its value is
        // the two quote characters and so is not empty.
        if (value.isEmpty())
            object.remove(key);
        else
            object.insert(key, json(value));
    }
    return JSONValue(object);
}

JSONValue teamRunWith(const QString &key, const QByteArray &value)
{
    return teamRunWith({ { key, value } });
}

} // namespace

TEST(TeamRunTest, ReadsEveryField)
{
    const auto run = TeamRun::fromJSON(teamRunWith(u"colour"_s, "\"ignored\""));
    ASSERT_TRUE(run.has_value());
    // The values are matched to fields by position: id, team, board, name, agents, start, lead,
    // folder writer. Reordering the fields in TeamRun would change what this builds.
    TeamRun expected { u"trn-0123456789ab"_s, u"writers"_s, u"brd-0123456789ab"_s, u"Writers"_s,
        { kRunAgentA, kRunAgentB }, QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30), QTimeZone::utc()), kRunAgentA,
        kRunAgentB };
    // Built from the first eight fields, a run has no members and nothing pending.
    EXPECT_TRUE(expected.members.isEmpty());
    EXPECT_TRUE(expected.pending.isEmpty());
    expected.members = { { u"lead"_s, kRunAgentA }, { u"editor"_s, kRunAgentB } };
    expected.pending = { { u"critic"_s }, { kRunAgentB } };
    EXPECT_EQ(*run, expected);
    // Runs that are equal must hash alike under the same seed, or sets and hashes could not find
    // them.
    EXPECT_EQ(qHash(*run, 3), qHash(expected, 3));
}

TEST(TeamRunTest, RequiredMembersDecideWhetherThereIsARun)
{
    struct Case
    {
        const char *what;
        QString key;
        QByteArray value;
        bool reads;
    };
    // The name may be a single space but not empty, while the board may be empty but must be a
    // string. In "agents", entries that are not strings are skipped, so one id and a 5 leave one
    // agent. Skipping leaves the same id twice in the row before it, and a repeated agent makes
    // the run unreadable.
    const QList<Case> cases {
        { "id missing", u"id"_s, {}, false },
        { "id with upper-case hex", u"id"_s, R"("trn-0123456789AB")", false },
        { "id of another form", u"id"_s, R"("run-0123456789ab")", false },
        { "board missing", u"board"_s, {}, false },
        { "board empty", u"board"_s, R"("")", true },
        { "board a number", u"board"_s, "4", false },
        { "name empty", u"name"_s, R"("")", false },
        { "name one space", u"name"_s, R"(" ")", true },
        { "name missing", u"name"_s, {}, false },
        { "agents empty", u"agents"_s, "[]", false },
        { "agents only numbers", u"agents"_s, "[1,2]", false },
        { "agents not an array", u"agents"_s, R"("agt-aaaaaaaaaaaa")", false },
        { "an agent twice around a number", u"agents"_s, R"(["agt-aaaaaaaaaaaa",5,"agt-aaaaaaaaaaaa"])", false },
        { "one agent and a number", u"agents"_s, R"(["agt-aaaaaaaaaaaa",5])", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TeamRun::fromJSON(teamRunWith(c.key, c.value)).has_value(), c.reads);
    }
    // A top-level array is no run, even when it holds a valid id.
    EXPECT_EQ(TeamRun::fromJSON(json(R"(["trn-0123456789ab"])")), std::nullopt);
    EXPECT_EQ(TeamRun::fromJSON(teamRunWith(u"name"_s, R"(" ")"))->name, u" "_s);
    EXPECT_EQ(
        TeamRun::fromJSON(teamRunWith(u"agents"_s, R"(["agt-aaaaaaaaaaaa",5])"))->agents, (QStringList { kRunAgentA }));
}

TEST(TeamRunTest, OptionalMembersThatBreakTheirRuleAreLeftOut)
{
    const auto withoutTeam = TeamRun::fromJSON(teamRunWith(u"team"_s, "null"));
    ASSERT_TRUE(withoutTeam.has_value());
    EXPECT_EQ(withoutTeam->team, std::nullopt);

    // Lead and folder writer have to be among the run's agents. A stranger in either place is
    // dropped, and the run stays readable.
    const auto strangers = TeamRun::fromJSON(
        teamRunWith({ { u"lead"_s, R"("agt-cccccccccccc")" }, { u"folderWriter"_s, R"("agt-cccccccccccc")" } }));
    ASSERT_TRUE(strangers.has_value());
    EXPECT_EQ(strangers->lead, std::nullopt);
    EXPECT_EQ(strangers->folderWriter, std::nullopt);

    // 12:20:30.250 at two hours ahead of UTC is 10:20:30.250 UTC. Both the offset and the
    // milliseconds have to be taken into account.
    const auto fractional = TeamRun::fromJSON(teamRunWith(u"startedAt"_s, R"("2026-03-01T12:20:30.250+02:00")"));
    ASSERT_TRUE(fractional.has_value());
    EXPECT_EQ(fractional->startedAt, QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30, 250), QTimeZone::utc()));
    // A space in place of the "T", a time without a zone, and a bare number are not accepted as
    // dates. They cost the run its start time and nothing else.
    for (const QByteArray &notADate :
        { QByteArray(R"("2026-03-01 10:20:30")"), QByteArray(R"("2026-03-01T10:20:30")"), QByteArray("1700000000") }) {
        SCOPED_TRACE(notADate.toStdString());
        const auto run = TeamRun::fromJSON(teamRunWith(u"startedAt"_s, notADate));
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->startedAt, std::nullopt);
    }
}

TEST(TeamRunTest, MembersAndPendingKeepOnlyWhatFitsTheAgents)
{
    // Of the five member entries two remain: the ghost's agent is not in the run, 7 is not a node
    // name, and "lead" is not an object. In "pending", the 3 is dropped from "add" and the
    // stranger from "remove".
    const auto run = TeamRun::fromJSON(teamRunWith({
        { u"members"_s, R"([{"node":"lead","agent":"agt-aaaaaaaaaaaa"},{"node":"ghost","agent":"agt-cccccccccccc"},
            {"node":7,"agent":"agt-bbbbbbbbbbbb"},"lead",{"node":"editor","agent":"agt-bbbbbbbbbbbb"}])" },
        { u"pending"_s, R"({"add":["critic",3],"remove":["agt-cccccccccccc"]})" },
    }));
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->members, (QList<TeamRunMember> { { u"lead"_s, kRunAgentA }, { u"editor"_s, kRunAgentB } }));
    EXPECT_EQ(run->pending.add, (QStringList { u"critic"_s }));
    EXPECT_TRUE(run->pending.remove.isEmpty());
    // Pending counts as empty only when both parts are, and "critic" is still waiting to be added.
    EXPECT_FALSE(run->pending.isEmpty());

    struct Case
    {
        const char *what;
        QString key;
        QByteArray value;
    };
    // A missing or wrongly shaped value reads as empty for these two members and does not make the
    // run unreadable.
    const QList<Case> emptyCases {
        { "members missing", u"members"_s, {} },
        { "members an object", u"members"_s, R"({"node":"lead","agent":"agt-aaaaaaaaaaaa"})" },
        { "pending missing", u"pending"_s, {} },
        { "pending an array", u"pending"_s, R"([["critic"]])" },
        { "pending parts of the wrong kind", u"pending"_s, R"({"add":"critic","remove":null})" },
    };
    for (const Case &c : emptyCases) {
        SCOPED_TRACE(c.what);
        const auto read = TeamRun::fromJSON(teamRunWith(c.key, c.value));
        ASSERT_TRUE(read.has_value());
        if (c.key == u"members"_s)
            EXPECT_TRUE(read->members.isEmpty());
        else
            EXPECT_TRUE(read->pending.isEmpty());
    }
}

TEST(TeamRunTest, EqualityAndHashingCoverEveryField)
{
    const TeamRun base { u"trn-0123456789ab"_s, std::nullopt, u"brd-0123456789ab"_s, u"Writers"_s, { kRunAgentA },
        std::nullopt, std::nullopt, std::nullopt };
    // One copy for each field, with that single field changed below. A new field in TeamRun needs
    // another copy here and a higher count at the end.
    QList<TeamRun> others(10, base);
    others[0].id = u"trn-000000000000"_s;
    // A team that is set but empty is not the same as no team.
    others[1].team = QString();
    others[2].board = u"brd-000000000000"_s;
    others[3].name = u"Editors"_s;
    others[4].agents.append(kRunAgentB);
    others[5].startedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    others[6].lead = kRunAgentA;
    others[7].folderWriter = kRunAgentA;
    others[8].members = { { u"lead"_s, kRunAgentA } };
    others[9].pending.add = { u"critic"_s };
    QSet<TeamRun> all { base };
    for (const TeamRun &other : others) {
        EXPECT_NE(other, base);
        all.insert(other);
    }
    // The base and ten variants make eleven. Fewer would mean that two of them compared equal, so
    // the variants are also checked against each other.
    EXPECT_EQ(all.size(), 11);
}
