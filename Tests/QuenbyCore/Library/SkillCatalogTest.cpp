/*
 * Pins down the text rules and choices of the SkillCatalog functions: reading the search box,
 * ranking skills, splitting front matter from body, comparing a catalog skill with the library,
 * and wording the lines shown around them. Many tests walk a table of cases and put the row into a
 * SCOPED_TRACE, because a failed check inside the loop would otherwise not tell which row it was.
 * The builders below fill in what a test does not care about, so a table shows just what its rule
 * depends on. One test changes process-wide locale settings and relies on a guard object to put
 * them back.
 */
#include "Library/SkillCatalog.h"

#include "Conversation/ChatMarkdown.h"
#include "Library/CatalogSkill.h"
#include "Library/CatalogSkillFile.h"
#include "Library/DirectorySkill.h"
#include "Library/LibraryWords.h"
#include "Library/PlatformSkill.h"
#include "Library/SkillLookup.h"
#include "Support/JsonText.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace quenby::SkillCatalog {

void PrintTo(const Query &query, std::ostream *out)
{
    if (const auto *words = std::get_if<Query::Words>(&query.value)) {
        *out << "words(" << words->text.toStdString() << ")";
    } else if (const auto *address = std::get_if<Query::Address>(&query.value)) {
        *out << "address(" << address->repo.toStdString() << ", path "
             << address->path.value_or(u"<none>"_s).toStdString() << ", ref "
             << address->ref.value_or(u"<none>"_s).toStdString() << ")";
    } else {
        *out << "empty";
    }
}

} // namespace quenby::SkillCatalog

