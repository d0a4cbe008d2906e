/*
 * Exercises the software lists of a platform document from end to end: the kinds of list, the text
 * each takes, what becomes of typed text, and how a list is read from and written to the JSON.
 * accepts() judges an entry exactly as it stands, while entry() first trims typed text and turns
 * away a leading "-", and addHint() gives the reason for a refusal. ProfileLists::software() and
 * setSoftware() work on the document's "software" object, where these cases find a list under the
 * raw text of its kind.
 */
#include "Presentation/PlatformSoftwareList.h"

#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileLists.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformSoftwareListTest, RawTextsReadBackExactly)
{
    const QStringList raws { u"apt"_s, u"npm"_s, u"uv"_s, u"languages"_s, u"allow"_s };
    // An ASSERT, because the loop below indexes allCases() by the length of raws and would run
    // past its end if a kind were missing. The order of the kinds is fixed by this test too.
    ASSERT_EQ(PlatformSoftwareList::allCases().size(), raws.size());
    for (qsizetype i = 0; i < raws.size(); ++i) {
        SCOPED_TRACE(raws[i].toStdString());
        EXPECT_EQ(PlatformSoftwareList::allCases()[i].raw(), raws[i]);
        EXPECT_EQ(PlatformSoftwareList::fromRaw(raws[i]), PlatformSoftwareList::allCases()[i]);
    }
    // Read back from its raw text, a kind finds its own entry of a set.
    const QSet<PlatformSoftwareList> kinds(
        PlatformSoftwareList::allCases().cbegin(), PlatformSoftwareList::allCases().cend());
    // Equal kinds would collapse in the set, so the same size proves that no two kinds compare
    // equal. The lookups after it need hashing and equality to agree for a kind built by
    // fromRaw().
    EXPECT_EQ(kinds.size(), raws.size());
    for (const QString &raw : raws)
        EXPECT_TRUE(kinds.contains(*PlatformSoftwareList::fromRaw(raw))) << raw.toStdString();
    // Raw texts are case-sensitive, and an unknown or null text gives no kind rather than a
    // default one.
    EXPECT_EQ(PlatformSoftwareList::fromRaw(u"Apt"_s), std::nullopt);
    EXPECT_EQ(PlatformSoftwareList::fromRaw(u"pip"_s), std::nullopt);
    EXPECT_EQ(PlatformSoftwareList::fromRaw(QString()), std::nullopt);
}

// The whole text has to match, so a valid name with a blank before it or a line break after it is
// refused instead of being trimmed.
TEST(PlatformSoftwareListTest, EachKindAcceptsOnlyItsWholeEntries)
{
    struct Case
    {
        PlatformSoftwareList kind;
        QString text;
        bool accepted;
    };
    // One letter and 199 more make 200 characters, the longest apt entry taken; the case that
    // appends another reaches 201 and fails.
    const QString longest = u"a"_s + QString(199, u'b');
    const QList<Case> cases {
        { PlatformSoftwareList::apt, u"ripgrep"_s, true },
        { PlatformSoftwareList::apt, u"-ripgrep"_s, true },
        { PlatformSoftwareList::apt, u"libssl3=3.0.11-1"_s, true },
        { PlatformSoftwareList::apt, longest, true },
        { PlatformSoftwareList::apt, longest + u'b', false },
        { PlatformSoftwareList::apt, u"ripgrep\n"_s, false },
        { PlatformSoftwareList::apt, u" ripgrep"_s, false },
        { PlatformSoftwareList::apt, u"rip grep"_s, false },
        { PlatformSoftwareList::apt, u"--x"_s, false },
        { PlatformSoftwareList::apt, u".hidden"_s, false },
        { PlatformSoftwareList::apt, QString(), false },
        { PlatformSoftwareList::npm, u"@scope/pkg@1.2.0"_s, true },
        { PlatformSoftwareList::npm, u"pkg;rm"_s, false },
        { PlatformSoftwareList::uv, u"ruff==0.4.1"_s, true },
        { PlatformSoftwareList::uv, u"rüff"_s, false },
        { PlatformSoftwareList::languages, u"python@3.12"_s, true },
        { PlatformSoftwareList::languages, u"-ruby"_s, true },
        { PlatformSoftwareList::languages, u"python"_s, false },
        { PlatformSoftwareList::languages, u"-ruby@3"_s, false },
        { PlatformSoftwareList::languages, u"Python@3"_s, false },
        { PlatformSoftwareList::languages, u"node@22\n"_s, false },
        { PlatformSoftwareList::languages, u"node@v22"_s, false },
        { PlatformSoftwareList::allow, u"*.example.com"_s, true },
        { PlatformSoftwareList::allow, u"-api.example.com"_s, true },
        { PlatformSoftwareList::allow, u"Example.com"_s, false },
        { PlatformSoftwareList::allow, u"example.com/path"_s, false },
        { PlatformSoftwareList::allow, u"example.com\n"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.kind.raw() + u": "_s + c.text).toStdString());
        EXPECT_EQ(c.kind.accepts(c.text), c.accepted);
    }
}

