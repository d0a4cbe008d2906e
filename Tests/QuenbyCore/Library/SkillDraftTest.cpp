/*
 * Checks how a skill is held as a draft, written out as a folder of text files, measured against
 * the limits, and read back from files. A SkillDraft keeps the name, description, body and other
 * files apart; its SKILL.md is written from the fields when the folder is asked for, and size,
 * limits and the save request are expected to agree with that folder. In the other direction,
 * split takes one text apart, fromFiles makes a draft from a folder, and uploaded finds the skills
 * in a set of read files and lists problems beside them. The helpers start from one valid draft,
 * so a test breaks just the rule it looks at. The last test saves through the endpoint against a
 * fake server.
 */
#include "Library/SkillDraft.h"

#include "Library/LibraryEndpoints.h"

#include "Fakes/Platform/FakeSkillsArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// These phrases are spelled out here and not read from SkillDraft, so a changed wording makes the
// tests fail.
const QString kSkillDraftBadNameWords = u"its name isn’t lowercase letters, numbers and hyphens"_s;
const QString kSkillDraftNoDescriptionWords = u"it has no description"_s;
const QString kSkillDraftLongDescriptionWords = u"its description is over 1,024 characters"_s;
// One phrase covers both limits; it does not tell whether the bytes or the number of files went
// over.
const QString kSkillDraftTooLargeWords = u"it’s over 2 MB or 200 files"_s;
const QString kSkillDraftNoSkillWords = u"No SKILL.md found. A skill is a folder with a SKILL.md at its top."_s;

// A draft that passes every check in addProblem. The body has no line feed at its end, which lets
// tests see the one that skillMarkdown adds.
SkillDraft skillDraftPdf(QMap<QString, QString> files = {})
{
    return SkillDraft(u"pdf"_s, u"Reads PDFs"_s, u"Use it."_s, std::move(files));
}

// The draft grown by one file that brings its texts to exactly `total` UTF-8 bytes, written
// with two-byte characters (and one ASCII letter when the gap is odd) so that counting UTF-16
// units would come out wrong.
SkillDraft skillDraftWithTotalBytes(SkillDraft draft, qsizetype total)
{
    // The size already counts the written SKILL.md, so the gap is what the filler alone must
    // bring. A gap of 7 gives three "é" of two bytes each and one "x": 7 bytes but 4 UTF-16 units.
    // The total must not be below the draft's own size, and the draft must not hold a filler.txt
    // yet, or its bytes would be counted and then replaced.
    const qsizetype gap = total - draft.size();
    draft.files.insert(u"filler.txt"_s, QString(gap / 2, u'é') + QString(gap % 2, u'x'));
    return draft;
}

SkillDraft skillDraftWithOtherFiles(SkillDraft draft, int count)
{
    // Each number gives its own path, such as notes/007.md, so the draft grows by exactly count
    // files. The written SKILL.md is not among them.
    for (int i = 0; i < count; ++i)
        draft.files.insert(u"notes/"_s + QString::number(i).rightJustified(3, u'0') + u".md"_s, u"n"_s);
    return draft;
}

SkillDraft::Read skillDraftText(const QString &content)
{
    return SkillDraft::Read::text(content);
}

// What an upload would hold for the draft above, but with an unquoted description and a line feed
// after the body.
const QString kSkillDraftPdfFile = u"---\nname: pdf\ndescription: Reads PDFs\n---\nUse it.\n"_s;

} // namespace

