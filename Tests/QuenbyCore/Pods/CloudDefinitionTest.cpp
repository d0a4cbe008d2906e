/*
 * Pins how a CloudDefinition reads, edits and rewrites its JSON object. A test typically parses a
 * literal through definitionOf, calls getters or setters, and compares data() with exact bytes,
 * which fixes key order and compact form as well as content. Readers are lenient, so a member of
 * the wrong kind reads as absent, and a setter touches its own member and leaves the rest alone.
 * Input that cannot be a definition is refused with one of two exception types. The last two tests
 * cover the small CloudType and CloudAgentChoice records, whose decoding is strict instead.
 */
#include "Pods/CloudDefinition.h"
#include "Cloud/CloudFailure.h"
#include "Pods/CloudAgentChoice.h"
#include "Pods/CloudType.h"
#include "Support/DecodingError.h"
#include "Support/JsonText.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

CloudDefinition definitionOf(const char *json)
{
    return CloudDefinition::fromData(QByteArray(json));
}

// Gives the code carried by a CloudFailure, or a null string when parsing succeeds. Other
// exception types are not caught here, so they surface in the calling test instead of looking like
// a missing code.
QString failureCode(const QByteArray &data)
{
    try {
        (void)CloudDefinition::fromData(data);
    } catch (const CloudFailure &failure) {
        return failure.code();
    }
    return QString();
}

TEST(CloudDefinitionTest, FromDataTakesObjectsOnly)
{
    // The two kinds of refusal are kept apart: JSON that parses but is not an object gives
    // CloudFailure with definition_invalid, while text that does not parse, empty input included,
    // gives DecodingError.
    EXPECT_EQ(definitionOf(R"({"name":"web"})").name(), u"web"_s);
    for (const QByteArray &notObject :
        { QByteArray("[]"), QByteArray("\"web\""), QByteArray("3"), QByteArray("null") }) {
        // Names the input in a failure message, since the loop runs the same expectation for each
        // one.
        SCOPED_TRACE(notObject.toStdString());
        EXPECT_EQ(failureCode(notObject), u"definition_invalid"_s);
    }
    EXPECT_THROW((void)CloudDefinition::fromData("{name"), DecodingError);
    EXPECT_THROW((void)CloudDefinition::fromData(QByteArray()), DecodingError);
}

TEST(CloudDefinitionTest, NewTypeWritesExactlyFourMembersEvenWhenEmpty)
{
    // The title passed in is a null string, yet the member is written as "" next to schema 1. A
    // new type thus has a title that is present but empty, which differs from having none.
    const CloudDefinition fresh = CloudDefinition::newType(u"web"_s, QString(), u"root"_s);
    EXPECT_EQ(fresh.data(), R"({"extends":"root","name":"web","schema":1,"title":""})");
    EXPECT_EQ(fresh.title(), u""_s);

    CloudDefinition edited = fresh;
    // Unlike newType, setTitle treats empty text as a request to remove the member, so the title
    // reads as nullopt afterwards.
    edited.setTitle(QString());
    EXPECT_EQ(edited.data(), R"({"extends":"root","name":"web","schema":1})");
    EXPECT_EQ(edited.title(), std::nullopt);
}