namespace {

using FrontmatterPairs = QList<std::pair<QString, QString>>;

// Builds a skill of acme/tools without a description. Tests that need a description, another
// repository or a problem assign that field on their own copy. The default path ends in "pdf",
// which matters wherever a rule might look at the folder.
CatalogSkill catalogTestSkill(
    const QString &name, const QString &path = u"skills/pdf"_s, const QString &commit = u"0123456789abcdef"_s)
{
    return CatalogSkill(
        u"acme/tools"_s, commit, path, name, QString(), std::nullopt, false, 0, 0, std::nullopt, std::nullopt);
}

// Goes through the real JSON reader instead of setting fields. Neither result is checked before it
// is dereferenced, so the text has to be a JSON object that PlatformSkill::fromJSON accepts.
PlatformSkill catalogLibrarySkill(const QByteArray &text)
{
    return *PlatformSkill::fromJSON(*json(text).object());
}

// Restores the default locale, and the C library's numeric locale when a German one could be
// set, so that no later test runs under them.
class SkillCatalogGermanLocale
{
public:
    // The members are initialised before the body runs, so the old settings are saved before
    // anything changes. With a null second argument, setlocale reports the current locale and sets
    // nothing.
    SkillCatalogGermanLocale()
        : m_previous(QLocale())
        , m_numeric(std::setlocale(LC_NUMERIC, nullptr))
    {
        // Qt and the C library keep separate locales, and code can format numbers through either.
        // German writes a decimal comma in both, so a formatter that follows one of them would
        // give "1,5" where "1.5" is expected.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // If the system lacks this locale, setlocale returns null and leaves the old one in place;
        // the test then still runs under the German Qt default.
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    // Runs on any way out of the test's scope, including an early return from a failed ASSERT.
    ~SkillCatalogGermanLocale()
    {
        QLocale::setDefault(m_previous);
        std::setlocale(LC_NUMERIC, m_numeric.c_str());
    }

private:
    QLocale m_previous;
    // A copy, not the pointer setlocale returned: a later setlocale call may overwrite the string
    // behind that pointer.
    std::string m_numeric;
};

} // namespace

// Each text ends up in one of three cases: empty for blanks, an address when it reads as a
// repository, words otherwise. A text that nearly looks like a repository, such as one with a
// leading hyphen or a space in its path, is searched for as words and not reported as an error.
TEST(SkillCatalogTest, ReadsTheSearchBox)
{
    using SkillCatalog::Query;
    struct Case
    {
        QString typed;
        Query expected;
    };
    const QString web = u"https://github.com/"_s;
    // Each row spells out Case because a bare braced list gives the loop no element type to
    // deduce.
    for (const Case &c : {
             // In the short form, "acme/tools/skills/pdf@stable" gives the first two parts as the
             // repository, the rest as the path and what follows "@" as the ref. A trailing "@"
             // gives no ref, and a second "@" turns the text into words. In a link, the part after
             // tree or blob is the ref; a final SKILL.md is dropped there, while the short form
             // keeps it. Other pages, such as issues/4, leave just the repository. Scheme and host
             // match in any letter case, but the repository keeps the case it was typed in.
             Case { QString(), Query::empty() },
             Case { u" \t\n "_s, Query::empty() },
             Case { u"pdf tools"_s, Query::words(u"pdf tools"_s) },
             Case { u"  pdf  "_s, Query::words(u"pdf"_s) },
             Case { u"acme/tools"_s, Query::address(u"acme/tools"_s) },
             Case { u" acme/tools\n"_s, Query::address(u"acme/tools"_s) },
             Case { u"acme/tools/skills/pdf@stable"_s, Query::address(u"acme/tools"_s, u"skills/pdf"_s, u"stable"_s) },
             Case { u"acme/tools@"_s, Query::address(u"acme/tools"_s) },
             Case { u"acme/tools@v1@v2"_s, Query::words(u"acme/tools@v1@v2"_s) },
             Case { u"acme/tools/skills/pdf/SKILL.md"_s, Query::address(u"acme/tools"_s, u"skills/pdf/SKILL.md"_s) },
             Case { u"acme/notes.gitbook"_s, Query::address(u"acme/notes.gitbook"_s) },
             Case { u"-acme/tools"_s, Query::words(u"-acme/tools"_s) },
             Case { u"a/b/c d"_s, Query::words(u"a/b/c d"_s) },
             Case { u"@acme/tools"_s, Query::words(u"@acme/tools"_s) },
             Case { u" /acme "_s, Query::words(u"/acme"_s) },
             // A line feed inside the name must not pass the whole-text repository check.
             Case { u"acme/tools\n@main"_s, Query::words(u"acme/tools\n@main"_s) },
             Case { u"www.github.com/acme/tools"_s, Query::words(u"www.github.com/acme/tools"_s) },
             Case { web + u"acme/tools.git"_s, Query::address(u"acme/tools"_s) },
             Case { web + u"acme/tools/tree/main/skills/pdf"_s,
                 Query::address(u"acme/tools"_s, u"skills/pdf"_s, u"main"_s) },
             Case { web + u"acme/tools/blob/main/skills/pdf/SKILL.md"_s,
                 Query::address(u"acme/tools"_s, u"skills/pdf"_s, u"main"_s) },
             Case { web + u"acme/tools/tree/main"_s, Query::address(u"acme/tools"_s, std::nullopt, u"main"_s) },
             Case { web + u"acme/tools/tree/main/"_s, Query::address(u"acme/tools"_s, std::nullopt, u"main"_s) },
             Case { web + u"acme/tools/issues/4"_s, Query::address(u"acme/tools"_s) },
             Case { web + u"acme/tools/tree"_s, Query::address(u"acme/tools"_s) },
             Case { u"HTTPS://GITHUB.COM/Acme/Tools"_s, Query::address(u"Acme/Tools"_s) },
             Case { u"http://github.com/acme/tools"_s, Query::address(u"acme/tools"_s) },
             Case { u"github.com/acme/tools"_s, Query::address(u"acme/tools"_s) },
             Case { web + u"acme/notes.gitbook"_s, Query::address(u"acme/notesbook"_s) },
             Case { u"  "_s + web + u"acme/tools@stable  "_s, Query::words(u"  "_s + web + u"acme/tools@stable  "_s) },
             Case { web + u"-acme/tools/tree/main/x"_s, Query::words(web + u"-acme/tools/tree/main/x"_s) },
             Case { web + u"acme"_s, Query::words(u"acme"_s) },
             Case { web + u"acme/"_s, Query::words(web + u"acme/"_s) },
         }) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(SkillCatalog::query(c.typed), c.expected);
    }
}