// Lengths are counted in characters as a reader sees them, and a cut must not fall inside one. A
// second cap of 16 UTF-16 units for each allowed character bounds the text when single characters
// are huge.
TEST(SkillDraftTest, NamesAndDescriptionsReadFromElsewhereAreKeptAtTheLimits)
{
    const QString accented = u"e\u0301"_s;
    // Three emoji held together by two joiners: 3 × 2 + 2 = 8 UTF-16 units, yet one character as
    // seen. Cutting by units could split the family or leave half a surrogate pair.
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    QString piled = u"a"_s;
    // All the marks belong to the one "a", so by characters this text of 100,001 units has a
    // length of one and would pass any limit. The unit cap cuts it to 40 × 16 = 640 units as a
    // name and to 1024 × 16 as a description.
    for (int i = 0; i < 100'000; ++i)
        piled += QChar(0x0301);
    const struct
    {
        const char *name;
        QString text;
        // The text that keptName is expected to return; the field without the underscore is just
        // the label of the row.
        QString name_;
        // In UTF-16 units, not characters: 41 accented letters are within the limit for
        // descriptions and keep their 82 units.
        qsizetype descriptionSize;
    } rows[] = {
        { "within both", u"pdf"_s, u"pdf"_s, 3 },
        { "a name at the limit", QString(40, u'a'), QString(40, u'a'), 40 },
        { "a name past it", QString(41, u'a'), QString(40, u'a'), 41 },
        { "characters, never units: accents stay on their letters", accented.repeated(41),
            accented.repeated(40), 82 },
        { "emoji sequences stay whole", family.repeated(41), family.repeated(40), 41 * family.size() },
        { "a pile of marks on one letter is cut too", piled, piled.left(40 * 16), 1024 * 16 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SkillDraft::keptName(row.text), row.name_);
        EXPECT_EQ(SkillDraft::keptDescription(row.text).size(), row.descriptionSize);
    }
    const QString long_ = QString(2'000, u'd');
    EXPECT_EQ(SkillDraft::keptDescription(long_), long_.left(SkillDraft::descriptionLimit));
    // The sheet's own rule agrees: the longest name it takes is what is kept.
    EXPECT_FALSE(SkillDraft(QString(SkillDraft::nameLimit, u'a'), u"d"_s, QString(), {}).nameProblem());
    EXPECT_TRUE(SkillDraft(QString(SkillDraft::nameLimit + 1, u'a'), u"d"_s, QString(), {}).nameProblem());
}

// A name starts with a lowercase ASCII letter, goes on with lowercase letters, digits and hyphens,
// and has at most 40 characters. A hyphen at the end is allowed.
TEST(SkillDraftTest, NameRuleIsTheLibraryIdRuleOverTheWholeName)
{
    // One letter and 39 more, exactly the limit; the row after it adds one and fails.
    const QString forty = u"p"_s + QString(39, u'd');
    struct NameCase
    {
        QString name;
        bool passes;
    };
    const QList<NameCase> cases {
        { u"pdf-tools"_s, true },
        { u"a"_s, true },
        { u"pdf-"_s, true },
        { u"pdf2"_s, true },
        { forty, true },
        { forty + u"d"_s, false },
        { u"Pdf"_s, false },
        { u"1pdf"_s, false },
        { u"-pdf"_s, false },
        { u"pdf_tools"_s, false },
        { u"pdf tools"_s, false },
        { u"pdé"_s, false },
        { QString(), false },
        // "$" alone would let a final line feed through.
        { u"pdf\n"_s, false },
        { u" pdf"_s, false },
    };
    for (const NameCase &row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        // The description is filled in and there are no files, so the name is the one thing that
        // can stop the draft.
        const SkillDraft draft(row.name, u"Reads PDFs"_s, QString(), {});
        // The same rule has two texts: nameProblem gives the hint on how to write a name,
        // addProblem the short reason why the draft cannot be added.
        EXPECT_EQ(draft.nameProblem(), row.passes ? std::nullopt : std::optional(SkillDraft::nameHint()));
        EXPECT_EQ(draft.canAdd(), row.passes);
        EXPECT_EQ(draft.addProblem(), row.passes ? std::nullopt : std::optional(kSkillDraftBadNameWords));
    }
    EXPECT_EQ(SkillDraft::nameHint(),
        u"Lowercase letters, numbers and hyphens, starting with a letter. It’s also the folder’s name."_s);
}

// Empty lines are dropped before the lines are trimmed. "Reads", an empty line and "PDFs" join
// with one space, but a line of three blanks survives, is trimmed to nothing and still gets its
// separators, which leaves two spaces.
TEST(SkillDraftTest, OneLineJoinsTrimmedLinesAndKeepsBlankOnesInPlace)
{
    struct OneLineCase
    {
        QString description;
        QString oneLine;
    };
    // CR LF makes an empty piece between its two characters, which is dropped, so it acts as one
    // line end. Vertical tab, form feed, U+0085, U+2028 and U+2029 end a line too. The joined text
    // is trimmed once more, so a description of blanks alone comes out empty and not as a row of
    // spaces.
    const QList<OneLineCase> cases {
        { u"Reads PDFs"_s, u"Reads PDFs"_s },
        { u"Reads\n\nPDFs"_s, u"Reads PDFs"_s },
        { u"Reads\n   \nPDFs"_s, u"Reads  PDFs"_s },
        { u"  Reads \t\r\n\t PDFs  "_s, u"Reads PDFs"_s },
        { u"a\vb\fc\rd\u0085e\u2028f\u2029g"_s, u"a b c d e f g"_s },
        { u"\n\nReads\n"_s, u"Reads"_s },
        // Blanks are trimmed, inner spaces kept as typed.
        { u"\u00A0Reads   PDFs\u3000"_s, u"Reads   PDFs"_s },
        { u" \n\t\r\n  "_s, QString() },
        { QString(), QString() },
    };
    for (const OneLineCase &row : cases) {
        SCOPED_TRACE(row.description.toStdString());
        EXPECT_EQ(SkillDraft(u"pdf"_s, row.description, QString(), {}).oneLine(), row.oneLine);
    }
}

// The SKILL.md is the front matter, a blank line and the body, with a line feed added when the
// body does not end in one.
TEST(SkillDraftTest, WritesTheSkillFileFromItsFields)
{
    EXPECT_EQ(skillDraftPdf().frontmatter(), u"---\nname: pdf\ndescription: \"Reads PDFs\"\n---"_s);
    EXPECT_EQ(skillDraftPdf().skillMarkdown(), u"---\nname: pdf\ndescription: \"Reads PDFs\"\n---\n\nUse it.\n"_s);

    struct BodyCase
    {
        QString body;
        QString after;
    };
    // An empty body gets no line feed of its own, and one that already ends in one or two keeps
    // them unchanged. Blank lines at the start of the body stay as well.
    const QList<BodyCase> bodies {
        { QString(), QString() },
        { u"Use it.\n"_s, u"Use it.\n"_s },
        { u"Use it.\n\n"_s, u"Use it.\n\n"_s },
        { u"\nUse it."_s, u"\nUse it.\n"_s },
    };
    for (const BodyCase &row : bodies) {
        SCOPED_TRACE(row.body.toStdString());
        const SkillDraft draft(u"pdf"_s, u"Reads PDFs"_s, row.body, {});
        EXPECT_EQ(draft.skillMarkdown(), draft.frontmatter() + u"\n\n"_s + row.after);
    }

    // The name and the description go in as they are: stored skills are read that way.
    const SkillDraft quoted(u"pdf"_s, u"Reads \"big\" PDFs:\n  fast"_s, QString(), {});
    // The inner quotes are not escaped, and the line break has become a space, because a field has
    // to fit on one line of the front matter. Reading it back takes off the outer pair of quotes
    // and leaves the inner ones.
    EXPECT_EQ(quoted.frontmatter(), u"---\nname: pdf\ndescription: \"Reads \"big\" PDFs: fast\"\n---"_s);
}

// The text stored under SKILL.md among the files is ignored: the folder holds the one written from
// the fields, so an outdated copy cannot be saved.
TEST(SkillDraftTest, FolderHoldsEveryFileWithTheWrittenSkillFile)
{
    const SkillDraft draft = skillDraftPdf({ { u"SKILL.md"_s, u"stale"_s }, { u"reference.md"_s, u"More."_s } });

    const QMap<QString, QString> folder = draft.folder();

    // The same number, because the written file takes the place of the stale one. Without a stale
    // one, as in the last check, the folder has one file more than the draft.
    EXPECT_EQ(folder.size(), draft.files.size());
    EXPECT_EQ(folder.value(u"SKILL.md"_s), draft.skillMarkdown());
    EXPECT_EQ(folder.value(u"reference.md"_s), u"More."_s);
    EXPECT_EQ(
        skillDraftPdf().folder(), (QMap<QString, QString> { { u"SKILL.md"_s, skillDraftPdf().skillMarkdown() } }));
}

TEST(SkillDraftTest, SizeIsTheUtf8BytesOfTheFolderTexts)
{
    const SkillDraft draft = skillDraftPdf({ { u"SKILL.md"_s, QString(5000, u'x') }, { u"a.md"_s, u"é€"_s },
        { u"b.md"_s, u"\U0001F600 and a lone \xD800 surrogate"_s }, { QString(300, u'p'), QString() } });

    // Summed with toUtf8, so the lone surrogate counts for whatever that conversion writes in its
    // place.
    qsizetype expected = 0;
    for (const QString &content : draft.folder())
        expected += content.toUtf8().size();
    EXPECT_EQ(draft.size(), expected);
    EXPECT_EQ(skillDraftPdf().size(), skillDraftPdf().skillMarkdown().toUtf8().size());
}

// Both limits are inclusive, and the written SKILL.md counts as a file: 199 others make 200 and
// pass, 200 others make 201 and fail.
TEST(SkillDraftTest, LimitsHoldAtTheirExactBoundaries)
{
    struct LimitCase
    {
        const char *what;
        SkillDraft draft;
        bool overLimit;
    };
    const QList<LimitCase> cases {
        { "exactly the byte limit", skillDraftWithTotalBytes(skillDraftPdf(), SkillDraft::byteLimit), false },
        { "one byte over", skillDraftWithTotalBytes(skillDraftPdf(), SkillDraft::byteLimit + 1), true },
        { "199 other files", skillDraftWithOtherFiles(skillDraftPdf(), 199), false },
        { "200 other files", skillDraftWithOtherFiles(skillDraftPdf(), 200), true },
        // A SKILL.md among the files is the one that gets replaced, not one more.
        { "200 files with its own SKILL.md",
            skillDraftWithOtherFiles(skillDraftPdf({ { u"SKILL.md"_s, u"x"_s } }), 199), false },
        { "201 files with its own SKILL.md",
            skillDraftWithOtherFiles(skillDraftPdf({ { u"SKILL.md"_s, u"x"_s } }), 200), true },
    };
    for (const LimitCase &row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.draft.overLimit(), row.overLimit);
        EXPECT_EQ(row.draft.canAdd(), !row.overLimit);
        EXPECT_EQ(row.draft.addProblem(), row.overLimit ? std::optional(kSkillDraftTooLargeWords) : std::nullopt);
    }
    // Checks the helper itself: if it missed the exact size, the first two rows would prove
    // nothing about the boundary.
    EXPECT_EQ(skillDraftWithTotalBytes(skillDraftPdf(), SkillDraft::byteLimit).size(), SkillDraft::byteLimit);
}

// The length is taken from the description as one line and not as typed, so blanks around it do
// not count and a line break counts as the space it turns into.
TEST(SkillDraftTest, DescriptionMustBeThereAndAtMost1024CharactersAsSeen)
{
    // "e" and a combining acute accent: one character, two UTF-16 units.
    const QString accented = u"e\u0301"_s;
    struct DescriptionCase
    {
        const char *what;
        QString description;
        std::optional<QString> problem;
    };
    // The row on two lines adds up to 512 letters, one space and 511 letters, which is exactly
    // 1,024. A description made up of blanks and line ends counts as missing.
    const QList<DescriptionCase> cases {
        { "1,024 letters", QString(1024, u'a'), std::nullopt },
        { "1,025 letters", QString(1025, u'a'), kSkillDraftLongDescriptionWords },
        { "1,024 accented letters", accented.repeated(1024), std::nullopt },
        { "1,025 accented letters", accented.repeated(1025), kSkillDraftLongDescriptionWords },
        { "1,024 on two lines", QString(512, u'a') + u"\n"_s + QString(511, u'b'), std::nullopt },
        { "blanks around do not count", u"  \n"_s + QString(1024, u'a') + u" \t\n"_s, std::nullopt },
        { "only spaces and line ends", u"  \n \r\n\t"_s, kSkillDraftNoDescriptionWords },
        { "empty", QString(), kSkillDraftNoDescriptionWords },
    };
    for (const DescriptionCase &row : cases) {
        SCOPED_TRACE(row.what);
        const SkillDraft draft(u"pdf"_s, row.description, QString(), {});
        EXPECT_EQ(draft.addProblem(), row.problem);
        EXPECT_EQ(draft.canAdd(), !row.problem);
    }
}

TEST(SkillDraftTest, AddProblemTellsTheFirstReasonInOrder)
{
    // Breaks three rules at once: the name, the missing description and the size. The steps below
    // mend one at a time, and each uncovers the next reason.
    const SkillDraft all
        = skillDraftWithTotalBytes(SkillDraft(u"PDF"_s, QString(), QString(), {}), SkillDraft::byteLimit + 1);
    EXPECT_EQ(all.addProblem(), kSkillDraftBadNameWords);

    SkillDraft named = all;
    named.name = u"pdf"_s;
    EXPECT_EQ(named.addProblem(), kSkillDraftNoDescriptionWords);
    // A description cannot be missing and too long at once, so the third reason needs its own
    // step. The filler stays in place, and the longer description only adds to a size that is
    // already over.
    named.description = QString(1025, u'a');
    EXPECT_EQ(named.addProblem(), kSkillDraftLongDescriptionWords);
    named.description = u"Reads PDFs"_s;
    EXPECT_EQ(named.addProblem(), kSkillDraftTooLargeWords);
    EXPECT_FALSE(named.canAdd());
    named.files.remove(u"filler.txt"_s);
    EXPECT_EQ(named.addProblem(), std::nullopt);
    EXPECT_TRUE(named.canAdd());
}

// What decides is a path starting with "scripts/", in this letter case, whatever the kind of file.
// The slash is part of it, which keeps scripts.md out, and a scripts folder deeper down does not
// count.
TEST(SkillDraftTest, RunsCodeOnlyWithATopLevelScriptsFolder)
{
    const QList<std::pair<QString, bool>> cases {
        { u"scripts/run.sh"_s, true },
        { u"scripts/tools/run.py"_s, true },
        { u"tools/scripts/run.sh"_s, false },
        { u"scripts.md"_s, false },
        { u"Scripts/run.sh"_s, false },
    };
    for (const auto &[path, runs] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(skillDraftPdf({ { path, u"echo"_s } }).runsCode(), runs);
    }
    EXPECT_FALSE(skillDraftPdf().runsCode());
}

// The text must open with a marker line and have a second one, or there is no result at all. This
// reader is stricter than SkillCatalog::frontmatter in one way: a text with CR LF line ends is
// refused.
TEST(SkillDraftTest, SplitReadsFrontMatterFieldsAndBody)
{
    struct SplitCase
    {
        const char *what;
        QString text;
        std::optional<SkillDraft::Split> split;
    };
    using Fields = QMap<QString, QString>;
    // A byte-order mark before the first marker is skipped. Quotes come off in a matching pair of
    // at least two characters: two quote marks give an empty value, a single one stays. In the
    // padded row the later name wins, one blank line after the closing marker is dropped while the
    // second stays, and the next "---" belongs to the body. Two markers with nothing between them
    // give a result with no fields, which is not the same as none.
    const QList<SplitCase> cases {
        { "plain", kSkillDraftPdfFile,
            SkillDraft::Split {
                Fields { { u"name"_s, u"pdf"_s }, { u"description"_s, u"Reads PDFs"_s } }, u"Use it.\n"_s } },
        { "byte-order mark", u"\uFEFF"_s + kSkillDraftPdfFile,
            SkillDraft::Split {
                Fields { { u"name"_s, u"pdf"_s }, { u"description"_s, u"Reads PDFs"_s } }, u"Use it.\n"_s } },
        { "CR LF line ends", u"---\r\nname: pdf\r\n---\r\nUse it.\r\n"_s, std::nullopt },
        { "no front matter", u"# PDF\nUse it.\n"_s, std::nullopt },
        { "no closing marker", u"---\nname: pdf\nUse it.\n"_s, std::nullopt },
        { "empty", QString(), std::nullopt },
        { "single quotes", u"---\ndescription: 'Reads PDFs'\n---"_s,
            SkillDraft::Split { Fields { { u"description"_s, u"Reads PDFs"_s } }, QString() } },
        { "a second colon stays in the value", u"---\ndescription: a: b\n---\n"_s,
            SkillDraft::Split { Fields { { u"description"_s, u"a: b"_s } }, QString() } },
        { "quotes only in matching pairs of more than one character",
            u"---\na: \"\nb: \"x'\nc: \"\"\nd: 'x\ne: x\"\n---\n"_s,
            SkillDraft::Split { Fields { { u"a"_s, u"\""_s }, { u"b"_s, u"\"x'"_s }, { u"c"_s, QString() },
                                    { u"d"_s, u"'x"_s }, { u"e"_s, u"x\""_s } },
                QString() } },
        { "markers padded with spaces and tabs, the later key wins, lines without a colon ignored",
            u" --- \t\nname: one\n# note\n  name :  two  \n  - item\n\t---\n\n\nBody\n---\nmore"_s,
            SkillDraft::Split { Fields { { u"name"_s, u"two"_s } }, u"\nBody\n---\nmore"_s } },
        { "nothing after the closing marker", u"---\n---"_s, SkillDraft::Split { Fields {}, QString() } },
    };
    for (const SplitCase &row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SkillDraft::split(row.text), row.split);
    }
}

