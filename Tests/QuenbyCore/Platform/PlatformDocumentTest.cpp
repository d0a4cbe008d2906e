/*
 * Checks PlatformDocument, a JSON object with typed getters and setters laid over it. Getters
 * answer with a default or no value when a key is missing or mistyped, so a damaged document can
 * still be read. Setters change their own key, leave unknown neighbours alone, and remove a key,
 * with any parent left empty, when it returns to its default. The generic value and set work on
 * paths of keys, and the rules shown for set reappear in the typed setters.
 */
#include "Platform/PlatformDocument.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Throws on a bad fixture because a helper that returns a value cannot use the ASSERT macros;
// GoogleTest reports the exception as a failure of the calling test.
PlatformDocument doc(const char *json)
{
    const auto document = PlatformDocument::fromJSON(JSONValue::fromJSON(QByteArray(json)));
    if (!document)
        throw std::runtime_error("fixture is not an object");
    return *document;
}

// The text is compact with keys in alphabetical order, so expected strings must be written that
// way whatever order the input had.
std::string documentText(const PlatformDocument &document)
{
    return document.jsonValue().toJSON().toStdString();
}

TEST(PlatformDocumentTest, FromJSONTakesObjectsOnly)
{
    EXPECT_EQ(PlatformDocument::fromJSON(std::nullopt), std::nullopt);
    for (const char *json : { "null", "[]", "\"x\"", "3" })
        EXPECT_EQ(PlatformDocument::fromJSON(JSONValue::fromJSON(QByteArray(json))), std::nullopt) << json;
    EXPECT_EQ(documentText(doc(R"({"a":{"b":[1,"x"]},"z":null})")), R"({"a":{"b":[1,"x"]},"z":null})");
}

TEST(PlatformDocumentTest, NewProfileHoldsSchemaIdAndName)
{
    EXPECT_EQ(
        documentText(PlatformDocument::profile(u"dev"_s, u"Developer"_s)), R"({"id":"dev","name":"Developer","schema":1})");
}

TEST(PlatformDocumentTest, ValueAtPath)
{
    const auto document = doc(R"({"a":{"b":{"c":3},"s":"text"},"n":null})");
    // An empty path means the document itself.
    EXPECT_EQ(document.value({}), document.jsonValue());
    EXPECT_EQ(document.value({ u"a"_s, u"b"_s, u"c"_s }), JSONValue(3));
    EXPECT_EQ(document.value({ u"a"_s, u"b"_s }), JSONValue(JSONValue::Object { { u"c"_s, JSONValue(3) } }));
    // A key holding null is present and gives a JSON null, while a missing key gives no value.
    // Callers must keep the two apart.
    EXPECT_EQ(document.value({ u"n"_s }), JSONValue(nullptr));
    EXPECT_EQ(document.value({ u"a"_s, u"missing"_s }), std::nullopt);
    // A path that goes on through a string or a null ends in no value, not in an error.
    EXPECT_EQ(document.value({ u"a"_s, u"s"_s, u"x"_s }), std::nullopt);
    EXPECT_EQ(document.value({ u"n"_s, u"x"_s }), std::nullopt);
}

