/*
 * Checks how a library skill is read from a JSON object, written back to one and put into words
 * for display. The tests feed JSON text through a small helper, then look at the fields, the
 * rewritten text or the derived answers about source and licence. Reading is strict about id,
 * name, description and the entries of the file list, and lenient about the rest, where a value of
 * the wrong type falls back to a default. Keys the skill has no field for travel along and take
 * part in both writing and equality. The tests share no state.
 */
#include "Library/PlatformSkill.h"

#include "Library/SkillDraft.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The text must hold a JSON object, since the result of object() is dereferenced without a check.
// Whether that object makes a skill is left to the caller to test.
std::optional<PlatformSkill> readSkill(const QByteArray &text)
{
    return PlatformSkill::fromJSON(*json(text).object());
}

QByteArray writtenSkill(const PlatformSkill &skill)
{
    return JSONValue(skill.json()).toJSON();
}

} // namespace

TEST(PlatformSkillTest, DocumentsThatBreakARuleGiveNoSkill)
{
    // Each text breaks one rule: a required member is missing, null or of the wrong type, or one
    // file entry is bad. A single bad entry rejects the whole skill, as in the fifth text, where a
    // good file is followed by the number 3. This differs from a "files" member that is not a list
    // at all, which reads as no files.
    for (const QByteArray &text : {
             QByteArray(R"({"id":"a","name":"A"})"),
             QByteArray(R"({"id":"a","name":7,"description":"d"})"),
             QByteArray(R"({"name":"A","description":"d"})"),
             QByteArray(R"({"id":"a","name":"A","description":null})"),
             QByteArray(R"({"id":"a","name":"A","description":"d","files":[{"path":"SKILL.md","sha256":"x"},3]})"),
             QByteArray(R"({"id":"a","name":"A","description":"d","files":[{"path":"SKILL.md"}]})"),
             QByteArray(R"({"id":"a","name":"A","description":"d","files":[{"sha256":"x","size":1}]})"),
             QByteArray(R"({"id":"a","name":"A","description":"d","files":[{"path":1,"sha256":"x"}]})"),
         }) {
        // Names the failing text in the test output, as all cases share one expectation.
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(readSkill(text));
    }
}

// A library skill with a name 100,000 characters long and a description of a megabyte is kept
// at the limits a skill added here has: what the cards measure and draw stays small.
TEST(PlatformSkillTest, AHugeNameAndDescriptionAreKeptAtTheSheetsLimits)
{
    const QString name = QString(100'000, u'n');
    const QString description = QString(1'048'576, u'd');
    // Built as an object directly, so only the limits are under test and no megabyte of text has
    // to be parsed.
    const std::optional<PlatformSkill> skill = PlatformSkill::fromJSON(JSONValue::Object {
        { u"id"_s, JSONValue(u"huge"_s) },
        { u"name"_s, JSONValue(name) },
        { u"description"_s, JSONValue(description) },
    });
    ASSERT_TRUE(skill);
    // The cut keeps the start of the text, and a name that is too long is shortened instead of
    // making the document fail.
    EXPECT_EQ(skill->name, name.left(SkillDraft::nameLimit));
    EXPECT_EQ(skill->description, description.left(SkillDraft::descriptionLimit));
    // Ones within the limits are kept whole.
    const QString longest = QString(SkillDraft::nameLimit, u'a');
    // Both values sit exactly on their limits, so a cut that is one character too eager shows up
    // here.
    const std::optional<PlatformSkill> fits = PlatformSkill::fromJSON(JSONValue::Object {
        { u"id"_s, JSONValue(u"fits"_s) },
        { u"name"_s, JSONValue(longest) },
        { u"description"_s, JSONValue(QString(SkillDraft::descriptionLimit, u'd')) },
    });
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->name, longest);
    EXPECT_EQ(fits->description.size(), SkillDraft::descriptionLimit);
}

