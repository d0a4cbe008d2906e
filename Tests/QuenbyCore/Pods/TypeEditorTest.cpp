/*
 * Covers the functions behind the type editor: making names from titles, reading skills and
 * connections from user input, and working out which agents, versions, sentences and sessions to
 * show. Many tests walk a table of inputs and expected answers, with SCOPED_TRACE pointing to the
 * row that failed. Input that cannot be used gives nullopt, an empty list or a fixed fallback, not
 * an exception.
 */
#include "Pods/TypeEditor.h"

#include "Pods/CloudBuildStatus.h"
#include "Pods/CloudSessionRecord.h"
#include "Support/JSONValue.h"

#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Files = QMap<QString, QByteArray>;

// The name tidy differs from the folder name it is tested with, so that result can only come from
// the front matter.
const QByteArray kPlainSkillFile = "---\nname: tidy\n---\nKeep it tidy.\n";

CloudDefinition typeOf(const char *json)
{
    return CloudDefinition::fromData(QByteArray(json));
}

CloudAgentChoice agentChoice(const QString &id)
{
    return CloudAgentChoice { id, id.toUpper(), std::nullopt };
}

QStringList idsOf(const QList<CloudAgentChoice> &agents)
{
    QStringList ids;
    for (const CloudAgentChoice &agent : agents)
        ids.append(agent.id);
    return ids;
}

CloudSessionRecord sessionMadeFrom(const QString &id, std::optional<QString> definition)
{
    QJsonObject object { { u"id"_s, id }, { u"device"_s, u"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f"_s },
        { u"agent"_s, u"claude"_s }, { u"project"_s, u"app"_s }, { u"machine"_s, u"large"_s },
        { u"phase"_s, u"cloud"_s }, { u"revision"_s, 1 } };
    if (definition)
        object.insert(u"definition"_s, *definition);
    return CloudSessionRecord::decode(object);
}

TEST(TypeEditorTest, SlugFoldsAndTrims)
{
    // Letters are folded to plain lower case, so ü becomes u, ß becomes ss and full-width letters
    // become ordinary ones; Œ has no such folding and vanishes, leaving uvre. Runs of other
    // characters become one hyphen, and everything before the first letter goes, digits included:
    // -9-lead gives lead and 42 gives nothing.
    const struct
    {
        QString text;
        std::optional<QString> slug;
    } cases[] = {
        { u"Ünïcode Tööls!"_s, u"unicode-tools"_s },
        { u"123 Go"_s, u"go"_s },
        { u"!?,. --"_s, std::nullopt },
        { QString(), std::nullopt },
        { u"42"_s, std::nullopt },
        { u"Ｆｕｌｌ Ｗｉｄｔｈ"_s, u"full-width"_s },
        { u"a  --  b"_s, u"a-b"_s },
        { u"Straße Œuvre ﬁle"_s, u"strasse-uvre-file"_s },
        { u"-9-lead"_s, u"lead"_s },
        { u"emoji 🙂🙂 end"_s, u"emoji-end"_s },
        { QString(45, u'a'), QString(40, u'a') },
        // The cut at 40 lands right after a separator, which is then dropped.
        { QString(39, u'b') + u" tail"_s, QString(39, u'b') },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TypeEditor::slug(c.text), c.slug);
        if (c.slug) {
            EXPECT_TRUE(CloudDefinition::isValidName(*c.slug));
        }
    }
}

