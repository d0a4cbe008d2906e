/*
 * Pins the exact wording that FilesWords gives for sizes, ages, time stamps, ranges, diffs and
 * failures, mostly as tables of inputs and expected texts. Calls that depend on time take the
 * current moment and the zone as arguments, so the tests hand in fixed moments in Berlin and don't
 * depend on the machine's clock. Longer lines repeat the shorter texts, such as a size inside a
 * preview line or line counts inside a diff line, so changing one short form can break several
 * tests. Separators, minus signs and curly apostrophes are compared character by character.
 */
#include "Files/FilesWords.h"

#include "Files/FilesDiff.h"
#include "Files/FilesPreview.h"
#include "Files/FilesRow.h"
#include "Files/FilesSince.h"
#include "Files/FilesSource.h"
#include "Files/FilesVersion.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <iterator>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Every time here is Berlin's, while the process may run in any zone: a result that follows
// the machine's zone rather than the one handed in shows up as a wrong day or year.
const QTimeZone &filesWordsZone()
{
    // Built on first use, not as a namespace-scope variable, because filesWordsToday below is
    // initialised before main and already needs the zone through filesWordsAt. The machine must
    // have time zone data for Europe/Berlin; without it the zone is invalid and so are the times
    // made from it.
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

QDateTime filesWordsAt(int year, int month, int day, int hour, int minute, int second = 0)
{
    // The numbers are wall-clock time in Berlin, not UTC: in winter 00:30 here is 23:30 UTC on the
    // day before, which the new year cases rely on.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), filesWordsZone());
}

// 14:00 on Monday 10 March 2025 in Berlin.
QDateTime filesWordsNow()
{
    return filesWordsAt(2025, 3, 10, 14, 0);
}

FilesSince filesWordsSinceVersion(const QString &id)
{
    // The id is not checked against any list here, so a test can ask for a version that doesn't
    // exist and look at the fallback wording.
    return FilesSince { FilesSince::Version { id } };
}

// Midnight in Berlin on the same day as filesWordsNow(). Move one and the other must follow, or
// this range no longer starts at the beginning of the current day.
const FilesSince filesWordsToday { FilesSince::Time { filesWordsAt(2025, 3, 10, 0, 0) } };
const FilesSince filesWordsLastMessage { FilesSince::LastMessage {} };

TEST(FilesWordsTest, EveryVersionReasonHasItsLabel)
{
    // The first eleven rows are the known reasons; the last four check the fallback "Saved".
    // Matching is exact, so "Move" and "Idle" get the fallback although their lower-case forms
    // have labels, and an empty or unrecognised reason gets it too, which leaves no version
    // without a label.
    const std::pair<QString, QString> labels[] = {
        { u"turn-ended"_s, u"After a turn"_s },
        { u"waiting"_s, u"Waiting for you"_s },
        { u"periodic"_s, u"Checkpoint"_s },
        { u"idle"_s, u"When idle"_s },
        { u"manual"_s, u"Before a merge"_s },
        { u"merge"_s, u"After a merge"_s },
        { u"resolve"_s, u"After resolving conflicts"_s },
        { u"archive"_s, u"When archived"_s },
        { u"github"_s, u"From GitHub"_s },
        { u"move"_s, u"Before the move"_s },
        { u"end"_s, u"When it ended"_s },
        { QString(), u"Saved"_s },
        { u"Move"_s, u"Saved"_s },
        { u"Idle"_s, u"Saved"_s },
        { u"snapshot"_s, u"Saved"_s },
    };
    for (const auto &[reason, label] : labels) {
        SCOPED_TRACE(reason.toStdString());
        EXPECT_EQ(FilesWords::version(reason), label);
    }
}

TEST(FilesWordsTest, FixedTextsKeepTheirTypographyAndNameThisSystemsThings)
{
    const std::pair<QStringView, QString> texts[] = {
        { FilesWords::sinceAVersion, u"Since a saved version\u2026"_s },
        { FilesWords::emptyBody, u"This agent\u2019s folder is empty. Files appear here as it works."_s },
        { FilesWords::localNote, u"These are the files on this computer, so there\u2019s nothing to download."_s },
        { FilesWords::failedTitle, u"Couldn\u2019t read its files"_s },
        { FilesWords::binaryChanged,
            u"This file is binary, so there\u2019s nothing to compare. Download it to open it."_s },
        { FilesWords::unchanged, u"This file didn\u2019t change."_s },
        { FilesWords::showInFinder, u"Show in Files"_s },
        { FilesWords::shortcut, u"Ctrl+Shift+F"_s },
        { FilesWords::downloadEverything, u"Download .zip"_s },
        { FilesWords::columns.changed, u"Changed"_s },
    };
    for (const auto &[text, expected] : texts) {
        SCOPED_TRACE(expected.toStdString());
        // The constants are views, so each is turned into a QString to compare like with like.
        EXPECT_EQ(text.toString(), expected);
    }
}

TEST(FilesWordsTest, SizesStepUpFromBytesToTerabytes)
{
    const qint64 kib = 1024;
    // Units step by 1024, but the switch to the next one comes early: 99 is still bytes, while 100
    // / 1024 = 0.098 is shown as "0.1 KB". In the same way 1023 bytes rounds up to "1.0 KB". Small
    // numbers carry one decimal, and 100 MB and 150 KB carry none. A missing or negative size
    // gives an empty text, while zero is a real size and gives "0 B".
    const std::pair<std::optional<qint64>, QString> sizes[] = {
        { std::nullopt, QString() },
        { -1, QString() },
        { 0, u"0 B"_s },
        { 99, u"99 B"_s },
        { 100, u"0.1 KB"_s },
        { 512, u"0.5 KB"_s },
        { 1023, u"1.0 KB"_s },
        { 1536, u"1.5 KB"_s },
        { 150 * kib, u"150 KB"_s },
        { kib * kib, u"1.0 MB"_s },
        { 2'411'725, u"2.3 MB"_s },
        { 100 * kib * kib, u"100 MB"_s },
        { 3 * kib * kib * kib, u"3.0 GB"_s },
        { 2 * kib * kib * kib * kib, u"2.0 TB"_s },
        // Terabytes are the largest unit, so the number grows instead.
        { 2048 * kib * kib * kib * kib, u"2048 TB"_s },
    };
    for (const auto &[bytes, expected] : sizes) {
        // -99 stands for a missing size in the trace, so that this row can't be confused with the
        // -1 row.
        SCOPED_TRACE(bytes ? *bytes : -99);
        EXPECT_EQ(FilesWords::size(bytes), expected);
    }
}

TEST(FilesWordsTest, AgesShortenWithDistanceAndUseTheGivenZone)
{
    const QDateTime now = filesWordsNow();
    const struct
    {
        const char *name;
        std::optional<QDateTime> date;
        QString expected;
    } ages[] = {
        { "no date", std::nullopt, QString() },
        { "59 s", now.addSecs(-59), u"now"_s },
        { "future", now.addSecs(3600), u"now"_s },
        { "60 s", now.addSecs(-60), u"1 min"_s },
        { "3599 s", now.addSecs(-3599), u"59 min"_s },
        { "3600 s", now.addSecs(-3600), u"1 h"_s },
        { "86399 s", now.addSecs(-86399), u"23 h"_s },
        { "one day", now.addSecs(-86400), u"Mar 9"_s },
        { "earlier year", filesWordsAt(2024, 11, 20, 8, 0), u"Nov 2024"_s },
        // 00:30 on 1 January in Berlin is still 31 December in UTC.
        { "new year in Berlin", filesWordsAt(2025, 1, 1, 0, 30), u"Jan 1"_s },
    };
    for (const auto &row : ages) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FilesWords::age(row.date, now, filesWordsZone()), row.expected);
    }
}

