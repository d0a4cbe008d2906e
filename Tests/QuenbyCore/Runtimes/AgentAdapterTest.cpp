/*
 * Checks how an AgentAdapter record is read from JSON, compared, written back and used. Most
 * decoding tests start from one complete entry, change a single key on a copy and look at the
 * decoded fields, the encoded object or the path in the DecodingError. The later tests leave JSON
 * aside and build the records directly, to pin down argument substitution, resume arguments,
 * version matching and the handling of the home path. Tables of cases run in loops under
 * SCOPED_TRACE, so a failure names its case, and the tests share no mutable state.
 */
#include "Runtimes/AgentAdapter.h"
#include "Support/DecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Text that is not valid JSON gives an empty object here, with no error of its own. A typing slip
// in the fixture therefore shows up as a decoding failure on a missing key, not as a parse error.
QJsonObject parse(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// A complete entry with every key, the two optional ones included.
QJsonObject fullEntry()
{
    // The empty value of "C" and the empty "podArguments" list are there on purpose for the round
    // trip: an encoder that left out empty values would no longer give back the same object. A new
    // required key must be added here too, or every test that decodes this entry fails.
    return parse(R"json({
        "id": "tool", "displayName": "Tool", "command": "tool", "homeEnvironmentKey": "TOOL_HOME",
        "systemHome": "~/.tool",
        "install": {"kind": "npm", "package": "@acme/tool", "binary": "bin/tool", "defaultVersion": "1.2.3"},
        "environment": {"A": "1"}, "podEnvironment": {"B": "2", "C": ""},
        "launchArguments": ["--fast"], "podArguments": [],
        "version": {"arguments": ["--version"], "pattern": "v([0-9.]+)"},
        "resume": {"existing": ["--resume", "{id}"], "fresh": ["--cwd", "{cwd}"]},
        "conversations": {"root": "projects", "glob": "*.jsonl", "cwdKey": "session-meta", "bundle": ["x"]},
        "credentials": {"files": ["auth.json"], "environment": ["TOOL_KEY"], "macKeychain": true},
        "configProjection": ".tool.json", "history": "history.jsonl",
        "classes": {"conversation": ["projects/**"], "never": ["cache/**"]},
        "sandbox": "os-level"
    })json");
}

// Builds the maps that tests pass as placeholder values or compare with decoded environments. If a
// name is given twice, the later value replaces the earlier one.
QMap<QString, QString> values(std::initializer_list<std::pair<QString, QString>> pairs)
{
    QMap<QString, QString> result;
    for (const auto &[key, value] : pairs)
        result.insert(key, value);
    return result;
}

// Each expected value is the literal from the complete entry, so the fixture and this list have to
// change together.
TEST(AgentAdapterTest, DecodesEveryField)
{
    const AgentAdapter adapter = AgentAdapter::decode(fullEntry());
    EXPECT_EQ(adapter.id, u"tool"_s);
    EXPECT_EQ(adapter.displayName, u"Tool"_s);
    EXPECT_EQ(adapter.command, u"tool"_s);
    EXPECT_EQ(adapter.homeEnvironmentKey, u"TOOL_HOME"_s);
    EXPECT_EQ(adapter.systemHome, u"~/.tool"_s);
    EXPECT_EQ(adapter.install, (AgentAdapter::Install { u"npm"_s, u"@acme/tool"_s, u"bin/tool"_s, u"1.2.3"_s }));
    EXPECT_EQ(adapter.environment, values({ { u"A"_s, u"1"_s } }));
    EXPECT_EQ(adapter.podEnvironment, values({ { u"B"_s, u"2"_s }, { u"C"_s, u""_s } }));
    EXPECT_EQ(adapter.launchArguments, QStringList { u"--fast"_s });
    EXPECT_TRUE(adapter.podArguments.isEmpty());
    EXPECT_EQ(adapter.version.arguments, QStringList { u"--version"_s });
    EXPECT_EQ(adapter.version.pattern, u"v([0-9.]+)"_s);
    EXPECT_EQ(adapter.resume.existing, (QStringList { u"--resume"_s, u"{id}"_s }));
    EXPECT_EQ(adapter.resume.fresh, (QStringList { u"--cwd"_s, u"{cwd}"_s }));
    EXPECT_EQ(adapter.conversations.root, u"projects"_s);
    EXPECT_EQ(adapter.conversations.glob, u"*.jsonl"_s);
    EXPECT_EQ(adapter.conversations.cwdKey, AgentAdapter::Conversations::CWDKey::sessionMeta);
    EXPECT_EQ(adapter.conversations.bundle, QStringList { u"x"_s });
    EXPECT_EQ(adapter.credentials.files, QStringList { u"auth.json"_s });
    EXPECT_EQ(adapter.credentials.environment, QStringList { u"TOOL_KEY"_s });
    EXPECT_TRUE(adapter.credentials.macKeychain);
    EXPECT_EQ(adapter.configProjection, u".tool.json"_s);
    EXPECT_EQ(adapter.history, u"history.jsonl"_s);
    EXPECT_EQ(adapter.classes.conversation, QStringList { u"projects/**"_s });
    EXPECT_EQ(adapter.classes.never, QStringList { u"cache/**"_s });
    EXPECT_EQ(adapter.sandbox, AgentAdapter::Sandbox::osLevel);
}