TEST(TypeEditorTest, NameIsUniqueNumberedThenRandomTail)
{
    const QUuid fixed = QUuid::fromString(u"ABCDEF12-3456-4789-8abc-def012345678"_s);
    // A fixed UUID makes the random tail predictable: its first six digits, in lower case, are
    // abcdef.
    const auto fixedUuid = [&] { return fixed; };

    EXPECT_EQ(TypeEditor::name(u"My Agent"_s, {}, fixedUuid), u"my-agent"_s);
    EXPECT_EQ(TypeEditor::name(u"My Agent"_s, { u"my-agent"_s }, fixedUuid), u"my-agent-2"_s);
    EXPECT_EQ(TypeEditor::name(u"My Agent"_s, { u"my-agent"_s, u"my-agent-2"_s }, fixedUuid), u"my-agent-3"_s);
    EXPECT_EQ(TypeEditor::name(u"!!!"_s, { u"agent"_s }, fixedUuid), u"agent-2"_s);

    const QString forty = QString(40, u'x');
    // The suffix must fit within 40 characters, so the base gives up two: 38 + 2 = 40.
    EXPECT_EQ(TypeEditor::name(forty, { forty }, fixedUuid), QString(38, u'x') + u"-2"_s);
    // A cut that ends on "-" drops it before the suffix.
    const QString dashAt38 = QString(37, u'y') + u"-zz"_s;
    // Cutting 37 y's, a hyphen and zz to 38 characters leaves the hyphen last; kept, it would give
    // two in a row.
    EXPECT_EQ(TypeEditor::name(dashAt38, { dashAt38 }, fixedUuid), QString(37, u'y') + u"-2"_s);

    // Takes web and web-2 to web-999, so that the numbered names are used up and the random tail
    // has to step in.
    QSet<QString> everything { u"web"_s };
    for (int n = 2; n <= 999; ++n)
        everything.insert(u"web-"_s + QString::number(n));
    EXPECT_EQ(TypeEditor::name(u"Web"_s, everything, fixedUuid), u"web-abcdef"_s);
    EXPECT_EQ(TypeEditor::name(u"Web"_s, everything).size(), 10);

    // The last resort keeps the whole base, so a long one ends up 47 characters long.
    QSet<QString> allLong { forty };
    // The base shrinks as the number grows: 38 x's before -2, 37 before -10 and 36 before -100, so
    // each taken name is 40 characters long.
    for (int n = 2; n <= 999; ++n)
        allLong.insert(QString(40 - 1 - QString::number(n).size(), u'x') + u'-' + QString::number(n));
    const QString lastResort = TypeEditor::name(forty, allLong, fixedUuid);
    EXPECT_EQ(lastResort, forty + u"-abcdef"_s);
    EXPECT_EQ(lastResort.size(), 47);
}

TEST(TypeEditorTest, FrontmatterName)
{
    // The first line must be --- once trimmed, so a blank line before it means no front matter.
    // The search stops at the next ---, which is why late is not found, but a missing closing line
    // is no obstacle. The first name wins, the key is case-sensitive, and surrounding quotes are
    // taken off. A name with nothing after it gives an empty string, not nullopt.
    const struct
    {
        const char *text;
        std::optional<QString> name;
    } cases[] = {
        { "---\nname: tidy\n---\n", u"tidy"_s },
        { "  ---  \r\ntitle: x\r\n  name:  \"Quoted One\" \r\n---", u"Quoted One"_s },
        { "---\nname: 'single'\n", u"single"_s },
        { "---\nname:\n", u""_s },
        { "---\nname: a\nname: b\n", u"a"_s },
        { "---\ntitle: x\n---\nname: late\n", std::nullopt },
        { "name: no front matter\n", std::nullopt },
        { "\n---\nname: x\n", std::nullopt },
        { "", std::nullopt },
        { "---\nNAME: upper\n", std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TypeEditor::frontmatterName(QString::fromUtf8(c.text)), c.name);
    }
}

TEST(TypeEditorTest, SkillTakesVisibleValidFilesOnly)
{
    // Paths are refused for a part starting with a dot, a space, a leading slash, a parent step or
    // having no parts at all. Contents are refused when they are not strict UTF-8: a lone Latin-1
    // byte, an overlong form, a surrogate and a sequence cut off at the end. big.bin is one byte
    // over the size limit and edge.txt exactly on it.
    const Files files {
        { u"SKILL.md"_s, kPlainSkillFile },
        { u".git/config"_s, "[core]" },
        { u"docs/.hidden/x.md"_s, "hidden" },
        { u"docs/guide.md"_s, "guide" },
        { u"bad name.md"_s, "space" },
        { u"/abs.md"_s, "absolute" },
        { u"../up.md"_s, "parent" },
        { u"docs/../../up.md"_s, "parent" },
        { u"///"_s, "nothing" },
        { u"latin1.txt"_s, QByteArray("caf\xe9") },
        { u"overlong.txt"_s, QByteArray("\xc0\xaf") },
        { u"surrogate.txt"_s, QByteArray("\xed\xa0\x80") },
        { u"cut.txt"_s, QByteArray("ok \xe2\x82") },
        { u"big.bin"_s, QByteArray(TypeEditor::kSkillFileBytes + 1, 'b') },
        { u"edge.txt"_s, QByteArray(TypeEditor::kSkillFileBytes, 'e') },
    };
    const auto skill = TypeEditor::skill(u"Any Folder"_s, files);
    ASSERT_TRUE(skill);
    EXPECT_EQ(skill->name, u"tidy"_s);
    EXPECT_EQ(skill->files.keys(), (QStringList { u"SKILL.md"_s, u"docs/guide.md"_s, u"edge.txt"_s }));
    EXPECT_EQ(skill->files.value(u"SKILL.md"_s), QString::fromUtf8(kPlainSkillFile));
    EXPECT_EQ(skill->files.value(u"edge.txt"_s).size(), TypeEditor::kSkillFileBytes);
}