// The preview keeps the front matter as raw lines and does not read its fields, so nothing the
// file says is lost on the way. No value there means the whole text is shown as body, while an
// empty text means there were markers with nothing between them.
TEST(SkillDraftTest, PreviewShowsFrontMatterApartOrTheWholeText)
{
    struct PreviewCase
    {
        const char *what;
        QString text;
        SkillDraft::Preview preview;
    };
    const QList<PreviewCase> cases {
        { "front matter", u"---\nname: pdf\ndescription: x\n---\n\nUse it.\n"_s,
            SkillDraft::Preview { u"name: pdf\ndescription: x"_s, u"Use it.\n"_s } },
        { "empty front matter", u"---\n---\nUse it."_s, SkillDraft::Preview { QString(), u"Use it."_s } },
        { "padded markers", u"  ---\nname: pdf\n---\t\nUse it."_s,
            SkillDraft::Preview { u"name: pdf"_s, u"Use it."_s } },
        { "no closing marker", u"---\nname: pdf\n"_s, SkillDraft::Preview { std::nullopt, u"---\nname: pdf\n"_s } },
        { "no front matter", u"# PDF\n---\n"_s, SkillDraft::Preview { std::nullopt, u"# PDF\n---\n"_s } },
        { "CR LF", u"---\r\nname: pdf\r\n---\r\n"_s,
            SkillDraft::Preview { std::nullopt, u"---\r\nname: pdf\r\n---\r\n"_s } },
        { "empty", QString(), SkillDraft::Preview { std::nullopt, QString() } },
    };
    for (const PreviewCase &row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SkillDraft::preview(row.text), row.preview);
    }
}

