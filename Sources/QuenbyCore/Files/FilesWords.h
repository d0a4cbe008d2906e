#pragma once

#include "Files/FilesPreview.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class QDateTime;
class QTimeZone;

namespace quenby {

struct FilesDiff;
struct FilesRow;
struct FilesSince;
struct FilesSource;
struct FilesVersion;

// The wording of an agent's files and their saved versions: every text of the Files tab.
//
// Dates are written with fixed English patterns in the time zone handed in, and grouped
// counts always as 1,234, so nothing here follows the person's language or region. Whether
// two dates fall in the same year or on the same day is decided after both are converted into
// that zone: `now` is the current time, `zone` the person's current time zone.
namespace FilesWords {

inline constexpr QStringView all = u"All";
inline constexpr QStringView findPlaceholder = u"Find a file";
inline constexpr QStringView download = u"Download";
inline constexpr QStringView downloadEverything = u"Download .zip";
inline constexpr QStringView showInFinder = u"Show in Files";
inline constexpr QStringView sideBySide = u"Side by side";
inline constexpr QStringView unified = u"Unified";
inline constexpr QStringView nowTitle = u"Now";
inline constexpr QStringView today = u"Today";
// The picker and the range button speak as the person ("my"); the lines under them speak to
// the person ("your").
inline constexpr QStringView sinceLastMessage = u"Since my last message";
inline constexpr QStringView sinceAVersion = u"Since a saved version\u2026";
inline constexpr QStringView savedVersions = u"Saved versions";

// The heads of the file list's three columns; the third shows ages.
struct ColumnWords
{
    QStringView name;
    QStringView size;
    QStringView changed;
};
inline constexpr ColumnWords columns { u"Name", u"Size", u"Changed" };

inline constexpr QStringView emptyTitle = u"No files yet";
inline constexpr QStringView emptyBody = u"This agent\u2019s folder is empty. Files appear here as it works.";
inline constexpr QStringView noPreview = u"No preview";
inline constexpr QStringView localNote = u"These are the files on this computer, so there\u2019s nothing to download.";
inline constexpr QStringView failedTitle = u"Couldn\u2019t read its files";
inline constexpr QStringView deletedTitle = u"Its files were deleted";
inline constexpr QStringView tryAgain = u"Try again";
inline constexpr QStringView showMore = u"Show more";
inline constexpr QStringView noMatches = u"No file or folder has that in its name.";
inline constexpr QStringView binaryChanged
    = u"This file is binary, so there\u2019s nothing to compare. Download it to open it.";
inline constexpr QStringView tooLargeToCompare
    = u"One side is over 2 MB, too large to compare here. Download it to open it.";
inline constexpr QStringView unchanged = u"This file didn\u2019t change.";
inline constexpr QStringView cardButton = u"Files";
// Shown in the Files button's help text after the title and one blank.
inline constexpr QStringView shortcut = u"Ctrl+Shift+F";
// The computer named in a folder's place when the account's devices do not hold it.
inline constexpr QStringView anotherMac = u"another computer";

// The label of the reason a version was saved; "Saved" for any reason without one of its
// own, the empty reason included.
[[nodiscard]] QString version(const QString &reason);
// The reason's label, then " · " and its pickerTime when it has one.
[[nodiscard]] QString versionLabel(const FilesVersion &version, const QDateTime &now, const QTimeZone &zone);
// "today 9:05" on the day of `now`, "Mar 4, 09:05" in its year, "Mar 4, 2024, 09:05" before;
// empty without a date.
[[nodiscard]] QString pickerTime(const std::optional<QDateTime> &date, const QDateTime &now, const QTimeZone &zone);
// "9:05" on the day of `now`, else as pickerTime; nothing without a date.
[[nodiscard]] std::optional<QString> lastMessageTime(
    const std::optional<QDateTime> &date, const QDateTime &now, const QTimeZone &zone);
// Where the shown files come from, only when they are a saved version.
[[nodiscard]] std::optional<QString> sourceLine(
    const std::optional<FilesSource> &source, const QDateTime &now, const QTimeZone &zone);

// "Changed", then " · " and the grouped count when there is one.
[[nodiscard]] QString changedSegment(std::optional<qint64> count);
// The note under a list cut short; nothing when all of it is shown.
[[nodiscard]] std::optional<QString> showing(qint64 shown, qint64 total, bool partial);
// The note of a folder's paging row.
[[nodiscard]] QString folderMore(qint64 shown, qint64 total);

// A byte count in words: "99 B", then KB, MB, GB and TB from 100 bytes on; empty without one
// or for a negative count.
[[nodiscard]] QString size(std::optional<qint64> bytes);
// "now", "5 min", "3 h", then "Mar 4" in the year of `now` and "Mar 2023" before it.
[[nodiscard]] QString age(const std::optional<QDateTime> &date, const QDateTime &now, const QTimeZone &zone);
// The size and change time of a text file's preview.
[[nodiscard]] QString previewMeta(std::optional<qint64> size, const std::optional<QDateTime> &modified,
    const QDateTime &now, const QTimeZone &zone);
// The pixel size and byte size of an image's preview.
[[nodiscard]] QString imageMeta(std::optional<qint64> width, std::optional<qint64> height, std::optional<qint64> size);
// imageMeta for an image, previewMeta for anything else.
[[nodiscard]] QString previewLine(const FilesPreview &preview, const QDateTime &now, const QTimeZone &zone);
// "binary", or "+12 −3" with each side only when above zero.
[[nodiscard]] QString counts(std::optional<qint64> added, std::optional<qint64> removed, bool binary);
// The size column of a row: nothing for a folder; the line counts of a marked row when
// `showCounts` (the changed list); else its size.
[[nodiscard]] QString sizeColumn(const FilesRow &row, bool showCounts);

// The title of the range button ("my"; a version with its time).
[[nodiscard]] QString rangeTitle(
    const FilesSince &since, const QList<FilesVersion> &versions, const QDateTime &now, const QTimeZone &zone);
// The range in a sentence ("your"; a version without its time).
[[nodiscard]] QString sincePhrase(const FilesSince &since, const QList<FilesVersion> &versions);
[[nodiscard]] QString nothingChanged(const FilesSince &since, const QList<FilesVersion> &versions);
// The counts of a diff and its range.
[[nodiscard]] QString diffMeta(std::optional<qint64> added, std::optional<qint64> removed, bool binary,
    const FilesSince &since, const QList<FilesVersion> &versions);
// The head of the left-hand column of a side-by-side diff.
[[nodiscard]] QString beforeTitle(
    const FilesSince &since, const std::optional<FilesVersion> &base, const QDateTime &now, const QTimeZone &zone);
// Why a diff shows no lines; nothing when it has lines to show.
[[nodiscard]] std::optional<QString> noDiff(const FilesDiff &diff);
// Why a file has no preview, when the service said it is too large.
[[nodiscard]] std::optional<QString> noPreviewDetail(const FilesPreview::Content &content);
// The toast after a download.
[[nodiscard]] QString downloaded(const QString &fileName);

// What a failed read shows.
struct FailureWords
{
    QString title;
    QString text;
    bool canRetry = true;

    friend bool operator==(const FailureWords &, const FailureWords &) = default;
};
// The failure sentence of the code (the general one for a code without its own), and a
// retry for everything except files that are gone for good.
[[nodiscard]] FailureWords failure(const QString &code);

// The note of files in a folder of another computer, named by `mac`.
[[nodiscard]] QString otherMacNote(const QString &mac);

} // namespace FilesWords
} // namespace quenby