TEST(PlatformDocumentTest, SetCreatesReplacesAndPrunes)
{
    // A value writes at the path and nullopt removes what is there. A JSON null counts as a value,
    // so it is stored.
    struct Case
    {
        const char *start;
        QStringList path;
        std::optional<JSONValue> value;
        const char *expected;
    };
    // Removal prunes upwards: taking out a.b.c empties b and then a, so both go, but a stays when
    // it still holds "d". An object that was already empty goes as well, even though the key to
    // remove was never in it. The last row shows that an empty path changes nothing, so set cannot
    // replace the whole document.
    const QList<Case> cases {
        { R"({})", { u"a"_s, u"b"_s, u"c"_s }, JSONValue(1), R"({"a":{"b":{"c":1}}})" },
        { R"({"keep":true,"a":{"x":1}})", { u"a"_s, u"y"_s }, JSONValue(2), R"({"a":{"x":1,"y":2},"keep":true})" },
        // A non-object value on the way becomes an object holding only the new key.
        { R"({"a":5})", { u"a"_s, u"b"_s }, JSONValue(u"v"_s), R"({"a":{"b":"v"}})" },
        { R"({"a":{"b":{"c":1}},"keep":1})", { u"a"_s, u"b"_s, u"c"_s }, std::nullopt, R"({"keep":1})" },
        { R"({"a":{"b":{"c":1},"d":2}})", { u"a"_s, u"b"_s, u"c"_s }, std::nullopt, R"({"a":{"d":2}})" },
        // Removing beneath a value that is not an object removes that value.
        { R"({"lifecycle":"15m","x":1})", { u"lifecycle"_s, u"idle"_s }, std::nullopt, R"({"x":1})" },
        { R"({"a":{}})", { u"a"_s, u"missing"_s }, std::nullopt, R"({})" },
        { R"({"a":1})", { u"a"_s }, JSONValue(nullptr), R"({"a":null})" },
        { R"({"a":1,"b":2})", { u"a"_s }, std::nullopt, R"({"b":2})" },
        { R"({"a":1})", {}, JSONValue(2), R"({"a":1})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        auto document = doc(c.start);
        document.set(c.path, c.value);
        EXPECT_EQ(documentText(document), c.expected);
    }
}

TEST(PlatformDocumentTest, SendableDropsOnlyTheRuntimeVersion)
{
    // Here "type" is left in "runtime" after the version goes. In the later document the version
    // was the sole member, so "runtime" disappears with it.
    const auto full = doc(R"({"id":"p","runtime":{"type":"codex","version":"1.2"},"odd":{"k":[1]}})");
    EXPECT_EQ(documentText(full.sendable()), R"({"id":"p","odd":{"k":[1]},"runtime":{"type":"codex"}})");
    EXPECT_EQ(full.runtimeVersion(), u"1.2"_s); // the document itself is unchanged
    EXPECT_EQ(documentText(doc(R"({"id":"p","runtime":{"version":"1.2"}})").sendable()), R"({"id":"p"})");
    EXPECT_EQ(documentText(doc(R"({"id":"p"})").sendable()), R"({"id":"p"})");
}

TEST(PlatformDocumentTest, ReadsDefaultsFromAnEmptyOrMistypedDocument)
{
    // The second document gives most keys the wrong type, and must answer exactly like the empty
    // one. Its "restartable" is the string "true", which does not count as true.
    for (const char *json : { R"({})",
             R"({"id":1,"name":2,"description":3,"extends":4,"runtime":"codex","model":"gpt",
                                  "instructions":[],"capabilities":{"tools":"all","skills":"x","mcps":{}},
                                  "access":5,"environment":null,"lifecycle":{"idle":15,"waitingForUser":true,
                                  "restartable":"true"}})" }) {
        SCOPED_TRACE(json);
        const auto document = doc(json);
        EXPECT_EQ(document.id(), QString());
        EXPECT_EQ(document.name(), QString());
        EXPECT_EQ(document.description(), std::nullopt);
        EXPECT_EQ(document.extends(), std::nullopt);
        EXPECT_EQ(document.runtimeType(), std::nullopt);
        EXPECT_EQ(document.runtimeVersion(), std::nullopt);
        EXPECT_EQ(document.modelText(), QString());
        EXPECT_EQ(document.instructions(), QString());
        // This flag is on unless the document holds a real false, unlike restartable below, which
        // is off unless it holds a real true.
        EXPECT_TRUE(document.useProjectInstructions());
        for (const PlatformTool tool : PlatformTool::allCases())
            EXPECT_EQ(document.tool(tool), std::nullopt);
        EXPECT_TRUE(document.skills().isEmpty());
        EXPECT_TRUE(document.mcps().isEmpty());
        EXPECT_TRUE(document.credentials().isEmpty());
        // The environment has a named default, so the getter returns usable text even when the key
        // is absent or null.
        EXPECT_EQ(document.environment(), u"platform-base"_s);
        EXPECT_EQ(document.idle(), std::nullopt);
        EXPECT_EQ(document.waitingForUser(), std::nullopt);
        EXPECT_FALSE(document.restartable());
    }
}