// The table above is only as strict as this comparison. If equality looked at the text alone,
// words and an address holding the same text would pass for each other.
TEST(SkillCatalogTest, QueriesCompareByCaseAndPayload)
{
    using SkillCatalog::Query;
    EXPECT_EQ(Query::words(u"a/b"_s), Query::words(u"a/b"_s));
    EXPECT_NE(Query::words(u"a/b"_s), Query::address(u"a/b"_s));
    EXPECT_NE(Query::address(u"a/b"_s), Query::address(u"a/b"_s, std::nullopt, u"main"_s));
    // The same "x" once as path and once as ref: equality has to tell which of the two is set.
    EXPECT_NE(Query::address(u"a/b"_s, u"x"_s), Query::address(u"a/b"_s, std::nullopt, u"x"_s));
    // Words without text are still the words case, so they differ from the empty query.
    EXPECT_NE(Query::words(QString()), Query::empty());
}

// A match in the name ranks before one in the description, and that before one in the repository.
// Letter case and blanks around the typed words do not count.
TEST(SkillCatalogTest, FilterRanksNameThenDescriptionThenRepository)
{
    CatalogSkill byRepo = catalogTestSkill(u"x"_s);
    byRepo.repo = u"acme/pdf"_s;
    CatalogSkill byDescription = catalogTestSkill(u"reader"_s);
    byDescription.description = u"Reads PDF files"_s;
    const CatalogSkill byName = catalogTestSkill(u"pdf-tools"_s);
    // This skill has the default path "skills/pdf" and is still left out for "pdf", so the folder
    // is not searched.
    const CatalogSkill other = catalogTestSkill(u"slides"_s);
    const CatalogSkill alsoByName = catalogTestSkill(u"PDF-forms"_s);
    const QList<CatalogSkill> skills { byRepo, other, byDescription, byName, alsoByName };

    // The list starts with the weakest match, so the result has to be reordered. Inside one rank
    // the order of the list stays: "pdf-tools" comes before "PDF-forms" because it does so in the
    // input.
    EXPECT_EQ(SkillCatalog::filter(skills, u" PDF \n"_s),
        (QList<CatalogSkill> { byName, alsoByName, byDescription, byRepo }));
    // Blank words filter nothing and rank nothing; the list comes back in its own order.
    EXPECT_EQ(SkillCatalog::filter(skills, u" \t"_s), skills);
    EXPECT_EQ(SkillCatalog::filter(skills, u"nothing like it"_s), QList<CatalogSkill>());
}