TEST(PlatformSoftwareListTest, EditorWordsOfEachList)
{
    struct Case
    {
        PlatformSoftwareList list;
        QString title;
        QString placeholder;
    };
    const QList<Case> cases {
        { PlatformSoftwareList::apt, u"System packages (apt)"_s, u"ripgrep"_s },
        { PlatformSoftwareList::npm, u"npm packages, global"_s, u"pnpm@10"_s },
        { PlatformSoftwareList::uv, u"Python tools (uv)"_s, u"ruff"_s },
        { PlatformSoftwareList::languages, u"Languages"_s, u"python@3.13"_s },
        { PlatformSoftwareList::allow, u"Hosts it may reach"_s, u"bun.sh"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.raw().toStdString());
        EXPECT_EQ(c.list.title(), c.title);
        EXPECT_EQ(c.list.placeholder(), c.placeholder);
        // Every example must itself be an entry the list takes.
        EXPECT_EQ(c.list.entry(c.placeholder), c.placeholder);
    }
}

// The entry and the hint are never both set. A refused text gets a hint, and a text that is empty
// or all blanks gets neither, so an untouched field shows no complaint.
TEST(PlatformSoftwareListTest, TypedTextBecomesAnEntryOrAHint)
{
    // The hint for a leading "-" wins over the others: "-python" also lacks a version, yet it gets
    // this text and not the versioned one.
    const QString drop = u"A name can\u2019t start with -. To leave out an inherited one, use Remove on its row."_s;
    const QString plain = u"Letters, digits and @ / . _ + = : - only."_s;
    const QString versioned = u"Letters, digits and @ / . _ + = : - only, as name@version."_s;
    struct Case
    {
        PlatformSoftwareList list;
        QString typed;
        std::optional<QString> entry;
        std::optional<QString> hint;
    };
    // The length limit depends on the list. For apt 1 + 199 = 200 characters pass and 201 fail;
    // for hosts 1 + 252 = 253 pass and 254 fail. Trimming comes first, so "  -" is judged as "-".
    const QList<Case> cases {
        { PlatformSoftwareList::apt, u" ripgrep\t"_s, u"ripgrep"_s, std::nullopt },
        // Blanks are spaces of any kind and tabs; a line break is not one.
        { PlatformSoftwareList::apt, u"\u00A0ripgrep "_s, u"ripgrep"_s, std::nullopt },
        { PlatformSoftwareList::apt, u"ripgrep\n"_s, std::nullopt, plain },
        // Documents hold "-" entries, but only the Remove button writes them.
        { PlatformSoftwareList::apt, u"-ripgrep"_s, std::nullopt, drop },
        { PlatformSoftwareList::npm, u"  -"_s, std::nullopt, drop },
        { PlatformSoftwareList::apt, u""_s, std::nullopt, std::nullopt },
        { PlatformSoftwareList::uv, u" \t "_s, std::nullopt, std::nullopt },
        { PlatformSoftwareList::apt, u"rip grep"_s, std::nullopt, plain },
        { PlatformSoftwareList::apt, u"a"_s + QString(199, u'b'), u"a"_s + QString(199, u'b'), std::nullopt },
        { PlatformSoftwareList::apt, u"a"_s + QString(200, u'b'), std::nullopt, plain },
        { PlatformSoftwareList::languages, u"python@3.13.1"_s, u"python@3.13.1"_s, std::nullopt },
        { PlatformSoftwareList::languages, u"Python@3.13"_s, std::nullopt, versioned },
        { PlatformSoftwareList::languages, u"python"_s, std::nullopt, versioned },
        { PlatformSoftwareList::languages, u"-python"_s, std::nullopt, drop },
        { PlatformSoftwareList::allow, u"*.example.com"_s, u"*.example.com"_s, std::nullopt },
        { PlatformSoftwareList::allow, u"Example.com"_s, std::nullopt, plain },
        { PlatformSoftwareList::allow, u"a"_s + QString(252, u'b'), u"a"_s + QString(252, u'b'), std::nullopt },
        { PlatformSoftwareList::allow, u"a"_s + QString(253, u'b'), std::nullopt, plain },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.list.raw() + u": ["_s + c.typed + u"]"_s).toStdString());
        EXPECT_EQ(c.list.entry(c.typed), c.entry);
        EXPECT_EQ(c.list.addHint(c.typed), c.hint);
        EXPECT_EQ(PlatformSoftwareList::dropHint(), drop);
    }
}

