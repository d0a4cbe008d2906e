/*
 * Builds the English text for file ranges, saved versions, sizes, ages, previews and diffs. The
 * functions keep no state: the current time and the zone are passed in, so equal arguments give
 * equal text. Calendar wording goes through `filesWhen`, which picks the form, and `filesDate`,
 * which writes it. Longer lines are put together from shorter phrases such as `version`, `size`
 * and `counts`, where an empty result means that the part and its separator are left out.
 */
#include "FilesWords.h"

#include "Cloud/CloudWords.h"
#include "Files/FilesDiff.h"
#include "Files/FilesRow.h"
#include "Files/FilesSince.h"
#include "Files/FilesSource.h"
#include "Files/FilesVersion.h"
#include "Support/EnglishNumber.h"
#include "Support/Overloaded.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QStringView>
#include <QTimeZone>

#include <array>
#include <iterator>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby::FilesWords {
namespace {

struct VersionReasonWords
{
    QStringView reason;
    QStringView label;
};

// Holds the same reasons as `FilesVersion::knownReasons`. A reason added there but not here would
// be called known and still read as "Saved".
constexpr std::array<VersionReasonWords, 11> versionReasonLabels { {
    { u"turn-ended", u"After a turn" },
    { u"waiting", u"Waiting for you" },
    { u"periodic", u"Checkpoint" },
    { u"idle", u"When idle" },
    { u"manual", u"Before a merge" },
    { u"merge", u"After a merge" },
    { u"resolve", u"After resolving conflicts" },
    { u"archive", u"When archived" },
    { u"github", u"From GitHub" },
    { u"move", u"Before the move" },
    { u"end", u"When it ended" },
} };

constexpr QStringView filesWordsDot = u" \u00b7 ";
// Starts at KB because `size` has already divided by 1024 once when it picks index 0.
constexpr QStringView filesSizeUnits[] = { u"KB", u"MB", u"GB", u"TB" };

// The C locale writes English month abbreviations and ASCII digits whatever the person's
// settings; its number form has no grouping, which EnglishNumber::grouped adds on purpose.
QString filesDate(const QDateTime &date, const QTimeZone &zone, QStringView pattern)
{
    return QLocale::c().toString(date.toTimeZone(zone), pattern);
}

// Where `date` sits against `now` once both are in `zone`: the clock decides neither.
enum class FilesWhen { sameDay, sameYear, earlier };

FilesWhen filesWhen(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    // Calendar days are compared, not elapsed time: 23:50 and 00:10 are twenty minutes apart but
    // on different days.
    const QDate day = date.toTimeZone(zone).date();
    const QDate today = now.toTimeZone(zone).date();
    if (day == today)
        return FilesWhen::sameDay;
    if (day.year() == today.year())
        return FilesWhen::sameYear;
    return FilesWhen::earlier;
}

// "MMM d, HH:mm" in the year of `now`, "MMM d, yyyy, HH:mm" before it: the form of every
// time stamp that is not on the day of `now`.
QString filesOtherDay(const QDateTime &date, FilesWhen when, const QTimeZone &zone)
{
    return filesDate(date, zone, when == FilesWhen::sameYear ? u"MMM d, HH:mm" : u"MMM d, yyyy, HH:mm");
}

// The pointer leads into `versions`, so it holds only while that list lives unchanged. Null when
// no version has the id.
const FilesVersion *filesVersionWithID(const QList<FilesVersion> &versions, const QString &id)
{
    for (const FilesVersion &version : versions) {
        if (version.id == id)
            return &version;
    }
    return nullptr;
}

constexpr QStringView savedVersionPhrase = u"since a saved version";

} // namespace

QString version(const QString &reason)
{
    for (const VersionReasonWords &row : versionReasonLabels) {
        if (row.reason == reason)
            return row.label.toString();
    }
    // Reached for an empty or unlisted reason, so the label is never blank.
    return u"Saved"_s;
}

QString versionLabel(const FilesVersion &saved, const QDateTime &now, const QTimeZone &zone)
{
    const QString time = pickerTime(saved.savedAt, now, zone);
    // The time is empty only when the version has no saved date; the label then stands without a
    // dot.
    if (time.isEmpty())
        return version(saved.reason);
    return version(saved.reason) + filesWordsDot + time;
}

