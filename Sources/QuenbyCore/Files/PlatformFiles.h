#pragma once

#include "Files/FilesVersionList.h"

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

namespace quenby {

class CloudHTTPClient;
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

// A pause; it fails (CancelledError) when stopped.
using FilesSleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, std::stop_token)>;
using FilesQuestion = std::function<QCoro::Task<std::optional<bool>>()>;

// The real pause: a precise timer, cut short by the token.
[[nodiscard]] FilesSleep realSleep();

// Asks `question` until it answers true or false, pausing between asks for the pauses in
// order and then for the last one again and again. Answers none at once after the first ask
// when there are no pauses, and none when a pause fails or `stop` is stopped (checked before
// the first ask and after every pause).
[[nodiscard]] QCoro::Task<std::optional<bool>> keepAsking(
    QList<std::chrono::milliseconds> delays, FilesSleep sleep, FilesQuestion question, std::stop_token stop = {});

} // namespace PlatformFiles
} // namespace quenby
