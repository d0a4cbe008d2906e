#pragma once

#include "Files/FilesVersionList.h"
#include "Support/Pause.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <variant>

class QUrl;

class QByteArray;

namespace quenby {

class CloudHTTPClient;
class CloudFailure;
class JSONValue;

// One finished read of an agent's saved versions: the list, or what it failed with.
using FilesVersionListOutcome = std::variant<FilesVersionList, std::exception_ptr>;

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

// A query value as the files service takes it: every character but letters, digits and
// "-._~/:@" as the percent-escapes of its UTF-8 bytes, in upper-case hexadecimal. Paths keep
// their slashes; "&", "=", "+", "?", "#" and spaces are escaped. Text with no UTF-8 form (a
// lone surrogate) is sent unchanged.
[[nodiscard]] QString encode(const QString &value);

// Whether a link in a file may be handed to the web browser: an http or https address,
// whatever the case of its scheme.
[[nodiscard]] bool opensLink(const QUrl &address);

// Whether a versions read says the agent's files can be browsed: true when it succeeded or
// the files service answered about this agent; false when the service has no files
// interface; none when nothing can be told (a transport or token failure, an answer that is
// not JSON, any other refusal).
[[nodiscard]] std::optional<bool> supported(const FilesVersionListOutcome &outcome);

// Reads the agent's saved versions once and classifies the outcome as above; none for an
// agent id the files client refuses, and none when stopped.
[[nodiscard]] QCoro::Task<std::optional<bool>> supported(CloudHTTPClient client, QString agent, std::stop_token stop = {});

using FilesQuestion = std::function<QCoro::Task<std::optional<bool>>()>;

// Asks `question` until it answers true or false, pausing between asks for the pauses in
// order and then for the last one again and again. Answers none at once after the first ask
// when there are no pauses, and none when a pause fails or `stop` is stopped (checked before
// the first ask and after every pause).
[[nodiscard]] QCoro::Task<std::optional<bool>> keepAsking(
    QList<std::chrono::milliseconds> delays, Sleep sleep, FilesQuestion question, std::stop_token stop = {});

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
