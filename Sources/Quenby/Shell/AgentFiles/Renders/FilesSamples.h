#pragma once

#include "Files/FilesChangedList.h"
#include "Files/FilesListing.h"
#include "Files/FilesMatch.h"
#include "Files/FilesPreview.h"
#include "Files/FilesVersion.h"
#include "Platform/PlatformAgent.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace quenby {

class FilesSampleReader;

// The fixed workspace of one sample agent's Files tab, a small pricing service, for renders
// and for the Files tab of a seeded platform. Every value is built once on first read (the
// dated ones in the calendar and time zone of that moment) and never changes; `previews()`
// alone hands out a fresh map, because the local reader adds to its copy.
namespace FilesSamples {

// The sample project: the README's title and the last folder of `localPath`.
inline constexpr QStringView project = u"quillet";
// The fixture clock when the calendar cannot form its local date (08:44 UTC that day).
inline constexpr qint64 fallbackSeconds = 1'791'967'440;

// 14 October 2026 10:44 local time.
[[nodiscard]] const QDateTime &now();
// A local date of 2026 at a minute; `now()` when the calendar cannot form it.
[[nodiscard]] QDateTime dated(int month, int day, int hour, int minute);

[[nodiscard]] const PlatformAgent &agent();
// Saved versions, newest first.
[[nodiscard]] const QList<FilesVersion> &versions();
// Folder path (the root is "") to its one complete listing.
[[nodiscard]] const QHash<QString, FilesListing> &folders();
[[nodiscard]] const FilesChangedList &changes();
// Path to unified diff text; only two paths have one.
[[nodiscard]] const QHash<QString, QString> &diffs();
[[nodiscard]] QHash<QString, FilesPreview::Content> previews();
// The PNG of the glow gradient at 600 × 314; empty when it cannot be drawn or encoded.
[[nodiscard]] const QByteArray &image();
[[nodiscard]] const QList<FilesMatch> &matches();
// 497 generated matches under data/, then `matches()`.
[[nodiscard]] const QList<FilesMatch> &largePage();
// ~/Projects/<project>.
[[nodiscard]] const QString &localPath();

// The text of the prices module, previewed under two paths by the local reader.
[[nodiscard]] const QString &pricesModule();

// The reader over the whole fixture tree.
[[nodiscard]] std::shared_ptr<FilesSampleReader> standardReader();
// An agent whose workspace is shown as its second saved version.
[[nodiscard]] std::shared_ptr<FilesSampleReader> asleepReader();
// An agent working in a folder on this computer.
[[nodiscard]] std::shared_ptr<FilesSampleReader> localReader();

} // namespace FilesSamples
} // namespace quenby
