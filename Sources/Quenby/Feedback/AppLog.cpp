/*
 * Takes over Qt's message handler and keeps warnings, critical and fatal messages as dated single
 * lines, in a bounded ring in memory and, when it can be opened, in a private file. The handler
 * finds the current log through an atomic pointer, lets record() store the line, then hands the
 * message on to the handler it replaced. One mutex covers the ring, the descriptor and the counted
 * file size while record() runs, including the rotation and crash report it starts. errors() later
 * reads the files back, or the ring when there is no file, and filters by each line's leading
 * date.
 */
#include "AppLog.h"

#include "Feedback/FeedbackDiagnostics.h"
#include "Support/Clock.h"
#include "Support/PrivateFolder.h"
#include "Support/TextRules.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <atomic>
#include <cstdio>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

std::atomic<AppLog *> appLogInstance { nullptr };
QtMessageHandler appLogPrevious = nullptr;
// Kept apart from appLogPrevious because a null previous handler is a valid one to put back. It
// also makes a second uninstall() leave the handler alone.
bool appLogHandlerInstalled = false;
// A message logged while a message is being kept (by Qt's own file code, say) is only handed
// on, so the log never waits for itself.
thread_local bool appLogInside = false;

void appLogHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!appLogInside) {
        appLogInside = true;
        if (AppLog *log = appLogInstance.load())
            log->record(type, context.category, message);
        appLogInside = false;
    }
    // Recording comes first: Qt ends the process after a fatal message's handler returns, and the
    // previous handler may end it sooner, so the crash report must be written by now.
    if (appLogPrevious) {
        appLogPrevious(type, context, message);
    } else {
        const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    }
}

// Owns the installed log; at exit it takes the handler away before the log goes.
struct AppLogHolder
{
    std::unique_ptr<AppLog> log;
    ~AppLogHolder() { AppLog::uninstall(); }
};

AppLogHolder &appLogHolder()
{
    static AppLogHolder holder;
    return holder;
}

// Debug and info messages are not kept, but the handler still passes them on.
bool appLogKept(QtMsgType type)
{
    return type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
}

// One message as one line: line breaks written as "\n", long messages cut.
QString appLogOneLine(const QString &message)
{
    // The cut is made before line breaks are escaped, so the kept line can be longer than the
    // limit: the ellipsis adds one character and an escaped single break takes two.
    const QString cut = message.size() > AppLog::messageLimit
        ? TextRules::firstCharacters(message, AppLog::messageLimit) + u"…"_s
        : message;
    QString line;
    line.reserve(cut.size());
    for (qsizetype i = 0; i < cut.size(); ++i) {
        if (!TextRules::isLineBreak(cut[i])) {
            line.append(cut[i]);
            continue;
        }
        // A carriage return with its line feed is one break: "a", CR, LF, "b" becomes a\nb with a
        // single escape.
        if (cut[i] == u'\r' && i + 1 < cut.size() && cut[i + 1] == u'\n')
            ++i;
        line.append(u"\\n"_s);
    }
    return line;
}

// The date a kept line starts with.
QDateTime appLogLineDate(const QString &line)
{
    // The ISO date contains no space, so the first space ends it. A line without one, or starting
    // with one, gives an invalid date, which errors() drops.
    const qsizetype space = line.indexOf(u' ');
    return space > 0 ? QDateTime::fromString(line.first(space), Qt::ISODate) : QDateTime();
}