TEST(PlatformSkillTest, ReadsFieldsWithTheirFallbacks)
{
    // Optional members with odd values: a null licence reads as none, and "yes" is not a boolean,
    // so runsCode stays false. The four files cover a fractional, a missing, a huge and a negative
    // size.
    const std::optional<PlatformSkill> skill = readSkill(R"({"id":"pdf","name":"PDF","description":"Reads PDFs",
        "license":null,"runsCode":"yes","files":[{"path":"SKILL.md","sha256":"ab","size":12.9},
        {"path":"run.py","sha256":"cd"},{"path":"big","sha256":"ef","size":1e300},{"path":"neg","sha256":"01","size":-3.7}]})");
    ASSERT_TRUE(skill);
    EXPECT_EQ(skill->id, u"pdf"_s);
    EXPECT_EQ(skill->name, u"PDF"_s);
    EXPECT_EQ(skill->description, u"Reads PDFs"_s);
    EXPECT_EQ(skill->license, std::nullopt);
    EXPECT_FALSE(skill->runsCode);
    // Sizes lose their fraction toward zero: 12.9 gives 12 and -3.7 gives -3, where rounding down
    // would give -4. A missing size counts as 0. The order of the document is kept.
    const QList<PlatformSkill::File> expected {
        { u"SKILL.md"_s, u"ab"_s, 12 },
        { u"run.py"_s, u"cd"_s, 0 },
        // Out of range: counted as nothing rather than reaching a cast.
        { u"big"_s, u"ef"_s, 0 },
        { u"neg"_s, u"01"_s, -3 },
    };
    EXPECT_EQ(skill->files, expected);

    // Here "files" is a string, which gives an empty list and still a skill, while runsCode and
    // license have their proper types and are taken as they are.
    const std::optional<PlatformSkill> plain
        = readSkill(R"({"id":"a","name":"A","description":"d","files":"SKILL.md","runsCode":true,"license":"MIT"})");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->files.isEmpty());
    EXPECT_TRUE(plain->runsCode);
    EXPECT_EQ(plain->license, u"MIT"_s);
}

TEST(PlatformSkillTest, WritesBackExactlyWithUnknownKeysAndDefaults)
{
    // A stored document comes back byte for byte: "schema" 2, the source and a key of a
    // newer platform are kept as they were.
    const QByteArray stored = R"({"schema":2,"source":{"kind":"github","repo":"acme/skills","path":"pdf","commit":"abc"},
        "id":"pdf","name":"PDF","description":"Reads PDFs","license":"MIT","runsCode":true,
        "files":[{"path":"SKILL.md","sha256":"ab","size":12}],"future":{"nested":[1,2.5,"x"]}})";
    const std::optional<PlatformSkill> skill = readSkill(stored);
    ASSERT_TRUE(skill);
    // The stored text contains line breaks and indentation, so it is brought to canonical form
    // before the two are compared.
    EXPECT_EQ(writtenSkill(*skill), canonicalJSON(stored));

    // Without bookkeeping keys: the defaults are filled; null licence is written as no key;
    // keys inside file objects are rebuilt from the three fields.
    const std::optional<PlatformSkill> bare = readSkill(R"({"id":"a","name":"A","description":"d","license":null,
        "files":[{"path":"SKILL.md","sha256":"ab","size":3,"mode":"0644"}]})");
    ASSERT_TRUE(bare);
    // The file's "mode" key is gone from the expected text, while "schema" 1, the "own" source and
    // runsCode false have been added.
    EXPECT_EQ(writtenSkill(*bare), canonicalJSON(R"({"schema":1,"source":{"kind":"own"},"id":"a","name":"A",
        "description":"d","runsCode":false,"files":[{"path":"SKILL.md","sha256":"ab","size":3}]})"));

    // A skill built in code writes the same shape, and reads back equal.
    const PlatformSkill built(u"b"_s, u"B"_s, u"e"_s, u"MIT"_s, false, { { u"SKILL.md"_s, u"cd"_s, 4 } });
    EXPECT_EQ(writtenSkill(built), canonicalJSON(R"({"schema":1,"source":{"kind":"own"},"id":"b","name":"B",
        "description":"e","license":"MIT","runsCode":false,"files":[{"path":"SKILL.md","sha256":"cd","size":4}]})"));
    // Goes through the JSON object without a text step, so any difference below comes from reading
    // and writing alone.
    const std::optional<PlatformSkill> again = PlatformSkill::fromJSON(built.json());
    ASSERT_TRUE(again);
    // The read-back copy holds the defaults in its unknown keys, so it differs field-wise
    // from the one built in code but writes the same object.
    EXPECT_NE(*again, built);
    // Comparing the written form is the way to ask whether two skills mean the same document when
    // one was read and the other built in code.
    EXPECT_EQ(writtenSkill(*again), writtenSkill(built));
}

