/*
 * Pins down how catalog records and their files are read from JSON and how a record words itself
 * for display. Missing optional members take fallbacks, while a record without its required
 * members gives no value. The later tests build records directly and check the text derived from
 * them: the source line, the address of the folder and the reason it can't be added.
 */
#include "Library/CatalogSkill.h"
#include "Library/CatalogSkillFile.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(CatalogSkillTest, ReadsTheLeastRecordWithItsFallbacks)
{
    // Only repo, commit and name are given, which are the members a record can't do without.
    const std::optional<CatalogSkill> skill
        = CatalogSkill::fromJSON(json(R"({"repo":"acme/tools","commit":"c0ffee","name":"pdf"})"));
    ASSERT_TRUE(skill);
    EXPECT_EQ(*skill,
        CatalogSkill(u"acme/tools"_s, u"c0ffee"_s, QString(), u"pdf"_s, QString(), std::nullopt, false, 0, 0,
            std::nullopt, std::nullopt));
    // The id joins repo, commit and path as repo@commit/path. The slash stays even when the path
    // is empty.
    EXPECT_EQ(skill->id(), u"acme/tools@c0ffee/"_s);
}

TEST(CatalogSkillTest, ReadsEveryField)
{
    // Fractional numbers are cut, not rounded: 3.9 files read as 3 and a size of 2048.9 as 2048.
    const std::optional<CatalogSkill> skill = CatalogSkill::fromJSON(json(R"({"repo":"acme/tools",
        "commit":"c0ffee","path":"skills/pdf","name":"pdf","description":"Reads PDFs","license":"MIT",
        "runsCode":true,"fileCount":3.9,"size":2048.9,"allowedTools":"Bash Read","problem":"Too big"})"));
    ASSERT_TRUE(skill);
    EXPECT_EQ(*skill,
        CatalogSkill(u"acme/tools"_s, u"c0ffee"_s, u"skills/pdf"_s, u"pdf"_s, u"Reads PDFs"_s, u"MIT"_s, true, 3, 2048,
            u"Bash Read"_s, u"Too big"_s));
    EXPECT_EQ(skill->id(), u"acme/tools@c0ffee/skills/pdf"_s);
}