// The result is a list of pairs and not a map, so the keys keep the order of the file and a
// repeated key shows up twice.
TEST(SkillCatalogTest, ReadsFrontMatter)
{
    struct Case
    {
        const char *name;
        QString text;
        // No value means the text has no front matter, because a marker is missing. An empty list
        // means both markers are there with nothing between them.
        std::optional<FrontmatterPairs> expected;
    };
    for (const Case &c : {
             // A value of ">" joins the indented lines below it with spaces, "|" with line feeds,
             // and blank lines inside such a block are dropped: "one", blank, "two" gives
             // "one\ntwo". A plain value also takes in indented lines, but stops at the first
             // blank one. Quotes go when the same mark stands at both ends, so 'a' becomes a,
             // while a single quote mark on its own and a mismatched pair stay. A line starting
             // with "#" is skipped even when it holds a colon.
             Case { "crlf and quotes", u"---\r\nname: \"pdf\"\r\ndescription: Reads PDFs\r\n---\r\n# PDF\r\n"_s,
                 FrontmatterPairs { { u"name"_s, u"pdf"_s }, { u"description"_s, u"Reads PDFs"_s } } },
             Case { "folded block", u"---\ndescription: >\n  Reads PDFs\n  and forms\nname: pdf\n---\n"_s,
                 FrontmatterPairs { { u"description"_s, u"Reads PDFs and forms"_s }, { u"name"_s, u"pdf"_s } } },
             Case { "literal block with a blank line", u"---\ndescription: |\n  one\n\n  two\n---"_s,
                 FrontmatterPairs { { u"description"_s, u"one\ntwo"_s } } },
             Case { "block with a chomping mark", u"---\ndescription: |-\n  one\n \t\n\ttwo\n---"_s,
                 FrontmatterPairs { { u"description"_s, u"one\ntwo"_s } } },
             Case { "plain continuation ends at a blank line", u"---\ndescription: Reads\n  PDFs\n\n  later\n---"_s,
                 FrontmatterPairs { { u"description"_s, u"Reads PDFs"_s } } },
             Case { "a plain value that starts with a bar is no block", u"---\nx: |a\n  b\n---"_s,
                 FrontmatterPairs { { u"x"_s, u"|a b"_s } } },
             Case { "comments and other lines skipped", u"---\n# note: x\n  indented: y\nno colon\nname: z\n---"_s,
                 FrontmatterPairs { { u"name"_s, u"z"_s } } },
             Case { "value after the first colon", u"---\nurl: https://a.b: c\n---"_s,
                 FrontmatterPairs { { u"url"_s, u"https://a.b: c"_s } } },
             Case { "repeated keys and single quotes", u"---\ntag: 'a'\ntag: \"\n---"_s,
                 FrontmatterPairs { { u"tag"_s, u"a"_s }, { u"tag"_s, u"\""_s } } },
             Case { "mismatched quotes stay", u"---\nname: \"pdf'\n---"_s,
                 FrontmatterPairs { { u"name"_s, u"\"pdf'"_s } } },
             Case { "markers with spaces around", u" ---\t\nname: pdf\n  ---  \n"_s,
                 FrontmatterPairs { { u"name"_s, u"pdf"_s } } },
             Case { "markers on the first two lines", u"---\n---\nname: pdf\n"_s, FrontmatterPairs {} },
             Case { "no opening marker", u"name: pdf\n---\n"_s, std::nullopt },
             Case { "no closing marker", u"---\nname: pdf\n"_s, std::nullopt },
             Case { "empty text", QString(), std::nullopt },
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SkillCatalog::frontmatter(c.text), c.expected);
    }
}

// A text without complete front matter is all body and comes back unchanged, even if it has "---"
// lines further down.
TEST(SkillCatalogTest, BodyIsWhatFollowsTheFrontMatter)
{
    struct Case
    {
        QString text;
        QString body;
    };
    for (const Case &c : {
             // One blank line after the closing marker belongs to the front matter and is dropped.
             // With two of them, as in the next row, the second stays and the body is "\nText".
             Case { u"---\nname: pdf\n---\n\n# PDF\nText\n"_s, u"# PDF\nText\n"_s },
             Case { u"---\nname: pdf\n---\n\n\nText"_s, u"\nText"_s },
             Case { u"---\nname: pdf\n---\nText"_s, u"Text"_s },
             Case { u"---\nname: pdf\n---"_s, QString() },
             Case { u"---\nname: pdf\nText"_s, u"---\nname: pdf\nText"_s },
             Case { u"# PDF\n---\nText\n---\n"_s, u"# PDF\n---\nText\n---\n"_s },
             Case { QString(), QString() },
         }) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SkillCatalog::body(c.text), c.body);
    }
}

// The front matter has to be cut off before the Markdown is read, since "---" can stand for a rule
// or a heading underline in Markdown and the fields would show up as text.
TEST(SkillCatalogTest, BodyBlocksReadOnlyTheBody)
{
    const QList<ChatMarkdown::Block> blocks
        = SkillCatalog::bodyBlocks(u"---\nname: pdf\ndescription: Reads PDFs\n---\n# PDF\n\nReads files."_s);
    // An ASSERT, because the next line reads the first block and must not run on an empty list.
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_TRUE(std::holds_alternative<ChatMarkdown::Heading>(blocks.at(0).value));
    EXPECT_EQ(blocks, ChatMarkdown::blocks(u"# PDF\n\nReads files."_s));
}

