/*
 * Checks how a merge record is read from JSON and how its open conflicts and resolved state are
 * worked out. Most tests build a small JSON text, pass it through json() and
 * PlatformMerge::fromJSON, and compare the optional result with values built by hand. Reading is
 * strict about the id, without which there is no merge, and lenient elsewhere: a bad member falls
 * back to its default and a bad list entry is dropped. The last test skips JSON and builds merges
 * directly, so open() and isResolved() are tested apart from parsing. The tests share no state
 * beyond two small conflict builders.
 */
#include "Placement/PlatformMerge.h"

#include "Support/JsonText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Outcome = PlatformMerge::BranchReport::Outcome;

// A conflict counts as open when it has no resolution, so the empty optional is what matters here.
PlatformConflict openConflict(const QString &path)
{
    return PlatformConflict { path, PlatformConflict::Kind(u"text"_s), std::nullopt };
}

// Takes the same kind as openConflict, so the two differ in the resolution and not in anything
// else but the path.
PlatformConflict settledConflict(const QString &path, PlatformResolution how)
{
    return PlatformConflict { path, PlatformConflict::Kind(u"text"_s), how };
}

TEST(PlatformMergeTest, ReadsEveryMemberOfAMerge)
{
    // The second conflict carries a resolution and the first does not, and the second branch
    // leaves out its repository, so both forms of each entry are read. The member "extra" has no
    // counterpart in the expected value and must not disturb the rest.
    const std::optional<PlatformMerge> merge = PlatformMerge::fromJSON(json(R"({
        "id": "mg-0123456789ab", "kind": "move", "state": "open", "changed": 4,
        "conflicts": [{"path": "src/a.txt", "kind": "text"},
                      {"path": "logo.png", "kind": "binary", "resolved": "theirs"}],
        "branches": [{"repository": "tools/cli", "ref": "refs/heads/main", "outcome": "advanced"},
                     {"ref": "refs/tags/v1", "outcome": "created"}],
        "fromAgent": "agt-00000000000f", "createdAt": "2025-03-04T05:06:07.123Z", "extra": [1, 2]})"));

    ASSERT_TRUE(merge);
    // The values are positional and do not follow the order of the JSON: kind and branches come
    // last, which lets the final test leave them out. The branch without a repository is expected
    // to hold an empty string.
    const PlatformMerge expected {
        u"mg-0123456789ab"_s,
        u"open"_s,
        4,
        { openConflict(u"src/a.txt"_s),
            PlatformConflict { u"logo.png"_s, PlatformConflict::Kind(u"binary"_s), PlatformResolution::theirs } },
        u"agt-00000000000f"_s,
        QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), QTimeZone::utc()),
        PlatformMerge::Kind(u"move"_s),
        { PlatformMerge::BranchReport { u"tools/cli"_s, u"refs/heads/main"_s, Outcome(u"advanced"_s) },
            PlatformMerge::BranchReport { QString(), u"refs/tags/v1"_s, Outcome(u"created"_s) } },
    };
    EXPECT_EQ(*merge, expected);
    // The expected value makes its kind and outcomes from the same words as the JSON, so equality
    // would still hold if a word were mapped to the wrong case. These two checks pin the mapping
    // itself.
    EXPECT_EQ(merge->kind, PlatformMerge::Kind::move);
    EXPECT_EQ(merge->branches.at(0).outcome, Outcome::advanced);
}

TEST(PlatformMergeTest, AMergeWithoutAStringIdIsNoMerge)
{
    // The id must be present and be a string: the number 7 is not turned into text, and null
    // counts as missing. Other good members do not make up for it, and a top-level array, string
    // or null gives no merge either, even when the string looks like an id.
    for (const QByteArray &text : { QByteArray("{}"), QByteArray(R"({"id":7})"), QByteArray(R"({"id":null})"),
             QByteArray(R"({"state":"open","changed":1})"), QByteArray("[]"), QByteArray(R"("mg-0123456789ab")"),
             QByteArray("null") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PlatformMerge::fromJSON(json(text)), std::nullopt);
    }
    // Absent input is passed straight on as no merge, so a caller can hand over an optional
    // without testing it first.
    EXPECT_EQ(PlatformMerge::fromJSON(std::nullopt), std::nullopt);
}