TEST(TypeEditorTest, SkillKeepsWithinTotalAndCount)
{
    // Path order: a.txt and b.txt fill 400,000 bytes, c.txt would pass it and is skipped,
    // the small d.txt still fits after it.
    const Files bySize {
        { u"SKILL.md"_s, "x" },
        { u"a.txt"_s, QByteArray(TypeEditor::kSkillFileBytes, 'a') },
        { u"b.txt"_s, QByteArray(TypeEditor::kSkillFileBytes - 1, 'b') },
        { u"c.txt"_s, QByteArray(2, 'c') },
        { u"d.txt"_s, QByteArray(1, 'd') },
    };
    const auto sized = TypeEditor::skill(u"f"_s, bySize);
    ASSERT_TRUE(sized);
    // The single byte of SKILL.md and the two large files add up to exactly twice the per-file
    // limit, and the total is then full: neither c.txt nor the one byte of d.txt is taken.
    EXPECT_EQ(sized->files.keys(), (QStringList { u"SKILL.md"_s, u"a.txt"_s, u"b.txt"_s }));

    // "SKILL.md" sorts after the numbered files, so the cap of 64 is reached before it.
    Files many;
    for (int n = 0; n < 70; ++n)
        many.insert(u"%1.txt"_s.arg(n, 2, 10, QChar(u'0')), "n");
    many.insert(u"SKILL.md"_s, "x");
    // Losing SKILL.md to the cap means there is no skill at all, not one with 64 loose files.
    EXPECT_EQ(TypeEditor::skill(u"f"_s, many), std::nullopt);

    // 00-SKILL.md sorts first and so is within the cap, yet it does not stand in for SKILL.md; the
    // name must match exactly.
    many.remove(u"SKILL.md"_s);
    many.insert(u"00-SKILL.md"_s, "x");
    many.insert(u"A/SKILL.md"_s, "x");
    EXPECT_EQ(TypeEditor::skill(u"f"_s, many), std::nullopt);

    Files capped;
    capped.insert(u"SKILL.md"_s, "x");
    // The z puts these after SKILL.md, which takes the first of the 64 places; z00 to z62 fill the
    // other 63.
    for (int n = 0; n < 70; ++n)
        capped.insert(u"z%1.txt"_s.arg(n, 2, 10, QChar(u'0')), "n");
    const auto sixtyFour = TypeEditor::skill(u"f"_s, capped);
    ASSERT_TRUE(sixtyFour);
    EXPECT_EQ(sixtyFour->files.size(), TypeEditor::kSkillFileCount);
    EXPECT_TRUE(sixtyFour->files.contains(u"z62.txt"_s));
    EXPECT_FALSE(sixtyFour->files.contains(u"z63.txt"_s));
}

