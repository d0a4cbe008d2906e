/*
 * Checks how a JSON object turns into a FolderGrant and how a list answer turns into a QList of
 * grants. Single grants are mostly parsed through readGrant, which supplies a well-formed id so
 * that a row spells out just the members it is about. A member of the wrong kind costs its own
 * field, while a wrong id or a value that is no object costs the whole grant. The list test at the
 * end applies that same rule to the elements of an array.
 */
#include "Agentd/FolderGrant.h"

#include "Support/JSONValue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Has to equal the id spelled out in readGrant, because rows with no usable name or path expect it
// back as the name.
const QString kGrantID = u"fld-0123456789ab"_s;

// Splices the members in right after the id, so a non-empty argument starts with a comma and
// leaves the closing brace to this function. An empty argument gives an object holding the id
// alone.
std::optional<FolderGrant> readGrant(const QByteArray &members)
{
    return FolderGrant::fromJSON(JSONValue::fromJSON(R"({"id":"fld-0123456789ab")" + members + "}"));
}

TEST(FolderGrantTest, FullGrantReadsEveryMember)
{
    // The agents are out of alphabetical order so that sorting them would show. 1048576.0 is
    // written as a fraction but is a whole number, so it reads as 1048576, and the unknown member
    // "extra" is ignored.
    const auto grant = readGrant(R"(,"name":"Demo","path":"/home/ada/demo","readOnlyOnly":false,
        "state":"ok","agents":["agt-00000000000b","agt-00000000000a"],"bytes":1048576.0,"extra":{"x":1})");
    const FolderGrant expected { kGrantID, u"Demo"_s, u"/home/ada/demo"_s, false, FolderGrant::State(u"ok"_s),
        QList<QString> { u"agt-00000000000b"_s, u"agt-00000000000a"_s }, 1'048'576 };
    EXPECT_EQ(grant, expected);
    ASSERT_TRUE(grant && grant->state);
    EXPECT_EQ(grant->state->value(), FolderGrant::State::ok);
}