// A valid name starts with a lowercase ASCII letter, goes on with lowercase ASCII letters, digits
// or hyphens, and has 1 to 40 characters. The table sits on both sides of the limit with 40 and 41
// letters. The row ending in a line break matters because a pattern closed with a plain $ would
// let it through.
TEST(CloudDefinitionTest, NameRule)
{
    const struct
    {
        QString name;
        bool valid;
    } cases[] = {
        { u"a"_s, true },
        { u"web-app-2"_s, true },
        { QString(40, u'a'), true },
        { QString(41, u'a'), false },
        { QString(), false },
        { u"Web"_s, false },
        { u"1web"_s, false },
        { u"-web"_s, false },
        { u"web app"_s, false },
        { u"web/app"_s, false },
        { u"web_app"_s, false },
        { u"web\n"_s, false },
        { u"wéb"_s, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(CloudDefinition::isValidName(c.name), c.valid);
    }
}

TEST(CloudDefinitionTest, TextMembersReadAbsentForOtherKindsAndWritesReplaceThem)
{
    // Number, null and array stand where text is expected, and name is missing. The optional
    // getters answer nullopt for the wrong kinds, while name() has no optional form and answers an
    // empty string.
    CloudDefinition doc = definitionOf(R"({"title":3,"description":"d","instructions":null,"extends":["root"]})");
    EXPECT_EQ(doc.name(), QString());
    EXPECT_FALSE(doc.isRoot());
    EXPECT_EQ(doc.title(), std::nullopt);
    EXPECT_EQ(doc.description(), u"d"_s);
    EXPECT_EQ(doc.instructions(), std::nullopt);
    EXPECT_EQ(doc.extends(), std::nullopt);

    // Text is stored as given: the spaces around T must survive.
    doc.setTitle(u" T "_s);
    doc.setDescription(std::nullopt);
    doc.setInstructions(u"Be brief."_s);
    // An empty name is written as "", whereas an empty title would remove its member.
    doc.setName(QString());
    // canonicalJSON puts the expected literal into the same form as data(), so its keys may be
    // listed in any order. The extends array is still there because no setter touched it, even
    // though extends() reads it as absent.
    EXPECT_EQ(doc.data(), canonicalJSON(R"({"title":" T ","instructions":"Be brief.","extends":["root"],"name":""})"));
}

// The comparison is case-sensitive and does not trim, so "Root" and "root " are ordinary names.
TEST(CloudDefinitionTest, RootIsTheExactName)
{
    EXPECT_TRUE(definitionOf(R"({"name":"root"})").isRoot());
    EXPECT_FALSE(definitionOf(R"({"name":"Root"})").isRoot());
    EXPECT_FALSE(definitionOf(R"({"name":"root "})").isRoot());
}

TEST(CloudDefinitionTest, RuntimeMembersFollowTheRuntimeRule)
{
    // The agent, version and permissions members live inside a nested runtime object. Clearing the
    // last member removes runtime as well, which leaves {} and not {"runtime":{}}.
    CloudDefinition only = definitionOf(R"({"runtime":{"agent":"claude"}})");
    EXPECT_EQ(only.agent(), u"claude"_s);
    only.setAgent(std::nullopt);
    EXPECT_EQ(only.data(), "{}");

    CloudDefinition kept = definitionOf(R"({"runtime":{"agent":"claude","gpu":true,"version":7}})");
    EXPECT_EQ(kept.version(), std::nullopt); // a number is not a version text
    // Empty text clears the agent just as nullopt does. The unknown gpu member and the numeric
    // version keep runtime alive and stay untouched.
    kept.setAgent(QString());
    EXPECT_EQ(kept.data(), R"({"runtime":{"gpu":true,"version":7}})");
    // Setting a version replaces the number 7 that the getter refused to read.
    kept.setVersion(u"1.2"_s);
    kept.setPermissions(u"all"_s);
    EXPECT_EQ(kept.data(), R"({"runtime":{"gpu":true,"permissions":"all","version":"1.2"}})");

    // A runtime that is not an object has no readable members. Setting one replaces the whole
    // string with a new object, so "claude" is lost here and not taken as an agent.
    CloudDefinition text = definitionOf(R"({"runtime":"claude"})");
    EXPECT_EQ(text.agent(), std::nullopt);
    text.setAgent(u"codex"_s);
    EXPECT_EQ(text.data(), R"({"runtime":{"agent":"codex"}})");

    // Clearing a member that was not there still drops a runtime of the wrong kind, because
    // nothing remains to be written for it. The name beside it is kept.
    CloudDefinition stringRuntime = definitionOf(R"({"runtime":"claude","name":"x"})");
    stringRuntime.setPermissions(std::nullopt);
    EXPECT_EQ(stringRuntime.data(), R"({"name":"x"})");
}

TEST(CloudDefinitionTest, SkillsReadCountingEntriesAndWriteOnlyNameAndFiles)
{
    // An entry counts as a skill only if it is an object with a text name. Of the four entries
    // here, the bare string, the one without a name and the one named 7 are skipped, so only
    // review is left.
    CloudDefinition doc = definitionOf(R"({"skills":[
        {"name":"review","files":{"SKILL.md":"# Review","size":3},"extra":true},
        "bare",
        {"files":{}},
        {"name":7}
    ]})");

    const QList<CloudDefinition::Skill> skills = doc.skills();
    // ASSERT stops the test here, because the indexing below would be out of range on a shorter
    // list.
    ASSERT_EQ(skills.size(), 1);
    EXPECT_EQ(skills[0].name, u"review"_s);
    EXPECT_EQ(skills[0].id(), u"review"_s);
    // Only files whose content is text are read, so the numeric size member is missing from the
    // map.
    EXPECT_EQ(skills[0].files, (QMap<QString, QString> { { u"SKILL.md"_s, u"# Review"_s } }));

    // Writing builds the array anew from the Skill values. Whatever the reader left out (extra,
    // size and the three skipped entries) is therefore gone after reading and writing back the
    // same list.
    doc.setSkills(skills);
    EXPECT_EQ(doc.data(), R"({"skills":[{"files":{"SKILL.md":"# Review"},"name":"review"}]})");

    // The array keeps the caller's order, b before a; sorting applies to object keys only. An
    // empty file map is still written as {}.
    doc.setSkills({ { u"b"_s, {} }, { u"a"_s, {} } });
    EXPECT_EQ(doc.data(), R"({"skills":[{"files":{},"name":"b"},{"files":{},"name":"a"}]})");

    // An empty list removes the member and does not leave [] behind.
    doc.setSkills({});
    EXPECT_EQ(doc.data(), "{}");

    // A skills member that is no array reads as an empty list. Files of the wrong kind cost the
    // skill its files but not its place in the list.
    EXPECT_TRUE(definitionOf(R"({"skills":{"name":"x"}})").skills().isEmpty());
    EXPECT_EQ(definitionOf(R"({"skills":[{"name":"x","files":"nope"}]})").skills(),
        (QList<CloudDefinition::Skill> { { u"x"_s, {} } }));
}