// A description is filled in when the skill has none and the files hold a SKILL.md with a usable
// one. In the other rows the skill comes back as it was.
TEST(SkillCatalogTest, FillsAnEmptyDescriptionFromTheSkillFile)
{
    const CatalogSkill bare = catalogTestSkill(u"pdf"_s);
    CatalogSkill described = bare;
    described.description = u"Reads PDFs"_s;
    // Stands before SKILL.md in the list and has a description too, so the first row shows that
    // the file is picked by name and not by position.
    const CatalogSkillFile readme(u"README.md"_s, 10, u"---\ndescription: Not this\n---\n"_s, false);
    const CatalogSkillFile skillFile(u"SKILL.md"_s, 40, u"---\nname: pdf\ndescription: \"Reads PDFs\"\n---\n"_s, false);

    struct Case
    {
        const char *name;
        CatalogSkill skill;
        QList<CatalogSkillFile> files;
        CatalogSkill expected;
    };
    // A skill that brings its own description keeps it, even where the file says something else.
    CatalogSkill ownWords = bare;
    ownWords.description = u"Its own words"_s;
    for (const Case &c :
        {
            // The quotes around the description in the file do not reach the skill. The name has
            // to match in letter case, so skill.md does not count. In the row without text, the
            // first SKILL.md decides: a second, readable one behind it is not tried.
            Case { "filled from SKILL.md", bare, { readme, skillFile }, described },
            Case { "a description of its own stays", ownWords, { skillFile }, ownWords },
            Case { "lower-case file name", bare, { CatalogSkillFile(u"skill.md"_s, 40, skillFile.text, false) }, bare },
            Case { "file without text", bare, { CatalogSkillFile(u"SKILL.md"_s, 40, std::nullopt, true), skillFile },
                bare },
            Case { "no front matter", bare, { CatalogSkillFile(u"SKILL.md"_s, 4, u"# PDF"_s, false) }, bare },
            Case { "empty description in the file", bare,
                { CatalogSkillFile(u"SKILL.md"_s, 4, u"---\ndescription: \"\"\n---"_s, false) }, bare },
            Case { "no files", bare, {}, bare },
        }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SkillCatalog::filled(c.skill, c.files), c.expected);
    }
}

// A directory entry has a repository and a name but no path, so its skill is looked for among the
// names first and then among the last parts of the paths.
TEST(SkillCatalogTest, FindsTheLookedUpSkillOfADirectoryEntry)
{
    SkillLookup lookup;
    lookup.repo = u"acme/tools"_s;
    lookup.commit = u"c0ffee"_s;
    const CatalogSkill inPdfFolder = catalogTestSkill(u"pdf-reader"_s, u"skills/pdf"_s);
    const CatalogSkill namedPdf = catalogTestSkill(u"pdf"_s, u"other/x"_s);
    // The slash at the end must not make the last part empty; the entry "y" is expected to find
    // this skill.
    const CatalogSkill trailing = catalogTestSkill(u"why"_s, u"skills/y/"_s);
    lookup.skills = { inPdfFolder, namedPdf, trailing };

    // Both of the first two skills could answer to "pdf". The one in the folder skills/pdf comes
    // first in the list, yet the one named pdf wins, so all names are compared before any folder.
    EXPECT_EQ(SkillCatalog::folder(DirectorySkill(u"acme/tools"_s, u"pdf"_s, 0), lookup), namedPdf);
    EXPECT_EQ(SkillCatalog::folder(DirectorySkill(u"acme/tools"_s, u"x"_s, 0), lookup), namedPdf);
    EXPECT_EQ(SkillCatalog::folder(DirectorySkill(u"acme/tools"_s, u"y"_s, 0), lookup), trailing);
    EXPECT_EQ(SkillCatalog::folder(DirectorySkill(u"acme/tools"_s, u"zip"_s, 0), lookup), std::nullopt);
}