TEST(SkillDraftTest, DraftFromFilesTakesDescriptionAndBodyFromItsSkillFile)
{
    // The front matter says "other", but the name passed in wins. A missing description becomes an
    // empty one and does not refuse the folder. SKILL.md itself is taken out of the files, since
    // its content now lives in the fields.
    const QMap<QString, QString> files { { u"SKILL.md"_s, u"---\nname: other\n---\nBody\n"_s }, { u"a.md"_s, u"A"_s } };
    EXPECT_EQ(SkillDraft::fromFiles(u"pdf"_s, files),
        SkillDraft(u"pdf"_s, QString(), u"Body\n"_s, { { u"a.md"_s, u"A"_s } }));
    // Without a SKILL.md, or with one that has no front matter, there is nothing to build a draft
    // from.
    EXPECT_EQ(SkillDraft::fromFiles(u"pdf"_s, { { u"a.md"_s, u"A"_s } }), std::nullopt);
    EXPECT_EQ(SkillDraft::fromFiles(u"pdf"_s, { { u"SKILL.md"_s, u"# PDF\n"_s } }), std::nullopt);

    // What a draft writes reads back as the same draft once its description is one line and
    // its body ends in a line feed.
    const SkillDraft written(
        u"pdf"_s, u"Reads \"big\" PDFs: fast"_s, u"Use it.\n"_s, { { u"scripts/run.sh"_s, u"echo"_s } });
    // The blank line that skillMarkdown writes after the front matter is dropped again on reading,
    // and of the quotes only the outer pair goes.
    EXPECT_EQ(SkillDraft::fromFiles(written.name, written.folder()), written);
}