TEST(FilesWordsTest, TimeStampsTakeTheirFormByDayAndYear)
{
    const QDateTime now = filesWordsNow();
    const FilesSource fromVersion = FilesSource { FilesSource::Kind(u"version"_s), std::nullopt };
    // One moment goes through four texts whose forms differ on the current day: the picker says
    // "today 9:05", the last message just "9:05", the source line "today, 09:05" with a padded
    // hour, and the before title ", 09:05" without the word today. From the previous day back all
    // four share one form, which gains the year once it isn't the current one. The before column
    // includes its leading comma because it is appended directly to the title.
    const struct
    {
        const char *name;
        std::optional<QDateTime> date;
        QString picker;
        std::optional<QString> lastMessage;
        QString source;
        QString before;
    } stamps[] = {
        { "this morning", filesWordsAt(2025, 3, 10, 9, 5), u"today 9:05"_s, u"9:05"_s, u"today, 09:05"_s, u", 09:05"_s },
        { "just after midnight", filesWordsAt(2025, 3, 10, 0, 10), u"today 0:10"_s, u"0:10"_s, u"today, 00:10"_s,
            u", 00:10"_s },
        // 23:30 in Berlin: the previous day there, though Tokyo has already reached the 10th.
        { "late yesterday", filesWordsAt(2025, 3, 9, 23, 30), u"Mar 9, 23:30"_s, u"Mar 9, 23:30"_s, u"Mar 9, 23:30"_s,
            u", Mar 9, 23:30"_s },
        { "this year", filesWordsAt(2025, 3, 4, 9, 5), u"Mar 4, 09:05"_s, u"Mar 4, 09:05"_s, u"Mar 4, 09:05"_s,
            u", Mar 4, 09:05"_s },
        { "last year", filesWordsAt(2024, 12, 31, 23, 45), u"Dec 31, 2024, 23:45"_s, u"Dec 31, 2024, 23:45"_s,
            u"Dec 31, 2024, 23:45"_s, u", Dec 31, 2024, 23:45"_s },
    };
    // The calendar day decides, not the time elapsed: 23:30 on the evening before is only 14.5
    // hours before now, yet it gets a date instead of "today".
    for (const auto &row : stamps) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FilesWords::pickerTime(row.date, now, filesWordsZone()), row.picker);
        EXPECT_EQ(FilesWords::lastMessageTime(row.date, now, filesWordsZone()), row.lastMessage);
        // fromVersion has no version of its own, so each row works on a copy and fills in its own
        // date.
        FilesSource source = fromVersion;
        source.version = FilesVersion { u"v1"_s, u"periodic"_s, row.date };
        EXPECT_EQ(FilesWords::sourceLine(source, now, filesWordsZone()),
            u"From the last saved version \u00b7 "_s + row.source);
        const FilesVersion base { u"v1"_s, u"periodic"_s, row.date };
        EXPECT_EQ(FilesWords::beforeTitle(filesWordsLastMessage, base, now, filesWordsZone()),
            u"Before \u00b7 your last message"_s + row.before);
    }
}