bool appLogWriteAll(int fd, const QByteArray &bytes)
{
    // write() may take only part of the bytes, so each round continues from what is done; an
    // interrupted call is simply repeated.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

// A private file for appending (or, with `truncate`, rewriting); never through a link.
int appLogOpen(const QString &path, bool truncate)
{
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (truncate ? O_TRUNC : O_APPEND);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (fd < 0)
        return -1;
    struct stat status
    {
    };
    // The mode given to open() applies only to a file it creates, so fchmod() also narrows one
    // that already existed. Anything but a regular file is refused.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

AppLog &AppLog::install()
{
    if (AppLog *log = current())
        return *log;
    return install(Setup {});
}

AppLog &AppLog::install(Setup setup)
{
    // Without this, a second install would save appLogHandler as its own previous handler and
    // every message would recurse without end.
    uninstall();
    AppLogHolder &holder = appLogHolder();
    holder.log.reset(new AppLog(std::move(setup)));
    appLogInstance.store(holder.log.get());
    appLogPrevious = qInstallMessageHandler(appLogHandler);
    appLogHandlerInstalled = true;
    return *holder.log;
}

void AppLog::uninstall()
{
    // The handler goes first, then the pointer, then the log itself, so that new messages stop
    // arriving before the object is destroyed.
    if (appLogHandlerInstalled) {
        qInstallMessageHandler(appLogPrevious);
        appLogPrevious = nullptr;
        appLogHandlerInstalled = false;
    }
    appLogInstance.store(nullptr);
    appLogHolder().log.reset();
}

AppLog *AppLog::current()
{
    return appLogInstance.load();
}

QString AppLog::defaultFolder()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset or relative XDG_STATE_HOME is ignored in favour of the home folder.
    const QString base = QDir::isAbsolutePath(state) ? state : QDir::homePath() + u"/.local/state"_s;
    return QDir::cleanPath(base + u"/Larkwell"_s);
}

AppLog::AppLog(Setup setup)
    : m_folder(setup.folder.isEmpty() ? defaultFolder() : std::move(setup.folder))
    , m_clock(setup.clock ? std::move(setup.clock) : Clock::system())
    , m_rotateBytes(setup.rotateBytes)
    , m_ringLines(setup.ringLines)
{
    openFile();
}

AppLog::~AppLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString AppLog::logFile() const
{
    return QDir(m_folder).filePath(fileName.toString());
}

QString AppLog::crashFolder() const
{
    return QDir(m_folder).filePath(crashFolderName.toString());
}

void AppLog::openFile()
{
    if (PrivateFolder::ensure(m_folder, ::getuid()) != 0)
        return;
    m_fd = appLogOpen(logFile(), false);
    struct stat status
    {
    };
    // Starts from the length already on disk, so lines of earlier runs count towards rotation.
    m_size = m_fd >= 0 && ::fstat(m_fd, &status) == 0 ? qint64(status.st_size) : 0;
}

void AppLog::rotate()
{
    ::close(m_fd);
    // The rename replaces an older ".1", so at most two log files remain. If it fails, openFile()
    // appends to the same file again and no line is lost.
    m_fd = -1;
    const QByteArray current = QFile::encodeName(logFile());
    const QByteArray rotated = current + ".1";
    (void)::rename(current.constData(), rotated.constData());
    openFile();
}

void AppLog::record(QtMsgType type, const char *category, const QString &message)
{
    if (!appLogKept(type))
        return;
    const QDateTime when = m_clock->now().toUTC();
    const QString line = when.toString(Qt::ISODate) + u" ["_s + QString::fromUtf8(category ? category : "default")
        + u"] "_s + appLogOneLine(message);

    QMutexLocker guard(&m_lock);
    m_ring.append(line);
    // Drops the oldest lines: with a limit of 3 and 4 lines held, one is removed from the front.
    if (m_ring.size() > m_ringLines)
        m_ring.remove(0, m_ring.size() - m_ringLines);
    if (m_fd >= 0) {
        const QByteArray bytes = line.toUtf8() + '\n';
        // With a limit of 100 and 90 bytes written, a 10-byte line still fits and an 11-byte one
        // rotates first. An empty file is never rotated, so a single line above the limit is still
        // written.
        if (m_size > 0 && m_size + bytes.size() > m_rotateBytes)
            rotate();
        // Checked again because rotate() may have failed to reopen the file; the line then lives
        // in the ring alone.
        if (m_fd >= 0 && appLogWriteAll(m_fd, bytes))
            m_size += bytes.size();
    }
    // Runs with the lock still held, which is why writeCrashReport() reads the ring directly and
    // not through recent().
    if (type == QtFatalMsg)
        writeCrashReport(when, line);
}

void AppLog::writeCrashReport(const QDateTime &when, const QString &line)
{
    if (PrivateFolder::ensure(crashFolder(), ::getuid()) != 0)
        return;
    const QString name = u"Larkwell-"_s + when.toString(u"yyyy-MM-dd-HHmmss"_s) + u".ips"_s;
    const int fd = appLogOpen(QDir(crashFolder()).filePath(name), true);
    if (fd < 0)
        return;
    QString report = u"Larkwell stopped on a fatal error.\n"_s + line + u"\n\nEarlier lines of this run:\n"_s;
    for (const QString &earlier : std::as_const(m_ring))
        report += earlier + u'\n';
    (void)appLogWriteAll(fd, report.toUtf8());
    ::close(fd);
}

QStringList AppLog::recent() const
{
    QMutexLocker guard(&m_lock);
    return m_ring;
}

QStringList AppLog::fileLines() const
{
    // Two files of about `rotateBytes` each; a read cut at its start begins mid-line.
    const qint64 limit = 2 * m_rotateBytes;
    QStringList lines;
    // The rotated file holds the older lines, so reading it first keeps the result in order.
    for (const QString &path : { QString(logFile() + u".1"_s), logFile() }) {
        const QByteArray bytes = FeedbackDiagnostics::read(path, limit);
        QStringList pieces = QString::fromUtf8(bytes).split(u'\n');
        // The last piece is empty, or a line still being written.
        pieces.removeLast();
        if (bytes.size() >= limit && !pieces.isEmpty())
            pieces.removeFirst();
        lines.append(pieces);
    }
    return lines;
}

QStringList AppLog::errors() const
{
    const QDateTime since = m_clock->now().addSecs(-errorWindowSeconds);
    QStringList lines;
    bool fromFiles = false;
    {
        QMutexLocker guard(&m_lock);
        // The lock is released before the files are read: a warning logged by that reading would
        // come back through record(), which needs the same lock.
        fromFiles = m_fd >= 0;
        if (!fromFiles)
            lines = m_ring;
    }
    if (fromFiles)
        lines = fileLines();
    lines.removeIf([&since](const QString &line) {
        const QDateTime date = appLogLineDate(line);
        return !date.isValid() || date < since;
    });
    return lines;
}

} // namespace quenby
