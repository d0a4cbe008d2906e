#include "PlatformFiles.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Files/FilesClient.h"
#include "Pods/CloudTimestamp.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/TextRules.h"
#include "Support/HexDigit.h"

#include <QByteArray>
#include <QFile>
#include <QStringEncoder>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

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

QCoro::Task<std::optional<bool>> keepAsking(
    QList<std::chrono::milliseconds> delays, Sleep sleep, FilesQuestion question, std::stop_token stop)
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

// --- Refusals, downloads and the names of downloaded files

CloudFailure refusal(int status, const QByteArray &body)
{
    try {
        const std::optional<JSONValue> code = JSONValue::fromJSON(body).member(QStringLiteral("error"));
        if (const std::optional<QString> text = code ? code->string() : std::nullopt)
            return CloudFailure(*text, std::nullopt);
    } catch (const DecodingError &) {
        // Not JSON: the status alone speaks.
    }
    return CloudFailure(status == 404 ? QStringLiteral("not_deployed") : QStringLiteral("unavailable"), std::nullopt);
}

namespace {

// The zip format's end-of-central-directory record: its length without the comment, its
// signature, where it keeps the comment's length, and the farthest it can lie from the end.
constexpr qint64 zipEndRecordLength = 22;
constexpr std::array<char, 4> zipEndSignature { 0x50, 0x4B, 0x05, 0x06 };
constexpr qint64 zipCommentLengthOffset = 20;
constexpr qint64 zipEndSearchSpan = zipEndRecordLength + 0xFFFF;

// Reads exactly `length` bytes at `offset`; false on an error or an early end.
bool readFully(int descriptor, char *into, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t got = ::pread(descriptor, into, size_t(length), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        length -= got;
        offset += got;
    }
    return true;
}

bool completeOpenFile(int descriptor, std::optional<qint64> expectedLength, bool zip)
{
    const off_t end = ::lseek(descriptor, 0, SEEK_END);
    if (end < 0)
        return false;
    const qint64 size = end;
    if (expectedLength && *expectedLength >= 0) {
        // An announced empty body is whole only as an empty file; an archive is never empty.
        if (*expectedLength == 0 && (size != 0 || zip))
            return false;
        if (*expectedLength > 0 && size != *expectedLength)
            return false;
    }
    if (!zip)
        return true;
    if (size < zipEndRecordLength)
        return false;
    const qint64 tail = std::min(size, zipEndSearchSpan);
    QByteArray bytes(tail, Qt::Uninitialized);
    if (!readFully(descriptor, bytes.data(), tail, size - tail))
        return false;
    // From the end backwards: the last record whose comment runs exactly to the end of the
    // file is the archive's own; a signature inside a comment or the data does not fit.
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qint64 at = tail - zipEndRecordLength; at >= 0; --at) {
        if (!std::equal(zipEndSignature.begin(), zipEndSignature.end(), bytes.constData() + at))
            continue;
        const qint64 commentLength
            = qint64(data[at + zipCommentLengthOffset]) | (qint64(data[at + zipCommentLengthOffset + 1]) << 8);
        if (commentLength == tail - (at + zipEndRecordLength))
            return true;
    }
    return false;
}

// True when `text` begins with the lower-case ASCII `prefix`, compared without regard to
// ASCII case (a non-ASCII letter never lowers to ASCII here).
bool startsWithAsciiFolded(const QString &text, QLatin1StringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype at = 0; at < prefix.size(); ++at) {
        const char16_t unit = text.at(at).unicode();
        const char16_t lowered = unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
        if (lowered != char16_t(prefix.at(at).unicode()))
            return false;
    }
    return true;
}

// Percent-escapes decoded as UTF-8; none when an escape is malformed or the bytes are not
// UTF-8.
std::optional<QString> percentDecodedUtf8(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text.at(at) != u'%') {
            bytes += QStringView(text).mid(at, 1).toUtf8();
            continue;
        }
        if (at + 2 >= text.size())
            return std::nullopt;
        const int high = hexDigitValue(text.at(at + 1).unicode());
        const int low = hexDigitValue(text.at(at + 2).unicode());
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += char((high << 4) | low);
        at += 2;
    }
    return TextRules::strictUtf8(bytes);
}

} // namespace

bool isComplete(const QString &path, std::optional<qint64> expectedLength, bool zip)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool complete = completeOpenFile(descriptor, expectedLength, zip);
    ::close(descriptor);
    return complete;
}

QString safeName(const std::optional<QString> &name, const QString &fallback)
{
    const QStringList pieces = name.value_or(QString()).split(u'/', Qt::SkipEmptyParts);
    QString result = pieces.isEmpty() ? QString() : pieces.last();
    result.replace(u':', u'-');
    result.remove(QChar(u'\0'));
    result = result.trimmed();
    if (result.isEmpty() || result == u"." || result == u"..")
        return fallback;
    return result;
}

QString suggestedName(const std::optional<QString> &path, bool zip, const QString &agentName)
{
    const QString base = safeName(agentName, QStringLiteral("files"));
    if (path && !path->isEmpty()) {
        const QString name = safeName(*path, base);
        return zip ? name + QStringLiteral(".zip") : name;
    }
    // The whole workspace only ever comes as an archive.
    return base + QStringLiteral(".zip");
}

std::optional<QString> filename(const std::optional<QString> &contentDisposition)
{
    if (!contentDisposition)
        return std::nullopt;
    std::optional<QString> plain;
    const QStringList pieces = contentDisposition->split(u';', Qt::SkipEmptyParts);
    for (const QString &untrimmed : pieces) {
        const QString piece = TextRules::trimmedBlanks(untrimmed).toString();
        if (startsWithAsciiFolded(piece, QLatin1StringView("filename*="))) {
            QString value = piece.mid(10);
            // The character set and language before the quotes are not needed: the value is
            // read as UTF-8 whatever they say.
            if (const qsizetype quotes = value.indexOf(QStringLiteral("''")); quotes >= 0)
                value = value.mid(quotes + 2);
            const std::optional<QString> decoded = percentDecodedUtf8(value);
            if (!decoded)
                continue;
            const QString name = safeName(*decoded, QString());
            return name.isEmpty() ? std::nullopt : std::optional(name);
        }
        if (startsWithAsciiFolded(piece, QLatin1StringView("filename="))) {
            plain = TextRules::trimmedBy(QStringView(piece).mid(9), [](QChar c) { return c == u'"'; }).toString();
        }
    }
    if (plain) {
        const QString name = safeName(*plain, QString());
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

} // namespace quenby::PlatformFiles