TEST(PlatformSkillTest, EqualityComparesUnknownKeysToo)
{
    // No field exists for "x", so it is held among the unknown keys. The numbers 1 and 1.0 must
    // compare equal by value, though they are spelled differently.
    const std::optional<PlatformSkill> one = readSkill(R"({"id":"a","name":"A","description":"d","x":1})");
    const std::optional<PlatformSkill> same = readSkill(R"({"id":"a","name":"A","description":"d","x":1.0})");
    const std::optional<PlatformSkill> other = readSkill(R"({"id":"a","name":"A","description":"d","x":2})");
    // All three are checked before any is dereferenced below.
    ASSERT_TRUE(one && same && other);
    EXPECT_EQ(*one, *same);
    EXPECT_NE(*one, *other);
}

TEST(PlatformSkillTest, SourceWordsAndKinds)
{
    struct SourceCase
    {
        QByteArray source; // the "source" member, or empty for none
        // What sourceWords() gives, the text that names where the skill came from.
        QString words;
        QString kind;
        // Not the opposite of writtenHere: an upload and an unknown kind are neither.
        bool thirdParty;
        bool writtenHere;
    };
    // The middle dot with a space on each side that joins the two parts of the source words.
    const QString dot = u" \u00B7 "_s;
    // A commit is cut to its first seven characters, so 0123456789abcdef shows as 0123456. With a
    // GitHub source, a missing or non-string repo becomes "GitHub", and a missing or non-string
    // commit drops the dot along with it. An unknown kind such as "marketplace" is reported
    // unchanged but worded as "Yours". A kind that is not a string, a source that is not an object
    // and no source at all count as "own".
    const QList<SourceCase> cases {
        { R"({"kind":"github","repo":"acme/skills","commit":"0123456789abcdef"})", u"acme/skills"_s + dot + u"0123456"_s,
            u"github"_s, true, false },
        { R"({"kind":"github","repo":"acme/skills"})", u"acme/skills"_s, u"github"_s, true, false },
        { R"({"kind":"github","commit":"0123456789"})", u"GitHub"_s + dot + u"0123456"_s, u"github"_s, true, false },
        { R"({"kind":"github","repo":5,"commit":7})", u"GitHub"_s, u"github"_s, true, false },
        { R"({"kind":"upload"})", u"Yours"_s + dot + u"uploaded"_s, u"upload"_s, false, false },
        { R"({"kind":"own"})", u"Yours"_s, u"own"_s, false, true },
        { R"({"kind":"marketplace"})", u"Yours"_s, u"marketplace"_s, false, false },
        { R"({"kind":3})", u"Yours"_s, u"own"_s, false, true },
        { R"("github")", u"Yours"_s, u"own"_s, false, true },
        { QByteArray(), u"Yours"_s, u"own"_s, false, true },
    };
    for (const SourceCase &row : cases) {
        SCOPED_TRACE(row.source.toStdString());
        QByteArray text = R"({"id":"a","name":"A","description":"d")";
        // An empty source leaves the member out entirely, which is a different case from a source
        // of the wrong type.
        if (!row.source.isEmpty())
            text += R"(,"source":)" + row.source;
        text += '}';
        const std::optional<PlatformSkill> skill = readSkill(text);
        // Even an odd source still gives a skill; it only changes the answers below.
        ASSERT_TRUE(skill);
        EXPECT_EQ(skill->sourceWords(), row.words);
        EXPECT_EQ(skill->sourceKind(), row.kind);
        EXPECT_EQ(skill->isThirdParty(), row.thirdParty);
        EXPECT_EQ(skill->writtenInApp(), row.writtenHere);
    }
}

TEST(PlatformSkillTest, SourceRawValuesMatchExactly)
{
    EXPECT_EQ(PlatformSkill::sourceFromRaw(u"own"_s), PlatformSkill::Source::own);
    EXPECT_EQ(PlatformSkill::sourceFromRaw(u"upload"_s), PlatformSkill::Source::upload);
    // Matching takes no account of case variants or stray spaces. "github" is a kind a document
    // can carry, yet it has no value in this enum, so it gives nullopt as well.
    for (const QString &other : { u"Own"_s, u"upload "_s, u""_s, u"github"_s })
        EXPECT_EQ(PlatformSkill::sourceFromRaw(other), std::nullopt) << other.toStdString();
    EXPECT_EQ(PlatformSkill::rawValue(PlatformSkill::Source::own), u"own"_s);
    EXPECT_EQ(PlatformSkill::rawValue(PlatformSkill::Source::upload), u"upload"_s);
}

