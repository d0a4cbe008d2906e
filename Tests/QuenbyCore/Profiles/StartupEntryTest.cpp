/*
 * Checks how one element of a stored "setup" list is read and written, and how the whole list
 * travels between a document and StartupEntry values. The central rule is that nothing stored gets
 * lost: an element that fits no known form is kept as its raw JSON and written back as it was. The
 * tests go from the run-as value to single elements, then to whole lists, and end with the keys
 * that tell whether a line was stored before.
 */
#include "Profiles/StartupEntry.h"

#include "Platform/PlatformDocument.h"

#include "Support/JsonText.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(StartupRunAsTest, AnyTextIsKeptAndOnlyAgentRunsAsTheAgent)
{
    // The parentheses keep the commas in the braces from splitting the macro's arguments. The
    // order, agent before root, is part of what is checked.
    EXPECT_EQ(StartupRunAs::allCases(), (QList<StartupRunAs> { StartupRunAs::agent(), StartupRunAs::root() }));
    EXPECT_EQ(StartupRunAs::agent().rawValue, u"agent"_s);
    EXPECT_EQ(StartupRunAs::root().rawValue, u"root"_s);
    EXPECT_TRUE(StartupRunAs::agent().isAgent());
    // The match is exact: another case or a trailing space is enough to make it not the agent,
    // while the text itself is kept unaltered.
    for (const QString &other : { u"root"_s, u"Agent"_s, u"agent "_s, u""_s, u"nobody"_s }) {
        SCOPED_TRACE(other.toStdString());
        EXPECT_FALSE(StartupRunAs { other }.isAgent());
        EXPECT_EQ(StartupRunAs { other }.rawValue, other);
    }
    // Two separately built root values must be equal and hash alike, or the set would hold two.
    EXPECT_EQ(QSet<StartupRunAs>({ StartupRunAs::root(), StartupRunAs { u"root"_s } }).size(), 1);
}

TEST(StartupEntryTest, ElementsReadByTheirStoredForm)
{
    const StartupRunAs root = StartupRunAs::root();
    const StartupRunAs agent = StartupRunAs::agent();
    struct Case
    {
        QByteArray element;
        StartupEntry entry;
    };
    // The last two arguments of command are the machine flag and whether the element was a plain
    // string. An object counts as a command only with text in "command" and "runAs" and, at most,
    // "machine": true besides. "machine": false is therefore unknown: read as a command, it would
    // be written back without that key and the stored element would change.
    const Case cases[] = {
        { R"("apt-get install -y jq")", StartupEntry::command(u"apt-get install -y jq"_s, root, false, true) },
        { R"("")", StartupEntry::command(u""_s, root, false, true) },
        { R"({"skip": "make"})", StartupEntry::skip(u"make"_s) },
        { R"({"command": "make", "runAs": "root"})", StartupEntry::command(u"make"_s, root, false, false) },
        { R"({"command": "make", "runAs": "agent", "machine": true})",
            StartupEntry::command(u"make"_s, agent, true, false) },
        { R"({"command": "a\nb", "runAs": "operator"})",
            StartupEntry::command(u"a\nb"_s, StartupRunAs { u"operator"_s }, false, false) },
        { R"({"command": "make", "runAs": "root", "machine": false})",
            StartupEntry::unknown(json(R"({"command": "make", "runAs": "root", "machine": false})")) },
        { R"({"command": "make", "runAs": "root", "machine": 1})",
            StartupEntry::unknown(json(R"({"command": "make", "runAs": "root", "machine": 1})")) },
        { R"({"command": "make"})", StartupEntry::unknown(json(R"({"command": "make"})")) },
        { R"({"command": "make", "runAs": null})",
            StartupEntry::unknown(json(R"({"command": "make", "runAs": null})")) },
        { R"({"command": "make", "runAs": "root", "when": "first"})",
            StartupEntry::unknown(json(R"({"command": "make", "runAs": "root", "when": "first"})")) },
        { R"({"skip": 3})", StartupEntry::unknown(json(R"({"skip": 3})")) },
        { R"({"skip": "x", "runAs": "root"})", StartupEntry::unknown(json(R"({"skip": "x", "runAs": "root"})")) },
        { "5", StartupEntry::unknown(json("5")) },
        { "true", StartupEntry::unknown(json("true")) },
        { "null", StartupEntry::unknown(json("null")) },
        { R"(["make"])", StartupEntry::unknown(json(R"(["make"])")) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element.toStdString());
        const StartupEntry read = StartupEntry::fromJSON(json(c.element));
        EXPECT_EQ(read, c.entry);
        // Every element that is read unchanged is written back as it was.
        EXPECT_EQ(read.json(), json(c.element));
    }
    EXPECT_EQ(StartupEntry::skip(u"s"_s).text(), u"s"_s);
    EXPECT_EQ(StartupEntry::command(u"c"_s, root).text(), u"c"_s);
    // QString treats null and empty text as equal, so this asks only that an unknown element shows
    // no text, even when it has a "command" key.
    EXPECT_EQ(StartupEntry::unknown(json(R"({"command": "x"})")).text(), QString());
}

