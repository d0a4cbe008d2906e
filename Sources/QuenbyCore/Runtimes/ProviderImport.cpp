#include "Runtimes/ProviderImport.h"

#include "Cloud/AgentConfigProjection.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/AgentProfileClass.h"
#include "Runtimes/CLIProvider.h"
#include "Runtimes/MigrationFailure.h"
#include "Runtimes/ProviderHome.h"
#include "Runtimes/ProviderImportScan.h"
#include "Runtimes/ProviderLog.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"
#include "Support/JsonBytes.h"
#include "Support/PoolTask.h"
#include "Support/PosixError.h"
#include "Support/RegularFile.h"
#include "Support/NamedPool.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProviderHome {
namespace {

QString importJoined(const QString &base, const QString &relative)
{
    QString path = base;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + relative;
}

// The names in a folder, "." and ".." left out, in ascending order so that reports and
// progress come out the same on every run. Opened without following a link.
QStringList importListing(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw PosixError(errno);
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        throw PosixError(error);
    }
    QStringList names;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            const int error = errno;
            ::closedir(dir);
            if (error != 0)
                throw PosixError(error);
            break;
        }
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(QFile::decodeName(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One item met by the walk; `error` is set when its facts could not be read.
struct ImportWalkItem
{
    QString absolute;
    QString relative;
    struct stat status
    {
    };
    int error = 0;
};

// Depth first through the folder `absolute` (relative path `relative`, empty at the root),
// names in order, links never followed, each folder entered right after it is met. `visit`
// answers whether to walk into a folder; `unlisted` hears of a folder below the root that
// could not be listed. False, with nothing visited, when the root itself cannot be listed;
// what `visit` and `unlisted` throw goes through.
template<typename Visit, typename Unlisted>
bool importWalk(
    const QString &absolute, const QString &relative, const QString &skipFolder, Visit &visit, Unlisted &unlisted)
{
    QStringList names;
    try {
        names = importListing(absolute);
    } catch (const PosixError &) {
        if (relative.isEmpty())
            return false;
        unlisted(relative);
        return true;
    }
    for (const QString &name : std::as_const(names)) {
        ImportWalkItem item;
        item.absolute = importJoined(absolute, name);
        item.relative = relative.isEmpty() ? name : relative + u'/' + name;
        if (::lstat(QFile::encodeName(item.absolute).constData(), &item.status) != 0)
            item.error = errno;
        // A home kept inside the settings folder would otherwise be copied into itself
        // without end.
        if (item.error == 0 && S_ISDIR(item.status.st_mode) && item.absolute == skipFolder)
            continue;
        if (visit(item) && item.error == 0 && S_ISDIR(item.status.st_mode))
            importWalk(item.absolute, item.relative, skipFolder, visit, unlisted);
    }
    return true;
}

// The folder with every link resolved, or empty when it does not exist.
QString importResolved(const QUrl &folder)
{
    return QFileInfo(folder.toLocalFile()).canonicalFilePath();
}

QString importLeftBehindDetail(AgentProfileClass profileClass)
{
    switch (profileClass.value()) {
    case AgentProfileClass::conversation:
        return ImportDetail::conversation.toString();
    case AgentProfileClass::history:
        return ImportDetail::history.toString();
    case AgentProfileClass::projection:
        return ImportDetail::projection.toString();
    case AgentProfileClass::setup:
    case AgentProfileClass::never:
        break;
    }
    return ImportDetail::never.toString();
}

// The home made, then the source resolved: none when there is no source. Throws
// MigrationFailure(sameDirectory) when the two are one folder.
std::optional<std::pair<QString, QString>> importEnds(const QUrl &from, const QUrl &into)
{
    prepare(into);
    const QString source = importResolved(from);
    if (source.isEmpty())
        return std::nullopt;
    const QString home = importResolved(into);
    if (source == home)
        throw MigrationFailure(MigrationFailure::sameDirectory);
    return std::pair { source, home };
}

QString importParentOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

void importProjectionFrom(const AgentAdapter &adapter, const QString &source, const QUrl &into)
{
    if (!adapter.configProjection)
        return;
    importPortableConfiguration(
        importJoined(importParentOf(source), *adapter.configProjection), into, *adapter.configProjection);
}

// Writes `bytes` as `name` inside the open folder `folder` through a fresh file that replaces
// the name in one step: a reader never meets half a file, and a link standing at the name is
// replaced, never written through. The file is 0600 from the start.
void importWriteReplacing(int folder, const QString &name, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(name);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = "." + target + ".import-" + QByteArray::number(::getpid()) + "-" + QByteArray::number(attempt);
        fd = ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && (errno != EEXIST || attempt >= 100))
            throw PosixError(errno);
    }
    const auto discard = [&](int error) {
        ::close(fd);
        ::unlinkat(folder, temporary.constData(), 0);
        throw PosixError(error);
    };
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            discard(errno);
        }
        written += put;
    }
    if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0)
        discard(errno);
    ::close(fd);
    if (::renameat(folder, temporary.constData(), folder, target.constData()) != 0) {
        const int error = errno;
        ::unlinkat(folder, temporary.constData(), 0);
        throw PosixError(error);
    }
}