// Comparing with the source object proves that no key is lost, renamed or added. The second check
// goes the other way, from record to JSON and back, and would catch a field that is encoded in a
// form the decoder reads differently. Key order plays no part in the comparison.
TEST(AgentAdapterTest, EncodingWritesBackWhatWasRead)
{
    const QJsonObject entry = fullEntry();
    const AgentAdapter adapter = AgentAdapter::decode(entry);
    EXPECT_EQ(adapter.encode(), entry);
    EXPECT_EQ(AgentAdapter::decode(adapter.encode()), adapter);
}

// The complete entry already covers "os-level" and "session-meta"; this test takes the other text
// of both enumerations.
TEST(AgentAdapterTest, EnumerationsReadBothTextsAndWriteThemBack)
{
    QJsonObject entry = fullEntry();
    entry.insert(u"sandbox"_s, u"in-process"_s);
    // A nested object comes out of its parent as a copy, so it has to be put back after the
    // change; without the insert below, the entry would keep "session-meta".
    QJsonObject conversations = entry.value(u"conversations"_s).toObject();
    conversations.insert(u"cwdKey"_s, u"escaped-absolute-path"_s);
    entry.insert(u"conversations"_s, conversations);

    const AgentAdapter adapter = AgentAdapter::decode(entry);
    EXPECT_EQ(adapter.sandbox, AgentAdapter::Sandbox::inProcess);
    EXPECT_EQ(adapter.conversations.cwdKey, AgentAdapter::Conversations::CWDKey::escapedAbsolutePath);
    EXPECT_EQ(adapter.encode(), entry);
}

// Absence has two spellings in the input but one in the output: both decode to nullopt, and
// encoding leaves the key out instead of writing null. An entry with an explicit null is thus not
// reproduced exactly by a round trip.
TEST(AgentAdapterTest, OptionalPathsMayBeMissingOrNullAndAreNotWritten)
{
    for (const QJsonValue &absent : { QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Null) }) {
        // An Undefined value does not count as null, so this test tells the two passes apart, here
        // for the label and below for whether the keys are put back.
        SCOPED_TRACE(absent.isNull() ? "null" : "missing");
        QJsonObject entry = fullEntry();
        entry.remove(u"configProjection"_s);
        entry.remove(u"history"_s);
        if (absent.isNull()) {
            entry.insert(u"configProjection"_s, absent);
            entry.insert(u"history"_s, absent);
        }
        const AgentAdapter adapter = AgentAdapter::decode(entry);
        EXPECT_EQ(adapter.configProjection, std::nullopt);
        EXPECT_EQ(adapter.history, std::nullopt);
        const QJsonObject encoded = adapter.encode();
        EXPECT_FALSE(encoded.contains(u"configProjection"_s));
        EXPECT_FALSE(encoded.contains(u"history"_s));
    }
}

// The second check makes sure that the extra key leaves no trace in the record either, since it
// still equals one decoded without it.
TEST(AgentAdapterTest, UnknownKeysAreIgnoredAndNotWritten)
{
    QJsonObject entry = fullEntry();
    entry.insert(u"extra"_s, 1);
    const AgentAdapter adapter = AgentAdapter::decode(entry);
    EXPECT_FALSE(adapter.encode().contains(u"extra"_s));
    EXPECT_EQ(adapter, AgentAdapter::decode(fullEntry()));
}