TEST(TypeEditorTest, SkillNameFallsBackToFolder)
{
    // The name in the front matter is used only if it is valid. A capital, a space, an empty name
    // and 41 letters all give way to the slug of the folder, so My Folder becomes my-folder. When
    // the folder has no usable letters either, as with !!!, the name is skill.
    const struct
    {
        QString folder;
        QByteArray skillFile;
        std::optional<QString> name;
    } cases[] = {
        { u"Folder"_s, "---\nname: good-one\n---\n", u"good-one"_s },
        { u"My Folder"_s, "---\nname: Capital\n---\n", u"my-folder"_s },
        { u"My Folder"_s, "---\nname: has space\n---\n", u"my-folder"_s },
        { u"My Folder"_s, "---\nname:\n---\n", u"my-folder"_s },
        { u"My Folder"_s, "no front matter", u"my-folder"_s },
        { u"!!!"_s, "---\nname: 9lives\n---\n", u"skill"_s },
        { u"x"_s, QByteArray("---\nname: ") + QByteArray(41, 'a') + "\n", u"x"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.skillFile.toStdString());
        const auto skill = TypeEditor::skill(c.folder, Files { { u"SKILL.md"_s, c.skillFile } });
        ASSERT_TRUE(skill);
        EXPECT_EQ(skill->name, c.name);
    }

    EXPECT_EQ(TypeEditor::skill(u"f"_s, Files { { u"README.md"_s, "readme" }, { u"sub/SKILL.md"_s, "x" } }),
        std::nullopt);
    EXPECT_EQ(TypeEditor::skill(u"f"_s, Files {}), std::nullopt);
    // The byte 0xff never occurs in valid UTF-8, so SKILL.md is dropped and the skill with it.
    EXPECT_EQ(TypeEditor::skill(u"f"_s, Files { { u"SKILL.md"_s, QByteArray("\xff") } }), std::nullopt);
}

TEST(TypeEditorTest, ConnectionFromAddressOrCommandLine)
{
    // Spaces and tabs around the name are trimmed, but a newline is not and gets the name refused,
    // as do an inner space, an empty name and 65 characters. The target is an address only if the
    // whole of it is an http or https link with a host. Otherwise it is split on runs of white
    // space, line breaks included, into a command and its arguments.
    const struct
    {
        QString name;
        QString target;
        std::optional<CloudDefinition::Connection> connection;
    } cases[] = {
        { u"docs"_s, u"https://mcp.example.com/sse"_s,
            CloudDefinition::Connection::address(u"docs"_s, u"https://mcp.example.com/sse"_s) },
        { u" \tdocs "_s, u"  http://localhost:8080/x\t"_s,
            CloudDefinition::Connection::address(u"docs"_s, u"http://localhost:8080/x"_s) },
        { u"fs"_s, u"npx -y server"_s,
            CloudDefinition::Connection::command(u"fs"_s, u"npx"_s, { u"-y"_s, u"server"_s }) },
        { u"fs"_s, u"npx\n  -y\r\n\tserver"_s,
            CloudDefinition::Connection::command(u"fs"_s, u"npx"_s, { u"-y"_s, u"server"_s }) },
        { u"solo"_s, u"server"_s, CloudDefinition::Connection::command(u"solo"_s, u"server"_s, {}) },
        // No host, another scheme, or words after the address: a command line.
        { u"a"_s, u"https:///path"_s, CloudDefinition::Connection::command(u"a"_s, u"https:///path"_s, {}) },
        { u"a"_s, u"ftp://host/x"_s, CloudDefinition::Connection::command(u"a"_s, u"ftp://host/x"_s, {}) },
        { u"a"_s, u"https://host/x --flag"_s,
            CloudDefinition::Connection::command(u"a"_s, u"https://host/x"_s, { u"--flag"_s }) },
        { u"my server"_s, u"npx server"_s, std::nullopt },
        { QString(), u"npx"_s, std::nullopt },
        { QString(65, u'n'), u"npx"_s, std::nullopt },
        { u"name\n"_s, u"npx"_s, std::nullopt },
        { u"ok"_s, u"   "_s, std::nullopt },
        { u"ok"_s, u"\n\n"_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.name + u" | "_s + c.target).toStdString());
        EXPECT_EQ(TypeEditor::connection(c.name, c.target), c.connection);
    }
    EXPECT_EQ(TypeEditor::connection(u"fs"_s, u"npx -y server"_s)->value,
        JSONValue::fromJSON(R"({"command":"npx","args":["-y","server"]})"));
}

TEST(TypeEditorTest, InheritedLeavesOwnAndRemovals)
{
    // Each key stands for one case: a and e are inherited, b is overridden by the type itself, c
    // is removed by it with null, and d is null in the resolved definition. Without the check on
    // the type's own keys, the removed c would come back as an inherited connection.
    const CloudDefinition own = typeOf(R"({"name":"web","mcp":{"b":{"command":"mine"},"c":null}})");
    const CloudDefinition resolved = typeOf(
        R"({"name":"web","mcp":{"a":{"url":"https://a.example"},"b":{"command":"base"},"c":{"command":"c"},"d":null,"e":{"command":"e"}}})");
    const QList<CloudDefinition::Connection> result = TypeEditor::inherited(own, resolved);
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result.at(0), CloudDefinition::Connection::address(u"a"_s, u"https://a.example"_s));
    EXPECT_EQ(result.at(1), CloudDefinition::Connection::command(u"e"_s, u"e"_s, {}));
    EXPECT_TRUE(TypeEditor::inherited(own, typeOf(R"({"name":"web"})")).isEmpty());
}