TEST(FilesWordsTest, TheYearIsTheYearInTheGivenZone)
{
    // 00:30 on 1 January in Berlin, 23:30 on 31 December in UTC: both dates must be in Berlin.
    const QDateTime now = filesWordsAt(2025, 1, 1, 0, 30);
    EXPECT_EQ(FilesWords::pickerTime(filesWordsAt(2025, 1, 1, 0, 10), now, filesWordsZone()), u"today 0:10"_s);
    // Only 45 minutes lie between this time and now, but midnight and the new year fall between
    // them in Berlin, so the full date with its year is expected. An elapsed-time rule or a
    // comparison in UTC would give a shorter text.
    EXPECT_EQ(FilesWords::pickerTime(filesWordsAt(2024, 12, 31, 23, 45), now, filesWordsZone()), u"Dec 31, 2024, 23:45"_s);
    // This is 36.5 hours back, past the limit of one day, so the age is a date; its year differs
    // from the current one in Berlin, which leaves month and year.
    EXPECT_EQ(FilesWords::age(filesWordsAt(2024, 12, 30, 12, 0), now, filesWordsZone()), u"Dec 2024"_s);
    // The same instants read in UTC fall in one year.
    EXPECT_EQ(FilesWords::pickerTime(filesWordsAt(2024, 12, 31, 23, 45), now, QTimeZone::utc()), u"today 22:45"_s);
}