TEST(PlatformSkillTest, GitHubOriginOnlyFromAGitHubSourceWithRepoAndCommit)
{
    // Takes the source as raw JSON, so a case can also pass something that is not an object.
    const auto withSource = [](const QByteArray &source) {
        return readSkill(R"({"id":"pdf","name":"PDF","description":"d","source":)" + source + "}");
    };
    const std::optional<PlatformSkill> top = withSource(R"({"kind":"github","repo":"acme/tools","commit":"c0ffee"})");
    ASSERT_TRUE(top);
    // A source without a path is still a full origin; its path is empty.
    EXPECT_EQ(top->githubOrigin(), PlatformSkill::GitHubOrigin(u"acme/tools"_s, QString(), u"c0ffee"_s));

    const std::optional<PlatformSkill> folder
        = withSource(R"({"kind":"github","repo":"acme/tools","path":"skills/pdf","commit":"c0ffee"})");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->githubOrigin(), PlatformSkill::GitHubOrigin(u"acme/tools"_s, u"skills/pdf"_s, u"c0ffee"_s));
    // A path that is not a string counts as empty and does not cost the skill its origin, unlike a
    // bad repo or commit.
    EXPECT_EQ(withSource(R"({"kind":"github","repo":"acme/tools","path":3,"commit":"c0ffee"})")->githubOrigin()->path,
        QString());

    // Each source fails one condition: the kind is not github, repo or commit is missing or not a
    // string, the kind is absent, or the source is no object. The skill itself still reads.
    for (const QByteArray &source : {
             QByteArray(R"({"kind":"upload","repo":"acme/tools","commit":"c0ffee"})"),
             QByteArray(R"({"kind":"own"})"),
             QByteArray(R"({"kind":"github","commit":"c0ffee"})"),
             QByteArray(R"({"kind":"github","repo":"acme/tools","commit":5})"),
             QByteArray(R"({"repo":"acme/tools","commit":"c0ffee"})"),
             QByteArray(R"("github")"),
         }) {
        SCOPED_TRACE(source.toStdString());
        const std::optional<PlatformSkill> skill = withSource(source);
        ASSERT_TRUE(skill);
        EXPECT_EQ(skill->githubOrigin(), std::nullopt);
    }
    EXPECT_EQ(readSkill(R"({"id":"pdf","name":"PDF","description":"d"})")->githubOrigin(), std::nullopt);
}

TEST(PlatformSkillTest, LicenceAndMetaWords)
{
    struct MetaCase
    {
        // Starts with a comma because it is spliced in right after the description.
        QByteArray members;
        // nullopt means that licenseWords() gives nothing to show, which differs from the text "no
        // licence".
        std::optional<QString> license;
        QString meta;
    };
    // A given licence is shown as it is. Without one, runsCode decides: true gives nullopt, false
    // or absent gives "no licence". The meta words for own and uploaded skills differ from
    // sourceWords(), "Your own" against "Yours", while GitHub and unknown kinds read the same in
    // both.
    const QList<MetaCase> cases {
        { R"(,"license":"MIT","runsCode":true)", u"MIT"_s, u"Your own"_s },
        { R"(,"runsCode":true,"source":{"kind":"upload"})", std::nullopt, u"Uploaded"_s },
        { R"(,"runsCode":false,"source":{"kind":"own"})", u"no licence"_s, u"Your own"_s },
        { R"(,"source":{"kind":5})", u"no licence"_s, u"Your own"_s },
        { R"(,"source":{"kind":"github","repo":"acme/skills","commit":"0123456789"})", u"no licence"_s,
            u"acme/skills \u00B7 0123456"_s },
        { R"(,"source":{"kind":"marketplace"})", u"no licence"_s, u"Yours"_s },
    };
    for (const MetaCase &row : cases) {
        SCOPED_TRACE(row.members.toStdString());
        const std::optional<PlatformSkill> skill = readSkill(R"({"id":"a","name":"A","description":"d")" + row.members + "}");
        ASSERT_TRUE(skill);
        EXPECT_EQ(skill->licenseWords(), row.license);
        EXPECT_EQ(skill->metaWords(), row.meta);
    }
}