// The home's copy of the configuration file as an object: anything else, a link included,
// counts as no file.
JSONValue::Object importHomeConfiguration(int folder, const QString &name)
{
    // The runtime writes this file as it runs: read as its source is, never through a link.
    const std::optional<QByteArray> bytes = RegularFile::readAt(folder, name, AgentConfigProjection::largestFile);
    if (!bytes)
        return {};
    try {
        return JSONValue::fromJSON(*bytes).object().value_or(JSONValue::Object {});
    } catch (const std::exception &) {
        return {};
    }
}

QThreadPool &importPool()
{
    // An import is background work; the interface keeps the processor first.
    static NamedPool pool(u"ProviderImport"_s, 2, QThread::LowPriority);
    return pool;
}

} // namespace

QUrl sharedSkillsDirectory(const QUrl &home)
{
    return QUrl::fromLocalFile(importJoined(home.toLocalFile(), u".agents/skills"_s));
}

QUrl sharedSkillsDirectory()
{
    static const QUrl folder = sharedSkillsDirectory(userHome());
    return folder;
}

QCoro::Task<ImportReport> importSetup(AgentAdapter adapter, QStringList sharedNever, QUrl from, QUrl into,
    QUrl folderRoot, QUrl sharedSkills, ImportProgressHandler progress)
{
    return onPool<ImportReport>(importPool(),
        [adapter = std::move(adapter), sharedNever = std::move(sharedNever), from = std::move(from),
            into = std::move(into), folderRoot = std::move(folderRoot), sharedSkills = std::move(sharedSkills),
            progress = std::move(progress)] {
            return walkImport(adapter, sharedNever, from, into, folderRoot, sharedSkills, progress);
        });
}

QCoro::Task<ImportReport> importSetup(const CLIProvider &provider, QUrl from, QUrl into, QUrl folderRoot,
    QUrl sharedSkills, ImportProgressHandler progress)
{
    return importSetup(provider.adapter(), AgentAdapters::shared().sharedNever(), std::move(from), std::move(into),
        std::move(folderRoot), std::move(sharedSkills), std::move(progress));
}