QString pickerTime(const std::optional<QDateTime> &date, const QDateTime &now, const QTimeZone &zone)
{
    if (!date)
        return {};
    const FilesWhen when = filesWhen(*date, now, zone);
    // The hour has no leading zero here, "today 9:05", while other days use two digits, "Mar 4,
    // 09:05".
    if (when == FilesWhen::sameDay)
        return u"today "_s + filesDate(*date, zone, u"H:mm");
    return filesOtherDay(*date, when, zone);
}

std::optional<QString> lastMessageTime(
    const std::optional<QDateTime> &date, const QDateTime &now, const QTimeZone &zone)
{
    // No date gives no value at all rather than empty text, unlike `pickerTime`; the same day
    // gives the bare clock time, without "today".
    if (!date)
        return std::nullopt;
    const FilesWhen when = filesWhen(*date, now, zone);
    if (when == FilesWhen::sameDay)
        return filesDate(*date, zone, u"H:mm");
    return filesOtherDay(*date, when, zone);
}

std::optional<QString> sourceLine(const std::optional<FilesSource> &source, const QDateTime &now, const QTimeZone &zone)
{
    // A line appears only for a saved version; live, empty and unknown sources have none.
    if (!source || source->kind != FilesSource::Kind::version)
        return std::nullopt;
    const QString line = u"From the last saved version"_s;
    // The kind can say `version` while the version itself or its date did not read, so both are
    // checked before the date is used.
    if (!source->version || !source->version->savedAt)
        return line;
    const QDateTime &savedAt = *source->version->savedAt;
    const FilesWhen when = filesWhen(savedAt, now, zone);
    if (when == FilesWhen::sameDay)
        return line + filesWordsDot + u"today, "_s + filesDate(savedAt, zone, u"HH:mm");
    return line + filesWordsDot + filesOtherDay(savedAt, when, zone);
}

QString changedSegment(std::optional<qint64> count)
{
    // An absent count differs from zero: none gives "Changed", zero gives "Changed · 0".
    if (!count)
        return u"Changed"_s;
    return u"Changed"_s + filesWordsDot + EnglishNumber::grouped(*count);
}

std::optional<QString> showing(qint64 shown, qint64 total, bool partial)
{
    // When `partial` is set the total is only a lower bound, so the note appears even if all
    // counted items are shown: 200 of 200 reads "Showing 200 of more than 200. Refine with
    // search."
    if (shown >= total && !partial)
        return std::nullopt;
    return u"Showing "_s + EnglishNumber::grouped(shown) + u" of "_s + (partial ? u"more than "_s : QString())
        + EnglishNumber::grouped(total) + u". Refine with search."_s;
}

QString folderMore(qint64 shown, qint64 total)
{
    return u"Showing "_s + EnglishNumber::grouped(shown) + u" of "_s + EnglishNumber::grouped(total);
}

QString size(std::optional<qint64> bytes)
{
    // Empty text for an unknown or negative size lets callers drop the part with `isEmpty`.
    if (!bytes || *bytes < 0)
        return {};
    // Bytes are written out only up to 99; 100 bytes already reads "0.1 KB".
    if (*bytes < 100)
        return QString::number(*bytes) + u" B"_s;
    double value = double(*bytes) / 1024;
    std::size_t unit = 0;
    // 1572864 bytes is 1536 KB, which one more step turns into "1.5 MB". The unit test stops at
    // TB, so larger values keep growing in that unit and the index stays inside the array. Values
    // from 100 up lose their decimal.
    while (value >= 1024 && unit + 1 < std::size(filesSizeUnits)) {
        value /= 1024;
        ++unit;
    }
    // QString::number always writes a point, unlike printf under a German C library locale.
    return QString::number(value, 'f', value < 100 ? 1 : 0) + u' ' + filesSizeUnits[unit];
}