TEST(CloudDefinitionTest, ConnectionsReadSortedAndSurviveARoundTrip)
{
    // Each mcp member becomes one connection whatever its value is, and the list is sorted by
    // name, so zeta moves from first to last. A null value marks a removal; the odd string is kept
    // as a connection that offers neither url nor command.
    CloudDefinition doc = definitionOf(R"({"mcp":{
        "zeta":{"command":"npx","args":["-y",3,"server"],"timeout":30},
        "beta":null,
        "alpha":{"url":"https://mcp.example/sse","headers":{"X":"1"}},
        "gamma":"odd"
    }})");

    const QList<CloudDefinition::Connection> connections = doc.connections();
    ASSERT_EQ(connections.size(), 4);
    EXPECT_EQ(connections[0].name, u"alpha"_s);
    EXPECT_EQ(connections[0].url(), u"https://mcp.example/sse"_s);
    EXPECT_EQ(connections[0].summary(), u"https://mcp.example/sse"_s);
    EXPECT_EQ(connections[1].name, u"beta"_s);
    EXPECT_TRUE(connections[1].isRemoval());
    EXPECT_EQ(connections[1].summary(), QString());
    EXPECT_EQ(connections[2].name, u"gamma"_s);
    EXPECT_FALSE(connections[2].isRemoval());
    EXPECT_EQ(connections[2].command(), std::nullopt);
    EXPECT_EQ(connections[2].summary(), QString());
    EXPECT_EQ(connections[3].name, u"zeta"_s);
    EXPECT_EQ(connections[3].command(), u"npx"_s);
    // The summary joins the command and its text arguments with spaces. The number 3 in args is
    // skipped, which gives "npx -y server".
    EXPECT_EQ(connections[3].summary(), u"npx -y server"_s);

    // A Connection carries its whole JSON value, so timeout, headers and even the 3 in args
    // survive being read and written back. Skills do not work this way: they lose what their type
    // does not model.
    const QByteArray before = doc.data();
    doc.setConnections(connections);
    EXPECT_EQ(doc.data(), before);

    EXPECT_TRUE(definitionOf(R"({"mcp":["a"]})").connections().isEmpty());
}