TEST(PlatformMergeTest, ReadsItsScalarMembersLeniently)
{
    struct Case
    {
        // JSON text put straight after the id, so a row that is not empty has to start with a
        // comma.
        const char *members;
        PlatformMerge::Kind::Case kind;
        // The text expected from raw(). An unknown word is kept as it was written, while a missing
        // or non-string kind reads as "fork".
        QString kindWord;
        QString state;
        qint64 changed;
    };
    // Kind words are case-sensitive, so "Move" is unknown. Fractions are cut towards zero, so -2.5
    // gives -2 and not -3. The last rows fix the upper limit: 8999999999999999.0 is still read in
    // full, but 9000000000000000 already gives 0, although a qint64 could hold it. Strings and
    // booleans are not converted to a count.
    const Case cases[] = {
        { "", PlatformMerge::Kind::fork, u"fork"_s, QString(), 0 },
        { R"(,"kind":"fork","state":"resolved","changed":2)", PlatformMerge::Kind::fork, u"fork"_s, u"resolved"_s, 2 },
        { R"(,"kind":"squash")", PlatformMerge::Kind::unknown, u"squash"_s, QString(), 0 },
        { R"(,"kind":"Move")", PlatformMerge::Kind::unknown, u"Move"_s, QString(), 0 },
        { R"(,"kind":3,"state":4)", PlatformMerge::Kind::fork, u"fork"_s, QString(), 0 },
        { R"(,"kind":null,"state":null,"changed":null)", PlatformMerge::Kind::fork, u"fork"_s, QString(), 0 },
        // A count is any number with its fraction cut off.
        { R"(,"changed":3.9)", PlatformMerge::Kind::fork, u"fork"_s, QString(), 3 },
        { R"(,"changed":-2.5)", PlatformMerge::Kind::fork, u"fork"_s, QString(), -2 },
        { R"(,"changed":"3")", PlatformMerge::Kind::fork, u"fork"_s, QString(), 0 },
        { R"(,"changed":true)", PlatformMerge::Kind::fork, u"fork"_s, QString(), 0 },
        // Beyond the whole-number range a count is missing rather than a wrapped cast.
        { R"(,"changed":1e300)", PlatformMerge::Kind::fork, u"fork"_s, QString(), 0 },
        { R"(,"changed":-1e300)", PlatformMerge::Kind::fork, u"fork"_s, QString(), 0 },
        { R"(,"changed":9223372036854775807)", PlatformMerge::Kind::fork, u"fork"_s, QString(), 0 },
        { R"(,"changed":9000000000000000)", PlatformMerge::Kind::fork, u"fork"_s, QString(), 0 },
        { R"(,"changed":8999999999999999.0)", PlatformMerge::Kind::fork, u"fork"_s, QString(), 8999999999999999 },
        { R"(,"changed":123456789012)", PlatformMerge::Kind::fork, u"fork"_s, QString(), 123456789012 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.members);
        // The row ,"kind":"squash" becomes {"id":"mg-0123456789ab","kind":"squash"}. The empty row
        // leaves an object with the id alone, which shows all the defaults at once.
        const std::optional<PlatformMerge> merge
            = PlatformMerge::fromJSON(json(QByteArray(R"({"id":"mg-0123456789ab")") + c.members + '}'));
        // Must come before the dereferences below. A failure ends the whole test, so later rows
        // are not run.
        ASSERT_TRUE(merge);
        EXPECT_EQ(merge->kind, c.kind);
        EXPECT_EQ(merge->kind.raw(), c.kindWord);
        EXPECT_EQ(merge->state, c.state);
        EXPECT_EQ(merge->changed, c.changed);
        // No row sets these members, so each one also shows that missing lists read as empty and
        // missing optionals as absent.
        EXPECT_TRUE(merge->conflicts.isEmpty());
        EXPECT_TRUE(merge->branches.isEmpty());
        EXPECT_EQ(merge->fromAgent, std::nullopt);
        EXPECT_EQ(merge->createdAt, std::nullopt);
    }
}

