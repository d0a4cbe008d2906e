/*
 * Gathers the log and crash parts of a problem report from disk and carries the whole set to and
 * from JSON. The log and crash readers share one descriptor wrapper that admits regular files
 * alone, and they cut by bytes first and turn the result into text afterwards. Encoding builds one
 * object out of the parts' own encoders, and decoding reads the same keys back, throwing at the
 * first that does not fit. Nothing is kept between calls: a reader's result depends on its
 * arguments and the files.
 */
#include "FeedbackDiagnostics.h"

#include "Support/DecodingError.h"
#include "Support/JsonBytes.h"
#include "Support/JsonRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// An open file descriptor, closed (ignoring the outcome) when it goes.
class DiagnosticsFile
{
public:
    // Opened without blocking, so a pipe planted under a report's name cannot stall the
    // reader; only a regular file is kept open.
    explicit DiagnosticsFile(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        struct stat status
        {
        };
        // The type is checked on the open descriptor, not on the path, so the file checked is the
        // file read even if the name is given to another one meanwhile.
        if (m_fd >= 0 && (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))) {
            ::close(m_fd);
            // Marks the file as not open and keeps the destructor from closing the number again,
            // which by then could belong to another open file.
            m_fd = -1;
        }
    }
    ~DiagnosticsFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    DiagnosticsFile(const DiagnosticsFile &) = delete;
    DiagnosticsFile &operator=(const DiagnosticsFile &) = delete;

    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    [[nodiscard]] int fd() const { return m_fd; }

    // From the position to the end of the file, or to `limit` bytes when that comes first
    // (negative: no limit). No bytes when a read fails.
    [[nodiscard]] QByteArray readOn(qint64 limit) const
    {
        QByteArray bytes;
        char chunk[64 * 1024];
        for (;;) {
            // The last chunk shrinks to what the limit leaves: for 200,000 bytes, three full
            // chunks of 65,536 give 196,608 and the fourth asks for 3,392. At the limit it becomes
            // 0 and the loop ends.
            qint64 want = qint64(sizeof chunk);
            if (limit >= 0)
                want = std::min(want, limit - bytes.size());
            if (want == 0)
                break;
            const ssize_t got = ::read(m_fd, chunk, size_t(want));
            // A signal interrupted the read before any byte came; the same read is tried again.
            if (got < 0 && errno == EINTR)
                continue;
            // Bytes already gathered are dropped too, so a caller takes a failed read for an empty
            // file, not for a short one.
            if (got < 0)
                return {};
            if (got == 0)
                break;
            bytes.append(chunk, qsizetype(got));
        }
        return bytes;
    }

private:
    int m_fd = -1;
};

bool diagnosticsCrashName(const QString &name)
{
    return name.endsWith(u".ips"_s) && (name.startsWith(u"Larkwell"_s) || name.startsWith(u"agentd"_s));
}

// Qt::ISODate leaves out milliseconds, so a date with a fraction of a second comes back from the
// JSON slightly earlier.
QString diagnosticsDate(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODate);
}

} // namespace

QJsonObject FeedbackDiagnostics::Agent::encode() const
{
    return QJsonObject {
        { u"id"_s, id },
        { u"runtime"_s, runtime },
        { u"place"_s, place },
        { u"state"_s, state },
    };
}

FeedbackDiagnostics::Agent FeedbackDiagnostics::Agent::decode(const QJsonObject &object)
{
    // The values fill the fields by position, so their order must follow the declaration of Agent.
    return Agent {
        JsonRead::requiredString(object, u"id"_s),
        JsonRead::requiredString(object, u"runtime"_s),
        JsonRead::requiredString(object, u"place"_s),
        JsonRead::requiredString(object, u"state"_s),
    };
}

QJsonObject FeedbackDiagnostics::Crash::encode() const
{
    return QJsonObject {
        { u"name"_s, name },
        { u"date"_s, diagnosticsDate(date) },
        { u"text"_s, text },
    };
}

FeedbackDiagnostics::Crash FeedbackDiagnostics::Crash::decode(const QJsonObject &object)
{
    Crash crash;
    crash.name = JsonRead::requiredString(object, u"name"_s);
    const QString date = JsonRead::requiredString(object, u"date"_s);
    crash.date = QDateTime::fromString(date, Qt::ISODate);
    // fromString reports bad text through an invalid date instead of throwing, hence the check
    // here.
    if (!crash.date.isValid())
        throw DecodingError(u"date"_s, u"not an ISO 8601 date"_s);
    crash.text = JsonRead::requiredString(object, u"text"_s);
    return crash;
}

FeedbackDiagnostics::FeedbackDiagnostics(QMap<QString, QString> summary, QList<Agent> agents,
    std::optional<QString> agentdLog, QStringList appErrors, QList<Crash> crashes)
    : summary(std::move(summary))
    , agents(std::move(agents))
    , agentdLog(std::move(agentdLog))
    , appErrors(std::move(appErrors))
    , crashes(std::move(crashes))
{
    // Lines are dropped from the front, so the latest stay: of 305 lines the first 5 go. The
    // member is named through `this` because the parameter of the same name has already been moved
    // from.
    if (this->appErrors.size() > errorLimit)
        this->appErrors.remove(0, this->appErrors.size() - errorLimit);
}

