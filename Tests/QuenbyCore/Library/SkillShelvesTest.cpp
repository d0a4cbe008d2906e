/*
 * Checks the Marketplace functions that decide what a skill shelf shows: merging lists by
 * installs, ranking by category words, batching the skills that lack a description, filling those
 * descriptions in, and leaving out skills that match a catalog entry. Small helpers build the
 * input skills from short keys, and most results are compared as lists of skill ids.
 */
#include "Library/SkillShelves.h"

#include "Library/Marketplace.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Splits the key at its slashes: "o/r/pdf" gives "o/r" and "pdf". A description or runsCode that
// isn't passed stays unset, which is not the same as an empty text or false.
DirectorySkill shelfSkill(const QString &key, qint64 installs, std::optional<QString> description = std::nullopt,
    std::optional<bool> runsCode = std::nullopt)
{
    DirectorySkill skill(key.section(u'/', 0, 1), key.section(u'/', 2), installs);
    skill.description = std::move(description);
    skill.runsCode = runsCode;
    return skill;
}

// Keeps the order of the list, so comparing the result checks sorting as well as membership.
QStringList shelfKeys(const QList<DirectorySkill> &skills)
{
    QStringList keys;
    for (const DirectorySkill &skill : skills)
        keys.append(skill.id());
    return keys;
}

CatalogSkill pinnedCandidate(const QString &repo, const QString &path, const QString &name)
{
    return CatalogSkill(repo, u"c0ffee"_s, path, name, {}, std::nullopt, false, 1, 1, std::nullopt, std::nullopt);
}

// The testing category's words, as the category model lists them.
const QStringList kShelfTestingWords { u"test"_s, u"testing"_s, u"tests"_s, u"qa"_s, u"playwright"_s, u"e2e"_s,
    u"tdd"_s, u"vitest"_s, u"jest"_s, u"pytest"_s, u"debug"_s, u"debugging"_s, u"review"_s };

} // namespace

TEST(SkillShelvesTest, TrendingSearchesAreTheEightWordsInOrder)
{
    EXPECT_EQ(Marketplace::trendingSearches(), (QStringList { u"skills"_s, u"react"_s, u"design"_s, u"test"_s,
                                                   u"docs"_s, u"pdf"_s, u"data"_s, u"writing"_s }));
}

TEST(SkillShelvesTest, TrendingKeepsEachKeyOnceSortsStablyAndCuts)
{
    const QList<DirectorySkill> first { shelfSkill(u"a/r/one"_s, 10), shelfSkill(u"a/r/two"_s, 50) };
    // The repeat of one carries more installs; the first appearance is the one kept.
    const QList<DirectorySkill> second { shelfSkill(u"a/r/one"_s, 999), shelfSkill(u"b/r/three"_s, 10),
        shelfSkill(u"b/r/four"_s, 50) };
    struct TrendingCase
    {
        const char *name;
        QList<QList<DirectorySkill>> lists;
        qsizetype count;
        QStringList expected;
    };
    // For both lists the kept entries are one with 10, two with 50, three with 10 and four with
    // 50. Sorting by installs, highest first, gives two and four, then one and three, each tie in
    // order of appearance. The cut comes after the sort, so a count of 2 leaves two and four.
    const QList<TrendingCase> cases {
        { "shared skill kept once, ties keep their order", { first, second }, 8,
            { u"a/r/two"_s, u"b/r/four"_s, u"a/r/one"_s, u"b/r/three"_s } },
        { "cut to the count", { first, second }, 2, { u"a/r/two"_s, u"b/r/four"_s } },
        { "fewer than the count", { first }, 8, { u"a/r/two"_s, u"a/r/one"_s } },
        { "no lists", {}, 8, {} },
        { "a count below one", { first }, -3, {} },
    };
    for (const TrendingCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shelfKeys(Marketplace::trending(row.lists, row.count)), row.expected);
    }
    // The ids can't show which copy of one was kept, but its installs can: 10 from the first list,
    // not 999.
    EXPECT_EQ(Marketplace::trending({ first, second }, 8)[2].installs, 10);
}