// With a SKILL.md at the top the whole upload is one skill, named by its front matter. A file that
// is not text is left out and reported, and the skill is still read.
TEST(SkillDraftTest, UploadOfOneSkillLeavesOutFilesThatAreNotText)
{
    const QMap<QString, SkillDraft::Read> reads {
        { u"SKILL.md"_s, skillDraftText(kSkillDraftPdfFile) },
        { u"images/diagram.png"_s, SkillDraft::Read::binary() },
        { u"reference.md"_s, skillDraftText(u"More."_s) },
    };

    const SkillDraft::Upload upload = SkillDraft::uploaded(reads);

    const SkillDraft expected(u"pdf"_s, u"Reads PDFs"_s, u"Use it.\n"_s, { { u"reference.md"_s, u"More."_s } });
    EXPECT_EQ(upload,
        (SkillDraft::Upload {
            { expected }, { u"images/diagram.png isn’t a text file. Skills hold text only for now."_s } }));
}

TEST(SkillDraftTest, UploadOfSeveralSkillsReadsEachFolderWithASkillFileAtItsTop)
{
    const QMap<QString, SkillDraft::Read> reads {
        { u"pdf/SKILL.md"_s, skillDraftText(kSkillDraftPdfFile) },
        { u"pdf/scripts/run.sh"_s, skillDraftText(u"echo"_s) },
        { u"pdfx/notes.md"_s, skillDraftText(u"not pdf's"_s) },
        { u"docs/SKILL.md"_s, skillDraftText(u"---\nname: docs\ndescription: Writes docs\n---\nWrite.\n"_s) },
        { u"docs/extra/SKILL.md"_s, skillDraftText(u"nested"_s) },
        { u"docs/logo.png"_s, SkillDraft::Read::binary() },
        { u"README.md"_s, skillDraftText(u"top"_s) },
    };

    const SkillDraft::Upload upload = SkillDraft::uploaded(reads);

    // Sorted by folder, with paths relative to it.
    const QList<SkillDraft> skills {
        SkillDraft(u"docs"_s, u"Writes docs"_s, u"Write.\n"_s, { { u"extra/SKILL.md"_s, u"nested"_s } }),
        SkillDraft(u"pdf"_s, u"Reads PDFs"_s, u"Use it.\n"_s, { { u"scripts/run.sh"_s, u"echo"_s } }),
    };
    EXPECT_EQ(upload.skills, skills);
    EXPECT_EQ(upload.problems, QStringList { u"docs/logo.png isn’t a text file. Skills hold text only for now."_s });
    // This holds because the folder was taken off the path: pdf/scripts/run.sh has become
    // scripts/run.sh, which is where runsCode looks.
    EXPECT_TRUE(upload.skills.at(1).runsCode());
}