TEST(TypeEditorTest, VersionAfterChoosingAnAgent)
{
    const auto none = std::optional<QString>();
    // An own version wins. Without one, latest is written only to escape an inherited pin that is
    // not known to be for the chosen agent: codex at 2.0 gives latest for claude, as does 2.0 with
    // no agent named. If the inherited agent is claude already, or the inherited version is absent
    // or latest, the answer is nullopt.
    const struct
    {
        std::optional<QString> own;
        std::optional<QString> inheritedAgent;
        std::optional<QString> inheritedVersion;
        std::optional<QString> answer;
    } cases[] = {
        { u"1.2"_s, u"codex"_s, u"9.9"_s, u"1.2"_s },
        { u"latest"_s, none, none, u"latest"_s },
        { none, u"codex"_s, none, none },
        { none, u"codex"_s, u"latest"_s, none },
        { none, u"codex"_s, u"2.0"_s, u"latest"_s },
        { none, none, u"2.0"_s, u"latest"_s },
        { none, u"claude"_s, u"2.0"_s, none },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.own.value_or(u"-"_s).toStdString() + " " + c.inheritedAgent.value_or(u"-"_s).toStdString()
            + " " + c.inheritedVersion.value_or(u"-"_s).toStdString());
        EXPECT_EQ(TypeEditor::version(u"claude"_s, c.own, { c.inheritedAgent, c.inheritedVersion }), c.answer);
    }
}

TEST(TypeEditorTest, BuildStateSentences)
{
    const auto status = [](const char *text, std::optional<QString> failure = std::nullopt) {
        return std::optional<CloudBuildStatus>(CloudBuildStatus { QString::fromUtf8(text), std::nullopt, failure });
    };
    // With no version or latest, even a ready status gives the sentence about the session's start.
    // For a fixed version the status word must match exactly, so Ready with a capital and the
    // unknown paused fall back to that sentence as well. A failure without a reason drops the
    // colon too.
    const struct
    {
        std::optional<QString> version;
        std::optional<CloudBuildStatus> status;
        QString sentence;
    } cases[] = {
        { std::nullopt, status("ready"), u"Gets ready when a session starts"_s },
        { u"latest"_s, status("ready"), u"Gets ready when a session starts"_s },
        { u"1.0"_s, std::nullopt, u"Gets ready when a session starts"_s },
        { u"1.0"_s, status("ready"), u"Ready"_s },
        { u"1.0"_s, status("queued"), u"Getting ready…"_s },
        { u"1.0"_s, status("building"), u"Getting ready…"_s },
        { u"1.0"_s, status("failed", u"npm install failed"_s), u"Couldn't get ready: npm install failed"_s },
        { u"1.0"_s, status("failed"), u"Couldn't get ready"_s },
        { u"1.0"_s, status("Ready"), u"Gets ready when a session starts"_s },
        { u"1.0"_s, status("paused"), u"Gets ready when a session starts"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        EXPECT_EQ(TypeEditor::buildState(c.version, c.status), c.sentence);
    }
}

TEST(TypeEditorTest, AdvancedTextRoundTripsAndKeepsTheName)
{
    // The big number is 2^53 + 1, which a double would round to 9007199254740992, so it shows that
    // whole numbers survive the trip.
    const CloudDefinition definition = typeOf(
        R"({"zeta":1,"name":"web","files":{"/etc/x":"key:TOKEN"},"big":9007199254740993,"runtime":{"agent":"claude"}})");
    const QString text = TypeEditor::advancedText(definition);
    EXPECT_TRUE(text.contains(u"\"/etc/x\""_s));
    EXPECT_FALSE(text.contains(u"\\/"_s));
    EXPECT_TRUE(text.contains(u"9007199254740993"_s));
    EXPECT_LT(text.indexOf(u"\"big\""_s), text.indexOf(u"\"files\""_s));
    EXPECT_LT(text.indexOf(u"\"runtime\""_s), text.indexOf(u"\"zeta\""_s));
    EXPECT_GT(text.count(u'\n'), 6);
    EXPECT_EQ(TypeEditor::parsedAdvanced(text, u"web"_s), definition);
    EXPECT_EQ(TypeEditor::advancedText(CloudDefinition()), u"{\n}"_s);

    // The name cannot be changed through this text: web replaces other, and is added when the text
    // has no name.
    const auto renamed = TypeEditor::parsedAdvanced(uR"({"name":"other","title":"T"})"_s, u"web"_s);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name(), u"web"_s);
    EXPECT_EQ(renamed->title(), u"T"_s);
    const auto unnamed = TypeEditor::parsedAdvanced(u"{}"_s, u"web"_s);
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->json(), (JSONValue::Object { { u"name"_s, JSONValue(u"web"_s) } }));

    // Valid JSON that is not an object is refused just like broken JSON, empty text and anything
    // after the closing brace.
    for (const QString &bad : { u"[]"_s, u"\"web\""_s, u"null"_s, u"{name"_s, QString(), u"{} {}"_s }) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(TypeEditor::parsedAdvanced(bad, u"web"_s), std::nullopt);
    }
}