TEST(StartupEntryTest, CommandsAreWrittenPlainOnlyWhenTheyWereStoredPlainAsRoot)
{
    struct Case
    {
        StartupEntry entry;
        QByteArray element;
    };
    // The short form needs all three: stored plain, run-as exactly root, and no machine flag. If
    // one fails, the object form is used so that nothing is lost. "Root" with a capital is a
    // different run-as and has to be spelled out.
    const Case cases[] = {
        { StartupEntry::command(u"ls"_s, StartupRunAs::root(), false, true), R"("ls")" },
        { StartupEntry::command(u"ls"_s, StartupRunAs::root(), false, false), R"({"command": "ls", "runAs": "root"})" },
        { StartupEntry::command(u"ls"_s, StartupRunAs::root(), true, true),
            R"({"command": "ls", "runAs": "root", "machine": true})" },
        { StartupEntry::command(u"ls"_s, StartupRunAs::agent(), false, true),
            R"({"command": "ls", "runAs": "agent"})" },
        { StartupEntry::command(u"ls"_s, StartupRunAs { u"Root"_s }, false, true),
            R"({"command": "ls", "runAs": "Root"})" },
        { StartupEntry::skip(u"ls"_s), R"({"skip": "ls"})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element.toStdString());
        EXPECT_EQ(c.entry.json(), json(c.element));
    }
}

TEST(StartupEntryTest, TheDocumentListReadsOnlyFromANonEmptySoftwareObject)
{
    const StartupEntry plainLs = StartupEntry::command(u"ls"_s, StartupRunAs::root(), false, true);
    struct Case
    {
        QByteArray document;
        QList<StartupEntry> entries;
    };
    // A lone string counts as a list of one, but a lone empty string gives no entries, although an
    // empty string inside an array is read as a command. A lone object is not taken as a list of
    // one. Inside an array, an element of the wrong type is kept as unknown and not left out.
    const Case cases[] = {
        { R"({})", {} },
        { R"({"software": []})", {} },
        { R"({"software": {}})", {} },
        { R"({"software": {"apt": ["jq"]}})", {} },
        { R"({"software": {"setup": "ls"}})", { plainLs } },
        { R"({"software": {"setup": ""}})", {} },
        { R"({"software": {"setup": 4}})", {} },
        { R"({"software": {"setup": {"command": "ls", "runAs": "root"}}})", {} },
        { R"({"software": {"setup": []}})", {} },
        { R"({"software": {"setup": ["ls", {"skip": "x"}, 2]}})",
            { plainLs, StartupEntry::skip(u"x"_s), StartupEntry::unknown(JSONValue(2)) } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document.toStdString());
        EXPECT_EQ(StartupEntry::entries(platformDocument(c.document)), c.entries);
    }
}

TEST(StartupEntryTest, WritingPutsSkipsFirstAndKeepsUnknownElements)
{
    PlatformDocument document = platformDocument(R"({"id": "p", "software": {"apt": ["jq"]}})");
    // The skips B and D move to the front in their own order, and the rest follows in its order:
    // A, the unknown element, then C. The neighbouring "apt" list must come through untouched.
    StartupEntry::setEntries(document,
        { StartupEntry::command(u"A"_s, StartupRunAs::root(), false, true), StartupEntry::skip(u"B"_s),
            StartupEntry::unknown(json(R"({"command": "make", "machine": false})")),
            StartupEntry::command(u"C"_s, StartupRunAs::agent()), StartupEntry::skip(u"D"_s) });
    EXPECT_EQ(document,
        platformDocument(R"({"id": "p", "software": {"apt": ["jq"], "setup": [{"skip": "B"}, {"skip": "D"}, "A",
            {"command": "make", "machine": false}, {"command": "C", "runAs": "agent"}]}})"));

    // An empty list removes the key, and "software" only when nothing else is left in it.
    StartupEntry::setEntries(document, {});
    EXPECT_EQ(document, platformDocument(R"({"id": "p", "software": {"apt": ["jq"]}})"));
    PlatformDocument onlySetup = platformDocument(R"({"id": "p", "software": {"setup": ["ls"]}})");
    StartupEntry::setEntries(onlySetup, {});
    // Here "setup" was the only key, so "software" goes as well; an empty object is not left
    // behind.
    EXPECT_EQ(onlySetup, platformDocument(R"({"id": "p"})"));
}