TEST(FilesWordsTest, NoTimeMeansNoStampOrAShorterLine)
{
    const QDateTime now = filesWordsNow();
    // The two calls report a missing time differently: pickerTime gives an empty text,
    // lastMessageTime gives nullopt. Callers have to check for the right one.
    EXPECT_EQ(FilesWords::pickerTime(std::nullopt, now, filesWordsZone()), QString());
    EXPECT_EQ(FilesWords::lastMessageTime(std::nullopt, now, filesWordsZone()), std::nullopt);

    const FilesVersion dated { u"v1"_s, u"turn-ended"_s, filesWordsAt(2025, 3, 10, 9, 5) };
    const FilesVersion undated { u"v2"_s, u"turn-ended"_s, std::nullopt };
    // The label joins the reason and the picker time with a dot. Without a time the dot must go as
    // well, or the label would end in a dangling separator.
    EXPECT_EQ(FilesWords::versionLabel(dated, now, filesWordsZone()), u"After a turn \u00b7 today 9:05"_s);
    EXPECT_EQ(FilesWords::versionLabel(undated, now, filesWordsZone()), u"After a turn"_s);
    EXPECT_EQ(FilesWords::versionLabel(FilesVersion { u"v3"_s, u"snapshot"_s, filesWordsAt(2025, 3, 4, 9, 5) }, now,
                  filesWordsZone()),
        u"Saved \u00b7 Mar 4, 09:05"_s);

    EXPECT_EQ(FilesWords::beforeTitle(filesWordsLastMessage, undated, now, filesWordsZone()),
        u"Before \u00b7 your last message"_s);
}

TEST(FilesWordsTest, OnlyASavedVersionHasASourceLine)
{
    const QDateTime now = filesWordsNow();
    using Kind = FilesSource::Kind;
    const FilesVersion dated { u"v1"_s, u"move"_s, filesWordsAt(2025, 3, 10, 9, 5) };
    // The kind alone decides whether there is a line. A live source gets none even when it carries
    // a dated version, and neither does "Version" with a capital, which is not the known kind. For
    // a real version the time is optional: with no version, or one without a date, the line stops
    // before the separator.
    const struct
    {
        const char *name;
        std::optional<FilesSource> source;
        std::optional<QString> expected;
    } sources[] = {
        { "no source", std::nullopt, std::nullopt },
        { "live", FilesSource::live, std::nullopt },
        { "live with a version", FilesSource { Kind(u"live"_s), dated }, std::nullopt },
        { "empty", FilesSource { Kind(u"empty"_s), std::nullopt }, std::nullopt },
        { "unknown kind", FilesSource { Kind(u"Version"_s), dated }, std::nullopt },
        { "version unnamed", FilesSource { Kind(u"version"_s), std::nullopt }, u"From the last saved version"_s },
        { "version undated", FilesSource { Kind(u"version"_s), FilesVersion { u"v1"_s, u"move"_s, std::nullopt } },
            u"From the last saved version"_s },
        { "version dated", FilesSource { Kind(u"version"_s), dated },
            u"From the last saved version \u00b7 today, 09:05"_s },
    };
    for (const auto &row : sources) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FilesWords::sourceLine(row.source, now, filesWordsZone()), row.expected);
    }
}

TEST(FilesWordsTest, CountsAreGroupedTheAmericanWay)
{
    // No count and a count of zero are different: nullopt leaves the bare word, while 0 is shown
    // as "Changed · 0".
    EXPECT_EQ(FilesWords::changedSegment(std::nullopt), u"Changed"_s);
    EXPECT_EQ(FilesWords::changedSegment(0), u"Changed \u00b7 0"_s);
    EXPECT_EQ(FilesWords::changedSegment(1234), u"Changed \u00b7 1,234"_s);
    EXPECT_EQ(FilesWords::changedSegment(1'234'567), u"Changed \u00b7 1,234,567"_s);
    EXPECT_EQ(FilesWords::folderMore(200, 1500), u"Showing 200 of 1,500"_s);

    const struct
    {
        qint64 shown;
        qint64 total;
        bool partial;
        std::optional<QString> expected;
    } notes[] = {
        { 500, 500, false, std::nullopt },
        { 600, 500, false, std::nullopt },
        { 500, 500, true, u"Showing 500 of more than 500. Refine with search."_s },
        { 1000, 12345, false, u"Showing 1,000 of 12,345. Refine with search."_s },
        { 1000, 12345, true, u"Showing 1,000 of more than 12,345. Refine with search."_s },
    };
    for (const auto &row : notes) {
        SCOPED_TRACE(testing::Message() << row.shown << " of " << row.total << (row.partial ? "+" : ""));
        EXPECT_EQ(FilesWords::showing(row.shown, row.total, row.partial), row.expected);
    }
}

