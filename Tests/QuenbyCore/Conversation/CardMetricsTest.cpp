/*
 * These tests pin how CardMetrics turns a conversation into the few numbers and short texts of a
 * card. Small helpers build a model from tool calls, and CardMetrics::of reads it back as distinct
 * files, summed lines, turn times, model name and context share. File counts in the large table
 * are checked twice, against a written number and against a slow reference that builds the keys
 * literally. Later tests feed counts too large to build that way, switch one model between idle
 * and running, and check the model name and the wording at each length.
 */
#include "Conversation/CardMetrics.h"

#include "Conversation/ConversationModel.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Item = ConversationItem;
using Words = CardMetrics::Words;

// The tests' times are offsets from this fixed UTC instant, so durations come out exact: a start
// 125 seconds earlier must read "2m 5s" on any machine and in any time zone.
const QDateTime kMetricsNow(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
// Sums that would pass this value are expected to stop at it instead of wrapping to a negative
// number.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// The third field stays "Edit" whatever kind is passed, so cases that set kind to "move" or "read"
// show that the kind decides what counts. The defaults describe a completed edit without detail.
ConversationTool edit(const QString &id, const QString &summary, std::optional<QString> detail = std::nullopt,
    const QString &kind = u"edit"_s, const QString &status = u"completed"_s)
{
    return ConversationTool { id, kind, u"Edit"_s, status, summary, std::move(detail) };
}

// All calls land in a single tools item behind one user prompt, so a repeated id or path in a case
// is met within one group.
ConversationModel metricsModelWith(QList<ConversationTool> calls)
{
    ConversationModel model;
    model.items = { Item { 1, Item::User { u"go"_s }, std::nullopt },
        Item { 2, Item::Tools { std::move(calls), {} }, std::nullopt } };
    return model;
}

// The file keys spelled out one by one, as the plain reading of the rules builds them. Only
// for small counts.
qint64 referenceFiles(const QList<ConversationTool> &calls)
{
    static const QRegularExpression counts(
        u"\\s+\\+(\\d+)(\\s+[−\\-](\\d+))?$"_s, QRegularExpression::UseUnicodePropertiesOption);
    // Being a set, this merges equal keys from different rules, such as "c1#2" from a count on c1
    // and "c1#2" from another call's detail.
    QSet<QString> keys;
    for (const ConversationTool &call : calls) {
        // Only failure excludes a changing call: one that is still running already counts, as the
        // "write" with status "running" shows.
        if (!QStringList { u"edit"_s, u"write"_s, u"delete"_s, u"move"_s }.contains(call.tool)
            || call.status == u"failed"_s)
            continue;
        // The pattern is anchored at the end, so a trailing blank, including a no-break space,
        // would hide the counts if it were left in place.
        const QString summary = call.summary.trimmed();
        const QRegularExpressionMatch match = counts.match(summary);
        if (!match.hasMatch())
            continue;
        // Skipping empty parts makes double spaces harmless: "Edited 3 files  +12 −4" gives
        // Edited, 3, files, and "Deleted +0 −9" gives the verb alone.
        const QStringList head = summary.left(match.capturedStart()).split(u' ', Qt::SkipEmptyParts);
        bool isNumber = false;
        // toLongLong accepts a sign, so "+2" reads as 2 and "-5" as -5, while 9223372036854775808
        // does not fit and leaves isNumber false, which sends the call on to the path rule.
        const qint64 n = head.size() == 3 ? head.at(1).toLongLong(&isNumber) : 0;
        if (head.size() == 3 && head.at(2) == u"files"_s && isNumber) {
            // Keys run from id#0 to id#(n-1). Counts of 3 and 5 under one id therefore overlap and
            // leave 5 keys, and zero or a negative count adds none.
            for (qint64 k = 0; k < n; ++k)
                keys.insert(call.id + u'#' + QString::number(k));
            // Leaving here even when nothing was inserted keeps "0 files" from being taken as a
            // path by the rules below.
            continue;
        }
        // Empty lines are skipped before the first is looked at, so "\n\nsrc/a.txt" keys on
        // src/a.txt. A first line that starts with a space is not taken as a path; the words after
        // the verb serve instead, and then the id if the verb stands alone.
        const QStringList detail = call.detail.value_or(QString()).split(u'\n', Qt::SkipEmptyParts);
        if (!detail.isEmpty() && !detail.first().startsWith(u' '))
            keys.insert(detail.first());
        else if (head.size() >= 2)
            keys.insert(head.mid(1).join(u' '));
        else
            keys.insert(call.id);
    }
    return keys.size();
}

// Line counts are summed over the counted calls even where the files coincide: two edits of
// src/a.txt with +1 −0 and +2 −5 make one file, 3 added and 5 removed.
TEST(CardMetricsTest, CountsDistinctFilesAndSumsLines)
{
    struct Case
    {
        const char *name;
        QList<ConversationTool> calls;
        qint64 files;
        qint64 added;
        qint64 removed;
    };
    // The case of ids holding a hash shows why a key cannot simply be split at its first hash. Id
    // "a" covers a#0 and a#1, id "a#1" covers a#1#0 and a#1#1, the paths a#1#1 and a#1 are already
    // inside those ranges, and a#1#2 is new, which makes 5. The order of calls must not matter
    // either: c1#0 named as a path before c1 claims one file still gives 1.
    const QList<Case> cases = {
        { "several files on one call", { edit(u"c1"_s, u"Edited 3 files  +12 −4"_s) }, 3, 12, 4 },
        { "the same summary on two calls counts both",
            { edit(u"c1"_s, u"Edited 3 files  +12 −4"_s), edit(u"c2"_s, u"Edited 3 files +12 −4"_s) }, 6, 24, 8 },
        { "one id with two counts takes the larger",
            { edit(u"c1"_s, u"Edited 3 files  +1 −0"_s), edit(u"c1"_s, u"Edited 5 files  +2 −1"_s) }, 5, 3, 1 },
        { "a detail line inside an id's range counts once",
            { edit(u"c1"_s, u"Edited 3 files  +1 −0"_s), edit(u"c2"_s, u"Edited x  +1 −1"_s, u"c1#2\nmore"_s) }, 3, 2,
            1 },
        { "a detail line past the range counts",
            { edit(u"c1"_s, u"Edited 3 files  +1 −0"_s), edit(u"c2"_s, u"Edited x  +1 −1"_s, u"c1#3"_s) }, 4, 2, 1 },
        { "a key written with a leading zero is another key",
            { edit(u"c1"_s, u"Edited 3 files  +1 −0"_s), edit(u"c2"_s, u"Edited x  +1 −1"_s, u"c1#02"_s) }, 4, 2, 1 },
        { "a key given before the range is still inside it",
            { edit(u"c2"_s, u"Edited c1#0  +1"_s), edit(u"c1"_s, u"Edited 1 files  +1"_s) }, 1, 2, 0 },
        { "a bare id inside another call's range",
            { edit(u"c1"_s, u"Edited 2 files  +1 −0"_s), edit(u"c1#1"_s, u"Edited +4"_s) }, 2, 5, 0 },
        { "ids holding a hash",
            { edit(u"a"_s, u"Edited 2 files  +1"_s), edit(u"a#1"_s, u"Edited 2 files  +1"_s),
                edit(u"k1"_s, u"Edited a#1#1  +1"_s), edit(u"k2"_s, u"Edited a#1  +1"_s),
                edit(u"k3"_s, u"Edited a#1#2  +1"_s) },
            5, 5, 0 },
        { "no files in a zero count, and a key is not inside an empty range",
            { edit(u"c1"_s, u"Edited 0 files  +3 −1"_s), edit(u"c2"_s, u"Edited c1#0  +1"_s) }, 1, 4, 1 },
        { "a signed count", { edit(u"c1"_s, u"Edited +2 files  +3 -1"_s) }, 2, 3, 1 },
        { "the same path on two calls without detail",
            { edit(u"c1"_s, u"Edited src/a.txt  +1 −0"_s), edit(u"c2"_s, u"Edited src/a.txt  +2 −5"_s) }, 1, 3, 5 },
        { "a detail beginning with a space falls back to the path",
            { edit(u"c1"_s, u"Edited src/a.txt  +1 −0"_s, u" indented"_s),
                edit(u"c2"_s, u"Edited src/a.txt  +2 −5"_s, u"\n\nsrc/a.txt"_s) },
            1, 3, 5 },
        { "a path of several words", { edit(u"c1"_s, u"Moved a.txt to  b.txt  +0 −0"_s, std::nullopt, u"move"_s) }, 1,
            0, 0 },
        { "a verb alone keys on the id",
            { edit(u"c1"_s, u"Deleted +0 −9"_s, std::nullopt, u"delete"_s),
                edit(u"c1"_s, u"Deleted +0 −1"_s, std::nullopt, u"delete"_s) },
            1, 0, 10 },
        { "no trailing line counts changes nothing",
            { edit(u"c1"_s, u"Edited src/a.txt"_s), edit(u"c2"_s, u"Edited b  +4 x"_s) }, 0, 0, 0 },
        { "failed calls and reads count nothing",
            { edit(u"c1"_s, u"Edited a  +1"_s, std::nullopt, u"edit"_s, u"failed"_s),
                edit(u"c2"_s, u"Read b  +1"_s, std::nullopt, u"read"_s),
                edit(u"c3"_s, u"Wrote c  +2 −1"_s, std::nullopt, u"write"_s, u"running"_s) },
            1, 2, 1 },
        { "blanks around the summary are trimmed", { edit(u"c1"_s, u"\t Edited a.c  +7 −2 \u00a0"_s) }, 1, 7, 2 },
        { "a tab between the counts keeps each in its place", { edit(u"c1"_s, u"Edited a.c +12\t−4"_s) }, 1, 12, 4 },
        { "added lines past 64 bits hold at the maximum and leave the removed ones alone",
            { edit(u"c1"_s, u"Edited a.c +99999999999999999999 −3"_s) }, 1, kMax, 3 },
        { "digits of another script count as no lines", { edit(u"c1"_s, u"Edited a.c +\u0661\u0662 −3"_s) }, 1, 0, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CardMetrics metrics = CardMetrics::of(metricsModelWith(c.calls));
        EXPECT_EQ(metrics.files, c.files);
        // The reference guards the expected numbers as well as the result: a wrong figure in the
        // table fails here or on the check above. It covers files only, so the line sums rest on
        // the written values.
        EXPECT_EQ(metrics.files, referenceFiles(c.calls));
        EXPECT_EQ(metrics.added, c.added);
        EXPECT_EQ(metrics.removed, c.removed);
    }
}

// The reference count is left out here because its loop inserts one key per file. The result has
// to come from arithmetic on ranges.
TEST(CardMetricsTest, AgentCountsAreNeverSpelledOut)
{
    // Spelling out these keys one by one would never finish.
    CardMetrics metrics = CardMetrics::of(metricsModelWith(
        { edit(u"c1"_s, u"Edited 1000000000000 files  +1 −0"_s), edit(u"c2"_s, u"Edited x  +1"_s, u"c1#999999999999"_s),
            edit(u"c3"_s, u"Edited x  +1"_s, u"c1#1000000000000"_s) }));
    // The range of c1 ends at c1#999999999999, so the detail of c2 is already inside it, while
    // c1#1000000000000 lies one past the end and adds the single extra file.
    EXPECT_EQ(metrics.files, 1'000'000'000'001);
    EXPECT_EQ(metrics.added, 3);

    metrics = CardMetrics::of(
        metricsModelWith({ edit(u"c1"_s, u"Edited 9223372036854775807 files  +9223372036854775807 −9223372036854775807"_s),
            edit(u"c2"_s, u"Edited 9223372036854775807 files  +1 −1"_s) }));
    // Two different ids cannot share keys, so the true total is twice the maximum. Files and both
    // line sums must each stop at the limit, and the text must print it in full.
    EXPECT_EQ(metrics.files, kMax);
    EXPECT_EQ(metrics.added, kMax);
    EXPECT_EQ(metrics.removed, kMax);
    EXPECT_EQ(metrics.changes(), u"9223372036854775807 files · +9223372036854775807 −9223372036854775807"_s);

    // A negative count names no files; a count beyond 64 bits is no count, so the path rule
    // takes the words after the verb.
    metrics = CardMetrics::of(metricsModelWith(
        { edit(u"c1"_s, u"Edited -5 files  +1 −0"_s), edit(u"c2"_s, u"Edited 9223372036854775808 files  +1"_s) }));
    // The one file is the path "9223372036854775808 files" from c2. The call with the negative
    // count still contributes its line, so added is 1 + 1, and the removed part that c2 lacks
    // reads as zero.
    EXPECT_EQ(metrics.files, 1);
    EXPECT_EQ(metrics.added, 2);
    EXPECT_EQ(metrics.removed, 0);
}

// One model is altered step by step, so the order of the blocks matters: each later expectation
// builds on what the earlier ones left set.
TEST(CardMetricsTest, OfTimesTheRunningOrTheLastTurn)
{
    ConversationModel model;
    model.turnStartedAt = kMetricsNow.addSecs(-10);
    model.lastTurnStartedAt = kMetricsNow.addSecs(-100);
    model.lastTurnEndedAt = kMetricsNow.addSecs(-90);
    // The fields are the id, the name and the description, in that order.
    model.runningModel
        = ConversationRunningModel { u"claude-sonnet-4-5"_s, u"Claude Sonnet 4.5 (new)"_s, std::nullopt };
    model.context = ConversationContext { 41, 100 };

    // No turn is marked as running yet, so the last turn's start and end are used although
    // turnStartedAt is also set.
    CardMetrics idle = CardMetrics::of(model);
    EXPECT_EQ(idle.startedAt, kMetricsNow.addSecs(-100));
    EXPECT_EQ(idle.endedAt, kMetricsNow.addSecs(-90));
    EXPECT_EQ(idle.model, u"Sonnet 4.5"_s);
    EXPECT_EQ(idle.context, 41);
    EXPECT_EQ(idle.files, 0);

    // The state has to hold a value before its turn can be written through the arrow.
    model.state = ConversationState {};
    model.state->turn = u"running"_s;
    const CardMetrics running = CardMetrics::of(model);
    EXPECT_EQ(running.startedAt, kMetricsNow.addSecs(-10));
    // A running turn has no end even though lastTurnEndedAt is still set. Mixing the two would
    // give an end 80 seconds before the start.
    EXPECT_EQ(running.endedAt, std::nullopt);

    // The turn is still marked as running, but without its own start the last turn's start and end
    // are used together as a pair.
    model.turnStartedAt.reset();
    model.runningModel.reset();
    // A second number of zero must not lead to a division by zero; the share is expected to be a
    // known 0, not an absent value.
    model.context = ConversationContext { 5, 0 };
    const CardMetrics unknownStart = CardMetrics::of(model);
    EXPECT_EQ(unknownStart.startedAt, kMetricsNow.addSecs(-100));
    EXPECT_EQ(unknownStart.endedAt, kMetricsNow.addSecs(-90));
    EXPECT_EQ(unknownStart.model, std::nullopt);
    EXPECT_EQ(unknownStart.context, 0);
}

// A family with its version is looked for in the name, then in the description. Failing both, the
// name is used without its parenthesised part and outer blanks, or the id if that leaves nothing.
TEST(CardMetricsTest, NameShortensTheModelName)
{
    struct Case
    {
        const char *name;
        ConversationRunningModel model;
        std::optional<QString> expected;
    };
    // "Haiku 3.5.1" is cut to "Haiku 3.5", while "SuperSonnet 4" stays whole because the family
    // name must start at a word boundary. "DeFault (recommended)" ends the search with no name at
    // all, so the id "gpt-5" beside it is not used.
    const QList<Case> cases = {
        { "family and version from the name", { u"x"_s, u"Claude Sonnet 4.5 (new)"_s, u"Opus 4"_s }, u"Sonnet 4.5"_s },
        { "from the description when the name has none", { u"x"_s, u"my-model"_s, u"Based on Claude Opus 4.1, fast"_s },
            u"Opus 4.1"_s },
        { "a version stops at a word boundary", { std::nullopt, u"Haiku 3.5.1"_s, std::nullopt }, u"Haiku 3.5"_s },
        { "no boundary inside a word", { std::nullopt, u"SuperSonnet 4"_s, std::nullopt }, u"SuperSonnet 4"_s },
        { "a parenthesised note goes", { u"id"_s, u"  gpt-5 (preview)\n"_s, std::nullopt }, u"gpt-5"_s },
        { "an empty name falls back to the id", { u"o3 (beta)"_s, u" (x) "_s, std::nullopt }, u"o3"_s },
        { "an absent name falls back to the id", { u"o3"_s, std::nullopt, u"A model"_s }, u"o3"_s },
        { "default in any case is no name", { u"gpt-5"_s, u"DeFault (recommended)"_s, std::nullopt }, std::nullopt },
        { "a default id is no name", { u"default"_s, std::nullopt, std::nullopt }, std::nullopt },
        { "nothing at all", { std::nullopt, std::nullopt, std::nullopt }, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardMetrics::name(c.model), c.expected);
    }
}

// Absent parts are left out together with their separator, and a card with nothing to show gives
// no text rather than an empty one.
TEST(CardMetricsTest, TextsInEachLength)
{
    struct Case
    {
        const char *name;
        CardMetrics metrics;
        std::optional<QString> changes;
        std::optional<QString> text;
        std::optional<QString> all;
        std::optional<QString> contextShort;
        std::optional<QString> numbers;
    };
    // The values after the model name are files, added, removed, start, end and context. With zero
    // files the line counts 3 and 1 are not shown, while a known context of 0 still reads "0%".
    // The finished turn started 4000 seconds ago but ended 10 seconds later, so it reads "10s".
    const QList<Case> cases = {
        { "everything", { u"Sonnet 4.5"_s, 3, 40, 7, kMetricsNow.addSecs(-125), std::nullopt, 41 }, u"3 files · +40 −7"_s,
            u"3 files · +40 −7 · 2m 5s · 41% context"_s, u"3 files · +40 −7 · 2m 5s · 41% context"_s,
            u"3 files · +40 −7 · 2m 5s · 41%"_s, u"3 · +40 −7 · 2m 5s · 41%"_s },
        { "a finished turn stops the clock",
            { std::nullopt, 1, 5, 0, kMetricsNow.addSecs(-4000), kMetricsNow.addSecs(-3990), std::nullopt }, u"1 file · +5 −0"_s,
            u"1 file · +5 −0 · 10s"_s, u"1 file · +5 −0 · 10s"_s, u"1 file · +5 −0 · 10s"_s, u"1 · +5 −0 · 10s"_s },
        { "no files", { std::nullopt, 0, 3, 1, std::nullopt, std::nullopt, 0 }, std::nullopt, u"0% context"_s,
            u"0% context"_s, u"0%"_s, u"0%"_s },
        { "nothing", { u"Opus 4"_s, 0, 0, 0, std::nullopt, std::nullopt, std::nullopt }, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.metrics.changes(), c.changes);
        // The model name appears in none of these texts, which is why the case holding nothing but
        // a name expects every one to be absent.
        EXPECT_EQ(c.metrics.text(kMetricsNow), c.text);
        EXPECT_EQ(c.metrics.row(kMetricsNow, Words::all), c.all);
        // The shorter forms drop words and keep the numbers: contextShort loses "context", and
        // numbers also loses "files", so "3 files" becomes "3".
        EXPECT_EQ(c.metrics.row(kMetricsNow, Words::contextShort), c.contextShort);
        EXPECT_EQ(c.metrics.row(kMetricsNow, Words::numbers), c.numbers);
    }
    // A whole hour keeps its zero minutes. The second argument of timing drops the word "context"
    // in the same way as the shorter rows.
    const CardMetrics timed { std::nullopt, 0, 0, 0, kMetricsNow.addSecs(-3600), std::nullopt, 100 };
    EXPECT_EQ(timed.timing(kMetricsNow, false), u"1h 0m · 100% context"_s);
    EXPECT_EQ(timed.timing(kMetricsNow, true), u"1h 0m · 100%"_s);
}

} // namespace
