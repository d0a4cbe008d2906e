/*
 * Fills the executable's path into the shipped shim script, marks the result with a stamp line,
 * and works out which folders and which shell profile an install would use. Text passes from
 * shippedScript() through stamped(); isOurs() and isCurrent() later look for the stamp near the
 * top of an installed copy. stamped() and isCurrent() both get that line from stamp(), so its
 * format has to change in one place only. The functions keep no state and write no file; some read
 * a resource, the system files, the password database or the home folder.
 */
#include "CommandLineTool.h"

#include "Support/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CommandLineTool {

namespace {

// Neither file is ever large; anything bigger is not a configuration file.
constexpr qint64 toolEtcFileLimit = 1 << 20;

// stamped() puts the stamp on the first or second line, so three non-empty lines are enough to
// find it, and the same words deeper in a stranger's script do not count.
constexpr qsizetype toolStampSearchLines = 3;

// None stands for a file that is missing, too large or not UTF-8 alike, so loginPath() goes on to
// its next source in each case.
std::optional<QString> toolReadEtcFile(const QString &path)
{
    const std::optional<QByteArray> bytes = RegularFile::read(path, toolEtcFileLimit);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The value of the last PATH assignment in /etc/environment, as pam_env reads it: KEY=VALUE
// lines, "export " allowed in front, the value possibly in quotes, no expansion.
std::optional<QString> toolEnvironmentPath(const QString &text)
{
    // Overwritten by each later match, so the last assignment wins even when it is empty:
    // "PATH=/a" followed by "PATH=" gives none, not "/a".
    std::optional<QString> found;
    for (const QString &rawLine : text.split(u'\n')) {
        QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u"export ") || line.startsWith(u"export\t"))
            line = line.mid(7).trimmed();
        if (!line.startsWith(u"PATH="))
            continue;
        QString value = line.mid(5);
        // The size check matters for a value that is one quote character: it is its own front and
        // back, and is kept as it is.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        found = value;
    }
    if (found && found->isEmpty())
        return std::nullopt;
    return found;
}

// The last ENV_PATH of /etc/login.defs; its value may be written with or without "PATH=".
std::optional<QString> toolLoginDefsPath(const QString &text)
{
    std::optional<QString> found;
    for (const QString &rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // A line counts only with exactly two words, so a value with a blank inside it is passed
        // over rather than cut short.
        const QStringList words = line.split(QRegularExpression(u"[ \t]+"_s), Qt::SkipEmptyParts);
        if (words.size() != 2 || words.at(0) != u"ENV_PATH")
            continue;
        QString value = words.at(1);
        if (value.startsWith(u"PATH="))
            value = value.mid(5);
        found = value;
    }
    if (found && found->isEmpty())
        return std::nullopt;
    return found;
}

// Blank lines are skipped without using up the limit.
QStringList toolLeadingLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        if (line.isEmpty())
            continue;
        lines.append(line);
        if (lines.size() == toolStampSearchLines)
            break;
    }
    return lines;
}

// `text` for use inside double quotes in sh.
QString toolDoubleQuotedBody(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == u'"' || c == u'$' || c == u'`' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

QString shippedScript()
{
    QFile file(u":/commandline/"_s + name.toString());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    return decoder.hasError() ? QString() : text;
}

QString digest(const QString &script)
{
    const QByteArray hash = QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.left(8).toHex());
}

std::optional<QString> embeddable(const QString &executable)
{
    // Single quotes carry every other character safely, but the path is also the last field
    // of the one stamp line.
    if (!executable.startsWith(u'/') || executable.contains(u'\n') || executable.contains(u'\r'))
        return std::nullopt;
    // Cleaned as text, without looking at the disk: "/opt//app/../tool" becomes "/opt/tool".
    // stamp() and stamped() both come through here, so they agree on the path.
    return QDir::cleanPath(executable);
}