TEST(FilesWordsTest, PreviewLinesJoinWhatIsKnown)
{
    const QDateTime now = filesWordsNow();
    const struct
    {
        const char *name;
        std::optional<qint64> size;
        std::optional<QDateTime> modified;
        QString expected;
    } texts[] = {
        { "nothing", std::nullopt, std::nullopt, QString() },
        { "30 s ago", std::nullopt, now.addSecs(-30), u"changed just now"_s },
        { "ahead of now", 10, now.addSecs(90), u"10 B \u00b7 changed just now"_s },
        { "minutes", 99, now.addSecs(-300), u"99 B \u00b7 changed 5 min ago"_s },
        { "hours", std::nullopt, now.addSecs(-3 * 3600 - 59), u"changed 3 h ago"_s },
        { "two days", 2048, now.addDays(-2), u"2.0 KB \u00b7 changed Mar 8"_s },
        { "last year", -1, filesWordsAt(2023, 3, 2, 12, 0), u"changed Mar 2023"_s },
        { "size only", 2048, std::nullopt, u"2.0 KB"_s },
    };
    for (const auto &row : texts) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FilesWords::previewMeta(row.size, row.modified, now, filesWordsZone()), row.expected);
    }

    const struct
    {
        std::optional<qint64> width;
        std::optional<qint64> height;
        std::optional<qint64> size;
        QString expected;
    } images[] = {
        { 1200, 800, 2'411'725, u"1200 \u00d7 800 \u00b7 2.3 MB"_s },
        { 1200, 800, std::nullopt, u"1200 \u00d7 800"_s },
        { 1200, std::nullopt, 512, u"0.5 KB"_s },
        { std::nullopt, 800, std::nullopt, QString() },
    };
    for (const auto &row : images) {
        SCOPED_TRACE(row.expected.toStdString());
        EXPECT_EQ(FilesWords::imageMeta(row.width, row.height, row.size), row.expected);
    }
}

TEST(FilesWordsTest, APreviewLineFollowsItsContent)
{
    const QDateTime now = filesWordsNow();
    // The same preview is reused with three contents, so size and time stay fixed and any
    // difference in the line comes from the content alone. An image shows its dimensions and the
    // size but not the time; text and missing content show the size and the time.
    FilesPreview preview;
    preview.size = 2048;
    preview.modified = now.addSecs(-300);

    preview.content.value = FilesPreview::Content::Image { u"image/png"_s, 64, 32, std::nullopt };
    EXPECT_EQ(FilesWords::previewLine(preview, now, filesWordsZone()), u"64 \u00d7 32 \u00b7 2.0 KB"_s);
    preview.content.value = FilesPreview::Content::Text { u"text/plain"_s, u"hello"_s };
    EXPECT_EQ(FilesWords::previewLine(preview, now, filesWordsZone()), u"2.0 KB \u00b7 changed 5 min ago"_s);
    preview.content.value = FilesPreview::Content::None { std::nullopt, u"too-large"_s };
    EXPECT_EQ(FilesWords::previewLine(preview, now, filesWordsZone()), u"2.0 KB \u00b7 changed 5 min ago"_s);
}

TEST(FilesWordsTest, OnlyATooLargeFileExplainsItsMissingPreview)
{
    using Content = FilesPreview::Content;
    // The explanation needs both a content of type None and the reason "too-large". The last two
    // rows put that same text into a Text and an Unknown content, where it must not be taken for a
    // reason.
    const std::pair<Content, std::optional<QString>> contents[] = {
        { Content { Content::None { std::nullopt, u"too-large"_s } },
            u"It\u2019s over 2 MB, too large to preview. Download it to open it."_s },
        { Content { Content::None { u"application/zip"_s, u"binary"_s } }, std::nullopt },
        { Content { Content::None { std::nullopt, std::nullopt } }, std::nullopt },
        { Content { Content::Text { u"text/plain"_s, u"too-large"_s } }, std::nullopt },
        { Content { Content::Unknown { u"too-large"_s } }, std::nullopt },
    };
    for (const auto &[content, expected] : contents) {
        SCOPED_TRACE(content.kind().toStdString());
        EXPECT_EQ(FilesWords::noPreviewDetail(content), expected);
    }
}