TEST(PlatformMergeTest, ReadsTheCreationTimeWithOrWithoutFractionalSeconds)
{
    struct Case
    {
        // A complete JSON value with its own quotes, which lets the last row pass a bare number.
        const char *value;
        std::optional<QDateTime> time;
    };
    // QDateTime compares instants, so 07:06:07 at +02:00 equals 05:06:07 UTC. A date without a
    // time, other text, an empty string and a number all leave the time absent instead of
    // rejecting the merge.
    const Case cases[] = {
        { R"("2025-03-04T05:06:07.123Z")", QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), QTimeZone::utc()) },
        { R"("2025-03-04T05:06:07Z")", QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), QTimeZone::utc()) },
        { R"("2025-03-04T07:06:07+02:00")", QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), QTimeZone::utc()) },
        { R"("2025-03-04")", std::nullopt },
        { R"("yesterday")", std::nullopt },
        { R"("")", std::nullopt },
        { "1741064767", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<PlatformMerge> merge = PlatformMerge::fromJSON(
            json(QByteArray(R"({"id":"mg-0123456789ab","fromAgent":5,"createdAt":)") + c.value + '}'));
        ASSERT_TRUE(merge);
        EXPECT_EQ(merge->createdAt, c.time);
        // The fromAgent in the JSON is the number 5, which is dropped without affecting the time
        // read beside it.
        EXPECT_EQ(merge->fromAgent, std::nullopt);
    }
}

TEST(PlatformMergeTest, KeepsTheConflictsThatReadInOrder)
{
    // An entry needs a string path to be kept. Of the eight, the bare string, the one without a
    // path, the one with path 3 and the null are dropped, which leaves a.txt, c.txt, d.txt and the
    // .git entry in that order.
    const std::optional<PlatformMerge> merge = PlatformMerge::fromJSON(json(R"({"id":"mg-0123456789ab",
        "conflicts": [{"path": "a.txt", "kind": "text", "resolved": "mine"},
                      "b.txt",
                      {"kind": "binary"},
                      {"path": 3, "kind": "text"},
                      {"path": "c.txt"},
                      null,
                      {"path": "d.txt", "kind": "Text", "resolved": "as-is"},
                      {"path": ".git:refs/heads/main", "kind": "branch", "resolved": "ours"}]})"));

    ASSERT_TRUE(merge);
    // Stops the test on a wrong count, since the at() calls below need four entries.
    ASSERT_EQ(merge->conflicts.size(), 4);
    // "mine" is not a known resolution, so the conflict stays open rather than being dropped or
    // taken as settled.
    EXPECT_EQ(merge->conflicts.at(0), openConflict(u"a.txt"_s));
    EXPECT_EQ(merge->conflicts.at(1).path, u"c.txt"_s);
    // A missing kind gives unknown with an empty word, unlike the kind of a merge, which defaults
    // to fork.
    EXPECT_EQ(merge->conflicts.at(1).kind, PlatformConflict::Kind::unknown);
    EXPECT_EQ(merge->conflicts.at(1).kind.raw(), QString());
    EXPECT_EQ(merge->conflicts.at(1).resolved, std::nullopt);
    EXPECT_EQ(merge->conflicts.at(2).kind, PlatformConflict::Kind::unknown);
    EXPECT_EQ(merge->conflicts.at(2).kind.raw(), u"Text"_s);
    EXPECT_EQ(merge->conflicts.at(2).resolved, PlatformResolution::asIs);
    EXPECT_EQ(merge->conflicts.at(3).kind, PlatformConflict::Kind::branch);
    EXPECT_EQ(merge->conflicts.at(3).resolved, PlatformResolution::ours);

    // A list member of another type reads as an empty list. A lone string or object is not wrapped
    // into a list of one, and the merge itself survives.
    for (const QByteArray &list : { QByteArray(R"("a.txt")"), QByteArray(R"({"path":"a.txt"})"), QByteArray("null") }) {
        SCOPED_TRACE(list.toStdString());
        const std::optional<PlatformMerge> other
            = PlatformMerge::fromJSON(json(R"({"id":"mg-0123456789ab","conflicts":)" + list + '}'));
        ASSERT_TRUE(other);
        EXPECT_TRUE(other->conflicts.isEmpty());
    }
}