TEST(FolderGrantTest, NameFallsBackToThePathsLastComponentThenTheID)
{
    struct Case
    {
        QByteArray members;
        QString name;
        std::optional<QString> path;
    };
    // Trailing slashes are skipped before the last component is taken, so "/srv/data//" is named
    // "data" while the path itself keeps both slashes. An empty name is still a name and wins over
    // the path, whereas the number 7 is no name and lets "/a/b" supply "b".
    const QList<Case> cases {
        { R"(,"path":"/Users/ada/Projects/demo/")", u"demo"_s, u"/Users/ada/Projects/demo/"_s },
        { R"(,"path":"/Users/ada/Projects/demo")", u"demo"_s, u"/Users/ada/Projects/demo"_s },
        { R"(,"path":"/srv/data//")", u"data"_s, u"/srv/data//"_s },
        { R"(,"path":"relative")", u"relative"_s, u"relative"_s },
        { R"(,"path":"/")", u"/"_s, u"/"_s },
        { R"(,"path":"")", u""_s, u""_s }, // a path names the folder even when it has no last part
        { "", kGrantID, std::nullopt },
        { R"(,"path":7)", kGrantID, std::nullopt },
        { R"(,"name":7,"path":"/a/b")", u"b"_s, u"/a/b"_s },
        { R"(,"name":"","path":"/a/b")", u""_s, u"/a/b"_s },
        { R"(,"name":"Shown","path":"/a/b")", u"Shown"_s, u"/a/b"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.members.toStdString());
        const auto grant = readGrant(c.members);
        ASSERT_TRUE(grant);
        EXPECT_EQ(grant->name, c.name);
        EXPECT_EQ(grant->path, c.path);
    }
}

TEST(FolderGrantTest, MembersOfAnotherTypeReadAsAbsent)
{
    struct Case
    {
        QByteArray members;
        bool readOnlyOnly;
        std::optional<FolderGrant::State> state;
        std::optional<QList<QString>> agents;
        std::optional<qint64> bytes;
    };
    // Agents are filtered by type, not by form: 3 and null go, "anything" stays. An empty array
    // gives an empty list, which differs from an absent one. For bytes, 0 is a value, but -1, 12.5
    // and 9e15 read as absent, the last even though a qint64 could hold it.
    const QList<Case> cases {
        // Only a JSON boolean says read-write; everything else keeps the safe default.
        { R"(,"readOnlyOnly":"false")", true, std::nullopt, std::nullopt, std::nullopt },
        { R"(,"readOnlyOnly":0)", true, std::nullopt, std::nullopt, std::nullopt },
        { R"(,"readOnlyOnly":true)", true, std::nullopt, std::nullopt, std::nullopt },
        { R"(,"readOnlyOnly":false)", false, std::nullopt, std::nullopt, std::nullopt },
        { R"(,"state":"OK")", true, FolderGrant::State(u"OK"_s), std::nullopt, std::nullopt },
        { R"(,"state":"replaced")", true, FolderGrant::State(u"replaced"_s), std::nullopt, std::nullopt },
        { R"(,"state":1)", true, std::nullopt, std::nullopt, std::nullopt },
        { R"(,"agents":["agt-00000000000a",3,null,"anything"])", true, std::nullopt,
            QList<QString> { u"agt-00000000000a"_s, u"anything"_s }, std::nullopt },
        { R"(,"agents":[])", true, std::nullopt, QList<QString> {}, std::nullopt },
        { R"(,"agents":"agt-00000000000a")", true, std::nullopt, std::nullopt, std::nullopt },
        { R"(,"bytes":0)", true, std::nullopt, std::nullopt, 0 },
        { R"(,"bytes":-1)", true, std::nullopt, std::nullopt, std::nullopt },
        { R"(,"bytes":12.5)", true, std::nullopt, std::nullopt, std::nullopt },
        { R"(,"bytes":"2048")", true, std::nullopt, std::nullopt, std::nullopt },
        { R"(,"bytes":9e15)", true, std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.members.toStdString());
        const auto grant = readGrant(c.members);
        ASSERT_TRUE(grant);
        EXPECT_EQ(grant->readOnlyOnly, c.readOnlyOnly);
        EXPECT_EQ(grant->state, c.state);
        EXPECT_EQ(grant->agents, c.agents);
        EXPECT_EQ(grant->bytes, c.bytes);
    }
    // The table compares states built from the same text, which does not show the case they stand
    // for. Here "OK" must be unknown, since only the lower-case "ok" matches, and the raw text
    // must survive unchanged.
    const auto upper = readGrant(R"(,"state":"OK")");
    ASSERT_TRUE(upper && upper->state);
    EXPECT_EQ(upper->state->value(), FolderGrant::State::unknown);
    EXPECT_EQ(upper->state->raw(), u"OK"_s);
}

TEST(FolderGrantTest, OnlyAnObjectWithAGrantIDReads)
{
    // The first three ids each miss the form by one thing: a capital B, eleven digits instead of
    // twelve, and the agt- prefix. The last two hold a good id but are no object.
    for (const char *json : {
             R"({"id":"fld-0123456789aB","name":"x"})",
             R"({"id":"fld-0123456789a","name":"x"})",
             R"({"id":"agt-0123456789ab","name":"x"})",
             R"({"id":12,"name":"x"})",
             R"({"name":"x"})",
             R"(["fld-0123456789ab"])",
             R"("fld-0123456789ab")",
         }) {
        SCOPED_TRACE(json);
        EXPECT_EQ(FolderGrant::fromJSON(JSONValue::fromJSON(json)), std::nullopt);
    }
    EXPECT_TRUE(FolderGrant::isID(kGrantID));
    EXPECT_FALSE(FolderGrant::isID(u"fld-0123456789AB"_s));
}

TEST(FolderGrantTest, ListDropsWhatDoesNotReadAndKeepsOrderAndDuplicates)
{
    const JSONValue answer = JSONValue::fromJSON(R"({"folders":[
        {"id":"fld-00000000000c","name":"c"},
        {"id":"fld-00000000000G","name":"bad digit"},
        {"id":"fld-00000000000a","name":"a"},
        "fld-00000000000b",
        {"id":"fld-00000000000c","name":"c"}
    ],"agents":[{"id":"fld-00000000000d"}]})");
    // Gives c, a, c: the id with the G and the bare string are dropped, and the second c is not
    // merged with the first. The entry under "agents" has a valid id but is not picked up, since
    // grants come from "folders" alone.
    const QList<FolderGrant> grants = FolderGrant::list(answer);
    QList<QString> ids;
    for (const FolderGrant &grant : grants)
        ids.append(grant.id);
    EXPECT_EQ(ids, (QList<QString> { u"fld-00000000000c"_s, u"fld-00000000000a"_s, u"fld-00000000000c"_s }));

    // A missing "folders", one that is no array, or an answer that is no object gives an empty
    // list instead of an error.
    for (const char *empty : { R"({})", R"({"folders":{"id":"fld-00000000000a"}})", R"([])", R"("folders")" }) {
        SCOPED_TRACE(empty);
        EXPECT_TRUE(FolderGrant::list(JSONValue::fromJSON(empty)).isEmpty());
    }
}

} // namespace
