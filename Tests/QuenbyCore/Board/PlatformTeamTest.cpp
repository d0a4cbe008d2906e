#include "Board/PlatformTeam.h"

#include "Support/JsonText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

std::optional<PlatformTeam> readTeam(const QByteArray &text, const QString &fallbackID = u"fallback"_s)
{
    return PlatformTeam::fromJSON(fallbackID, *json(text).object());
}

QStringList teamProblems(const QByteArray &text)
{
    return PlatformTeam::problems(*json(text).object());
}

TeamNode teamMember(const QString &key, bool lead = false)
{
    return TeamNode { key, u"profile-"_s + key, key.toUpper(), lead, 0, 0 };
}

BoardEdge teamLine(const QString &from, const QString &to)
{
    return BoardEdge { from, to, { LinePermission::delegateTask }, {} };
}

// Two good members and a good line between them, to which the check cases add one fault.
QByteArray checkedTeam(const QByteArray &nodes, const QByteArray &edges = "[]", const QByteArray &more = "")
{
    return R"({"name":"Crew","nodes":)" + nodes + R"(,"edges":)" + edges + more + "}";
}

const QByteArray kTwoMembers = R"([{"key":"a","profile":"p","name":"A","x":0,"y":0},)"
                               R"({"key":"b","profile":"p","name":"B","x":0,"y":0}])";

} // namespace

TEST(PlatformTeamTest, ARoundTripKeepsOnlyTheKnownKeysAndTheElementsThatRead)
{
    const auto team = readTeam(R"({
        "schema": 7, "id": "crew", "name": "Crew", "brief": "Ship it", "colour": "teal",
        "savedFrom": {"board": "main", "at": "2025-03-04T09:15:00.250Z", "by": "someone"},
        "nodes": [
            {"key": "planner", "profile": "writer", "name": "Planner", "lead": true, "x": 0, "y": 0, "note": "n"},
            {"key": "builder", "profile": "coder", "name": "Builder", "x": 440, "y": 0},
            {"key": "ghost", "profile": "coder", "name": "Ghost", "x": "440", "y": 0},
            "not a member"
        ],
        "edges": [
            {"from": "planner", "to": "builder", "may": ["send_message", "delegate_task", "wave"], "style": "dashed"},
            {"from": "planner", "to": "ghost", "may": ["send_message"]},
            {"from": "builder", "to": "planner", "may": []},
            {"from": "builder", "to": "planner", "may": ["send_message"]}
        ]
    })");
    ASSERT_TRUE(team.has_value());
    EXPECT_EQ(team->id, u"crew"_s);
    EXPECT_EQ(team->nodes.size(), 2);
    ASSERT_EQ(team->edges.size(), 2);
    EXPECT_EQ(team->edges[0].unknownMay, QStringList { u"wave"_s });
    ASSERT_TRUE(team->savedFrom.has_value());
    EXPECT_EQ(team->savedFrom->at, QDateTime(QDate(2025, 3, 4), QTime(9, 15, 0, 250), QTimeZone::utc()));

    // The schema is written as 1, the "at" text as it was read, unknown keys and unread
    // members and lines are gone; the unknown permission word survives in its line.
    const JSONValue expected = json(R"({
        "schema": 1, "id": "crew", "name": "Crew", "brief": "Ship it",
        "savedFrom": {"board": "main", "at": "2025-03-04T09:15:00.250Z"},
        "nodes": [
            {"key": "planner", "profile": "writer", "name": "Planner", "lead": true, "x": 0, "y": 0},
            {"key": "builder", "profile": "coder", "name": "Builder", "x": 440, "y": 0}
        ],
        "edges": [
            {"from": "planner", "to": "builder", "may": ["delegate_task", "send_message", "wave"]},
            {"from": "builder", "to": "planner", "may": ["send_message"]}
        ]
    })");
    EXPECT_EQ(team->json(), expected);
    const auto again = PlatformTeam::fromJSON(u"other"_s, *team->json().object());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *team);
    EXPECT_EQ(again->json(), expected);
}

TEST(PlatformTeamTest, OnlyANameStringIsNeededAndTheDocumentsIDWins)
{
    EXPECT_EQ(readTeam(R"({"name":7,"id":"alpha"})"), std::nullopt);
    EXPECT_EQ(readTeam(R"({"id":"alpha"})"), std::nullopt);

    const auto empty
        = readTeam(R"({"name":"","id":"alpha","brief":3,"nodes":{},"edges":"x","savedFrom":[]})", u"beta"_s);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->id, u"alpha"_s);
    EXPECT_EQ(empty->name, QString());
    EXPECT_EQ(empty->brief, std::nullopt);
    EXPECT_TRUE(empty->nodes.isEmpty());
    EXPECT_TRUE(empty->edges.isEmpty());
    EXPECT_EQ(empty->savedFrom, std::nullopt);
    EXPECT_EQ(empty->json(), json(R"({"schema":1,"id":"alpha","name":"","nodes":[],"edges":[]})"));

    EXPECT_EQ(readTeam(R"({"name":"  Crew  ","id":5})", u"beta"_s)->id, u"beta"_s);
    // Nothing is trimmed on reading.
    EXPECT_EQ(readTeam(R"({"name":"  Crew  "})")->name, u"  Crew  "_s);
}