// The error path is part of the contract: nested keys are joined with a dot, as in
// "install.binary", and list elements carry a zero-based index, as in "podArguments[0]".
TEST(AgentAdapterTest, MalformedEntriesFailNamingTheKey)
{
    struct Case
    {
        const char *name;
        QString key; // top-level key to change
        QJsonValue value; // Undefined removes it
        QString failingPath;
    };
    // The table can only replace whole top-level keys, so faults inside a nested object are
    // prepared here as full copies of that object with one member changed.
    QJsonObject badConversations = fullEntry().value(u"conversations"_s).toObject();
    badConversations.insert(u"cwdKey"_s, u"cwd"_s);
    QJsonObject installWithoutBinary = fullEntry().value(u"install"_s).toObject();
    installWithoutBinary.remove(u"binary"_s);
    QJsonObject keychainAsText = fullEntry().value(u"credentials"_s).toObject();
    keychainAsText.insert(u"macKeychain"_s, u"true"_s);

    // Some rows mark limits that are easy to loosen by accident. Enumeration texts match by exact
    // case, so "OS-level" fails; a flag given as the text "true" is not converted; and "history"
    // may be missing or null, yet a number there is still an error. An environment may be empty
    // but not absent.
    const Case cases[] = {
        { "missing id", u"id"_s, QJsonValue(QJsonValue::Undefined), u"id"_s },
        { "null command", u"command"_s, QJsonValue(QJsonValue::Null), u"command"_s },
        { "missing environment", u"environment"_s, QJsonValue(QJsonValue::Undefined), u"environment"_s },
        { "environment value not text", u"environment"_s, QJsonObject { { u"A"_s, 1 } }, u"environment.A"_s },
        { "arguments not a list", u"launchArguments"_s, u"--fast"_s, u"launchArguments"_s },
        { "argument not text", u"podArguments"_s, QJsonArray { 1 }, u"podArguments[0]"_s },
        { "unknown sandbox", u"sandbox"_s, u"container"_s, u"sandbox"_s },
        { "sandbox in other case", u"sandbox"_s, u"OS-level"_s, u"sandbox"_s },
        { "unknown cwdKey", u"conversations"_s, badConversations, u"conversations.cwdKey"_s },
        { "nested key missing", u"install"_s, installWithoutBinary, u"install.binary"_s },
        { "flag as text", u"credentials"_s, keychainAsText, u"credentials.macKeychain"_s },
        { "optional path of another kind", u"history"_s, 3, u"history"_s },
        { "missing classes", u"classes"_s, QJsonValue(QJsonValue::Undefined), u"classes"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject entry = fullEntry();
        if (c.value.isUndefined())
            entry.remove(c.key);
        else
            entry.insert(c.key, c.value);
        // A case that decodes without error adds a failure and the loop goes on. An exception of
        // another type is not caught here and ends the test, so decoding has to report each of
        // these faults as a DecodingError.
        try {
            (void)AgentAdapter::decode(entry);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.path(), c.failingPath);
        }
    }
}

// One change sits in a list inside a nested record and the other in an optional, so equality has
// to reach both.
TEST(AgentAdapterTest, RecordsCompareFieldByField)
{
    const AgentAdapter original = AgentAdapter::decode(fullEntry());
    AgentAdapter changed = original;
    EXPECT_EQ(changed, original);
    changed.conversations.bundle.append(u"y"_s);
    EXPECT_NE(changed, original);
    // Starting again from the original keeps the changes apart; otherwise the longer bundle alone
    // would make the next comparison unequal.
    changed = original;
    changed.history.reset();
    EXPECT_NE(changed, original);
}