TEST(CatalogSkillTest, ALongNameAndDescriptionAreReadWhole)
{
    const QString name = QString(100'000, u'n');
    const QString description = QString(1'048'576, u'd');
    const std::optional<CatalogSkill> skill = CatalogSkill::fromJSON(JSONValue(JSONValue::Object {
        { u"repo"_s, JSONValue(u"acme/tools"_s) },
        { u"commit"_s, JSONValue(u"c0ffee"_s) },
        { u"path"_s, JSONValue(u"skills/huge"_s) },
        { u"name"_s, JSONValue(name) },
        { u"description"_s, JSONValue(description) },
    }));
    ASSERT_TRUE(skill);
    // The catalog's own text, not cut to what a skill written here may have.
    EXPECT_EQ(skill->name, name);
    EXPECT_EQ(skill->description, description);
    EXPECT_EQ(skill->id(), u"acme/tools@c0ffee/skills/huge"_s);
}

TEST(CatalogSkillTest, MembersOfAnotherKindFallBackAndRequiredOnesRefuse)
{
    struct Case
    {
        const char *text;
        bool reads;
        qint64 fileCount;
    };
    for (const Case &c : {
             // A count given as a string falls back to 0. The cut goes toward zero, so -2.7 gives
             // -2 and not -3. 1e300 doesn't fit in a qint64 and also gives 0.
             Case { R"({"repo":"a/b","commit":"c","name":"n","fileCount":"3"})", true, 0 },
             Case { R"({"repo":"a/b","commit":"c","name":"n","fileCount":-2.7})", true, -2 },
             Case { R"({"repo":"a/b","commit":"c","name":"n","fileCount":1e300})", true, 0 },
             Case { R"({"repo":"a/b","commit":"c","name":"n","path":5,"runsCode":"yes","license":1})", true, 0 },
             Case { R"({"repo":"a/b","commit":"c","name":7})", false, 0 },
             Case { R"({"repo":"a/b","name":"n"})", false, 0 },
             Case { R"({"repo":null,"commit":"c","name":"n"})", false, 0 },
             Case { R"(["a/b"])", false, 0 },
         }) {
        SCOPED_TRACE(c.text);
        const std::optional<CatalogSkill> skill = CatalogSkill::fromJSON(json(c.text));
        ASSERT_EQ(skill.has_value(), c.reads);
        if (!skill)
            continue;
        // The rows that read have a path, runsCode and license that are either absent or of the
        // wrong kind, so the same fallbacks can be expected of them all.
        EXPECT_EQ(skill->fileCount, c.fileCount);
        EXPECT_EQ(skill->path, QString());
        EXPECT_FALSE(skill->runsCode);
        EXPECT_EQ(skill->license, std::nullopt);
    }
}

TEST(CatalogSkillFileTest, ReadsFilesAndTellsCode)
{
    EXPECT_EQ(CatalogSkillFile::fromJSON(json(R"({"path":"SKILL.md","size":12.5,"text":"# PDF"})")),
        CatalogSkillFile(u"SKILL.md"_s, 12, u"# PDF"_s, false));
    // A size of the wrong kind doesn't refuse the file, it reads as 0. A null text reads as no
    // text.
    EXPECT_EQ(CatalogSkillFile::fromJSON(json(R"({"path":"big.txt","size":"9","text":null,"leftOut":true})")),
        CatalogSkillFile(u"big.txt"_s, 0, std::nullopt, true));
    // Only a JSON true sets leftOut here; the string "yes" doesn't.
    EXPECT_EQ(CatalogSkillFile::fromJSON(json(R"({"path":"a","leftOut":"yes"})"))->leftOut, false);
    EXPECT_EQ(CatalogSkillFile::fromJSON(json(R"({"size":3})")), std::nullopt);
    EXPECT_EQ(CatalogSkillFile::fromJSON(json(R"({"path":4})")), std::nullopt);

    // The scripts folder counts at the start of the path, with something below it. The same folder
    // under docs doesn't count, nor does a plain file called scripts.
    EXPECT_TRUE(CatalogSkillFile(u"scripts/run.py"_s, 0, std::nullopt, false).runsCode());
    EXPECT_FALSE(CatalogSkillFile(u"docs/scripts/run.py"_s, 0, std::nullopt, false).runsCode());
    EXPECT_FALSE(CatalogSkillFile(u"scripts"_s, 0, std::nullopt, false).runsCode());
}

TEST(CatalogSkillTest, SourceLineNamesRepositoryLicenseAndCommit)
{
    const QString dot = u" \u00B7 "_s;
    CatalogSkill skill(u"acme/tools"_s, u"0123456789abcdef"_s, u"skills/pdf"_s, u"pdf"_s, QString(), u"MIT"_s, false, 0,
        0, std::nullopt, std::nullopt);
    // The commit is cut to its first seven characters, so the sixteen here become 0123456.
    EXPECT_EQ(skill.sourceLine(), u"acme/tools"_s + dot + u"MIT"_s + dot + u"commit 0123456"_s);
    skill.license = std::nullopt;
    skill.commit = u"abc"_s;
    // A commit shorter than seven characters is shown whole, and a missing license takes its
    // separator dot with it.
    EXPECT_EQ(skill.sourceLine(), u"acme/tools"_s + dot + u"commit abc"_s);
}

TEST(CatalogSkillTest, SourceAddressIsTheFolderAtItsCommit)
{
    struct Case
    {
        QString path;
        QString address;
    };
    for (const Case &c : {
             // An empty path ends the address at the commit, without a trailing slash.
             Case { QString(), u"https://github.com/acme/tools/tree/c0ffee"_s },
             Case { u"skills/pdf"_s, u"https://github.com/acme/tools/tree/c0ffee/skills/pdf"_s },
             // Folder names are text, never escapes, a query or a fragment of the address.
             Case { u"my skill/50%"_s, u"https://github.com/acme/tools/tree/c0ffee/my%20skill/50%25"_s },
             Case { u"a#b?c"_s, u"https://github.com/acme/tools/tree/c0ffee/a%23b%3Fc"_s },
         }) {
        SCOPED_TRACE(c.path.toStdString());
        const CatalogSkill skill(u"acme/tools"_s, u"c0ffee"_s, c.path, u"pdf"_s, QString(), std::nullopt, false, 0, 0,
            std::nullopt, std::nullopt);
        const std::optional<QUrl> address = skill.sourceURL();
        ASSERT_TRUE(address);
        // The fully encoded form is compared because the default form of QUrl::toString decodes
        // some escapes, such as %20 to a space, and would hide whether the path was escaped.
        EXPECT_EQ(address->toString(QUrl::FullyEncoded), c.address);
        EXPECT_EQ(address->host(), u"github.com"_s);
    }
}

TEST(CatalogSkillTest, ProblemWordsSayWhyItCannotBeAdded)
{
    CatalogSkill skill(u"acme/tools"_s, u"c0ffee"_s, QString(), u"pdf"_s, QString(), std::nullopt, false, 0, 0,
        std::nullopt, std::nullopt);
    // Without a problem there are no words at all, rather than an empty sentence.
    EXPECT_EQ(skill.problemWords(), std::nullopt);
    skill.problem = u"its description is over 1,024 characters"_s;
    EXPECT_EQ(skill.problemWords(), u"Can\u2019t be added: its description is over 1,024 characters"_s);
}
