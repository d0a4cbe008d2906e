#include "ToolchainInstall.h"

#include "Agentd/NativeCommand.h"
#include "Cloud/CloudFailure.h"
#include "Runtimes/AgentAdapter.h"
#include "Pods/CloudLog.h"
#include "Runtimes/ToolVersion.h"
#include "Runtimes/Toolchain.h"
#include "Runtimes/ToolchainFailure.h"
#include "Runtimes/ToolchainFiles.h"
#include "Support/Clock.h"
#include "Support/LockFile.h"
#include "Support/PoolTask.h"
#include "Support/PosixError.h"
#include "Support/NamedPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::Toolchain {
namespace {

// The name of the folder an install is built in, beside the version folders. It begins
// with "." so that no listing of installed versions ever takes it for one.
const QString &stagingPrefix()
{
    static const QString prefix = u".install-"_s;
    return prefix;
}

[[noreturn]] void failToolchain(QStringView code)
{
    throw CloudFailure(code.toString(), std::nullopt);
}

// Installs wait on npm and on each other, they do not compute; a pool of their own keeps
// them from holding up other blocking work.
QThreadPool &toolchainPool()
{
    static NamedPool pool(u"Toolchain"_s, 8);
    return pool;
}

// The runtime's install lock, held from when it is taken until this goes. An flock belongs
// to the open file, so two installs in this process wait for each other as two processes
// would; close-on-exec keeps npm and its children from holding it after the install. The
// file is ours alone: a lock file anyone could open is one anyone could hold, so only then
// may the wait (on a pool thread, as long as the install before it takes) have no limit.
class ToolchainLock
{
public:
    explicit ToolchainLock(const QString &toolsFolder)
        : m_descriptor(LockFile::open(toolsFolder + u"/.lock"_s).takeDescriptor())
    {
        while (::flock(m_descriptor, LOCK_EX) != 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(m_descriptor);
            throw PosixError(error);
        }
    }
    ToolchainLock(const ToolchainLock &) = delete;
    ToolchainLock &operator=(const ToolchainLock &) = delete;
    ~ToolchainLock() { ::close(m_descriptor); }

private:
    int m_descriptor = -1;
};

void removeQuietly(const AgentAdapter &adapter, const QString &path)
{
    try {
        ToolchainFiles::removeTree(path);
    } catch (const std::exception &error) {
        qCWarning(CloudLog::cloud, "toolchain %s could not remove %s: %s", qUtf8Printable(adapter.id),
            qUtf8Printable(path), error.what());
    }
}

// npm links a package's programs into the prefix's bin folder with relative links; should
// one ever be absolute into the folder the install was built in, it would point at nothing
// once that folder is swapped into place, so it is made relative here.
void keepLinksRelative(const QString &staging, const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QString inside = staging + u'/';
    for (const QString &name : names) {
        const QString link = dir.filePath(name);
        if (!QFileInfo(link).isSymLink())
            continue;
        // QFileInfo gives links' targets made absolute; only the link's own text tells.
        char written[4096];
        const ssize_t length = ::readlink(QFile::encodeName(link).constData(), written, sizeof written - 1);
        if (length <= 0 || written[0] != '/')
            continue;
        const QString absolute = QFile::decodeName(QByteArray(written, length));
        if (!absolute.startsWith(inside))
            continue;
        const QByteArray relative = QFile::encodeName(dir.relativeFilePath(absolute));
        const QByteArray replacement = QFile::encodeName(link) + ".relink";
        ::unlink(replacement.constData());
        if (::symlink(relative.constData(), replacement.constData()) != 0)
            throw PosixError(errno);
        if (::rename(replacement.constData(), QFile::encodeName(link).constData()) != 0) {
            const int error = errno;
            ::unlink(replacement.constData());
            throw PosixError(error);
        }
    }
}

// Puts the verified install at `final`. With a version already there the two folders trade
// places in one step, so the launcher never finds the version missing; the old one is then
// at `staging` for the caller to remove.
void swapIntoPlace(const QString &staging, const QString &final)
{
    const QByteArray from = QFile::encodeName(staging);
    const QByteArray to = QFile::encodeName(final);
    if (!ToolchainFiles::exists(final)) {
        if (::rename(from.constData(), to.constData()) != 0)
            throw PosixError(errno);
        return;
    }
    if (::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        throw PosixError(error);
    // A file system without the exchange: move the old one aside first. The version is
    // missing only between the two renames.
    const QByteArray aside = from + ".old";
    ToolchainFiles::removeTree(QFile::decodeName(aside));
    if (::rename(to.constData(), aside.constData()) != 0)
        throw PosixError(errno);
    if (::rename(from.constData(), to.constData()) != 0) {
        const int failed = errno;
        ::rename(aside.constData(), to.constData());
        throw PosixError(failed);
    }
    if (::rename(aside.constData(), from.constData()) != 0)
        throw PosixError(errno);
}

QString probeBlocking(const AgentAdapter &adapter, const QString &executable, double timeout, std::stop_token stop)
{
    const NativeCommand::Result result
        = NativeCommand::runBlocking(executable, adapter.version.arguments, std::nullopt, timeout, false, stop);
    if (result.status != 0)
        failToolchain(Failure::unverified);
    const std::optional<QString> version = adapter.version.parse(QString::fromUtf8(result.output));
    if (!version)
        failToolchain(Failure::unverified);
    return *version;
}

QStringList npmArguments(
    const AgentAdapter &adapter, const QString &version, const QString &prefix, const QString &folderRoot)
{
    return { u"install"_s, u"-g"_s, u"--prefix"_s, prefix, u"--allow-scripts="_s + adapter.install.package,
        u"--no-audit"_s, u"--no-fund"_s, u"--cache"_s, cache(folderRoot), adapter.install.package + u'@' + version };
}

Manifest installBlocking(const AgentAdapter &adapter, const QString &version, const QString &folderRoot,
    const QMap<QString, QString> &environment, const QStringList &locations, double timeout, std::stop_token stop,
    const Clock &clock)
{
    // The version text becomes a folder name and part of the package argument npm is given;
    // anything but a plain version is refused before either is formed.
    if (!ToolVersion::isStrict(version)) {
        qCCritical(CloudLog::cloud, "toolchain %s install failed: %s is not a version", qUtf8Printable(adapter.id),
            qUtf8Printable(version));
        failToolchain(Failure::installFailed);
    }
    const std::optional<QString> program = npm(environment, locations);
    if (!program)
        failToolchain(Failure::npmMissing);

    const QString toolsFolder = tools(adapter, folderRoot);
    ToolchainFiles::makeFolder(toolsFolder);
    ToolchainFiles::makeFolder(cache(folderRoot));
    const ToolchainLock lock(toolsFolder);

    // Whatever an install cut short left behind is of no use to anyone while the lock is held.
    const QStringList leftovers = QDir(toolsFolder)
                                      .entryList({ stagingPrefix() + u'*' },
                                          QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : leftovers)
        removeQuietly(adapter, toolsFolder + u'/' + name);

    const QString staging = toolsFolder + u'/' + stagingPrefix() + version;
    ToolchainFiles::makeFolder(staging);

    NativeCommand::Result result;
    try {
        result = NativeCommand::runBlocking(
            *program, npmArguments(adapter, version, staging, folderRoot), environment, timeout, false, stop);
    } catch (const std::exception &error) {
        removeQuietly(adapter, staging);
        qCCritical(CloudLog::cloud, "toolchain %s install failed: %s", qUtf8Printable(adapter.id), error.what());
        failToolchain(Failure::installFailed);
    }
    if (result.status != 0) {
        removeQuietly(adapter, staging);
        qCCritical(
            CloudLog::cloud, "toolchain %s install exited %d", qUtf8Printable(adapter.id), int(result.status));
        failToolchain(Failure::installFailed);
    }

    const QString stagedTarget = staging + u'/' + adapter.install.binary;
    try {
        const QSet<QString> folders { staging + u"/bin"_s, QFileInfo(stagedTarget).path() };
        for (const QString &folder : folders)
            keepLinksRelative(staging, folder);
    } catch (...) {
        removeQuietly(adapter, staging);
        throw;
    }
    QString reported;
    try {
        reported = probeBlocking(adapter, stagedTarget, installProbeTimeout, stop);
    } catch (const std::exception &) {
        removeQuietly(adapter, staging);
        failToolchain(Failure::unverified);
    }
    if (reported != version)
        qCInfo(CloudLog::cloud, "toolchain %s installed %s which reports %s", qUtf8Printable(adapter.id),
            qUtf8Printable(version), qUtf8Printable(reported));

    try {
        swapIntoPlace(staging, directory(adapter, version, folderRoot));
    } catch (...) {
        removeQuietly(adapter, staging);
        throw;
    }
    // After a swap the folder the install was built in holds the version it replaced.
    removeQuietly(adapter, staging);

    writeShim(adapter, version, folderRoot);
    return write(Manifest { reported, u"npm"_s, Manifest::now(clock) }, adapter, folderRoot);
}

std::optional<QString> reconcileBlocking(
    const AgentAdapter &adapter, const QString &folderRoot, double timeout, std::stop_token stop, const Clock &clock)
{
    const QString toolsFolder = tools(adapter, folderRoot);
    if (!QFileInfo(toolsFolder).isDir())
        return std::nullopt;
    // An install running now would write its own manifest; reading ours before it and writing
    // after it would undo its record.
    const ToolchainLock lock(toolsFolder);
    const std::optional<QString> inUse = current(adapter, folderRoot);
    if (!inUse)
        return std::nullopt;
    QString reported;
    try {
        reported = probeBlocking(adapter, target(adapter, *inUse, folderRoot), timeout, stop);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    const std::optional<Manifest> old = manifest(adapter, folderRoot);
    if (old && old->version == reported)
        return reported;
    qCInfo(CloudLog::cloud, "toolchain %s reconciled %s to %s", qUtf8Printable(adapter.id),
        old ? qUtf8Printable(old->version) : "none", qUtf8Printable(reported));
    write(Manifest { reported, old ? old->source : u"npm"_s, Manifest::now(clock) }, adapter, folderRoot);
    return reported;
}

QStringList nodeVersionNames(const QString &root)
{
    const QDir folder(root);
    if (!folder.exists())
        return {};
    QStringList names;
    const QStringList listed
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : listed) {
        if (!name.startsWith(u'.'))
            names.append(name);
    }
    std::stable_sort(names.begin(), names.end(), descending);
    return names;
}

} // namespace

std::optional<QString> npm(const QMap<QString, QString> &environment, const QStringList &locations)
{
    QStringList folders = environment.value(u"PATH"_s).split(u':', Qt::SkipEmptyParts);
    folders += locations;
    for (const QString &folder : std::as_const(folders)) {
        const QString candidate = QDir(folder).filePath(u"npm"_s);
        if (ToolchainFiles::isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

QStringList versionManagerDirectories(const QString &home)
{
    const QDir base(home);
    QStringList folders { u"/usr/local/bin"_s, u"/usr/bin"_s };
    for (const QString &relative :
        { u".volta/bin"_s, u".asdf/shims"_s, u".bun/bin"_s, u".local/share/pnpm"_s, u".n/bin"_s })
        folders.append(base.filePath(relative));
    for (const QString &relative : { u".nvm/versions/node"_s, u".local/share/fnm/node-versions"_s }) {
        const QString root = base.filePath(relative);
        const QStringList names = nodeVersionNames(root);
        for (const QString &name : names)
            folders.append(root + u'/' + name + u"/installation/bin"_s);
        for (const QString &name : names)
            folders.append(root + u'/' + name + u"/bin"_s);
    }
    return folders;
}

QCoro::Task<Manifest> install(AgentAdapter adapter, QString version, QString folderRoot,
    QMap<QString, QString> environment, QStringList locations, double timeout, std::stop_token stop,
    std::shared_ptr<Clock> clock)
{
    if (!clock)
        clock = Clock::system();
    return onPool<Manifest>(toolchainPool(),
        [adapter = std::move(adapter), version = std::move(version), folderRoot = std::move(folderRoot),
            environment = std::move(environment), locations = std::move(locations), timeout, stop = std::move(stop),
            clock = std::move(clock)] {
            return installBlocking(adapter, version, folderRoot, environment, locations, timeout, stop, *clock);
        });
}

QCoro::Task<QString> probe(AgentAdapter adapter, QString executable, double timeout, std::stop_token stop)
{
    return onPool<QString>(toolchainPool(),
        [adapter = std::move(adapter), executable = std::move(executable), timeout, stop = std::move(stop)] {
            return probeBlocking(adapter, executable, timeout, stop);
        });
}

QCoro::Task<std::optional<QString>> reconcile(
    AgentAdapter adapter, QString folderRoot, double timeout, std::stop_token stop, std::shared_ptr<Clock> clock)
{
    if (!clock)
        clock = Clock::system();
    return onPool<std::optional<QString>>(toolchainPool(),
        [adapter = std::move(adapter), folderRoot = std::move(folderRoot), timeout, stop = std::move(stop),
            clock = std::move(clock)] { return reconcileBlocking(adapter, folderRoot, timeout, stop, *clock); });
}

} // namespace quenby::Toolchain