ImportReport walkImport(const AgentAdapter &adapter, const QStringList &sharedNever, const QUrl &from, const QUrl &into,
    const QUrl &folderRoot, const QUrl &sharedSkills, const ImportProgressHandler &progress)
{
    const auto ends = importEnds(from, into);
    if (!ends)
        return {};
    const auto &[source, home] = *ends;

    ImportReport report;
    const auto visit = [&](const ImportWalkItem &item) {
        if (item.error != 0) {
            report.errors.append({ item.relative, std::nullopt, ImportDetail::unreadable.toString() });
            return false;
        }
        const AgentProfileClass profileClass = AgentProfileClass::classify(item.relative, adapter, sharedNever);
        if (profileClass != AgentProfileClass::setup) {
            report.skipped += 1;
            report.leftBehind.append({ item.relative, std::nullopt, importLeftBehindDetail(profileClass) });
            return false;
        }
        if (S_ISLNK(item.status.st_mode)) {
            report.skipped += 1;
            report.skippedLinks.append({ item.relative, std::nullopt, ImportDetail::symbolicLink.toString() });
            return false;
        }
        if (!S_ISREG(item.status.st_mode))
            return true;
        if (item.relative.startsWith(u"plugins/marketplaces/"_s) && item.relative.contains(u"/.git/"_s)) {
            if (const std::optional<QString> marketplace = marketplaceRoot(item.relative)) {
                const bool named = std::any_of(report.largeItems.cbegin(), report.largeItems.cend(),
                    [&](const ImportFinding &finding) { return finding.file == *marketplace; });
                if (!named)
                    report.largeItems.append(
                        { *marketplace, std::nullopt, ImportDetail::marketplaceHistory.toString() });
            }
        }
        try {
            copyFile(item.absolute, into, item.relative);
        } catch (const std::exception &error) {
            qCWarning(ProviderLog::provider, "import could not copy %s: %s", qUtf8Printable(item.relative),
                qUtf8Printable(Failure::sentenceOf(error)));
            report.errors.append({ item.relative, std::nullopt, ImportDetail::notCopied.toString() });
            return false;
        }
        report.files += 1;
        report.bytes += qint64(item.status.st_size);
        if (progress)
            progress(ImportProgress { report.files, report.bytes, item.relative });
        return false;
    };
    const auto unlisted = [&](const QString &relative) {
        report.errors.append({ relative, std::nullopt, ImportDetail::unreadable.toString() });
    };
    if (!importWalk(source, QString(), home, visit, unlisted))
        return {};

    try {
        importProjectionFrom(adapter, source, into);
    } catch (const std::exception &error) {
        qCWarning(ProviderLog::provider, "import of the %s configuration was dropped: %s", qUtf8Printable(adapter.id),
            qUtf8Printable(Failure::sentenceOf(error)));
    }

    const auto takeLists = [&report](const ImportReport &part) {
        report.skippedLinks.append(part.skippedLinks);
        report.absolutePathsOutsideFolder.append(part.absolutePathsOutsideFolder);
        report.macOnlyCommands.append(part.macOnlyCommands);
        report.mcpServersNeedingSecrets.append(part.mcpServersNeedingSecrets);
        report.pluginsWithoutDependencies.append(part.pluginsWithoutDependencies);
        report.leftBehind.append(part.leftBehind);
        report.largeItems.append(part.largeItems);
        report.errors.append(part.errors);
    };
    takeLists(copyFileBackedCredential(adapter, QUrl::fromLocalFile(source), into));
    takeLists(mergeSharedSkills(into, sharedSkills));
    takeLists(scanImported(into.toLocalFile(), adapter, folderRoot.toLocalFile()));
    return report;
}

ImportReport importSetup(const CLIProvider &provider, const QUrl &from, const QUrl &into)
{
    return importSetup(provider.adapter(), AgentAdapters::shared().sharedNever(), from, into);
}

ImportReport importSetup(
    const AgentAdapter &adapter, const QStringList &sharedNever, const QUrl &from, const QUrl &into)
{
    const auto ends = importEnds(from, into);
    if (!ends)
        return {};
    const auto &[source, home] = *ends;

    ImportReport report;
    const auto visit = [&](const ImportWalkItem &item) {
        if (item.error != 0)
            throw PosixError(item.error);
        if (!importable(item.relative, adapter, sharedNever)) {
            report.skipped += 1;
            return false;
        }
        if (S_ISLNK(item.status.st_mode)) {
            report.skipped += 1;
            return false;
        }
        if (!S_ISREG(item.status.st_mode))
            return true;
        copyFile(item.absolute, into, item.relative);
        report.files += 1;
        report.bytes += qint64(item.status.st_size);
        return false;
    };
    const auto unlisted = [](const QString &) { throw PosixError(EACCES); };
    if (!importWalk(source, QString(), home, visit, unlisted))
        return {};
    importProjectionFrom(adapter, source, into);
    return report;
}