QString shellQuoted(const QString &text)
{
    QString quoted = text;
    // Closes the quoted part, adds an escaped quote and opens a new part: it's becomes 'it'\''s'.
    quoted.replace(u'\'', u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

QString stamp(const QString &script, const QString &executable)
{
    // The digest is of the script before the path is filled in, which lets isCurrent() compute the
    // same line from the shipped script alone.
    return stampPrefix + digest(script) + u' ' + embeddable(executable).value_or(u"-"_s);
}

QString stamped(const QString &script, const QString &executable)
{
    QString text = script;
    // chopped(2) drops the assignment's two double quotes, since shellQuoted() brings its own: the
    // line ends up as LARKWELL_INSTALLED_APP='/opt/tool'. Without an embeddable path the
    // assignment stays empty.
    if (const std::optional<QString> path = embeddable(executable))
        text.replace(executableAssignment.toString(), executableAssignment.chopped(2) + shellQuoted(*path));
    QStringList lines = text.split(u'\n');
    // An interpreter line works only as the very first line, so the stamp goes below it. The split
    // gives at least one line even for an empty script, so first() has something to return.
    lines.insert(lines.first().startsWith(u"#!") ? 1 : 0, stamp(script, executable));
    return lines.join(u'\n');
}

bool isOurs(const QString &text)
{
    const QStringList lines = toolLeadingLines(text);
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) { return line.startsWith(stampPrefix); });
}

bool isCurrent(const QString &installed, const QString &source, const QString &executable)
{
    // The whole line must match, so a changed script or a moved executable each makes the copy out
    // of date.
    return toolLeadingLines(installed).contains(stamp(source, executable));
}

QStringList destinations(const QString &home)
{
    return { u"/usr/local/bin"_s, QDir::cleanPath(home + u"/.local/bin"_s) };
}

std::optional<QStringList> destinationsFrom(const QString &setting)
{
    QStringList folders;
    for (const QString &entry : setting.split(u':', Qt::SkipEmptyParts)) {
        if (!QDir::isAbsolutePath(entry))
            continue;
        const QString folder = QDir::cleanPath(entry);
        // Compared after cleaning, so "/a/:/a:b" gives just "/a"; the first mention sets the
        // preference.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    if (folders.isEmpty())
        return std::nullopt;
    return folders;
}

QString loginPath(const QString &etc)
{
    if (const std::optional<QString> text = toolReadEtcFile(etc + u"/environment"_s)) {
        if (const std::optional<QString> path = toolEnvironmentPath(*text))
            return *path;
    }
    if (const std::optional<QString> text = toolReadEtcFile(etc + u"/login.defs"_s)) {
        if (const std::optional<QString> path = toolLoginDefsPath(*text))
            return *path;
    }
    return defaultLoginPath.toString();
}

bool onPath(const QString &folder, const QString &path)
{
    // Only the spelling is compared: "/usr/local/bin/" matches "/usr/local/bin", but a symbolic
    // link to the folder does not.
    const QString wanted = QDir::cleanPath(folder);
    const QStringList entries = path.split(u':', Qt::SkipEmptyParts);
    return std::any_of(
        entries.cbegin(), entries.cend(), [&](const QString &entry) { return QDir::cleanPath(entry) == wanted; });
}

QString profileBlock(const QString &folder, const QString &home)
{
    const QString path = QDir::cleanPath(folder);
    // The slash at the end keeps "/home/user2" from passing as a folder inside "/home/user".
    const QString homePrefix = QDir::cleanPath(home) + u'/';
    // Starting at size() - 1 keeps that slash, so "/home/user/.local/bin" is written
    // "$HOME/.local/bin". $HOME itself is added after the escaping, or the shell would not expand
    // it.
    const QString written = path.startsWith(homePrefix)
        ? u"$HOME"_s + toolDoubleQuotedBody(path.mid(homePrefix.size() - 1))
        : toolDoubleQuotedBody(path);
    // The leading line feed keeps the marker off a last profile line that has no line feed of its
    // own. The folder goes after $PATH, so commands in earlier folders still win.
    return u'\n' + profileMarker + u"\nexport PATH=\"$PATH:"_s + written + u"\"\n"_s;
}

QString loginShell()
{
    const struct passwd *entry = ::getpwuid(::getuid());
    if (!entry || !entry->pw_shell)
        return {};
    // The entry lies in storage that a later password lookup may overwrite, so the shell is copied
    // out at once.
    return QFile::decodeName(entry->pw_shell);
}

QString loginProfile(const QString &home, const QString &shell)
{
    const QString shellName = QFileInfo(shell).fileName();
    const QDir folder(home);
    if (shellName == u"zsh")
        return folder.filePath(u".zprofile"_s);
    if (shellName == u"bash") {
        for (const QString &candidate : { u".bash_profile"_s, u".bash_login"_s }) {
            // False for a missing file as well as for one without read permission, so the search
            // then moves on to the next name.
            if (QFileInfo(folder.filePath(candidate)).isReadable())
                return folder.filePath(candidate);
        }
    }
    return folder.filePath(u".profile"_s);
}

} // namespace quenby::CommandLineTool