// The library is matched by comparing its ids with the skill's name. If an entry has that id, its
// source tells whether the skill is already there or would replace it: repository, path and commit
// must all agree for it to count as added.
TEST(SkillCatalogTest, ComparesWithTheLibrary)
{
    const CatalogSkill skill = catalogTestSkill(u"pdf"_s, u"skills/pdf"_s, u"c0ffee"_s);
    // Left open on purpose: each use appends a source object and the closing brace.
    const QByteArray head = R"({"id":"pdf","name":"pdf","description":"d",)";
    const PlatformSkill own = catalogLibrarySkill(head + R"("source":{"kind":"own"}})");
    const PlatformSkill uploaded = catalogLibrarySkill(head + R"("source":{"kind":"upload"}})");
    const PlatformSkill sameCommit = catalogLibrarySkill(
        head + R"("source":{"kind":"github","repo":"acme/tools","path":"skills/pdf","commit":"c0ffee"}})");
    const PlatformSkill otherCommit = catalogLibrarySkill(
        head + R"("source":{"kind":"github","repo":"acme/tools","path":"skills/pdf","commit":"beef"}})");
    const PlatformSkill otherFolder = catalogLibrarySkill(
        head + R"("source":{"kind":"github","repo":"acme/tools","path":"pdf","commit":"c0ffee"}})");
    // Same name and same source as the catalog skill, but the id is pdf-2. It shows that neither
    // the name nor the source makes a match.
    const PlatformSkill otherId = catalogLibrarySkill(
        R"({"id":"pdf-2","name":"pdf","description":"d",)"
        R"("source":{"kind":"github","repo":"acme/tools","path":"skills/pdf","commit":"c0ffee"}})");

    using SkillCatalog::InLibrary;
    struct Case
    {
        const char *name;
        QList<PlatformSkill> library;
        InLibrary expected;
        bool tickable;
    };
    // An entry with another id is passed over, so the search goes on behind it, as in the row with
    // otherId and sameCommit. The first entry with the right id ends the search: own before
    // sameCommit gives replaces, although the second one has the very same commit. A skill can be
    // ticked unless it is already added.
    for (const Case &c : {
             Case { "empty library", {}, InLibrary::no, true },
             Case { "same source under another id", { otherId }, InLibrary::no, true },
             Case { "written here", { own }, InLibrary::replaces, true },
             Case { "uploaded", { uploaded }, InLibrary::replaces, true },
             Case { "another commit", { otherCommit }, InLibrary::replaces, true },
             Case { "another folder", { otherFolder }, InLibrary::replaces, true },
             Case { "same commit", { otherId, sameCommit }, InLibrary::added, false },
             Case { "only the first with the id counts", { own, sameCommit }, InLibrary::replaces, true },
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SkillCatalog::inLibrary(skill, c.library), c.expected);
        EXPECT_EQ(SkillCatalog::tickable(skill, c.library), c.tickable);
    }

    // The library is empty here, so the problem alone is what keeps the skill from being ticked.
    CatalogSkill refused = skill;
    refused.problem = u"it has no description"_s;
    EXPECT_FALSE(SkillCatalog::tickable(refused, {}));
}

// Below 100 a number gets one decimal, and the flag tells whether a ".0" is kept: 1.0 gives "1.0"
// or "1". From 100 on there are no decimals.
TEST(SkillCatalogTest, ShortNumbersRoundTheSameInEveryLocale)
{
    // Needs a name. An unnamed temporary would be destroyed at the end of this line, and the loop
    // would run under the old locale.
    const SkillCatalogGermanLocale german;
    struct Case
    {
        double value;
        bool decimal;
        QString text;
    };
    for (const Case &c : {
             // 99.96 rounds up to 100 and is written without a decimal. 999.999 becomes "1000"
             // with no grouping mark, in any locale. 1e20 is larger than a 64-bit integer can
             // hold, so the digits cannot come from a conversion to one.
             Case { 0, true, u"0.0"_s },
             Case { 0, false, u"0"_s },
             Case { 1.5, false, u"1.5"_s },
             Case { 1.0, false, u"1"_s },
             Case { 1.0, true, u"1.0"_s },
             Case { 1.04, true, u"1.0"_s },
             Case { 99.94, true, u"99.9"_s },
             Case { 99.96, false, u"100"_s },
             Case { 100, true, u"100"_s },
             // Halves go away from zero: 102.5 is 103, not the even 102.
             Case { 100.5, true, u"101"_s },
             Case { 102.5, false, u"103"_s },
             Case { 999.999, false, u"1000"_s },
             Case { 1e20, false, u"100000000000000000000"_s },
             Case { -1.25, true, u"-1.2"_s },
         }) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SkillCatalog::shortNumber(c.value, c.decimal), c.text);
    }
}