TEST(PlatformTeamTest, RepeatedKeysAndOddKeysAreKeptForTheCheck)
{
    const QByteArray text = R"({"name":"Crew","nodes":[
        {"key":"a","profile":"p","name":"First","x":0,"y":0},
        {"key":"a","profile":"p","name":"Second","x":1,"y":0,"lead":"true"},
        {"key":"Big Key","profile":"p","name":"Third","x":2,"y":0}],
        "edges":[{"from":"a","to":"Big Key","may":["send_message"]}]})";
    const auto team = readTeam(text);
    ASSERT_TRUE(team.has_value());
    ASSERT_EQ(team->nodes.size(), 3);
    EXPECT_FALSE(team->nodes[1].lead);
    // A line's ends follow the key form, so a line to an odd key does not read.
    EXPECT_TRUE(team->edges.isEmpty());
    EXPECT_EQ(team->node(u"a"_s)->name, u"First"_s);
    EXPECT_EQ(team->node(u"A"_s), std::nullopt);
    EXPECT_EQ(team->lead(), std::nullopt);
    EXPECT_EQ(
        teamProblems(text), (QStringList { u"a key twice"_s, u"a node with no key"_s, u"a line it can’t read"_s }));
}

TEST(PlatformTeamTest, TheLeadIsTheFirstMemberMarkedSo)
{
    const PlatformTeam team(u"crew"_s, u"Crew"_s, std::nullopt,
        { teamMember(u"a"_s), teamMember(u"b"_s, true), teamMember(u"c"_s, true) }, {});
    EXPECT_EQ(team.lead()->key, u"b"_s);
    EXPECT_EQ(team.problems(), QStringList { u"two leads"_s });
}