TEST(CloudDefinitionTest, ConnectionWritesKeepTheLaterOfTwoNamesAndEmptyRemoves)
{
    CloudDefinition doc;
    // The name docs appears twice and the later entry replaces the earlier one completely, so no
    // url is left beside the command. The removal is written as null, and an empty argument list
    // writes no args member.
    doc.setConnections({ CloudDefinition::Connection::address(u"docs"_s, u"https://a"_s),
        CloudDefinition::Connection::removal(u"old"_s),
        CloudDefinition::Connection::command(u"docs"_s, u"docs-server"_s, {}) });
    EXPECT_EQ(doc.data(), R"({"mcp":{"docs":{"command":"docs-server"},"old":null}})");

    // An empty list takes the mcp member away, old removals included.
    doc.setConnections({});
    EXPECT_EQ(doc.data(), "{}");
}

TEST(CloudDefinitionTest, ConnectionMakersAndSummaries)
{
    const auto bare = CloudDefinition::Connection::command(u"fs"_s, u"fs-server"_s, {});
    // Comparing JSON values and not bytes keeps key order out of this check.
    EXPECT_EQ(bare.value, JSONValue::fromJSON(R"({"command":"fs-server"})"));
    EXPECT_EQ(bare.summary(), u"fs-server"_s);
    EXPECT_EQ(bare.id(), u"fs"_s);

    const auto withArgs = CloudDefinition::Connection::command(u"fs"_s, u"fs-server"_s, { u"--root"_s, u"/w"_s });
    EXPECT_EQ(withArgs.value, JSONValue::fromJSON(R"({"command":"fs-server","args":["--root","/w"]})"));
    EXPECT_EQ(withArgs.summary(), u"fs-server --root /w"_s);

    // Without a command the summary joins an empty string with the arguments, which explains the
    // leading space in " run".
    const CloudDefinition::Connection argsOnly { u"x"_s, JSONValue::fromJSON(R"({"args":["run"]})") };
    EXPECT_EQ(argsOnly.summary(), u" run"_s);

    const auto removal = CloudDefinition::Connection::removal(u"x"_s);
    EXPECT_TRUE(removal.isRemoval());
    EXPECT_EQ(removal.url(), std::nullopt);

    // A url that is not text counts as absent, so the summary falls through to the command.
    const CloudDefinition::Connection urlNotText { u"x"_s, JSONValue::fromJSON(R"({"url":5,"command":"c"})") };
    EXPECT_EQ(urlNotText.url(), std::nullopt);
    EXPECT_EQ(urlNotText.summary(), u"c"_s);
}

// References are strings of the form key:NAME. They are looked for at any depth in env, in the
// values of files, and in the env and headers of each mcp entry that is an object. Arguments,
// instructions and member names are not searched. The lowercase name, the overlong one and the
// uppercase KEY: prefix are refused.
TEST(CloudDefinitionTest, KeyNamesCollectsValidReferencesOnceInOrder)
{
    const CloudDefinition doc = definitionOf(R"({
        "env":{"TOKEN":"key:GH_TOKEN","LIST":["x",{"deep":["key:GH_TOKEN","key:AWS_KEY"]}],"N":3,"B":true,"Z":null},
        "files":{"cred.json":"key:GCLOUD_LOGIN","bad":"key:lower","long":"key:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        "mcp":{
            "a":{"env":{"X":"KEY:UPPER_PREFIX"},"headers":{"Authorization":"key:MCP_HEADER"},"args":["key:NOT_SCANNED"]},
            "b":null,
            "c":"key:NOT_AN_OBJECT"
        },
        "instructions":"key:NOT_SCANNED_EITHER",
        "key:MEMBER_NAME":"plain"
    })");

    // The result is sorted by name, not listed in the order found: GH_TOKEN stands before AWS_KEY
    // in the array but comes after it here. GH_TOKEN is used twice and listed once.
    EXPECT_EQ(doc.keyNames(), (QStringList { u"AWS_KEY"_s, u"GCLOUD_LOGIN"_s, u"GH_TOKEN"_s, u"MCP_HEADER"_s }));
    EXPECT_TRUE(CloudDefinition().keyNames().isEmpty());
}