TEST(PlatformDocumentTest, ReadsTypedValues)
{
    // Mixes good values with bad ones inside the same objects, to show that a bad entry does not
    // spoil its neighbours.
    const auto document = doc(R"({"id":"dev","name":"Developer","description":"","extends":"base",
        "runtime":{"type":"codex","version":"1.2"},"model":{"provider":"openai","model":"gpt-5"},
        "instructions":{"system":"Be brief.","useProjectInstructions":false},
        "capabilities":{"tools":{"shell":"deny","web":"maybe","mcp":2,"filesystem.read":"allow"},
                        "skills":["a",1,null,"b"],"mcps":["m"]},
        "access":{"credentials":["gh"]},"environment":"custom",
        "lifecycle":{"idle":"15m","waitingForUser":"1h","restartable":true}})");
    EXPECT_EQ(document.id(), u"dev"_s);
    EXPECT_EQ(document.name(), u"Developer"_s);
    // An empty description that was read stays present, though setDescription with empty text
    // removes the key.
    EXPECT_EQ(document.description(), QString());
    EXPECT_EQ(document.extends(), u"base"_s);
    EXPECT_EQ(document.runtimeType(), u"codex"_s);
    EXPECT_EQ(document.runtimeVersion(), u"1.2"_s);
    // Provider and model are joined with a slash, the form that setModel splits again.
    EXPECT_EQ(document.modelText(), u"openai/gpt-5"_s);
    EXPECT_EQ(document.instructions(), u"Be brief."_s);
    EXPECT_FALSE(document.useProjectInstructions());
    EXPECT_EQ(document.tool(PlatformTool::shell), PlatformDecision::deny);
    // "filesystem.read" is one key with a dot in it, not a path into a nested object.
    EXPECT_EQ(document.tool(PlatformTool::read), PlatformDecision::allow);
    // Text that is no known decision, a number and a missing key all give no value, so the caller
    // cannot tell them apart here.
    EXPECT_EQ(document.tool(PlatformTool::web), std::nullopt);
    EXPECT_EQ(document.tool(PlatformTool::mcp), std::nullopt);
    EXPECT_EQ(document.tool(PlatformTool::write), std::nullopt);
    // The number and the null are skipped, and the strings around them keep their order.
    EXPECT_EQ(document.skills(), (QStringList { u"a"_s, u"b"_s }));
    EXPECT_EQ(document.mcps(), QStringList { u"m"_s });
    EXPECT_EQ(document.credentials(), QStringList { u"gh"_s });
    EXPECT_EQ(document.environment(), u"custom"_s);
    EXPECT_EQ(document.idle(), u"15m"_s);
    EXPECT_EQ(document.waitingForUser(), u"1h"_s);
    EXPECT_TRUE(document.restartable());

    // The id stands in for a missing name.
    EXPECT_EQ(doc(R"({"id":"dev"})").name(), u"dev"_s);
    EXPECT_EQ(doc(R"({"model":{"model":"m"}})").modelText(), u"m"_s);
    // A provider alone gives no text, while a model alone is shown without a slash. A mistyped
    // provider counts as missing.
    EXPECT_EQ(doc(R"({"model":{"provider":"p"}})").modelText(), QString());
    EXPECT_EQ(doc(R"({"model":{"provider":3,"model":"m"}})").modelText(), u"m"_s);
}

TEST(PlatformDocumentTest, WritesKeepUnknownKeys)
{
    // Unknown keys sit at the top level and inside two objects that the setters also write to, so
    // overwriting a whole object would lose one of them.
    const char *start = R"({"id":"dev","future":{"x":1},"capabilities":{"beta":true},"lifecycle":{"other":"k"}})";
    auto document = doc(start);
    document.setName(u"Dev"_s);
    document.setDescription(u"About"_s);
    document.setRuntimeType(u"codex"_s);
    document.setInstructions(u"Hi"_s);
    document.setUseProjectInstructions(false);
    document.setTool(PlatformTool::shell, PlatformDecision::ask);
    document.setSkills({ u"s1"_s, u"s2"_s });
    document.setMcps({ u"m1"_s });
    document.setCredentials({ u"c1"_s });
    document.setIdle(u"15m"_s);
    document.setWaitingForUser(u"1h"_s);
    document.setRestartable(true);
    // The adjacent raw strings join into one line of text, with "beta", "other" and "future" still
    // in place.
    EXPECT_EQ(documentText(document),
        R"({"access":{"credentials":["c1"]},"capabilities":{"beta":true,"mcps":["m1"],"skills":["s1","s2"],)"
        R"("tools":{"shell":"ask"}},"description":"About","future":{"x":1},"id":"dev",)"
        R"("instructions":{"system":"Hi","useProjectInstructions":false},)"
        R"("lifecycle":{"idle":"15m","other":"k","restartable":true,"waitingForUser":"1h"},)"
        R"("name":"Dev","runtime":{"type":"codex"}})");

    // Undoing every write gives back the document it started from, "name" aside.
    document.setDescription(std::nullopt);
    // Undoing means passing no value, an empty list, empty text or the default flag, depending on
    // the setter. Removing the last own key also removes parents such as "access", but
    // "capabilities" and "lifecycle" stay for their unknown keys.
    document.setRuntimeType(std::nullopt);
    document.setInstructions(QString());
    document.setUseProjectInstructions(true);
    document.setTool(PlatformTool::shell, std::nullopt);
    document.setSkills({});
    document.setMcps({});
    document.setCredentials({});
    document.setIdle(std::nullopt);
    document.setWaitingForUser(std::nullopt);
    document.setRestartable(false);
    // setName with empty text would store "" and not remove the key, so the removal goes through
    // set. The starting document had no name.
    document.set({ u"name"_s }, std::nullopt);
    EXPECT_EQ(document, doc(start));
}