QString age(const std::optional<QDateTime> &date, const QDateTime &now, const QTimeZone &zone)
{
    if (!date)
        return {};
    // Truncated whole seconds; a date ahead of `now` (a clock a little ahead) reads as now.
    const qint64 seconds = date->secsTo(now);
    // Each limit is exclusive and the division drops the remainder: 59 seconds is "now", 119 is "1
    // min", 7199 is "1 h", and 86400 seconds switches to a date.
    if (seconds < 60)
        return u"now"_s;
    if (seconds < 3600)
        return QString::number(seconds / 60) + u" min"_s;
    if (seconds < 86400)
        return QString::number(seconds / 3600) + u" h"_s;
    // Same day and same year share the form "Mar 4"; other years give "Mar 2023", without the day.
    const bool sameYear = filesWhen(*date, now, zone) != FilesWhen::earlier;
    return filesDate(*date, zone, sameYear ? u"MMM d" : u"MMM yyyy");
}

QString previewMeta(
    std::optional<qint64> bytes, const std::optional<QDateTime> &modified, const QDateTime &now, const QTimeZone &zone)
{
    QStringList parts;
    if (const QString written = size(bytes); !written.isEmpty())
        parts.append(written);
    if (modified) {
        const QString ago = age(modified, now, zone);
        // Compares with the very word `age` returns, so the two must change together. The 86400
        // limit below must likewise match the one in `age`, because "ago" fits "5 min" but not a
        // date such as "Mar 4".
        if (ago == u"now"_s)
            parts.append(u"changed just now"_s);
        else if (modified->secsTo(now) < 86400)
            parts.append(u"changed "_s + ago + u" ago"_s);
        else
            parts.append(u"changed "_s + ago);
    }
    return parts.join(filesWordsDot);
}

QString imageMeta(std::optional<qint64> width, std::optional<qint64> height, std::optional<qint64> bytes)
{
    QStringList parts;
    // One dimension alone says nothing useful, so both are needed; otherwise only the size is
    // left.
    if (width && height)
        parts.append(QString::number(*width) + u" \u00d7 "_s + QString::number(*height));
    if (const QString written = size(bytes); !written.isEmpty())
        parts.append(written);
    return parts.join(filesWordsDot);
}

QString previewLine(const FilesPreview &preview, const QDateTime &now, const QTimeZone &zone)
{
    // An image shows dimensions in place of its modification time; all other content gets the size
    // and age.
    if (const auto *image = std::get_if<FilesPreview::Content::Image>(&preview.content.value))
        return imageMeta(image->width, image->height, preview.size);
    return previewMeta(preview.size, preview.modified, now, zone);
}

QString counts(std::optional<qint64> added, std::optional<qint64> removed, bool binary)
{
    // Binary wins over any line counts passed along with it.
    if (binary)
        return u"binary"_s;
    QStringList parts;
    // Zero and absent counts are both left out: 0 added and 3 removed gives "−3", and two zeros
    // give empty text, which `diffMeta` relies on.
    if (added && *added > 0)
        parts.append(u"+"_s + QString::number(*added));
    if (removed && *removed > 0)
        parts.append(u"\u2212"_s + QString::number(*removed));
    return parts.join(u' ');
}

QString sizeColumn(const FilesRow &row, bool showCounts)
{
    if (row.isFolder())
        return QString();
    // A row without a mark falls through to its size even when counts are wanted. A marked row
    // without counts stays blank instead of showing a size.
    if (showCounts && row.mark)
        return counts(row.added, row.removed, row.binary);
    return size(row.size);
}

QString rangeTitle(
    const FilesSince &since, const QList<FilesVersion> &versions, const QDateTime &now, const QTimeZone &zone)
{
    // The time case reads "today" without looking at the stored date, so it fits only ranges made
    // for the current day.
    return std::visit(Overloaded {
                          [](const FilesSince::Time &) { return u"today"_s; },
                          [](const FilesSince::LastMessage &) { return u"since my last message"_s; },
                          [&](const FilesSince::Version &wanted) -> QString {
                              const FilesVersion *found = filesVersionWithID(versions, wanted.id);
                              // A version outside the given list has no known reason or time, so a
                              // general phrase stands in for them.
                              if (!found)
                                  return savedVersionPhrase.toString();
                              return u"since "_s + versionLabel(*found, now, zone);
                          },
                      },
        since.value);
}