// Reading never fails: a missing or wrongly typed "software" value or list reads as an empty list.
TEST(PlatformSoftwareListTest, ListsAreReadFromTheSoftwareObject)
{
    struct Case
    {
        const char *name;
        QByteArray document;
        PlatformSoftwareList list;
        QStringList entries;
    };
    // In the mixed array the number and the null are skipped and the strings keep their order,
    // giving jq, -vim, git. The "-" entry comes back as it is stored, with its sign.
    const QList<Case> cases {
        { "no software", R"({"id":"p"})", PlatformSoftwareList::apt, {} },
        { "software not an object", R"({"software":["ripgrep"]})", PlatformSoftwareList::apt, {} },
        { "list not an array", R"({"software":{"npm":3}})", PlatformSoftwareList::npm, {} },
        { "strings in order, others skipped", R"({"software":{"apt":["jq",1,"-vim",null,"git"]}})",
            PlatformSoftwareList::apt, { u"jq"_s, u"-vim"_s, u"git"_s } },
        { "another list's entries", R"({"software":{"apt":["jq"]}})", PlatformSoftwareList::uv, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfileLists::software(test::platformDocument(c.document), c.list), c.entries);
    }
}

// Each case writes one list and compares the whole document, so a lost neighbour such as "egress"
// or another list shows up as a difference.
TEST(PlatformSoftwareListTest, WritingAListLeavesTheRestOfTheDocument)
{
    struct Case
    {
        const char *name;
        QByteArray before;
        PlatformSoftwareList list;
        QStringList entries;
        QByteArray after;
    };
    // Entries are written in the order given, "b" before "a", without sorting. An empty list
    // removes its key, and when that leaves "software" with nothing in it the object goes as well,
    // so clearing a list leaves no empty shell behind.
    const QList<Case> cases {
        { "creates the software object", R"({"id":"p"})", PlatformSoftwareList::apt, { u"ripgrep"_s },
            R"({"id":"p","software":{"apt":["ripgrep"]}})" },
        { "replaces a software value that is not an object", R"({"id":"p","software":"x"})",
            PlatformSoftwareList::npm, { u"b"_s, u"a"_s }, R"({"id":"p","software":{"npm":["b","a"]}})" },
        { "keeps the other lists and keys", R"({"id":"p","software":{"apt":["jq"],"egress":"open"}})",
            PlatformSoftwareList::uv, { u"ruff"_s },
            R"({"id":"p","software":{"apt":["jq"],"egress":"open","uv":["ruff"]}})" },
        { "an empty list removes its key", R"({"id":"p","software":{"apt":["jq"],"uv":["ruff"]}})",
            PlatformSoftwareList::uv, {}, R"({"id":"p","software":{"apt":["jq"]}})" },
        { "the last list gone removes software", R"({"id":"p","software":{"languages":["node@22"]}})",
            PlatformSoftwareList::languages, {}, R"({"id":"p"})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, since setSoftware() changes it in place.
        PlatformDocument document = test::platformDocument(c.before);
        ProfileLists::setSoftware(document, c.list, c.entries);
        // The comparison is between JSON texts, so the expected one goes through canonicalJSON()
        // instead of being compared as typed above.
        EXPECT_EQ(document.jsonValue().toJSON(), test::canonicalJSON(c.after));
    }
}

} // namespace