TEST(StartupEntryTest, AStoredListSurvivesAReadAndAWriteUnchanged)
{
    // The skip stands first in the second text for a reason: writing moves skips to the front, so
    // a list with a later skip would come back reordered. "setup" is an array in both texts
    // because a lone string would come back as an array.
    for (const QByteArray &text : {
             QByteArray(R"({"software": {"setup": ["apt-get install -y jq"]}})"),
             QByteArray(R"({"software": {"setup": [{"skip": "x"}, "ls", {"command": "make", "runAs": "root",
                 "machine": false}, {"command": "make", "runAs": "agent", "machine": true}, 7, null,
                 {"command": "y", "runAs": "wheel"}]}, "name": "n"})"),
         }) {
        SCOPED_TRACE(text.toStdString());
        PlatformDocument document = platformDocument(text);
        StartupEntry::setEntries(document, StartupEntry::entries(document));
        EXPECT_EQ(document, platformDocument(text));
    }
}

TEST(StartupEntryTest, StoredKeysSpellEveryElementAsRunAsAndCommand)
{
    struct Case
    {
        QByteArray document;
        QSet<QString> keys;
    };
    // A key is the run-as, a space and the command. A missing or null "runAs" counts as root, but
    // a null "command" is spelled "null". Numbers take their shortest plain form, so 3.0 gives "3"
    // and -0.0 gives "0", and arrays and objects both become "[object Object]". An element without
    // a "command" gives the empty key, and as the result is a set, the three such elements here
    // share one.
    const Case cases[] = {
        { R"({"software": {"setup": ["ls", {"command": 5, "runAs": null}, {"command": "x", "runAs": true}]}})",
            { u"root ls"_s, u"root 5"_s, u"true x"_s } },
        { R"({"software": {"setup": [{"command": 1.5}, {"command": -0.0, "runAs": false},
              {"command": 1e20, "runAs": "agent"}, {"command": 3.0, "runAs": 2.25}]}})",
            { u"root 1.5"_s, u"false 0"_s, u"agent 100000000000000000000"_s, u"2.25 3"_s } },
        { R"({"software": {"setup": [{"command": [1], "runAs": {"a": 1}}, {"command": null, "runAs": "agent"}]}})",
            { u"[object Object] [object Object]"_s, u"agent null"_s } },
        { R"({"software": {"setup": [{"skip": "x"}, 4, {"runAs": "root"}]}})", { u""_s } },
        { R"({"software": {"setup": "make"}})", { u"root make"_s } },
        { R"({"software": {"setup": 3}})", {} },
        { R"({"software": {}})", {} },
        { R"({"setup": ["ls"]})", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document.toStdString());
        EXPECT_EQ(StartupEntry::storedKeys(platformDocument(c.document)), c.keys);
    }
}

} // namespace