TEST(TypeEditorTest, AgentCardsKeepTheCurrentAgent)
{
    const QList<CloudAgentChoice> five { agentChoice(u"a"_s), agentChoice(u"b"_s), agentChoice(u"c"_s),
        agentChoice(u"d"_s), agentChoice(u"e"_s) };
    // The cards are the first offered agents up to the limit. A current agent beyond them takes
    // the last place, so with e and a limit of 3 the cards are a, b, e and c moves to the rest. An
    // offered current agent gets a card even at limit 0, one that is not offered is ignored, and
    // the rest keep their offered order.
    const struct
    {
        QList<CloudAgentChoice> offered;
        std::optional<QString> current;
        qsizetype limit;
        QStringList cards;
        QStringList more;
    } cases[] = {
        { five, u"e"_s, 3, { u"a"_s, u"b"_s, u"e"_s }, { u"c"_s, u"d"_s } },
        { five, u"b"_s, 3, { u"a"_s, u"b"_s, u"c"_s }, { u"d"_s, u"e"_s } },
        { five, std::nullopt, 3, { u"a"_s, u"b"_s, u"c"_s }, { u"d"_s, u"e"_s } },
        { five, u"gone"_s, 3, { u"a"_s, u"b"_s, u"c"_s }, { u"d"_s, u"e"_s } },
        { five, u"d"_s, 1, { u"d"_s }, { u"a"_s, u"b"_s, u"c"_s, u"e"_s } },
        { five, u"d"_s, 0, { u"d"_s }, { u"a"_s, u"b"_s, u"c"_s, u"e"_s } },
        { five, u"c"_s, 9, { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s }, {} },
        { {}, u"a"_s, 3, {}, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.current.value_or(u"-"_s).toStdString() + " " + std::to_string(c.limit));
        const TypeEditor::AgentCards result = TypeEditor::agentCards(c.offered, c.current, c.limit);
        EXPECT_EQ(idsOf(result.cards), c.cards);
        EXPECT_EQ(idsOf(result.more), c.more);
    }
}

TEST(TypeEditorTest, SessionsOfOneDefinition)
{
    // Names are compared with case, so Web is not web, and matches keep their order.
    const QList<CloudSessionRecord> records {
        sessionMadeFrom(u"11111111-1111-4111-8111-111111111111"_s, u"web"_s),
        sessionMadeFrom(u"22222222-2222-4222-8222-222222222222"_s, std::nullopt),
        sessionMadeFrom(u"33333333-3333-4333-8333-333333333333"_s, u"Web"_s),
        sessionMadeFrom(u"44444444-4444-4444-8444-444444444444"_s, u"web"_s),
    };
    const QList<CloudSessionRecord> web = TypeEditor::sessions(records, u"web"_s);
    ASSERT_EQ(web.size(), 2);
    EXPECT_EQ(web.at(0), records.at(0));
    EXPECT_EQ(web.at(1), records.at(3));
    // An empty name must not match the session that has no definition.
    EXPECT_TRUE(TypeEditor::sessions(records, QString()).isEmpty());
}

} // namespace