TEST(SkillDraftTest, UploadProblemsDoNotStopTheOtherSkills)
{
    // Each folder fails in its own way: no front matter, CR LF line ends, front matter without a
    // name, and a SKILL.md that is not text. The docs folder is readable and loses just its two
    // binary files.
    const QMap<QString, SkillDraft::Read> reads {
        { u"pdf/SKILL.md"_s, skillDraftText(u"# PDF\nNo front matter.\n"_s) },
        { u"crlf/SKILL.md"_s, skillDraftText(u"---\r\nname: crlf\r\n---\r\n"_s) },
        { u"nameless/SKILL.md"_s, skillDraftText(u"---\ndescription: x\n---\n"_s) },
        { u"binary/SKILL.md"_s, SkillDraft::Read::binary() },
        { u"docs/SKILL.md"_s, skillDraftText(u"---\nname: PDF Tools\ndescription: Docs\n---\n"_s) },
        { u"docs/z.bin"_s, SkillDraft::Read::binary() },
        { u"docs/a.bin"_s, SkillDraft::Read::binary() },
    };

    const SkillDraft::Upload upload = SkillDraft::uploaded(reads);

    // The front matter's name is taken as it stands; adding it is what refuses it.
    ASSERT_EQ(upload.skills.size(), 1);
    EXPECT_EQ(upload.skills.front(), SkillDraft(u"PDF Tools"_s, u"Docs"_s, QString(), {}));
    EXPECT_FALSE(upload.skills.front().canAdd());
    EXPECT_EQ(upload.skills.front().addProblem(), kSkillDraftBadNameWords);
    // In order of the paths, not of the kinds of problem. The binary SKILL.md is listed twice,
    // once as a file that is not text and once as a skill without its front matter.
    EXPECT_EQ(upload.problems,
        (QStringList {
            u"binary/SKILL.md doesn’t start with its name and description."_s,
            u"binary/SKILL.md isn’t a text file. Skills hold text only for now."_s,
            u"crlf/SKILL.md doesn’t start with its name and description."_s,
            u"docs/a.bin isn’t a text file. Skills hold text only for now."_s,
            u"docs/z.bin isn’t a text file. Skills hold text only for now."_s,
            u"nameless/SKILL.md doesn’t start with its name and description."_s,
            u"pdf/SKILL.md doesn’t start with its name and description."_s,
        }));
}