TEST(PlatformDocumentTest, WriteRulesAtTheEdges)
{
    // A default flag is stored by its absence: false is written, and true takes the key and its
    // emptied parent out again.
    auto empty = PlatformDocument();
    empty.setUseProjectInstructions(false);
    EXPECT_EQ(documentText(empty), R"({"instructions":{"useProjectInstructions":false}})");
    empty.setUseProjectInstructions(true);
    EXPECT_EQ(documentText(empty), R"({})");

    auto named = PlatformDocument();
    // Setters treat empty text differently. Name, runtime type and idle store "", while
    // description and instructions drop their key; changing one to match the others would alter
    // saved documents.
    named.setName(QString());
    EXPECT_EQ(documentText(named), R"({"name":""})");

    auto described = doc(R"({"description":"old"})");
    described.setDescription(QString());
    EXPECT_EQ(documentText(described), R"({})");

    auto instructed = doc(R"({"instructions":{"system":"old"}})");
    instructed.setInstructions(QString());
    EXPECT_EQ(documentText(instructed), R"({})");

    auto runtime = PlatformDocument();
    runtime.setRuntimeType(QString());
    EXPECT_EQ(documentText(runtime), R"({"runtime":{"type":""}})");

    auto idle = PlatformDocument();
    idle.setIdle(QString());
    EXPECT_EQ(documentText(idle), R"({"lifecycle":{"idle":""}})");

    auto restart = doc(R"({"lifecycle":{"restartable":true}})");
    restart.setRestartable(false);
    EXPECT_EQ(documentText(restart), R"({})");

    auto stringLifecycle = doc(R"({"lifecycle":"never"})");
    // There is no "idle" under a plain string, yet the removal still clears the string, by the
    // same rule as set.
    stringLifecycle.setIdle(std::nullopt);
    EXPECT_EQ(documentText(stringLifecycle), R"({})");
}