TEST(PlatformTeamTest, SavedFromWritesBackTheTextItRead)
{
    struct Case
    {
        const char *name;
        QByteArray savedFrom;
        std::optional<QDateTime> at;
        QByteArray written;
    };
    const QDateTime quarterPastNine(QDate(2025, 3, 4), QTime(9, 15), QTimeZone::utc());
    const QList<Case> cases {
        { "whole seconds", R"({"board":"main","at":"2025-03-04T09:15:00Z"})", quarterPastNine,
            R"({"board":"main","at":"2025-03-04T09:15:00Z"})" },
        { "an offset", R"({"board":"main","at":"2025-03-04T10:15:00+01:00"})", quarterPastNine,
            R"({"board":"main","at":"2025-03-04T10:15:00+01:00"})" },
        { "a word", R"({"board":"main","at":"yesterday"})", std::nullopt, R"({"board":"main","at":"yesterday"})" },
        { "no at", R"({"board":"main"})", std::nullopt, R"({"board":"main","at":""})" },
        { "an at that is no text", R"({"board":"main","at":5})", std::nullopt, R"({"board":"main","at":""})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto team = readTeam(R"({"name":"Crew","savedFrom":)" + c.savedFrom + "}");
        ASSERT_TRUE(team.has_value());
        ASSERT_TRUE(team->savedFrom.has_value());
        EXPECT_EQ(team->savedFrom->board, u"main"_s);
        EXPECT_EQ(team->savedFrom->at, c.at);
        EXPECT_EQ(team->json().member(u"savedFrom"_s), json(c.written));
    }

    EXPECT_EQ(readTeam(R"({"name":"Crew","savedFrom":{"at":"2025-03-04T09:15:00Z"}})")->savedFrom, std::nullopt);
    EXPECT_EQ(readTeam(R"({"name":"Crew","savedFrom":{"board":1}})")->json().member(u"savedFrom"_s), std::nullopt);

    // A team made here writes its date in UTC without fractional seconds.
    PlatformTeam made(u"crew"_s, u"Crew"_s, std::nullopt, {}, {});
    made.savedFrom
        = PlatformTeam::SavedFrom { u"main"_s, QDateTime(QDate(2025, 3, 4), QTime(10, 15, 0, 250), QTimeZone(3600)) };
    EXPECT_EQ(made.json().member(u"savedFrom"_s), json(R"({"board":"main","at":"2025-03-04T09:15:00Z"})"));
}

TEST(PlatformTeamTest, EqualityIsTheIDAndTheWrittenForm)
{
    const PlatformTeam plain(
        u"crew"_s, u"Crew"_s, std::nullopt, { teamMember(u"a"_s), teamMember(u"b"_s) }, { teamLine(u"a"_s, u"b"_s) });
    PlatformTeam emptyBrief = plain;
    emptyBrief.brief = QString();
    EXPECT_EQ(plain, emptyBrief);
    EXPECT_FALSE(plain.json().member(u"brief"_s).has_value());

    PlatformTeam other = plain;
    other.id = u"other"_s;
    EXPECT_NE(plain, other);
    PlatformTeam moved = plain;
    moved.nodes[1].x = 20;
    EXPECT_NE(plain, moved);

    // A saved-from date compares by the text it is written as.
    const auto read
        = readTeam(R"({"id":"crew","name":"Crew","savedFrom":{"board":"main","at":"2025-03-04T09:15:00.000Z"}})");
    PlatformTeam made(u"crew"_s, u"Crew"_s, std::nullopt, {}, {});
    made.savedFrom = read->savedFrom;
    EXPECT_EQ(made.savedFrom->at, read->savedFrom->at);
    EXPECT_NE(made, *read);
}

TEST(PlatformTeamTest, TheCheckListsEachFaultInOrder)
{
    const QString brief4096(PlatformTeam::briefBytes, u'b');
    const QByteArray nodes25 = []() -> QByteArray {
        QByteArray text = "[";
        for (int index = 0; index < 25; ++index)
            text += QByteArray(index ? "," : "") + R"({"key":"k)" + QByteArray::number(index)
                + R"(","profile":"p","name":"N","x":0,"y":0})";
        return text + "]";
    }();
    const QByteArray edges101 = []() -> QByteArray {
        QByteArray text = "[";
        for (int index = 0; index < 101; ++index)
            text += QByteArray(index ? "," : "") + R"({"from":"a","to":"b","may":["send_message"]})";
        return text + "]";
    }();
    struct Case
    {
        const char *name;
        QByteArray document;
        QStringList expected;
    };
    const QList<Case> cases {
        { "a good team", checkedTeam(kTwoMembers, R"([{"from":"a","to":"b","may":["send_message"]}])"), {} },
        { "an empty object", "{}", { u"no name"_s, u"no nodes"_s } },
        { "unknown keys are named once",
            checkedTeam(kTwoMembers, "[]", R"(,"colour":"teal","shape":1,"schema":9,"id":"Bad ID","savedFrom":3)"),
            { u"a field it doesn’t know"_s } },
        { "spaces and tabs are no name", R"({"name":" \t\u3000\u00a0","nodes":)" + kTwoMembers + "}",
            { u"no name"_s } },
        { "line breaks are a name", R"({"name":"\n","nodes":)" + kTwoMembers + "}", {} },
        { "a brief of 4096 bytes", checkedTeam(kTwoMembers, "[]", R"(,"brief":")" + brief4096.toUtf8() + R"(")"), {} },
        { "a brief of 4097 bytes",
            checkedTeam(kTwoMembers, "[]", R"(,"brief":"é)" + brief4096.left(4095).toUtf8() + R"(")"),
            { u"a brief over 4 KB"_s } },
        { "a brief that is no text", checkedTeam(kTwoMembers, "[]", R"(,"brief":5)"), {} },
        { "25 members", checkedTeam(nodes25), { u"more than 24 nodes"_s } },
        { "members that are no list", checkedTeam("{}"), { u"no nodes"_s } },
        { "member faults, each once per member",
            checkedTeam(R"([{"key":"a","name":"A","lead":true,"colour":1,"size":2},)"
                        R"({"key":"a","name":" ","lead":true},)"
                        R"(7,)"
                        R"({"name":"C","lead":"true"}])"),
            { u"a node field it doesn’t know"_s, u"a key twice"_s, u"a node with no name"_s, u"a node with no key"_s,
                u"a node with no name"_s, u"a node with no key"_s, u"a key twice"_s, u"two leads"_s } },
        { "101 lines", checkedTeam(kTwoMembers, edges101),
            QStringList { u"more than 100 lines"_s } + QStringList(100, u"the same line twice"_s) },
        { "line faults",
            checkedTeam(kTwoMembers,
                R"([{"may":["send_message"]},)"
                R"({"from":"a","to":"a","may":["send_message"]},)"
                R"({"from":"a","to":"z","may":["send_message"]},)"
                R"({"from":"a","to":"b","may":[]},)"
                R"({"from":"a","to":"b","may":["send_message"]},)"
                R"({"from":"b","to":"a","may":["delegate_task","delegate_task"]},)"
                R"("a>b"])"),
            { u"a line from a node to itself"_s, u"a line from a node to itself"_s, u"a line to an unknown key"_s,
                u"a line it can’t read"_s, u"the same line twice"_s, u"a line it can’t read"_s,
                u"a line from a node to itself"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(teamProblems(c.document), c.expected);
    }
}

TEST(PlatformTeamTest, ACheckedTeamValueNeverHasUnknownFields)
{
    const auto team = readTeam(
        R"({"name":"Crew","colour":"teal","nodes":[{"key":"a","profile":"p","name":"A","x":0,"y":0,"extra":1}]})");
    ASSERT_TRUE(team.has_value());
    EXPECT_TRUE(team->problems().isEmpty());
    EXPECT_EQ(PlatformTeam().problems(), (QStringList { u"no name"_s, u"no nodes"_s }));
}