// Units step by 1000, and KB is the smallest, so 0 bytes read "0.0 KB".
TEST(SkillCatalogTest, WordsSizes)
{
    struct Case
    {
        qint64 bytes;
        QString text;
    };
    for (const Case &c : {
             // The unit is chosen from the bytes before rounding: 999,999 bytes are still KB and
             // round to "1000 KB", and one byte more gives "1.0 MB". The decimals follow the rule
             // for short numbers, so 150.4 MB loses its decimal.
             Case { 0, u"0.0 KB"_s },
             Case { 1500, u"1.5 KB"_s },
             Case { 2000, u"2.0 KB"_s },
             Case { 150'000, u"150 KB"_s },
             Case { 999'999, u"1000 KB"_s },
             Case { 1'000'000, u"1.0 MB"_s },
             Case { 2'500'000, u"2.5 MB"_s },
             Case { 150'400'000, u"150 MB"_s },
         }) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(SkillCatalog::sizeWords(c.bytes), c.text);
    }
}

// The folder is added after the repository when its name differs from the skill's, since it would
// otherwise say the same thing twice. A skill with an empty path has no folder to show, and a
// slash at the end of the path does not count.
TEST(SkillCatalogTest, RepoLines)
{
    const QString dot = u" \u00B7 "_s;
    EXPECT_EQ(SkillCatalog::repoLine(catalogTestSkill(u"pdf"_s, u"skills/pdf"_s)), u"acme/tools"_s);
    EXPECT_EQ(
        SkillCatalog::repoLine(catalogTestSkill(u"pdf-tools"_s, u"skills/pdf"_s)), u"acme/tools"_s + dot + u"pdf"_s);
    EXPECT_EQ(SkillCatalog::repoLine(catalogTestSkill(u"pdf-tools"_s, QString())), u"acme/tools"_s);
    EXPECT_EQ(SkillCatalog::repoLine(catalogTestSkill(u"pdf"_s, u"skills/pdf/"_s)), u"acme/tools"_s);
    // The overload for directory entries shows the installs instead, shortened by thousands: 1500
    // becomes 1.5K.
    EXPECT_EQ(SkillCatalog::repoLine(DirectorySkill(u"acme/tools"_s, u"pdf"_s, 1500)),
        u"acme/tools"_s + dot + u"1.5K installs"_s);
}

TEST(SkillCatalogTest, CountsAndLookupLines)
{
    // Blank words mean nothing is being filtered, so there is no count to show.
    EXPECT_EQ(SkillCatalog::countWords(2, 10, u" \n"_s), std::nullopt);
    EXPECT_EQ(SkillCatalog::countWords(2, 1000, u"  pdf "_s), u"2 of 1000 for \u201Cpdf\u201D"_s);

    // With nothing ticked the commit does not appear. Otherwise it is cut to seven characters, so
    // "0123456789" gives "0123456", and a shorter one such as "abc" stays whole. The singular is
    // used for exactly one skill.
    EXPECT_EQ(SkillCatalog::lookupFoot(0, u"0123456789"_s), u"Tick the skills to add."_s);
    EXPECT_EQ(SkillCatalog::lookupFoot(1, u"0123456789"_s), u"Adds 1 skill to your library, pinned to 0123456."_s);
    EXPECT_EQ(SkillCatalog::lookupFoot(1200, u"abc"_s), u"Adds 1200 skills to your library, pinned to abc."_s);

    EXPECT_EQ(SkillCatalog::lookupAddTitle(0), u"Add 0 skills"_s);
    EXPECT_EQ(SkillCatalog::lookupAddTitle(1), u"Add 1 skill"_s);
    EXPECT_EQ(SkillCatalog::lookupAddTitle(3), u"Add 3 skills"_s);

    // Starts without a ref, so the text falls back to the shortened commit; once a ref is set, the
    // ref is named instead.
    SkillLookup lookup;
    lookup.repo = u"acme/tools"_s;
    lookup.commit = u"0123456789"_s;
    EXPECT_EQ(
        SkillCatalog::noSkills(lookup), u"No skills in acme/tools at 0123456. A skill is a folder with a SKILL.md."_s);
    lookup.ref = u"main"_s;
    EXPECT_EQ(
        SkillCatalog::noSkills(lookup), u"No skills in acme/tools at main. A skill is a folder with a SKILL.md."_s);
}

// The rows follow the order in which the reasons are weighed: nothing picked, a problem, already
// there, replacing, plain adding.
TEST(SkillCatalogTest, FootSaysWhatAddingDoes)
{
    const CatalogSkill skill = catalogTestSkill(u"pdf"_s, u"skills/pdf"_s, u"c0ffee1234"_s);
    CatalogSkill refused = skill;
    refused.problem = u"it has no description"_s;
    const QByteArray head = R"({"id":"pdf","name":"pdf","description":"d",)";
    const PlatformSkill same = catalogLibrarySkill(
        head + R"("source":{"kind":"github","repo":"acme/tools","path":"skills/pdf","commit":"c0ffee1234"}})");
    const PlatformSkill own = catalogLibrarySkill(head + R"("source":{"kind":"own"}})");

    struct Case
    {
        std::optional<CatalogSkill> skill;
        QList<PlatformSkill> library;
        QString text;
    };
    for (const Case &c : {
             // The library in the first three rows holds the skill at the same commit. It makes no
             // difference while nothing is picked, and a refused skill shows its problem rather
             // than the line about being in the library.
             Case { std::nullopt, { same }, u"Pick a skill to see what it holds."_s },
             Case { refused, { same }, u"Can\u2019t be added: it has no description."_s },
             Case { skill, { same }, u"pdf is in your library at this commit."_s },
             Case { skill, { own },
                 u"Replaces the pdf in your library, for every profile that uses it. Pinned to c0ffee1."_s },
             Case { skill, {}, u"Adds to your library, pinned to c0ffee1."_s },
         }) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SkillCatalog::foot(c.skill, c.library), c.text);
    }
}