// A SKILL.md counts at the top or one folder down, under exactly that name. One at the top settles
// that the upload is a single skill even when it cannot be read: in the last check the valid pdf
// folder is not used instead.
TEST(SkillDraftTest, UploadWithoutASkillFileAtTheTopOrOneDownFindsNoSkill)
{
    // An empty upload gets the same answer as one with files but no skill. The others have their
    // SKILL.md two folders down, under a name with an added ending, or in lower case.
    const QList<QMap<QString, SkillDraft::Read>> uploads {
        {},
        { { u"README.md"_s, skillDraftText(u"top"_s) }, { u"a/b/SKILL.md"_s, skillDraftText(kSkillDraftPdfFile) } },
        { { u"skills/SKILL.md.bak"_s, skillDraftText(kSkillDraftPdfFile) },
            { u"skill.md"_s, skillDraftText(kSkillDraftPdfFile) } },
    };
    for (const QMap<QString, SkillDraft::Read> &reads : uploads) {
        SCOPED_TRACE(reads.keys().join(u", ").toStdString());
        EXPECT_EQ(SkillDraft::uploaded(reads), (SkillDraft::Upload { {}, { kSkillDraftNoSkillWords } }));
    }

    // A top SKILL.md without front matter names no folder but the file itself.
    EXPECT_EQ(SkillDraft::uploaded({ { u"SKILL.md"_s, skillDraftText(u"Use it."_s) },
                  { u"pdf/SKILL.md"_s, skillDraftText(kSkillDraftPdfFile) } }),
        (SkillDraft::Upload { {}, { u"SKILL.md doesn’t start with its name and description."_s } }));
}