TEST(FilesWordsTest, LineCountsShowOnlyWhatChanged)
{
    const struct
    {
        std::optional<qint64> added;
        std::optional<qint64> removed;
        bool binary;
        QString expected;
    } rows[] = {
        { 12, 3, false, u"+12 \u22123"_s },
        { 5, 0, false, u"+5"_s },
        { std::nullopt, 2, false, u"\u22122"_s },
        { -1, 4, false, u"\u22124"_s },
        { 0, 0, false, QString() },
        { std::nullopt, std::nullopt, false, QString() },
        { 12, 3, true, u"binary"_s },
        { std::nullopt, std::nullopt, true, u"binary"_s },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        EXPECT_EQ(FilesWords::counts(row.added, row.removed, row.binary), row.expected);
    }
}

TEST(FilesWordsTest, TheSizeColumnShowsCountsOnlyForMarkedRowsWhenAsked)
{
    FilesRow file = FilesRow::make(u"src/a.txt"_s, u"a.txt"_s, 1, { FilesRow::Kind::File {} });
    file.size = 1536;
    // Copied after the size is set, so both rows have 1536 bytes and differ only in the mark and
    // the counts.
    FilesRow changed = file;
    changed.mark = FilesChangeStatus(u"M"_s);
    changed.added = 12;
    changed.removed = 3;
    FilesRow folder = FilesRow::make(u"src"_s, u"src"_s, 0, { FilesRow::Kind::Folder { true } });
    // The folder is given a size on purpose: the empty text expected below then comes from its
    // kind and not from a missing size.
    folder.size = 4096;
    const struct
    {
        const char *name;
        // A reference, so the three rows built above must outlive this table and must not be
        // changed once it is in use.
        const FilesRow &row;
        bool showCounts;
        QString expected;
    } rows[] = {
        { "a file in the tree", file, false, u"1.5 KB"_s },
        { "an unmarked file among changes", file, true, u"1.5 KB"_s },
        { "a marked file among changes", changed, true, u"+12 \u22123"_s },
        { "a marked file in the tree", changed, false, u"1.5 KB"_s },
        { "a folder", folder, false, QString() },
        { "a folder among changes", folder, true, QString() },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FilesWords::sizeColumn(row.row, row.showCounts), row.expected);
    }
}

TEST(FilesWordsTest, RangesAreTitledAndPhrasedByTheirCase)
{
    const QDateTime now = filesWordsNow();
    // Two versions share an id: the first one in the list names the range.
    const QList<FilesVersion> versions {
        FilesVersion { u"v1"_s, u"turn-ended"_s, filesWordsAt(2025, 3, 10, 9, 5) },
        FilesVersion { u"v2"_s, u"periodic"_s, std::nullopt },
        FilesVersion { u"v1"_s, u"idle"_s, std::nullopt },
    };
    const struct
    {
        const char *name;
        FilesSince since;
        QString title;
        QString phrase;
    } ranges[] = {
        { "today", filesWordsToday, u"today"_s, u"since today"_s },
        { "last message", filesWordsLastMessage, u"since my last message"_s, u"since your last message"_s },
        { "dated version", filesWordsSinceVersion(u"v1"_s), u"since After a turn \u00b7 today 9:05"_s, u"since After a turn"_s },
        { "undated version", filesWordsSinceVersion(u"v2"_s), u"since Checkpoint"_s, u"since Checkpoint"_s },
        { "missing version", filesWordsSinceVersion(u"v9"_s), u"since a saved version"_s, u"since a saved version"_s },
    };
    for (const auto &row : ranges) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FilesWords::rangeTitle(row.since, versions, now, filesWordsZone()), row.title);
        EXPECT_EQ(FilesWords::sincePhrase(row.since, versions), row.phrase);
        // The sentence is the phrase with a fixed start and a full stop, so the phrase has to read
        // well in the middle of a sentence.
        EXPECT_EQ(FilesWords::nothingChanged(row.since, versions), u"Nothing changed "_s + row.phrase + u'.');
    }
}