// A template with a placeholder that has no value is dropped whole, and a literal directly before
// it goes too if it starts with a dash. For "-a", "-b", "{v}" without values, "{v}" fails and
// takes "-b" along, which leaves "-a". "run" before "{v}" stays because it has no dash. An empty
// value still counts as a value, so "-o", "{v}" then gives "-o" and an empty argument.
TEST(AgentAdapterTest, SubstituteFillsTemplatesAndDropsOptionsWithoutValue)
{
    struct Case
    {
        QStringList templates;
        QMap<QString, QString> values;
        QStringList expected;
    };
    // The rows with "{a}-{b}" show that one missing name is enough to drop a template, even when
    // the other has a value. Unpaired braces are plain text, but "{}" is a placeholder whose name
    // is empty.
    const Case cases[] = {
        { { u"--model"_s, u"{model}"_s }, {}, {} },
        { { u"--model"_s, u"{model}"_s }, values({ { u"model"_s, u"m1"_s } }), { u"--model"_s, u"m1"_s } },
        { { u"--x"_s, u"--model={m}"_s }, {}, {} },
        { { u"--x"_s, u"--model={m}"_s }, values({ { u"m"_s, u"a"_s } }), { u"--x"_s, u"--model=a"_s } },
        { { u"-a"_s, u"-b"_s, u"{v}"_s }, {}, { u"-a"_s } },
        { { u"{a}"_s, u"{b}"_s, u"c"_s }, {}, { u"c"_s } },
        { { u"--f"_s, u"{a}"_s, u"{b}"_s, u"x"_s }, {}, { u"x"_s } },
        { { u"run"_s, u"{v}"_s }, {}, { u"run"_s } },
        { { u"{a}-{b}"_s }, values({ { u"a"_s, u"1"_s }, { u"b"_s, u"2"_s } }), { u"1-2"_s } },
        { { u"{a}-{b}"_s }, values({ { u"a"_s, u"1"_s } }), {} },
        { { u"{abc"_s }, {}, { u"{abc"_s } },
        { { u"abc}"_s }, {}, { u"abc}"_s } },
        { { u"x{a}y{b"_s }, values({ { u"a"_s, u"1"_s } }), { u"x1y{b"_s } },
        { { u"{}"_s }, values({ { u""_s, u"empty"_s } }), { u"empty"_s } },
        { { u"{}"_s }, {}, {} },
        // The name runs to the first closing brace and may hold an opening one.
        { { u"{a{b}"_s }, values({ { u"a{b"_s, u"v"_s } }), { u"v"_s } },
        // A value is inserted as it is and not expanded again.
        { { u"{v}"_s }, values({ { u"v"_s, u"{w}"_s }, { u"w"_s, u"no"_s } }), { u"{w}"_s } },
        { { u"-o"_s, u"{v}"_s }, values({ { u"v"_s, u""_s } }), { u"-o"_s, u""_s } },
        // A filled template is no literal option, so a failure after it removes nothing.
        { { u"{o}"_s, u"{v}"_s }, values({ { u"o"_s, u"-x"_s } }), { u"-x"_s } },
        // An option is only removed by the template right after it.
        { { u"-o"_s, u"x"_s, u"{v}"_s }, {}, { u"-o"_s, u"x"_s } },
        // A brace carrying a combining mark is text, not a placeholder.
        { { u"-o"_s, u"{\u0301v}"_s }, {}, { u"-o"_s, u"{\u0301v}"_s } },
        { {}, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templates.join(u", "_s).toStdString());
        EXPECT_EQ(AgentAdapter::substitute(c.templates, c.values), c.expected);
    }
}

// The id passed as an argument decides which list is used: with an id the first list, "existing",
// without one the second, "fresh".
TEST(AgentAdapterTest, ResumeChoosesTemplatesAndTheGivenIdWins)
{
    const AgentAdapter::Resume resume { { u"--resume"_s, u"{id}"_s, u"--cwd"_s, u"{cwd}"_s },
        { u"--session"_s, u"{id}"_s } };

    // The map also holds an "id" of "old", and the result must carry "abc": the argument replaces
    // the entry of the map.
    EXPECT_EQ(resume.arguments(u"abc"_s, values({ { u"id"_s, u"old"_s }, { u"cwd"_s, u"/w"_s } })),
        (QStringList { u"--resume"_s, u"abc"_s, u"--cwd"_s, u"/w"_s }));
    // With no value for "cwd", substitution drops "{cwd}" together with "--cwd", so a partly
    // filled map still gives a usable command line.
    EXPECT_EQ(resume.arguments(u"abc"_s, {}), (QStringList { u"--resume"_s, u"abc"_s }));
    // Without an id the fresh templates see only the caller's values.
    EXPECT_EQ(resume.arguments(std::nullopt, {}), QStringList {});
    EXPECT_EQ(resume.arguments(std::nullopt, values({ { u"id"_s, u"given"_s } })),
        (QStringList { u"--session"_s, u"given"_s }));
}