TEST(SkillShelvesTest, CategoryShelfPutsNamedSkillsBeforeDescribedOnes)
{
    struct ShelfCase
    {
        const char *name;
        QList<DirectorySkill> skills;
        QStringList expected;
    };
    // In the first row writer matches only through "tests" in its description, so even 900
    // installs place it after playwright-runner with 5. The unrelated skill drops out despite 1000
    // installs, since unmatched skills are shown only when nothing matches at all.
    const QList<ShelfCase> cases {
        { "a name beats a description with more installs",
            { shelfSkill(u"o/r/writer"_s, 900, u"Writes tests for you"_s), shelfSkill(u"o/r/playwright-runner"_s, 5),
                shelfSkill(u"o/r/unrelated"_s, 1000, u"Cooks"_s) },
            { u"o/r/playwright-runner"_s, u"o/r/writer"_s } },
        { "equal installs keep their order",
            { shelfSkill(u"o/r/qa-b"_s, 7), shelfSkill(u"o/r/qa-a"_s, 7), shelfSkill(u"o/r/e2e"_s, 9) },
            { u"o/r/e2e"_s, u"o/r/qa-b"_s, u"o/r/qa-a"_s } },
        // "testament" holds "test" only as a piece, not as a token.
        { "nothing mentions the words: every skill by installs",
            { shelfSkill(u"o/r/testament"_s, 1), shelfSkill(u"o/r/pdf"_s, 3, u"Reads PDFs"_s) },
            { u"o/r/pdf"_s, u"o/r/testament"_s } },
        { "no skills", {}, {} },
    };
    for (const ShelfCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shelfKeys(Marketplace::skillShelf(row.skills, kShelfTestingWords)), row.expected);
    }
    // Words with other characters match as pieces of text, in any letter case of the text.
    const QList<DirectorySkill> coding { shelfSkill(u"o/r/web"_s, 1, u"Apps in Next.js"_s),
        shelfSkill(u"o/r/other"_s, 2, u"nextjsish"_s) };
    // nextjs is plain letters and must match a whole token, so "nextjsish" fails. next.js holds a
    // dot and is looked for as a piece of the text, where it finds "Next.js".
    EXPECT_EQ(shelfKeys(Marketplace::skillShelf(coding, { u"nextjs"_s, u"next.js"_s })), QStringList { u"o/r/web"_s });

    // A category shelves by its own words.
    const QList<DirectorySkill> mixed { shelfSkill(u"o/r/pdf"_s, 9), shelfSkill(u"o/r/e2e-testing"_s, 1) };
    EXPECT_EQ(shelfKeys(Marketplace::skillShelf(mixed, Marketplace::SkillCategory::testing)),
        shelfKeys(Marketplace::skillShelf(mixed, Marketplace::words(Marketplace::SkillCategory::testing))));
    // The comparison above would also pass if both sides ranked badly, so this pins the outcome:
    // the named match with 1 install leads pdf with 9.
    EXPECT_EQ(shelfKeys(Marketplace::skillShelf(mixed, Marketplace::SkillCategory::testing)).first(), u"o/r/e2e-testing"_s);
}

TEST(SkillShelvesTest, AboutBatchesAskEachMissingDescriptionOnce)
{
    QList<DirectorySkill> many;
    for (int index = 0; index < 45; ++index)
        many.append(shelfSkill(u"o/r/s"_s + QString::number(index), index));
    const QList<QStringList> batches = Marketplace::aboutBatches(many, {});
    ASSERT_EQ(batches.size(), 3);
    EXPECT_EQ(batches[0].size(), 20);
    EXPECT_EQ(batches[1].size(), 20);
    EXPECT_EQ(batches[2].size(), 5);
    EXPECT_EQ(batches[0].first(), u"o/r/s0"_s);
    EXPECT_EQ(batches[1].first(), u"o/r/s20"_s);
    EXPECT_EQ(batches[2].last(), u"o/r/s44"_s);

    struct BatchCase
    {
        const char *name;
        QList<DirectorySkill> skills;
        // Keys already requested, which are skipped even though the skill still has no
        // description.
        QSet<QString> asked;
        QList<QStringList> expected;
    };
    // In the first row a has a description, c was asked before and the second b is a repeat, which
    // leaves b and d. With nothing to ask the result holds no batches, rather than one empty
    // batch.
    const QList<BatchCase> cases {
        { "described skills and asked keys are left out, repeats taken once",
            { shelfSkill(u"o/r/a"_s, 1, u"Has one"_s), shelfSkill(u"o/r/b"_s, 1), shelfSkill(u"o/r/c"_s, 1),
                shelfSkill(u"o/r/b"_s, 1), shelfSkill(u"o/r/d"_s, 1) },
            { u"o/r/c"_s }, { { u"o/r/b"_s, u"o/r/d"_s } } },
        { "nothing to ask", { shelfSkill(u"o/r/a"_s, 1, u"Has one"_s) }, {}, {} },
        { "exactly one batch", many.first(20), {}, { shelfKeys(many.first(20)) } },
    };
    for (const BatchCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Marketplace::aboutBatches(row.skills, row.asked), row.expected);
    }
}