TEST(CloudDefinitionTest, UnknownMembersSurviveEditsAndDataSortsEveryDepth)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; passing through one would turn it
    // into 9007199254740992. The literal therefore checks that integers keep full precision as
    // well as that unknown members are kept.
    CloudDefinition doc = definitionOf(
        R"({"zz":{"y":1,"b":[{"d":2,"c":9007199254740993}]},"hooks":{"pre":"x"},"name":"web","title":"Old"})");
    doc.setTitle(u"New"_s);
    doc.setAgent(u"claude"_s);
    doc.setSkills({ { u"s"_s, {} } });

    // Keys are sorted at each level, inside the array's object too, while array elements keep
    // their places.
    EXPECT_EQ(doc.data(),
        R"({"hooks":{"pre":"x"},"name":"web","runtime":{"agent":"claude"},"skills":[{"files":{},"name":"s"}],)"
        R"("title":"New","zz":{"b":[{"c":9007199254740993,"d":2}],"y":1}})");
    EXPECT_EQ(CloudDefinition::fromData(doc.data()), doc);
}

TEST(CloudDefinitionTest, EqualityIsDeepJsonEquality)
{
    // Spacing does not count and 2 equals 2.0, but the order of array elements does count.
    EXPECT_EQ(definitionOf(R"({"a":{"b":[1,2]}})"), definitionOf(R"({ "a" : { "b" : [1, 2.0] } })"));
    EXPECT_NE(definitionOf(R"({"a":{"b":[1,2]}})"), definitionOf(R"({"a":{"b":[2,1]}})"));
}

TEST(CloudDefinitionTest, TypeLabelAndJson)
{
    const auto type = [](const char *json) { return CloudType::decode(QJsonDocument::fromJson(json).object()); };

    // The label is the title when there is one, then "Default setup" for root, then the name. A
    // title that is present but empty still wins, so the second case gives an empty label and not
    // the default.
    EXPECT_EQ(type(R"({"name":"root"})").label(), u"Default setup"_s);
    EXPECT_EQ(type(R"({"name":"root","title":""})").label(), QString());
    EXPECT_EQ(type(R"({"name":"web"})").label(), u"web"_s);
    EXPECT_EQ(type(R"({"name":"web","title":"Web app"})").label(), u"Web app"_s);

    // Members the type does not know, such as other, are dropped by decode and so do not reappear
    // in encode.
    const CloudType full = type(R"({"name":"web","title":"W","extends":"root","version":4,"other":1})");
    EXPECT_EQ(full, (CloudType { u"web"_s, u"W"_s, u"root"_s, 4 }));
    EXPECT_EQ(full.id(), u"web"_s);
    EXPECT_EQ(QJsonDocument(full.encode()).toJson(QJsonDocument::Compact),
        R"({"extends":"root","name":"web","title":"W","version":4})");
    // Optional fields without a value are left out of the JSON; they are not written as null.
    EXPECT_EQ(
        QJsonDocument(CloudType { u"web"_s, {}, {}, {} }.encode()).toJson(QJsonDocument::Compact), R"({"name":"web"})");

    // A missing name or an optional member of the wrong kind fails the whole record here, while
    // CloudDefinition would read the same member as absent.
    for (const char *bad : { R"({"title":"W"})", R"({"name":"web","version":"4"})", R"({"name":"web","extends":1})" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(type(bad), DecodingError);
    }
}

TEST(CloudDefinitionTest, AgentChoiceJson)
{
    const auto choice
        = [](const char *json) { return CloudAgentChoice::decode(QJsonDocument::fromJson(json).object()); };

    // A missing version decodes to nullopt and is left out again when encoding. Both id and name
    // are required, as the two refusals at the end show.
    const CloudAgentChoice bare = choice(R"({"id":"claude","name":"Claude Code"})");
    EXPECT_EQ(bare, (CloudAgentChoice { u"claude"_s, u"Claude Code"_s, std::nullopt }));
    EXPECT_EQ(QJsonDocument(bare.encode()).toJson(QJsonDocument::Compact), R"({"id":"claude","name":"Claude Code"})");
    EXPECT_EQ(choice(R"({"id":"c","name":"C","version":"1.0"})").version, u"1.0"_s);

    EXPECT_THROW(choice(R"({"id":"claude"})"), DecodingError);
    EXPECT_THROW(choice(R"({"name":"Claude"})"), DecodingError);
}

} // namespace