// The result is the first group if the pattern has one, otherwise the whole match, as with "4.5"
// out of "4.5.6". An invalid pattern, a first group that took no part and an empty result all give
// nullopt. For "(x)?v([0-9]+)" on "v1", the second group matched "1", but it is not used as a
// substitute.
TEST(AgentAdapterTest, VersionProbeTakesFirstGroupOfFirstMatch)
{
    struct Case
    {
        QString pattern;
        QString output;
        std::optional<QString> expected;
    };
    // Matching uses no extra options: case counts, "^" and "$" hold for the whole output and not
    // for each line, and "." does not match a line break. Blanks inside the group are kept, so " 7
    // " is not trimmed.
    const Case cases[] = {
        { u"v([0-9.]+)"_s, u"tool v1.2.3 (build 9)"_s, u"1.2.3"_s },
        { u"[0-9]+\\.[0-9]+"_s, u"version 4.5.6"_s, u"4.5"_s },
        { u"v([0-9]+)"_s, u"v1 v2"_s, u"1"_s },
        { u"v([0-9]+)"_s, u"none here"_s, std::nullopt },
        { u"v([0-9"_s, u"v1"_s, std::nullopt },
        { u"(x)?v([0-9]+)"_s, u"v1"_s, std::nullopt },
        { u"v([0-9]*)"_s, u"v"_s, std::nullopt },
        { u"v( [0-9]+ )"_s, u"v 7 "_s, u" 7 "_s },
        { u"^([0-9]+)$"_s, u"12\n34"_s, std::nullopt },
        { u"Tool"_s, u"tool"_s, std::nullopt },
        { u"a(.)c"_s, u"a\nc abc"_s, u"b"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern.toStdString() + " on " + c.output.toStdString());
        const AgentAdapter::VersionProbe probe { { u"--version"_s }, c.pattern };
        EXPECT_EQ(probe.parse(c.output), c.expected);
    }
}

// Trailing slashes are passed over before the last component is taken, so "~/a/b/" gives "b" and
// not an empty name. A path of slashes alone has no component left and gives an empty text.
TEST(AgentAdapterTest, SystemHomeNameIsTheLastComponent)
{
    const std::pair<QString, QString> cases[] = {
        { u"~/a/b/"_s, u"b"_s },
        { u"~/.claude"_s, u".claude"_s },
        { u"plain"_s, u"plain"_s },
        { u""_s, u""_s },
        { u"///"_s, u""_s },
        { u"/opt/tool"_s, u"tool"_s },
    };
    for (const auto &[home, name] : cases) {
        SCOPED_TRACE(home.toStdString());
        AgentAdapter adapter;
        adapter.systemHome = home;
        EXPECT_EQ(adapter.systemHomeName(), name);
    }
}

// Only a leading "~/" stands for the home. "~tool" has no slash after the tilde and stays as it
// is, so it is not read as another user's home.
TEST(AgentAdapterTest, SystemHomeURLResolvesUnderTheHomeOnlyForTilde)
{
    const QUrl home = QUrl::fromLocalFile(u"/Users/x"_s);
    const std::pair<QString, QString> cases[] = {
        { u"~/a/b"_s, u"/Users/x/a/b"_s },
        { u"~/.config/tool/"_s, u"/Users/x/.config/tool"_s },
        { u"/opt/tool"_s, u"/opt/tool"_s },
        { u"~tool"_s, u"~tool"_s },
    };
    for (const auto &[systemHome, path] : cases) {
        SCOPED_TRACE(systemHome.toStdString());
        AgentAdapter adapter;
        adapter.systemHome = systemHome;
        EXPECT_EQ(adapter.systemHomeURL(home).toLocalFile(), path);
    }
    AgentAdapter absolute;
    absolute.systemHome = u"/opt/tool"_s;
    // For an absolute path the home passed in must make no difference, whatever it is.
    EXPECT_EQ(absolute.systemHomeURL(QUrl::fromLocalFile(u"/elsewhere/"_s)), QUrl::fromLocalFile(u"/opt/tool"_s));
    AgentAdapter tilde;
    tilde.systemHome = u"~/a"_s;
    // The home ends in a slash here; joining must not double it.
    EXPECT_EQ(tilde.systemHomeURL(QUrl::fromLocalFile(u"/home/y/"_s)).toLocalFile(), u"/home/y/a"_s);
}

} // namespace