// Codes without a text of their own share the general one: sign_in_required reads the same as an
// unavailable catalog, and its ref is not mentioned.
TEST(SkillCatalogTest, LookupFailuresNameTheRepository)
{
    struct Case
    {
        QString code;
        std::optional<QString> ref;
        QString text;
    };
    for (const Case &c :
        {
            // A missing ref is named when it is known; without one the sentence ends in "called
            // that" so that it still reads whole.
            Case { u"catalog_skill_repo_not_found"_s, std::nullopt,
                u"Nothing found at acme/tools. Check the address; private repositories don\u2019t work yet."_s },
            Case { u"catalog_skill_ref_not_found"_s, u"stable"_s, u"acme/tools has no branch or tag called stable."_s },
            Case { u"catalog_skill_ref_not_found"_s, std::nullopt, u"acme/tools has no branch or tag called that."_s },
            Case { u"catalog_skill_repo_too_large"_s, std::nullopt,
                u"acme/tools is too big to read here. Point at the skill\u2019s folder in a smaller repository, or upload it."_s },
            Case { u"catalog_skills_unavailable"_s, std::nullopt, u"GitHub didn\u2019t answer. Try again."_s },
            Case { u"sign_in_required"_s, u"main"_s, u"GitHub didn\u2019t answer. Try again."_s },
        }) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(SkillCatalog::lookupFailure(c.code, u"acme/tools"_s, c.ref), c.text);
    }
}

TEST(SkillCatalogTest, FixedTextsNameTheDirectoryAndShareTheLibraryWarning)
{
    EXPECT_EQ(SkillCatalog::directoryLine(),
        u"Search the open skills directory at skills.sh by name, or paste a GitHub repository: owner/repo, a folder, "
        "@branch or tag."_s);
    EXPECT_EQ(SkillCatalog::allPlaceholder(), u"Search skills.sh, or paste owner/repo"_s);
    EXPECT_EQ(SkillCatalog::shelfLine(),
        u"Skills from Anthropic\u2019s and Vercel\u2019s public sets, pinned to a version. They\u2019re still third-party code."_s);
    // Compared with the library's own function and not with a literal, so the two warnings cannot
    // drift apart, while the wording itself can change in one place.
    EXPECT_EQ(SkillCatalog::codeWarning(), LibraryWords::codeWarning());
}