// Runs inside a sentence, so it says "your" where `rangeTitle` says "my", and names a saved
// version by reason alone, which is why it needs no `now` or `zone`.
QString sincePhrase(const FilesSince &since, const QList<FilesVersion> &versions)
{
    return std::visit(Overloaded {
                          [](const FilesSince::Time &) { return u"since today"_s; },
                          [](const FilesSince::LastMessage &) { return u"since your last message"_s; },
                          [&](const FilesSince::Version &wanted) -> QString {
                              const FilesVersion *found = filesVersionWithID(versions, wanted.id);
                              if (!found)
                                  return savedVersionPhrase.toString();
                              return u"since "_s + version(found->reason);
                          },
                      },
        since.value);
}

QString nothingChanged(const FilesSince &since, const QList<FilesVersion> &versions)
{
    return u"Nothing changed "_s + sincePhrase(since, versions) + u'.';
}

QString diffMeta(std::optional<qint64> added, std::optional<qint64> removed, bool binary, const FilesSince &since,
    const QList<FilesVersion> &versions)
{
    const QString lines = counts(added, removed, binary);
    const QString phrase = sincePhrase(since, versions);
    // Without counts the phrase stands alone, with no leading space. Otherwise counts run straight
    // on, "+3 −1 since today", while the word for binary gets a dot, "binary · since today".
    if (lines.isEmpty())
        return phrase;
    return lines + (binary ? filesWordsDot.toString() : u" "_s) + phrase;
}

QString beforeTitle(
    const FilesSince &since, const std::optional<FilesVersion> &base, const QDateTime &now, const QTimeZone &zone)
{
    // Tested before `base` because the start of the day is named without any saved version; the
    // remaining cases need one.
    if (std::holds_alternative<FilesSince::Time>(since.value))
        return u"Before \u00b7 the start of today"_s;
    if (!base)
        return u"Before \u00b7 nothing saved yet"_s;
    if (std::holds_alternative<FilesSince::LastMessage>(since.value)) {
        const QString head = u"Before \u00b7 your last message"_s;
        // The time shown is when the base version was saved, and it is left out if that is
        // unknown.
        if (!base->savedAt)
            return head;
        const FilesWhen when = filesWhen(*base->savedAt, now, zone);
        if (when == FilesWhen::sameDay)
            return head + u", "_s + filesDate(*base->savedAt, zone, u"HH:mm");
        return head + u", "_s + filesOtherDay(*base->savedAt, when, zone);
    }
    const QString head = u"Before \u00b7 "_s + version(base->reason);
    const QString time = pickerTime(base->savedAt, now, zone);
    // For a base saved after a turn this day the whole reads "Before · After a turn, today 9:05";
    // without a date it ends after the reason.
    if (time.isEmpty())
        return head;
    return head + u", "_s + time;
}

std::optional<QString> noDiff(const FilesDiff &diff)
{
    // The order decides the reason given: binary first, then size, and only then whether there is
    // diff text.
    if (diff.binary)
        return binaryChanged.toString();
    if (diff.tooLarge)
        return tooLargeToCompare.toString();
    // No value means there is a diff to show. A missing status, missing diff or empty diff all
    // count as unchanged.
    if (diff.status && diff.diff && !diff.diff->isEmpty())
        return std::nullopt;
    return unchanged.toString();
}

std::optional<QString> noPreviewDetail(const FilesPreview::Content &content)
{
    const auto *none = std::get_if<FilesPreview::Content::None>(&content.value);
    // Only content that has no preview because of its size gets this detail; other reasons and
    // real previews give no value.
    if (!none || none->why != u"too-large"_s)
        return std::nullopt;
    return u"It\u2019s over 2 MB, too large to preview. Download it to open it."_s;
}

QString downloaded(const QString &fileName)
{
    return u"Saved "_s + fileName;
}

FailureWords failure(const QString &code)
{
    const QString text = CloudWords::sentenceOrCode(code);
    // A deleted workspace has its own title and is the one code that sets the last member to
    // false; other codes share the general title. The sentence comes from the code in both cases.
    if (code == u"files_deleted")
        return FailureWords { deletedTitle.toString(), text, false };
    return FailureWords { failedTitle.toString(), text, true };
}

QString otherMacNote(const QString &mac)
{
    return u"These are the files in a folder on "_s + mac + u", so there\u2019s nothing to download."_s;
}

} // namespace quenby::FilesWords
