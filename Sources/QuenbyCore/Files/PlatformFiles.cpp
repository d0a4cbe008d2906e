#include "PlatformFiles.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Files/FilesClient.h"
#include "Placement/MoveTracker.h"
#include "Pods/CloudTimestamp.h"
#include "Support/JSONValue.h"

#include <QStringEncoder>
#include <QUrl>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformFiles {

QString iso(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> dateMember(const JSONValue &object, const QString &key)
{
    return CloudTimestamp::member(object, key);
}

QString encode(const QString &value)
{
    // Beyond the unreserved characters, which toPercentEncoding always keeps.
    static const QByteArray kFilesQueryKept = QByteArrayLiteral("/:@");
    QStringEncoder toUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QByteArray bytes = toUtf8.encode(value);
    if (toUtf8.hasError())
        return value;
    return QString::fromLatin1(bytes.toPercentEncoding(kFilesQueryKept));
}

bool opensLink(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

std::optional<bool> supported(const FilesVersionListOutcome &outcome)
{
    const auto *error = std::get_if<std::exception_ptr>(&outcome);
    if (!error)
        return true;
    if (!*error)
        return std::nullopt;
    try {
        std::rethrow_exception(*error);
    } catch (const CloudFailure &failure) {
        const QString code = failure.code();
        // A refusal worded "Not Found" in place of a code says the same as "not_deployed".
        if (code == u"Not Found"_s || code == u"not_deployed"_s || code == u"files_not_deployed"_s)
            return false;
        if (code.startsWith(u"files_"_s) || code == u"file_not_found"_s || code == u"version_not_found"_s
            || code == u"agent_not_found"_s)
            return true;
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<bool>> supported(CloudHTTPClient client, QString agent, std::stop_token stop)
{
    std::unique_ptr<FilesClient> files;
    try {
        files = std::make_unique<FilesClient>(client, std::move(agent), stop);
    } catch (const CloudFailure &) {
        co_return std::nullopt;
    }
    FilesVersionListOutcome outcome = std::exception_ptr();
    try {
        outcome = co_await files->versions();
    } catch (...) {
        outcome = std::current_exception();
    }
    co_return supported(outcome);
}

FilesSleep realSleep()
{
    return [](std::chrono::milliseconds pause, std::stop_token stop) { return MoveTracker::pauseFor(pause, std::move(stop)); };
}

QCoro::Task<std::optional<bool>> keepAsking(
    QList<std::chrono::milliseconds> delays, FilesSleep sleep, FilesQuestion question, std::stop_token stop)
{
    qsizetype attempt = 0;
    if (stop.stop_requested())
        co_return std::nullopt;
    // Ends only on an answer, no pauses, a failed pause or a stop: the board keeps asking for
    // as long as it shows the agent.
    for (;;) {
        if (const std::optional<bool> answer = co_await question())
            co_return answer;
        if (delays.isEmpty())
            co_return std::nullopt;
        const std::chrono::milliseconds pause = delays[std::min(attempt, delays.size() - 1)];
        ++attempt;
        try {
            co_await sleep(pause, stop);
        } catch (...) {
            co_return std::nullopt;
        }
        if (stop.stop_requested())
            co_return std::nullopt;
    }
}

} // namespace quenby::PlatformFiles
