#include "CommandLineToolInstaller.h"

#include "CommandLine/CommandLineTool.h"
#include "Pods/CloudLog.h"
#include "Support/ExecutableTrust.h"
#include "Support/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The shim is a few hundred bytes; a larger file under its name is not ours.
constexpr qint64 shimReadLimit = 64 * 1024;
// A profile bigger than this is not read, and so not extended.
constexpr qint64 shimProfileLimit = 4 * 1024 * 1024;

QString shimNoDirectory()
{
    return u"No directory on this computer would take the larkwell command."_s;
}

std::optional<QString> shimDecoded(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

enum class ShimEntry { missing, link, present };

ShimEntry shimLookAt(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        // A name that cannot be looked at for another reason (no search right) may be there.
        return errno == ENOENT || errno == ENOTDIR ? ShimEntry::missing : ShimEntry::present;
    return S_ISLNK(info.st_mode) ? ShimEntry::link : ShimEntry::present;
}

bool shimInside(const QString &path, const QString &home)
{
    return QDir::cleanPath(path).startsWith(QDir::cleanPath(home) + u'/');
}

// Makes the missing folders of `folder` with mode 0755 (less what the umask takes).
bool shimMakeFolders(const QString &folder)
{
    const QStringList names = QDir::cleanPath(folder).split(u'/', Qt::SkipEmptyParts);
    QString current;
    for (const QString &name : names) {
        current += u'/' + name;
        if (::mkdir(QFile::encodeName(current).constData(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(folder).isDir();
}

// Writes `text` to `path` by replacing the file whole, with the mode given (none: a new
// file's usual mode); the error's description on failure.
std::optional<QString> shimWriteAtomically(const QString &path, const QString &text, std::optional<mode_t> mode)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    // Set on the temporary file, so the name never shows a file with the wrong mode.
    if (mode && ::fchmod(file.handle(), *mode) != 0)
        return qt_error_string(errno);
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace

CommandLineToolInstaller::CommandLineToolInstaller(QString script, QString home, QString path, QString executable,
    std::optional<QString> profile, std::optional<QStringList> destinations)
    : script(std::move(script))
    , home(std::move(home))
    , path(std::move(path))
    , executable(std::move(executable))
    , person(::getuid())
{
    this->profile = profile ? *profile : CommandLineTool::loginProfile(this->home, CommandLineTool::loginShell());
    this->destinations = destinations ? *destinations : CommandLineTool::destinations(this->home);
}

std::optional<QString> CommandLineToolInstaller::executableRefusal() const
{
    const std::optional<QString> program = CommandLineTool::embeddable(executable);
    if (!program)
        return executable + u" cannot be named in the larkwell command, so the command was not installed."_s;
    const QList<ExecutableTrust::PathStep> steps
        = ExecutableTrust::resolve(*program, ExecutableTrust::trustedRoot(trustedFolder));
    if (const std::optional<ExecutableTrust::Refusal> refusal = ExecutableTrust::refusal(*program, steps, person)) {
        return *program + u" may not be named in the larkwell command ("_s + refusal->reason + u": "_s + refusal->path
            + u"), so the command was not installed."_s;
    }
    return std::nullopt;
}

bool CommandLineToolInstaller::sharedFolderRefuses(const QString &folder) const
{
    // A folder outside the home folder is on every account's PATH: the program it names must
    // be one that no account but root can replace.
    if (shimInside(folder, home))
        return false;
    const QString program = CommandLineTool::embeddable(executable).value_or(executable);
    const QList<ExecutableTrust::PathStep> steps
        = ExecutableTrust::resolve(program, ExecutableTrust::trustedRoot(trustedFolder));
    return ExecutableTrust::refusal(program, steps, 0).has_value();
}

CommandLineToolInstaller::Result CommandLineToolInstaller::install() const
{
    Result result;
    if (destinations.isEmpty()) {
        result.problem = shimNoDirectory();
        return result;
    }
    if (const std::optional<QString> refusal = executableRefusal()) {
        result.problem = refusal;
        return result;
    }
    const QString shim = CommandLineTool::stamped(script, executable);
    for (const QString &folder : destinations) {
        const QString target = QDir(folder).filePath(CommandLineTool::name.toString());

        switch (shimLookAt(target)) {
        case ShimEntry::missing:
            break;
        case ShimEntry::link:
            // The installer never makes a link, and writing through one would change a file
            // somewhere else.
            result.problem = target + u" already exists and was not installed by Larkwell, so it was left alone."_s;
            continue;
        case ShimEntry::present: {
            const std::optional<QString> text
                = shimDecoded(RegularFile::read(target, shimReadLimit, RegularFile::FinalLink::refuse));
            if (!text) {
                result.problem = target + u" already exists and could not be read, so it was left alone."_s;
                continue;
            }
            if (CommandLineTool::isCurrent(*text, script, executable)) {
                result.installed = target;
                result.unchanged = true;
                result.problem.reset();
                result.extendedProfile = ensureOnPath(folder);
                return result;
            }
            if (!CommandLineTool::isOurs(*text)) {
                result.problem = target + u" already exists and was not installed by Larkwell, so it was left alone."_s;
                continue;
            }
            break;
        }
        }

        if (!QFileInfo(folder).isDir() && (!shimInside(folder, home) || !shimMakeFolders(folder)))
            continue;
        if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0 || sharedFolderRefuses(folder))
            continue;
        if (const std::optional<QString> failure = shimWriteAtomically(target, shim, 0755)) {
            result.problem = u"Could not write "_s + target + u": "_s + *failure;
            continue;
        }
        result.installed = target;
        result.problem.reset();
        result.extendedProfile = ensureOnPath(folder);
        return result;
    }
    if (!result.problem)
        result.problem = shimNoDirectory();
    return result;
}

std::optional<QString> CommandLineToolInstaller::ensureOnPath(const QString &folder) const
{
    if (CommandLineTool::onPath(folder, path))
        return std::nullopt;
    const QString full = QDir::cleanPath(folder);
    const QString homePrefix = QDir::cleanPath(home) + u'/';
    const QString shortForm = full.startsWith(homePrefix) ? full.mid(homePrefix.size()) : full;

    // Any mention of the folder, or the block of an earlier run, counts as set up. The
    // profile that would receive the block is searched too, wherever it is, so the block is
    // never added twice.
    QStringList searched;
    for (const QStringView candidate : CommandLineTool::profileCandidates)
        searched.append(QDir::cleanPath(home + u'/' + candidate));
    if (!searched.contains(QDir::cleanPath(profile)))
        searched.append(QDir::cleanPath(profile));
    for (const QString &file : std::as_const(searched)) {
        const std::optional<QString> text = shimDecoded(RegularFile::read(file, shimProfileLimit));
        if (text
            && (text->contains(CommandLineTool::profileMarker) || text->contains(full) || text->contains(shortForm)))
            return std::nullopt;
    }

    // A profile that is there but cannot be read as text is left alone: replacing it with
    // the block alone would lose what it held.
    QString existing;
    std::optional<mode_t> mode;
    QString written = profile;
    if (shimLookAt(profile) != ShimEntry::missing) {
        const std::optional<QString> text = shimDecoded(RegularFile::read(profile, shimProfileLimit));
        struct stat info = {};
        if (!text || ::stat(QFile::encodeName(profile).constData(), &info) != 0)
            return std::nullopt;
        existing = *text;
        mode = info.st_mode & 07777;
        // A profile kept elsewhere and linked into the home folder (a dotfiles repository)
        // stays a link: the block goes into the file it points to.
        written = QFileInfo(profile).canonicalFilePath();
    }
    if (shimWriteAtomically(written, existing + CommandLineTool::profileBlock(folder, home), mode))
        return std::nullopt;
    return profile;
}

void CommandLineToolInstaller::log(const Result &result)
{
    if (result.installed) {
        qCInfo(CloudLog::cloud, "larkwell command %s %s", result.unchanged ? "already current at" : "installed at",
            qUtf8Printable(*result.installed));
        if (result.extendedProfile) {
            qCInfo(CloudLog::cloud, "added %s to %s", qUtf8Printable(QFileInfo(*result.installed).absolutePath()),
                qUtf8Printable(*result.extendedProfile));
        }
    }
    if (result.problem)
        qCCritical(CloudLog::cloud, "larkwell command not installed: %s", qUtf8Printable(*result.problem));
}

} // namespace quenby