TEST(FilesWordsTest, DiffLinesPutTheCountsBeforeTheRange)
{
    const QList<FilesVersion> versions { FilesVersion { u"v1"_s, u"periodic"_s, std::nullopt } };
    const struct
    {
        std::optional<qint64> added;
        std::optional<qint64> removed;
        bool binary;
        FilesSince since;
        QString expected;
    } rows[] = {
        { 12, 3, false, filesWordsLastMessage, u"+12 \u22123 since your last message"_s },
        { std::nullopt, std::nullopt, true, filesWordsToday, u"binary \u00b7 since today"_s },
        { 0, 0, false, filesWordsSinceVersion(u"v1"_s), u"since Checkpoint"_s },
        { std::nullopt, 7, false, filesWordsSinceVersion(u"gone"_s), u"\u22127 since a saved version"_s },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        EXPECT_EQ(FilesWords::diffMeta(row.added, row.removed, row.binary, row.since, versions), row.expected);
    }
}

TEST(FilesWordsTest, TheLeftColumnNamesWhatTheDiffStartsFrom)
{
    const QDateTime now = filesWordsNow();
    const FilesVersion morning { u"v1"_s, u"turn-ended"_s, filesWordsAt(2025, 3, 10, 9, 5) };
    const FilesVersion undated { u"v2"_s, u"turn-ended"_s, std::nullopt };
    const FilesVersion oldCheckpoint { u"v3"_s, u"periodic"_s, filesWordsAt(2024, 12, 31, 23, 45) };
    const struct
    {
        const char *name;
        FilesSince since;
        std::optional<FilesVersion> base;
        QString expected;
    } rows[] = {
        { "today without a base", filesWordsToday, std::nullopt, u"Before \u00b7 the start of today"_s },
        { "today with a base", filesWordsToday, morning, u"Before \u00b7 the start of today"_s },
        { "last message without a base", filesWordsLastMessage, std::nullopt, u"Before \u00b7 nothing saved yet"_s },
        { "version without a base", filesWordsSinceVersion(u"v1"_s), std::nullopt, u"Before \u00b7 nothing saved yet"_s },
        { "last message", filesWordsLastMessage, morning, u"Before \u00b7 your last message, 09:05"_s },
        { "version this morning", filesWordsSinceVersion(u"v1"_s), morning, u"Before \u00b7 After a turn, today 9:05"_s },
        { "undated version", filesWordsSinceVersion(u"v2"_s), undated, u"Before \u00b7 After a turn"_s },
        { "old version", filesWordsSinceVersion(u"v3"_s), oldCheckpoint, u"Before \u00b7 Checkpoint, Dec 31, 2024, 23:45"_s },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FilesWords::beforeTitle(row.since, row.base, now, filesWordsZone()), row.expected);
    }
}

TEST(FilesWordsTest, ADiffWithoutLinesSaysWhy)
{
    // Builds a diff with just the fields that noDiff is tested on. A missing status leaves the
    // field at its default, so "no status" differs from a status whose text is unrecognised.
    const auto diffOf = [](bool binary, bool tooLarge, std::optional<QString> status, std::optional<QString> text) {
        FilesDiff diff;
        diff.binary = binary;
        diff.tooLarge = tooLarge;
        if (status)
            diff.status = FilesChangeStatus(*status);
        diff.diff = std::move(text);
        return diff;
    };
    const QString hunk = u"@@ -1 +1 @@\n-a\n+b\n"_s;
    const QString binary = u"This file is binary, so there\u2019s nothing to compare. Download it to open it."_s;
    const QString tooLarge = u"One side is over 2 MB, too large to compare here. Download it to open it."_s;
    const QString unchanged = u"This file didn\u2019t change."_s;
    const struct
    {
        const char *name;
        FilesDiff diff;
        std::optional<QString> expected;
    } rows[] = {
        { "binary first", diffOf(true, true, u"M"_s, hunk), binary },
        { "too large", diffOf(false, true, u"M"_s, hunk), tooLarge },
        { "lines to show", diffOf(false, false, u"M"_s, hunk), std::nullopt },
        { "unknown status with lines", diffOf(false, false, u"R"_s, hunk), std::nullopt },
        { "no status", diffOf(false, false, std::nullopt, hunk), unchanged },
        { "empty text", diffOf(false, false, u"M"_s, QString()), unchanged },
        { "no text", diffOf(false, false, u"A"_s, std::nullopt), unchanged },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FilesWords::noDiff(row.diff), row.expected);
    }
}