TEST(PlatformDocumentTest, PlatformToolsReadStringEntriesOnly)
{
    struct Case
    {
        const char *json;
        QStringList entries;
    };
    // Anything but an array reads as an empty list, and entries that are not strings are skipped.
    // A leading "-" is left in the text for the caller to interpret.
    const Case cases[] {
        { R"({"id":"p"})", {} },
        { R"({"capabilities":"all"})", {} },
        { R"({"capabilities":{"platformTools":"send_message"}})", {} },
        { R"({"capabilities":{"platformTools":{"send_message":true}}})", {} },
        { R"({"capabilities":{"platformTools":["send_message",3,"-cancel_task"]}})",
            { u"send_message"_s, u"-cancel_task"_s } },
        // Names this copy does not know are read like any entry.
        { R"({"capabilities":{"platformTools":["x_future",null,"send_message"]}})",
            { u"x_future"_s, u"send_message"_s } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(doc(c.json).platformTools(), c.entries) << c.json;
}

TEST(PlatformDocumentTest, PlatformToolsWriteAndRemove)
{
    struct Case
    {
        const char *before;
        QStringList entries;
        const char *after;
    };
    const Case cases[] {
        { R"({"id":"p"})", { u"send_message"_s, u"-cancel_task"_s },
            R"({"capabilities":{"platformTools":["send_message","-cancel_task"]},"id":"p"})" },
        // A "capabilities" that is not an object gives way to one.
        { R"({"capabilities":["x"]})", { u"a"_s }, R"({"capabilities":{"platformTools":["a"]}})" },
        // The whole list is replaced; the neighbours stay.
        { R"({"capabilities":{"platformTools":["a","b"],"skills":["s"]}})", { u"c"_s },
            R"({"capabilities":{"platformTools":["c"],"skills":["s"]}})" },
        // An empty list removes the key, and "capabilities" only when nothing else is left.
        { R"({"capabilities":{"platformTools":["a"],"skills":["s"]}})", {}, R"({"capabilities":{"skills":["s"]}})" },
        { R"({"capabilities":{"platformTools":["a"]},"id":"p"})", {}, R"({"id":"p"})" },
        { R"({"capabilities":"all","id":"p"})", {}, R"({"id":"p"})" },
        { R"({"id":"p"})", {}, R"({"id":"p"})" },
    };
    // Writes and then reads back, so getter and setter are held to the same form, also when an
    // empty list has removed the key.
    for (const Case &c : cases) {
        PlatformDocument document = doc(c.before);
        document.setPlatformTools(c.entries);
        EXPECT_EQ(documentText(document), c.after) << c.before;
        EXPECT_EQ(document.platformTools(), c.entries) << c.before;
    }
}

TEST(PlatformDocumentTest, SetModelTable)
{
    // The field typed is the text as entered, and otherwise is a provider offered by the caller
    // for when the text and the document name none.
    struct Case
    {
        const char *start;
        QString typed;
        std::optional<QString> otherwise;
        const char *expected;
    };
    // Spaces and tabs are trimmed from the ends, and empty parts at the front are skipped. The
    // first remaining part is the provider and the rest is the model: "A/B/C" gives A and "B/C",
    // and "//A/B" gives A and B. With one part, as in "X/" or "/X", that part is the model. A text
    // of just "/" has no parts and is taken whole as the model.
    const QList<Case> cases {
        { R"({})", u"P/M"_s, {}, R"({"model":{"model":"M","provider":"P"}})" },
        { R"({})", u"A/B/C"_s, {}, R"({"model":{"model":"B/C","provider":"A"}})" },
        { R"({})", u"  \tP/M \t"_s, {}, R"({"model":{"model":"M","provider":"P"}})" },
        { R"({"model":{"provider":"P"}})", u"/"_s, u"Q"_s, R"({"model":{"model":"/","provider":"P"}})" },
        { R"({})", u"/"_s, u"Q"_s, R"({"model":{"model":"/","provider":"Q"}})" },
        { R"({"runtime":{"type":"codex"}})", u"X/"_s, {},
            R"({"model":{"model":"X","provider":"openai"},"runtime":{"type":"codex"}})" },
        { R"({"runtime":{"type":"claude-code"}})", u"/X"_s, {},
            R"({"model":{"model":"X","provider":"anthropic"},"runtime":{"type":"claude-code"}})" },
        { R"({})", u"//A/B"_s, {}, R"({"model":{"model":"B","provider":"A"}})" },
        { R"({"model":{"provider":"P"}})", u"M"_s, u"Q"_s, R"({"model":{"model":"M","provider":"P"}})" },
        { R"({})", u"M"_s, u"Q"_s, R"({"model":{"model":"M","provider":"Q"}})" },
        { R"({"runtime":{"type":"codex"}})", u"M"_s, {},
            R"({"model":{"model":"M","provider":"openai"},"runtime":{"type":"codex"}})" },
        { R"({"runtime":{"type":"opencode"},"model":{"provider":5,"model":"old"}})", u"M"_s, {},
            R"({"model":{"model":"M"},"runtime":{"type":"opencode"}})" },
        // A model given as plain text is replaced by an object.
        { R"({"model":"gpt"})", u"M"_s, u"Q"_s, R"({"model":{"model":"M","provider":"Q"}})" },
        { R"({"model":{"provider":"P","model":"M","temperature":1}})", u" \t "_s, {},
            R"({"model":{"temperature":1}})" },
        { R"({"model":{"provider":"P","model":"M"},"id":"x"})", QString(), {}, R"({"id":"x"})" },
        // Only spaces and tabs are blanks here; a line break stays part of the text.
        { R"({})", u"M\n"_s, u"Q"_s, R"({"model":{"model":"M\n","provider":"Q"}})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " <- " + c.typed.toStdString());
        // When the text names no provider, one already in the document wins: P stays although Q is
        // offered. Without that, Q is used, and with no offer the runtime type may supply one, as
        // codex does with "openai"; opencode supplies none, so the key is left out and the
        // mistyped 5 goes too. Blank text removes provider and model but keeps other keys such as
        // "temperature".
        auto document = doc(c.start);
        document.setModel(c.typed, c.otherwise);
        EXPECT_EQ(documentText(document), c.expected);
    }
}

} // namespace
} // namespace quenby