class SkillDraftSaveTest : public EndpointTest
{
protected:
    // The base class is built before this member, so fake can already be used here.
    FakeSkillsArea &library = fake.area<FakeSkillsArea>();
};

// The name goes into the address of the request and the files into its body, with the written
// SKILL.md among them.
TEST_F(SkillDraftSaveTest, SavingADraftSendsItsWholeFolderUnderItsName)
{
    const SkillDraft draft = skillDraftPdf({ { u"reference.md"_s, u"More."_s } });

    EXPECT_EQ(runTask(LibraryEndpoints::saveSkill(client(), draft, std::nullopt, PlatformSkill::Source::own)), 1);

    // Has to be read before the second save below, which could put another request in its place.
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.path, u"/v1/platform/skills/pdf"_s);
    const QJsonObject files = bodyOf(sent).value(u"files"_s).toObject();
    EXPECT_EQ(files, (QJsonObject { { u"SKILL.md"_s, draft.skillMarkdown() }, { u"reference.md"_s, u"More."_s } }));

    // A copy with just the name changed, so the refusal can be put down to the name.
    SkillDraft badName = draft;
    badName.name = u"PDF Tools"_s;
    EXPECT_EQ(refusedCode(LibraryEndpoints::saveSkill(client(), badName, 1, std::nullopt)), u"invalid_request"_s);
}