void importPortableConfiguration(const QString &configuration, const QUrl &home, const QString &name)
{
    if (!QFileInfo::exists(configuration))
        return;
    const AgentConfigProjection projection = AgentConfigProjection::read(configuration, {});

    const int folder = ::open(QFile::encodeName(home.toLocalFile()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        throw PosixError(errno);
    try {
        JSONValue::Object object = importHomeConfiguration(folder, name);
        for (auto it = projection.settings.cbegin(); it != projection.settings.cend(); ++it)
            object.insert(it.key(), it.value());
        JSONValue::Object servers;
        if (const auto present = object.constFind(u"mcpServers"_s); present != object.cend())
            servers = present->object().value_or(JSONValue::Object {});
        for (auto it = projection.mcpServers.cbegin(); it != projection.mcpServers.cend(); ++it)
            servers.insert(it.key(), it.value());
        if (!servers.isEmpty())
            object.insert(u"mcpServers"_s, JSONValue(servers));
        // QJsonObject keeps its keys sorted, so the indented text is in key order.
        const QByteArray bytes
            = JsonBytes::write(QJsonDocument(JSONValue(object).toQJsonValue().toObject()), QJsonDocument::Indented);
        importWriteReplacing(folder, name, bytes);
    } catch (...) {
        ::close(folder);
        throw;
    }
    ::close(folder);
}

ImportReport copyFileBackedCredential(const AgentAdapter &adapter, const QUrl &from, const QUrl &into)
{
    ImportReport report;
    if (adapter.credentials.macKeychain)
        return report;
    for (const QString &name : adapter.credentials.files) {
        const QString source = importJoined(from.toLocalFile(), name);
        struct stat status
        {
        };
        if (::lstat(QFile::encodeName(source).constData(), &status) != 0 && errno == ENOENT)
            continue;
        try {
            copyFile(source, into, name, mode_t(0600));
        } catch (const std::exception &error) {
            qCWarning(ProviderLog::provider, "sign-in %s was not carried across: %s", qUtf8Printable(name),
                qUtf8Printable(Failure::sentenceOf(error)));
            report.errors.append({ name, std::nullopt, ImportDetail::signIn.toString() });
        }
    }
    return report;
}

ImportReport mergeSharedSkills(const QUrl &home, const QUrl &sharedSkills)
{
    ImportReport report;
    const QString shared = sharedSkills.toLocalFile();
    QStringList names;
    try {
        names = importListing(shared);
    } catch (const PosixError &) {
        return report;
    }
    for (const QString &name : std::as_const(names)) {
        if (name.startsWith(u'.'))
            continue;
        const QString relative = u"skills/"_s + name;
        const QString entry = importJoined(shared, name);
        struct stat status
        {
        };
        const bool known = ::lstat(QFile::encodeName(entry).constData(), &status) == 0;
        if (known && S_ISLNK(status.st_mode)) {
            report.skippedLinks.append({ relative, std::nullopt, ImportDetail::sharedSkillLink.toString() });
            continue;
        }
        // A link at the name counts as something there: the home's own entry wins, and
        // nothing is written through it.
        struct stat present
        {
        };
        const QString target = importJoined(home.toLocalFile(), relative);
        if (::lstat(QFile::encodeName(target).constData(), &present) == 0) {
            report.leftBehind.append({ relative, std::nullopt, ImportDetail::sharedSkillPresent.toString() });
            continue;
        }
        bool made = false;
        try {
            if (known && S_ISREG(status.st_mode)) {
                copyFile(entry, home, relative);
                continue;
            }
            prepare(home, u"skills");
            if (::mkdir(QFile::encodeName(target).constData(), 0700) != 0)
                throw PosixError(errno);
            made = true;
            QStringList links = copyTreeWithoutLinks(QUrl::fromLocalFile(entry), QUrl::fromLocalFile(target));
            std::sort(links.begin(), links.end());
            for (const QString &link : std::as_const(links))
                report.skippedLinks.append(
                    { relative + u'/' + link, std::nullopt, ImportDetail::symbolicLink.toString() });
        } catch (const std::exception &error) {
            qCWarning(ProviderLog::provider, "shared skill %s was not copied: %s", qUtf8Printable(name),
                qUtf8Printable(Failure::sentenceOf(error)));
            report.errors.append({ relative, std::nullopt, ImportDetail::sharedSkillNotCopied.toString() });
            // Half a skill would pass for the home's own next time and keep the whole one out.
            if (made) {
                try {
                    removeTree(QUrl::fromLocalFile(target));
                } catch (const std::exception &) {
                    // Reported already; what is left stays listed as not copied.
                }
            }
        }
    }
    return report;
}

std::optional<QString> marketplaceRoot(QStringView path)
{
    const QList<QStringView> pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() > 2 && pieces.at(0) == u"plugins" && pieces.at(1) == u"marketplaces")
        return pieces.at(0).toString() + u'/' + pieces.at(1).toString() + u'/' + pieces.at(2).toString();
    return std::nullopt;
}

} // namespace quenby::ProviderHome