TEST(PlatformMergeTest, KeepsTheBranchReportsThatReadInOrder)
{
    // A report needs both a ref and an outcome as strings, though the outcome may be an unknown
    // word such as "rebased". The repository is optional: the number 4 reads as empty and its
    // entry stays. Three of the eight entries remain.
    const std::optional<PlatformMerge> merge = PlatformMerge::fromJSON(json(R"({"id":"mg-0123456789ab",
        "branches": [{"repository": "tools/cli", "ref": "refs/heads/main"},
                     {"repository": "tools/cli", "outcome": "created"},
                     {"ref": "refs/heads/dev", "outcome": "rebased"},
                     "refs/heads/x",
                     {"repository": 4, "ref": "refs/heads/y", "outcome": "kept"},
                     {"ref": 1, "outcome": "kept"},
                     {"ref": "refs/heads/z", "outcome": 2},
                     {"repository": "lib", "ref": "refs/heads/w", "outcome": "skipped"}]})"));

    ASSERT_TRUE(merge);
    const QList<PlatformMerge::BranchReport> expected {
        { QString(), u"refs/heads/dev"_s, Outcome(u"rebased"_s) },
        { QString(), u"refs/heads/y"_s, Outcome(u"kept"_s) },
        { u"lib"_s, u"refs/heads/w"_s, Outcome(u"skipped"_s) },
    };
    EXPECT_EQ(merge->branches, expected);
    EXPECT_EQ(merge->branches.at(0).outcome, Outcome::unknown);
    EXPECT_EQ(merge->branches.at(2).outcome, Outcome::skipped);

    const std::optional<PlatformMerge> notAList = PlatformMerge::fromJSON(
        json(R"({"id":"mg-0123456789ab","branches":{"ref":"refs/heads/a","outcome":"kept"}})"));
    ASSERT_TRUE(notAList);
    EXPECT_TRUE(notAList->branches.isEmpty());
}

TEST(PlatformMergeTest, ReadsEveryBranchOutcomeWord)
{
    // Matching is exact, so "Created" with a capital is unknown, as is an empty word.
    const std::pair<QString, Outcome::Case> words[] = {
        { u"created"_s, Outcome::created },
        { u"advanced"_s, Outcome::advanced },
        { u"beside"_s, Outcome::beside },
        { u"conflict"_s, Outcome::conflict },
        { u"kept"_s, Outcome::kept },
        { u"skipped"_s, Outcome::skipped },
        { u"Created"_s, Outcome::unknown },
        { QString(), Outcome::unknown },
    };
    for (const auto &[word, value] : words) {
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(Outcome(word), value);
        // The word survives even when it maps to unknown, so "Created" can still be read back as
        // it came.
        EXPECT_EQ(Outcome(word).raw(), word);
    }
}

TEST(PlatformMergeTest, OpenListsTheUnsettledConflictsAndResolvedFollowsStateOrConflicts)
{
    struct Case
    {
        const char *name;
        QString state;
        QList<PlatformConflict> conflicts;
        // The number of conflicts open() should return, which the state has no influence on.
        qsizetype open;
        bool resolved;
    };
    // A merge is resolved when its state is exactly "resolved" or when it has conflicts and none
    // is open. The first row passes by its conflicts despite the state "open". An empty conflict
    // list does not count as all settled, so the second row is false. The state wins over an open
    // conflict in the fifth row, but "Resolved" with a capital does not match.
    const Case cases[] = {
        { "open, two conflicts both settled", u"open"_s,
            { settledConflict(u"a"_s, PlatformResolution::ours), settledConflict(u"b"_s, PlatformResolution::edited) },
            0, true },
        { "open, no conflicts", u"open"_s, {}, 0, false },
        { "no state, no conflicts", QString(), {}, 0, false },
        { "resolved, no conflicts", u"resolved"_s, {}, 0, true },
        { "resolved with an open conflict", u"resolved"_s,
            { openConflict(u"a"_s), settledConflict(u"b"_s, PlatformResolution::asIs) }, 1, true },
        { "open with one of two open", u"open"_s,
            { settledConflict(u"a"_s, PlatformResolution::theirs), openConflict(u"b"_s) }, 1, false },
        { "state in other letter case", u"Resolved"_s, { openConflict(u"a"_s) }, 1, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Kind and branches are left out here, so the next check also shows that a merge built by
        // hand defaults to fork, as one read from JSON does.
        const PlatformMerge merge { u"mg-0123456789ab"_s, c.state, 1, c.conflicts, std::nullopt, std::nullopt };
        EXPECT_EQ(merge.kind, PlatformMerge::Kind::fork);
        EXPECT_EQ(merge.open().size(), c.open);
        EXPECT_EQ(merge.isResolved(), c.resolved);
    }

    const PlatformMerge mixed { u"mg-0123456789ab"_s, u"open"_s, 3,
        { openConflict(u"a"_s), settledConflict(u"b"_s, PlatformResolution::ours), openConflict(u"c"_s) }, std::nullopt,
        std::nullopt };
    // The rows above compare sizes alone. This checks that open() returns the right conflicts in
    // their original order, with the settled "b" left out from between "a" and "c".
    EXPECT_EQ(mixed.open(), (QList<PlatformConflict> { openConflict(u"a"_s), openConflict(u"c"_s) }));
}

} // namespace
