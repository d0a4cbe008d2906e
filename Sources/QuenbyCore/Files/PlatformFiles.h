#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class QByteArray;

namespace quenby {

class CloudFailure;
class JSONValue;

// What the files service's answers and requests share: the page size of folder listings and
// the date form on the wire.
namespace PlatformFiles {

// Entries asked for in one folder read.
inline constexpr int pageSize = 500;

// A date as the service takes it: an internet date-time in UTC with milliseconds, ending in Z.
[[nodiscard]] QString iso(const QDateTime &date);

// The member `key` read as an internet date-time with fractional seconds, else without them;
// a member that is not text, or text of another form, is no date.
[[nodiscard]] std::optional<QDateTime> dateMember(const JSONValue &object, const QString &key);

// --- Refusals, downloads and the names of downloaded files

// How a files refusal reads: the service's code when the body is a JSON object with a text
// "error" (its other members, a detail included, are not read), else "not_deployed" for 404
// and "unavailable" for any other status. Never carries a detail.
[[nodiscard]] CloudFailure refusal(int status, const QByteArray &body);

// Whether the downloaded file at `path` arrived whole: its size is the expected length when
// one is given (a negative one counts as none; an expected 0 holds only for an empty file
// that is not an archive), and an archive ends with a zip end record whose comment length
// fits the bytes after it. A file that cannot be opened or read is not complete.
[[nodiscard]] bool isComplete(const QString &path, std::optional<qint64> expectedLength, bool zip);

// A name fit to be a local file name: the last "/"-separated piece, ":" made "-", NUL
// removed, white space trimmed; `fallback` when that leaves nothing, "." or "..".
[[nodiscard]] QString safeName(const std::optional<QString> &name, const QString &fallback);

// The name the save dialog offers: the path's last piece (with ".zip" for an archive), or
// for the whole workspace the agent's name (else "files") with ".zip".
[[nodiscard]] QString suggestedName(const std::optional<QString> &path, bool zip, const QString &agentName);

// The safe file name carried by a Content-Disposition header value: a "filename*=" piece
// that decodes wins over any "filename=" piece (the last of which counts otherwise); none
// when neither gives a usable name.
[[nodiscard]] std::optional<QString> filename(const std::optional<QString> &contentDisposition);

} // namespace PlatformFiles
} // namespace quenby