TEST(SkillShelvesTest, WithAboutFillsOnlyMissingDescriptions)
{
    const QList<DirectorySkill> shown { shelfSkill(u"o/r/has"_s, 5, u"Own words"_s, false),
        shelfSkill(u"o/r/gets"_s, 6, std::nullopt, false), shelfSkill(u"o/r/keeps-code"_s, 7, std::nullopt, true),
        shelfSkill(u"o/r/none-back"_s, 8), shelfSkill(u"o/r/missing"_s, 9) };
    // Differs from the shown skill in installs and weekly as well, so taking over the whole entry
    // instead of just description and runsCode would fail the comparison below.
    DirectorySkill back = shelfSkill(u"o/r/gets"_s, 999, u"Found words"_s, true);
    back.weekly = 4.5;
    const QList<DirectorySkill> about { shelfSkill(u"o/r/has"_s, 1, u"Other words"_s, true), back,
        shelfSkill(u"o/r/gets"_s, 1, u"Second answer"_s, false), shelfSkill(u"o/r/keeps-code"_s, 1, u"Code"_s),
        shelfSkill(u"o/r/none-back"_s, 1) };

    const QList<DirectorySkill> merged = Marketplace::withAbout(shown, about);

    ASSERT_EQ(merged.size(), shown.size());
    // A skill with a description is left untouched, so its runsCode stays false although the
    // answer says true.
    EXPECT_EQ(merged[0], shown[0]);
    DirectorySkill expectedGets = shown[1];
    expectedGets.description = u"Found words"_s;
    expectedGets.runsCode = true;
    // The first answer for a key wins, and "Second answer" with its false is ignored.
    EXPECT_EQ(merged[1], expectedGets);
    EXPECT_EQ(merged[2].description, u"Code"_s);
    // The answer leaves runsCode unset, which must not erase a known true.
    EXPECT_EQ(merged[2].runsCode, true);
    // An answer without a description, like no answer at all in the next check, leaves the skill
    // as it was.
    EXPECT_EQ(merged[3], shown[3]);
    EXPECT_EQ(merged[4], shown[4]);
}

TEST(SkillShelvesTest, PinnedMatchesRepositoryAndNameOrFolderInAnyCase)
{
    const QList<CatalogSkill> shelf { pinnedCandidate(u"acme/other"_s, u"pdf"_s, u"pdf"_s),
        pinnedCandidate(u"Acme/Skills"_s, u"docs/PDF-Reader"_s, u"Reader"_s),
        pinnedCandidate(u"acme/skills"_s, u"later"_s, u"pdf-reader"_s),
        pinnedCandidate(u"acme/skills"_s, u"tools/x"_s, u"Writer"_s) };
    struct PinCase
    {
        const char *name;
        DirectorySkill skill;
        // Index into shelf of the expected entry; no value means no match.
        std::optional<qsizetype> expected;
    };
    // For pdf-reader both entry 1, by its folder docs/PDF-Reader, and entry 2, by its name, would
    // fit, and the earlier one is returned. Only the last folder component counts, so docs finds
    // nothing.
    const QList<PinCase> cases {
        { "folder's last component, first in shelf order", shelfSkill(u"acme/skills/pdf-reader"_s, 1), 1 },
        { "by name in another case", shelfSkill(u"ACME/skills/writer"_s, 1), 3 },
        { "same name in another repository", shelfSkill(u"acme/elsewhere/writer"_s, 1), std::nullopt },
        { "a folder's inner component is no match", shelfSkill(u"acme/skills/docs"_s, 1), std::nullopt },
    };
    for (const PinCase &row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<CatalogSkill> found = Marketplace::pinned(row.skill, shelf);
        if (row.expected)
            EXPECT_EQ(found, shelf[*row.expected]);
        else
            EXPECT_EQ(found, std::nullopt);
    }
    const QList<DirectorySkill> listed { shelfSkill(u"acme/skills/writer"_s, 1), shelfSkill(u"acme/skills/new"_s, 2),
        shelfSkill(u"acme/skills/pdf-reader"_s, 3), shelfSkill(u"acme/skills/docs"_s, 4) };
    // writer and pdf-reader match shelf entries and drop out, while new and docs stay in their
    // order.
    EXPECT_EQ(shelfKeys(Marketplace::withoutPinned(listed, shelf)), (QStringList { u"acme/skills/new"_s, u"acme/skills/docs"_s }));
    EXPECT_EQ(Marketplace::withoutPinned(listed, {}), listed);
}