QByteArray FeedbackDiagnostics::read(const QString &path, qint64 last)
{
    if (last <= 0)
        return {};
    const DiagnosticsFile file(path);
    if (!file.isOpen())
        return {};
    // The size is taken from the open descriptor, and the seek back counts from it: for 800,000
    // bytes and a `last` of 500,000, reading starts at 300,000.
    const off_t size = ::lseek(file.fd(), 0, SEEK_END);
    if (size < 0)
        return {};
    // A failed move leaves the position at the end, which reads nothing.
    (void)::lseek(file.fd(), size < last ? 0 : size - last, SEEK_SET);
    return file.readOn(-1);
}

std::optional<QString> FeedbackDiagnostics::agentdLogAt(const QString &path)
{
    const QByteArray current = read(path, logBytes);
    // The older file only fills the room left: with 120,000 bytes in the current log, up to
    // 380,000 come from the end of the older one. They go in front, which keeps the text in order
    // of time.
    const QByteArray older
        = current.size() >= logBytes ? QByteArray() : read(path + u".1"_s, logBytes - current.size());
    QByteArray combined = older + current;
    if (combined.isEmpty())
        return std::nullopt;
    // A full tail probably starts inside a line, or even inside a UTF-8 sequence, so it is cut
    // before decoding. A shorter one holds both files from their starts and stays whole. A full
    // tail without a line feed is also kept as it is.
    if (combined.size() >= logBytes) {
        const qsizetype lineFeed = combined.indexOf('\n');
        if (lineFeed >= 0)
            combined.remove(0, lineFeed + 1);
    }
    return QString::fromUtf8(combined);
}

QList<FeedbackDiagnostics::Crash> FeedbackDiagnostics::crashesIn(const QStringList &folders, const QDateTime &now)
{
    QList<Crash> found;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        // The listing also gives folders and special files such as pipes; the wrapper turns those
        // away when they are opened. Sorting by name fixes the order in which reports of equal
        // date end up.
        const QStringList names
            = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names) {
            if (!diagnosticsCrashName(name))
                continue;
            const QString path = dir.filePath(name);
            const QDateTime modified = QFileInfo(path).lastModified();
            // Without a valid time the age below could not be worked out, so the entry is left
            // out.
            if (!modified.isValid())
                continue;
            // An age of exactly seven days passes, and so does a date after `now`.
            if (double(modified.msecsTo(now)) / 1000.0 > crashAge)
                continue;
            const DiagnosticsFile file(path);
            if (!file.isOpen())
                continue;
            // The cut at `crashBytes` may fall inside a UTF-8 sequence; the decoding below then
            // ends the text with a replacement character.
            const QByteArray head = file.readOn(crashBytes);
            if (head.isEmpty())
                continue;
            found.append(Crash { name, modified.toUTC(), QString::fromUtf8(head) });
        }
    }
    // Sorting comes before the cut and covers all folders together; cutting earlier could lose a
    // newer report from a later folder.
    std::stable_sort(found.begin(), found.end(), [](const Crash &a, const Crash &b) { return a.date > b.date; });
    if (found.size() > crashLimit)
        found.resize(crashLimit);
    return found;
}

QJsonObject FeedbackDiagnostics::encode() const
{
    QJsonObject summaryObject;
    for (auto entry = summary.cbegin(); entry != summary.cend(); ++entry)
        summaryObject.insert(entry.key(), entry.value());
    QJsonArray agentArray;
    for (const Agent &agent : agents)
        agentArray.append(agent.encode());
    QJsonArray crashArray;
    for (const Crash &crash : crashes)
        crashArray.append(crash.encode());
    QJsonObject object {
        { u"summary"_s, summaryObject },
        { u"agents"_s, agentArray },
        { u"appErrors"_s, QJsonArray::fromStringList(appErrors) },
        { u"crashes"_s, crashArray },
    };
    // An absent log leaves the key out instead of writing null, and decode gives an absent log for
    // a missing key.
    if (agentdLog)
        object.insert(u"agentdLog"_s, *agentdLog);
    return object;
}

QByteArray FeedbackDiagnostics::json() const
{
    // Qt keeps an object's keys in order and writes "/" as it is.
    const QByteArray bytes = JsonBytes::write(QJsonDocument(encode()), QJsonDocument::Indented);
    // Callers get a JSON object even when the writer gives no bytes.
    return bytes.isEmpty() ? QByteArrayLiteral("{}") : bytes;
}

FeedbackDiagnostics FeedbackDiagnostics::decode(const QJsonObject &object)
{
    // The fields are filled directly, not through the constructor that trims, so more than
    // `errorLimit` error lines are kept if the JSON holds them.
    FeedbackDiagnostics diagnostics;
    const QJsonObject summaryObject = JsonRead::requiredObject(object, u"summary"_s);
    for (auto entry = summaryObject.begin(); entry != summaryObject.end(); ++entry)
        diagnostics.summary.insert(entry.key(), JsonRead::string(entry.value(), u"summary."_s + entry.key()));
    diagnostics.agents = JsonRead::list(JsonRead::requiredArray(object, u"agents"_s), u"agents"_s,
        [](const QJsonValue &value) { return Agent::decode(JsonRead::object(value, QString())); });
    diagnostics.agentdLog = JsonRead::optionalString(object, u"agentdLog"_s);
    diagnostics.appErrors = JsonRead::requiredStringList(object, u"appErrors"_s);
    diagnostics.crashes = JsonRead::list(JsonRead::requiredArray(object, u"crashes"_s), u"crashes"_s,
        [](const QJsonValue &value) { return Crash::decode(JsonRead::object(value, QString())); });
    return diagnostics;
}

FeedbackDiagnostics FeedbackDiagnostics::decode(const QByteArray &json)
{
    return decode(JsonRead::object(json));
}

} // namespace quenby