TEST(FilesWordsTest, FailedReadsUseTheFailureSentencesAndOfferRetryUnlessDeleted)
{
    const QString couldNotRead = u"Couldn\u2019t read its files"_s;
    // Each row is title, sentence and whether a retry is offered. Deleted files are the one case
    // with its own title and no retry. An unrecognised code is not hidden: the last row expects
    // the code itself as the sentence. The shared title has a curly apostrophe and the sentences
    // straight ones, and both are compared exactly.
    const FilesWords::FailureWords rows[] = {
        { u"Its files were deleted"_s, u"This agent ended a while ago, so its saved files have been deleted."_s, false },
        { couldNotRead, u"That isn't a file or folder in this agent's workspace. Choose one from its files."_s, true },
        { couldNotRead, u"That file or folder isn't there anymore. Refresh the agent's files."_s, true },
        { couldNotRead, u"That's a file, not a folder. Open it to see what's in it."_s, true },
        { couldNotRead, u"That's a folder, not a file. Open it to see its files, or download it as a zip."_s, true },
        { couldNotRead,
            u"This agent works in a folder on your computer, and that computer is offline. Its files show here "
            u"again once Larkwell is running on it."_s,
            true },
        { couldNotRead,
            u"These files are already on your computer, in the agent's folder. Use Show in Files to open them."_s,
            true },
        { couldNotRead,
            u"That's too much for one download: a zip holds at most 2 GB and 50,000 files. Download a smaller "
            u"folder."_s,
            true },
        { couldNotRead,
            u"This agent's saved work is too large to read while it sleeps. Start the agent to see its files."_s,
            true },
        { couldNotRead, u"Too many file requests or downloads at once. Wait a moment, then try again."_s, true },
        { couldNotRead, u"Larkwell is busy reading other saved work right now. Try again in a minute."_s, true },
        { couldNotRead, u"This agent's files couldn't be read right now. Try again in a moment."_s, true },
        { couldNotRead, u"Files aren't available on this server."_s, true },
        { couldNotRead, u"That version of the agent's work doesn't exist. Choose another one."_s, true },
        { couldNotRead, u"That agent doesn't exist anymore. Refresh the list and try again."_s, true },
        { couldNotRead, u"files_something_new"_s, true },
    };
    // Paired with rows by position, so a new code must go in at the same place in both arrays.
    const QString codes[] = { u"files_deleted"_s, u"files_path_invalid"_s, u"file_not_found"_s,
        u"files_not_a_folder"_s, u"files_not_a_file"_s, u"files_mac_offline"_s, u"files_in_folder"_s,
        u"files_zip_too_large"_s, u"files_version_too_large"_s, u"files_rate_limited"_s, u"files_busy"_s,
        u"files_unavailable"_s, u"files_not_deployed"_s, u"version_not_found"_s, u"agent_not_found"_s,
        u"files_something_new"_s };
    // Catches an entry added to one array but not the other, which would otherwise read past the
    // end of rows. It can't notice two entries in the wrong order; that shows up as a failed
    // comparison with the code in the trace.
    static_assert(std::size(rows) == std::size(codes));
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        SCOPED_TRACE(codes[i].toStdString());
        EXPECT_EQ(FilesWords::failure(codes[i]), rows[i]);
    }
}

TEST(FilesWordsTest, NotesNameTheFileOrComputer)
{
    // The file name goes in as it is, with its space and extension and without quotes around it.
    EXPECT_EQ(FilesWords::downloaded(u"report 1.pdf"_s), u"Saved report 1.pdf"_s);
    EXPECT_EQ(FilesWords::otherMacNote(u"Studio"_s),
        u"These are the files in a folder on Studio, so there\u2019s nothing to download."_s);
}

} // namespace
