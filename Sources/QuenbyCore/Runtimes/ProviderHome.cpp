/*
 * Builds the locations and environment variables of runtime homes, and creates, moves, copies,
 * measures and removes the folder trees behind them. The location functions only join text; the
 * disk work goes down one folder at a time, naming entries relative to an open parent descriptor
 * instead of looking up a whole path again. The descriptor and listing wrappers close themselves,
 * so a throw halfway down a tree leaks nothing. `migrate` ties the parts together: it tries a
 * rename, and on another volume makes the target, copies, compares two measurements and only then
 * removes the old tree. Copying needs a target folder that exists already.
 */
#include "ProviderHome.h"

#include "Agentd/AgentdLocation.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/AgentProfilePolicy.h"
#include "Runtimes/CLIProvider.h"
#include "Runtimes/MigrationFailure.h"
#include "Runtimes/ProviderLog.h"
#include "Support/Failure.h"
#include "Support/PosixError.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>
#include <exception>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProviderHome {
namespace {

// One open descriptor, closed when it goes.
class HomeDescriptor
{
public:
    HomeDescriptor() = default;
    // Takes ownership of `fd`. The -1 of a failed open is accepted and owns nothing, so callers
    // test get() straight after construction, while errno still holds the cause.
    explicit HomeDescriptor(int fd)
        : m_fd(fd)
    { }
    // The source is left at -1, so exactly one object closes the descriptor.
    HomeDescriptor(HomeDescriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    { }
    HomeDescriptor &operator=(HomeDescriptor &&other) noexcept
    {
        // Moving an object onto itself would otherwise close the very descriptor it should keep.
        if (this != &other) {
            // In `current = homeEnter(current.get(), ...)` the right side runs first, so the child
            // is open before its parent is closed here. A walk down a path therefore holds two
            // descriptors at most, however deep it goes.
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    // Two owners would close the same number twice, and by the second time it may belong to some
    // other open file.
    HomeDescriptor(const HomeDescriptor &) = delete;
    HomeDescriptor &operator=(const HomeDescriptor &) = delete;
    ~HomeDescriptor() { reset(); }

    // Lent, not handed over: the number is good only while this object lives and has not been
    // assigned to.
    [[nodiscard]] int get() const { return m_fd; }

private:
    void reset()
    {
        // 0 is a valid descriptor, so only negative values mean "nothing held".
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
};

// The entries of an open folder, "." and ".." left out. The descriptor given stays open.
class HomeFolderEntries
{
public:
    explicit HomeFolderEntries(int folder)
    {
        // closedir also closes the descriptor under the stream, so the listing gets a duplicate
        // and the caller can go on using `folder` for its own calls.
        const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            throw PosixError(errno);
        m_dir = ::fdopendir(copy);
        if (!m_dir) {
            // close may overwrite errno, so the cause is kept aside first. Once fdopendir succeeds
            // the stream owns `copy`, and only the destructor closes it.
            const int error = errno;
            ::close(copy);
            throw PosixError(error);
        }
        // A duplicate shares its offset, which may be left at the end by an earlier walk.
        ::rewinddir(m_dir);
    }
    HomeFolderEntries(const HomeFolderEntries &) = delete;
    HomeFolderEntries &operator=(const HomeFolderEntries &) = delete;
    ~HomeFolderEntries() { ::closedir(m_dir); }

    // The next name, or an empty one at the end.
    QByteArray next()
    {
        for (;;) {
            // readdir gives null both at the end and on failure; only an errno cleared beforehand
            // tells the two apart.
            errno = 0;
            const dirent *entry = ::readdir(m_dir);
            if (!entry) {
                if (errno != 0)
                    throw PosixError(errno);
                return {};
            }
            // Copied at once, because the next readdir may overwrite the entry. A real entry never
            // has an empty name, which is what lets an empty result mark the end.
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                return name;
        }
    }

private:
    DIR *m_dir = nullptr;
};

// Joins with exactly one slash between the parts: "/srv/x//" and "a" give "/srv/x/a". The root is
// not chopped to nothing, so "/" and "a" give "/a".
QString homeJoined(const QUrl &base, const QString &relative)
{
    QString path = base.toLocalFile();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + relative;
}

QUrl homeFolderURL(const QUrl &base, const QString &relative)
{
    return QUrl::fromLocalFile(homeJoined(base, relative));
}

// O_DIRECTORY refuses anything but a folder, and O_CLOEXEC keeps the descriptor out of programs
// started later. O_NOFOLLOW is left for each caller to add, since `homePrepare` has to pass
// through links.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Opens (and when missing makes, mode 0700) the folder `name` inside `parent`. A folder made
// here is opened without following links whatever `follow` says.
HomeDescriptor homeEnter(int parent, const QByteArray &name, bool follow)
{
    // For a folder that is already there, this decides whether a link at `name` is accepted.
    const int flags = kFolderFlags | (follow ? 0 : O_NOFOLLOW);
    if (const int fd = ::openat(parent, name.constData(), flags); fd >= 0)
        return HomeDescriptor(fd);
    if (errno == ENOTDIR && !follow) {
        // With O_DIRECTORY a link reads as "not a folder"; say what it is.
        struct stat status
        {
        };
        if (::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
            throw PosixError(ELOOP);
        // fstatat may have changed errno, so the first cause is put back for the throw below.
        errno = ENOTDIR;
    }
    // From here on the name is missing, or is a followed link that points nowhere. In the second
    // case mkdirat answers EEXIST and the second open fails with ENOENT, so no folder is made at
    // the link's target.
    if (errno != ENOENT)
        throw PosixError(errno);
    bool made = true;
    if (::mkdirat(parent, name.constData(), 0700) != 0) {
        // Made by someone else between the two calls: taken as it is, like any folder found.
        if (errno != EEXIST)
            throw PosixError(errno);
        // Keeps the fchmod below away from a folder that somebody else made.
        made = false;
    }
    HomeDescriptor folder(::openat(parent, name.constData(), made ? flags | O_NOFOLLOW : flags));
    if (folder.get() < 0)
        throw PosixError(errno);
    // The umask may have taken bits off; a home is its owner's alone, no more, no less.
    if (made && ::fchmod(folder.get(), 0700) != 0)
        throw PosixError(errno);
    return folder;
}

// Splits a path into encoded names, dropping empty and "." parts: "a//./b/" gives "a", "b". A ".."
// is passed on; `homePrepareBelow` refuses it, while `homePrepare` lets the system resolve it to
// the parent folder.
QList<QByteArray> homeComponents(QStringView path)
{
    QList<QByteArray> result;
    for (const QStringView component : path.split(u'/', Qt::SkipEmptyParts)) {
        if (component != u".")
            result.append(QFile::encodeName(component.toString()));
    }
    return result;
}

// Opens the root, or the current folder for a relative path, then enters or makes one component
// after another. The result is the last folder, still open, so callers can work inside it without
// looking its path up again.
HomeDescriptor homePrepare(const QUrl &folder)
{
    const QString path = folder.toLocalFile();
    // A URL without a local path ends here; otherwise the walk would have no components and hand
    // back the current folder.
    if (path.isEmpty())
        throw PosixError(ENOENT);
    HomeDescriptor current(::open(path.startsWith(u'/') ? "/" : ".", kFolderFlags));
    if (current.get() < 0)
        throw PosixError(errno);
    for (const QByteArray &component : homeComponents(path))
        current = homeEnter(current.get(), component, true);
    return current;
}

// Links are followed down to and including `root`, and refused at each name below it. An empty
// `relative` gives `root` itself.
HomeDescriptor homePrepareBelow(const QUrl &root, QStringView relative)
{
    const QList<QByteArray> components = homeComponents(relative);
    // All names are checked before the first folder is made, so a refused path leaves nothing
    // behind on disk.
    for (const QByteArray &component : components) {
        if (component == "..")
            throw PosixError(EINVAL);
    }
    HomeDescriptor current = homePrepare(root);
    for (const QByteArray &component : components)
        current = homeEnter(current.get(), component, false);
    return current;
}

// Does not throw: the caller tests the result, because `measure` reports a failed open as an
// incomplete migration and `homeCopyTree` as the system error. O_NOFOLLOW concerns the last name
// of the path only; links in the folders above it are followed.
HomeDescriptor homeOpenTree(const QString &path)
{
    return HomeDescriptor(::open(QFile::encodeName(path).constData(), kFolderFlags | O_NOFOLLOW));
}

// Adds to `total` as it goes down: first the number of regular files, second their bytes. A
// 10-byte file beside a folder holding a 5-byte file gives (2, 15); the folder itself adds
// nothing. Each level keeps its folder and its listing open until the levels below are done.
void homeMeasureInside(int folder, std::pair<qint64, qint64> &total)
{
    HomeFolderEntries entries(folder);
    for (QByteArray name = entries.next(); !name.isEmpty(); name = entries.next()) {
        struct stat status
        {
        };
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            throw PosixError(errno);
        if (S_ISREG(status.st_mode)) {
            total.first += 1;
            total.second += qint64(status.st_size);
        } else if (S_ISDIR(status.st_mode)) {
            // The entry may have become a link since fstatat looked at it; O_NOFOLLOW then makes
            // the open fail instead of leaving the tree.
            const HomeDescriptor child(::openat(folder, name.constData(), kFolderFlags | O_NOFOLLOW));
            if (child.get() < 0)
                throw PosixError(errno);
            homeMeasureInside(child.get(), total);
        }
    }
}

// Copies the open regular file `source` to the new file `name` in `to`, with the mode
// `mode` (set-id bits dropped) and the times of `status`.
void homeCopyOpened(int source, int to, const QByteArray &name, const struct stat &status, mode_t mode)
{
    // O_EXCL with O_NOFOLLOW: a name that appeared meanwhile, a link above all, is never
    // written through.
    const HomeDescriptor target(
        ::openat(to, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // The file was created 0600, so other users cannot open it while it fills; the wanted mode is
    // set after the last byte.
    if (target.get() < 0)
        throw PosixError(errno);
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got < 0) {
            // A signal interrupted the call before any data arrived, so the same read is simply
            // tried again.
            if (errno == EINTR)
                continue;
            throw PosixError(errno);
        }
        if (got == 0)
            break;
        // write may take less than it is offered. With 65536 bytes read and 40000 written, the
        // next round offers the remaining 25536 from offset 40000.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(target.get(), buffer.data() + written, size_t(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                throw PosixError(errno);
            }
            written += put;
        }
    }
    // Set-id bits are dropped: a home holds settings, not programs to run as someone else.
    if (::fchmod(target.get(), mode & 0777) != 0)
        throw PosixError(errno);
    // Set after the writing, since each write moves the modification time. `status` was taken
    // before the source was read, so the access time is the one from before the copy.
    const timespec times[2] = { status.st_atim, status.st_mtim };
    if (::futimens(target.get(), times) != 0)
        throw PosixError(errno);
}

// Mode and times come from the `status` the caller has already read; the file is opened without
// following a link that may have taken the name since.
void homeCopyFile(int from, int to, const QByteArray &name, const struct stat &status)
{
    const HomeDescriptor source(::openat(from, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (source.get() < 0)
        throw PosixError(errno);
    homeCopyOpened(source.get(), to, name, status, status.st_mode);
}

// `skippedLinks`, when given, takes the relative path (after `prefix`) of every link met,
// and the link is not copied.
void homeCopyInside(int from, int to, QStringList *skippedLinks = nullptr, const QString &prefix = {})
{
    // Nothing is merged or overwritten: a name already present in `to` fails with EEXIST, be it
    // for a file, a link or a folder.
    HomeFolderEntries entries(from);
    for (QByteArray name = entries.next(); !name.isEmpty(); name = entries.next()) {
        struct stat status
        {
        };
        if (::fstatat(from, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            throw PosixError(errno);
        if (S_ISREG(status.st_mode)) {
            homeCopyFile(from, to, name, status);
        } else if (S_ISLNK(status.st_mode) && skippedLinks) {
            skippedLinks->append(prefix + QFile::decodeName(name));
        } else if (S_ISLNK(status.st_mode)) {
            // One byte more than the link's length, because readlinkat cuts silently and adds no
            // terminator. A link of 5 bytes gets a buffer of 6: a length of 5 proves it whole,
            // while 6 means it may have been cut.
            QByteArray target(qsizetype(status.st_size) + 1, Qt::Uninitialized);
            const ssize_t length = ::readlinkat(from, name.constData(), target.data(), size_t(target.size()));
            if (length < 0)
                throw PosixError(errno);
            // A link that grew since it was looked at would be cut short: copy it whole or fail.
            if (length >= target.size())
                throw PosixError(ENAMETOOLONG);
            target.truncate(length);
            if (::symlinkat(target.constData(), to, name.constData()) != 0)
                throw PosixError(errno);
            // The result of setting a link's times is not looked at, so a file system that cannot
            // do it does not stop the copy.
            const timespec times[2] = { status.st_atim, status.st_mtim };
            ::utimensat(to, name.constData(), times, AT_SYMLINK_NOFOLLOW);
        } else if (S_ISDIR(status.st_mode)) {
            // Made 0700 whatever the source's mode, so the owner can write into it while it is
            // filled.
            if (::mkdirat(to, name.constData(), 0700) != 0)
                throw PosixError(errno);
            const HomeDescriptor source(::openat(from, name.constData(), kFolderFlags | O_NOFOLLOW));
            if (source.get() < 0)
                throw PosixError(errno);
            const HomeDescriptor target(::openat(to, name.constData(), kFolderFlags | O_NOFOLLOW));
            if (target.get() < 0)
                throw PosixError(errno);
            // The prefix grows with the depth: a link "x" inside the folder "skills" is listed as
            // "skills/x".
            homeCopyInside(source.get(), target.get(), skippedLinks, prefix + QFile::decodeName(name) + u'/');
            // The folder's own mode last, so a read-only folder can still be filled.
            if (::fchmod(target.get(), status.st_mode & 0777) != 0)
                throw PosixError(errno);
            // After the contents, because every entry created inside moves the folder's
            // modification time.
            const timespec times[2] = { status.st_atim, status.st_mtim };
            if (::futimens(target.get(), times) != 0)
                throw PosixError(errno);
        }
        // Sockets, pipes and devices belong to running programs, not to a setup.
    }
}

// Declared ahead because the two removal functions call each other, one level of the tree per pair
// of calls.
void homeRemoveEntry(int folder, const QByteArray &name);

void homeRemoveInside(int folder)
{
    // Names are gathered first: removing while reading may skip entries.
    QList<QByteArray> names;
    {
        // The inner block closes the listing before the first removal, so no listing stays open
        // while the recursion goes deeper.
        HomeFolderEntries entries(folder);
        for (QByteArray name = entries.next(); !name.isEmpty(); name = entries.next())
            names.append(name);
    }
    for (const QByteArray &name : std::as_const(names))
        homeRemoveEntry(folder, name);
}

// Removes `name` inside `folder`, a folder with everything in it, without following links:
// a link is removed itself. Nothing there is no failure.
void homeRemoveEntry(int folder, const QByteArray &name)
{
    struct stat status
    {
    };
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        // Something else may have removed the entry after its name was gathered; the wanted state
        // is reached, so this counts as done.
        if (errno == ENOENT)
            return;
        throw PosixError(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        {
            const HomeDescriptor child(::openat(folder, name.constData(), kFolderFlags | O_NOFOLLOW));
            if (child.get() < 0)
                throw PosixError(errno);
            homeRemoveInside(child.get());
        }
        // Works only on an empty folder, hence the contents go first. An entry added in between
        // makes this fail, and the folder stays.
        if (::unlinkat(folder, name.constData(), AT_REMOVEDIR) != 0)
            throw PosixError(errno);
    } else if (::unlinkat(folder, name.constData(), 0) != 0 && errno != ENOENT) {
        throw PosixError(errno);
    }
}

// Opens both ends before copying anything, so a missing source or target fails with nothing
// written. A null `skippedLinks` copies links as links.
void homeCopyTree(const QUrl &from, const QUrl &to, QStringList *skippedLinks)
{
    const HomeDescriptor source = homeOpenTree(from.toLocalFile());
    if (source.get() < 0)
        throw PosixError(errno);
    const HomeDescriptor target = homeOpenTree(to.toLocalFile());
    if (target.get() < 0)
        throw PosixError(errno);
    homeCopyInside(source.get(), target.get(), skippedLinks);
    struct stat status
    {
    };
    if (::fstat(source.get(), &status) != 0)
        throw PosixError(errno);
    // The top folder's mode comes last for the same reason as in the levels below: a source
    // without write permission must not block the filling of its copy.
    if (::fchmod(target.get(), status.st_mode & 0777) != 0)
        throw PosixError(errno);
}

// lstat looks at the name itself, so a link that points nowhere still counts as something standing
// there.
bool homeSomethingAt(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

QUrl agents(const QUrl &folderRoot)
{
    return homeFolderURL(folderRoot, namespaceName.toString() + u"/agents"_s);
}

QUrl directory(const CLIProvider &provider, const QUrl &folderRoot)
{
    return directory(provider.rawValue(), folderRoot);
}

QUrl directory(const QString &id, const QUrl &folderRoot)
{
    return homeFolderURL(folderRoot, namespaceName.toString() + u"/agents/"_s + id);
}

QUrl legacyDirectory(const QString &id, const QUrl &applicationSupport)
{
    return homeFolderURL(applicationSupport, u"Larkwell/Agents/"_s + id);
}

// The open folder is dropped at once: callers of this form want it to exist, not to hold it.
void prepare(const QUrl &folder)
{
    (void)homePrepare(folder);
}

void prepare(const QUrl &root, QStringView relative)
{
    (void)homePrepareBelow(root, relative);
}

void prepareNamespace(const QUrl &folderRoot)
{
    // Each path starts at `folderRoot`, so ".larkwell" is made on the first round and found on the
    // later ones; likewise "local" is made for "local/tools" and found for "local/bin".
    for (const QStringView folder : { u"agents", u"local/tools", u"local/bin" })
        prepare(folderRoot, QString(namespaceName.toString() + u'/' + folder));
}

QString environmentKey(const CLIProvider &provider)
{
    return environmentKey(provider.adapter());
}

QString environmentKey(const AgentAdapter &adapter)
{
    return adapter.homeEnvironmentKey;
}

const QMap<QString, QString> &keychainPathOverrides()
{
    // Built on first use and kept until the program ends, so the reference given out stays valid.
    static const QMap<QString, QString> overrides {
        { u"claude"_s, u"CLAUDE_SECURESTORAGE_CONFIG_DIR"_s },
    };
    return overrides;
}

QMap<QString, QString> environment(const CLIProvider &provider, const QUrl &home)
{
    return environment(provider.adapter(), home);
}

QMap<QString, QString> environment(const AgentAdapter &adapter, const QUrl &home)
{
    QMap<QString, QString> result { { adapter.homeEnvironmentKey, home.toLocalFile() } };
    // Both conditions must hold: a runtime that uses the keychain but has no entry in the table,
    // or has an entry but does not use the keychain, gets its home variable alone.
    if (adapter.credentials.macKeychain) {
        const auto override = keychainPathOverrides().constFind(adapter.id);
        if (override != keychainPathOverrides().constEnd())
            result.insert(*override, QString());
    }
    return result;
}

QUrl systemDirectory(const CLIProvider &provider, const QUrl &home)
{
    return systemDirectory(provider.adapter(), home);
}

QUrl systemDirectory(const AgentAdapter &adapter, const QUrl &home)
{
    return adapter.systemHomeURL(home);
}

QUrl userHome()
{
    // Read anew on every call, so a changed HOME takes effect at once.
    if (const QString variable = qEnvironmentVariable("HOME"); !variable.isEmpty())
        return QUrl::fromLocalFile(variable);
    // The password database's, as the helper's own folder is found; with HOME empty too,
    // its last resort is the root.
    return QUrl::fromLocalFile(AgentdLocation::userHome());
}

QMap<QString, QString> prepareSystemHomes(const AgentAdapterRegistry &registry, const QUrl &home)
{
    QMap<QString, QString> failures;
    for (const AgentAdapter &adapter : registry.all()) {
        // The try sits inside the loop, so one runtime's failure is recorded under its id and the
        // others are still prepared.
        try {
            prepare(systemDirectory(adapter, home));
        } catch (const std::exception &error) {
            const QString sentence = Failure::sentenceOf(error);
            failures.insert(adapter.id, sentence);
            qCWarning(ProviderLog::provider, "provider home %s was not prepared: %s", qUtf8Printable(adapter.id),
                qUtf8Printable(sentence));
        }
    }
    return failures;
}

QMap<QString, QString> terminalEnvironment(
    const AgentAdapterRegistry &registry, const QUrl &home, const QString &userName)
{
    // USER goes in first, so a catalogue variable of the same name would replace it.
    QMap<QString, QString> result { { u"USER"_s, userName } };
    for (const AgentAdapter &adapter : registry.all()) {
        result.insert(environment(adapter, systemDirectory(adapter, home)));
        // The runtime's fixed variables come after its home variables, so on equal names the
        // catalogue's own choice stands.
        result.insert(adapter.environment);
    }
    return result;
}

MigrationResult migrate(
    const AgentAdapter &adapter, const QUrl &applicationSupport, const QUrl &folderRoot, const MigrationSteps &steps)
{
    const QUrl oldHome = legacyDirectory(adapter.id, applicationSupport);
    const QUrl newHome = directory(adapter.id, folderRoot);
    const QString oldPath = oldHome.toLocalFile();
    const QString newPath = newHome.toLocalFile();
    const QByteArray id = adapter.id.toUtf8();

    // Looked at before the new place, so a run after a finished move answers `none`, although the
    // new home exists by then.
    if (!homeSomethingAt(oldPath))
        return MigrationResult::none;
    // Two homes are never merged. The check comes before the agents folder is prepared, so this
    // answer changes nothing on disk.
    if (homeSomethingAt(newPath)) {
        qCCritical(ProviderLog::provider, "provider home %s exists in both places; keeping the old one at %s",
            id.constData(), qUtf8Printable(oldPath));
        return MigrationResult::kept;
    }
    // The rename needs this parent to exist. It is held open so that a copy, if one is needed,
    // gets its folder made in this same checked place.
    const HomeDescriptor agentsFolder = homePrepareBelow(folderRoot, QString(namespaceName.toString() + u"/agents"_s));

    // The step returns 0 or the error number itself; errno is not consulted here.
    const int renamed = steps.rename(QFile::encodeName(oldPath), QFile::encodeName(newPath));
    if (renamed == 0)
        return MigrationResult::moved;
    // EXDEV, a rename across volumes, is the only failure that copying can get round; any other
    // one ends the move with the old home in place.
    if (renamed != EXDEV) {
        qCCritical(ProviderLog::provider, "provider home %s could not be renamed: errno %d", id.constData(), renamed);
        throw MigrationFailure(MigrationFailure::unavailable);
    }

    // Another volume. The new home is made here, inside the checked agents folder, so a
    // failed copy removes only what this move made, never a folder that appeared meanwhile.
    const QByteArray name = QFile::encodeName(adapter.id);
    // Stands outside the try below: if a folder of that name appeared meanwhile, this fails with
    // EEXIST and the cleanup never gets to touch it.
    if (::mkdirat(agentsFolder.get(), name.constData(), 0700) != 0) {
        // Takes errno before the logging can change it.
        const PosixError error(errno);
        qCCritical(ProviderLog::provider, "provider home %s was left in place: %s", id.constData(),
            qUtf8Printable(error.userText()));
        throw error;
    }
    // Tells the handler which tree is the whole one: the old while false, the new once true.
    bool verified = false;
    try {
        steps.copy(oldHome, newHome);
        // File count and bytes must both agree: (12, 4096) against (11, 4000) throws, and the
        // handler removes the copy while the old home stays.
        if (measure(oldHome) != measure(newHome))
            throw MigrationFailure(MigrationFailure::incomplete);
        verified = true;
        steps.remove(oldHome);
        return MigrationResult::moved;
    } catch (const std::exception &error) {
        // Once the copy is verified it is the one whole setup left (removing the old tree may
        // have taken part of it), so it stays; before that, the old tree is whole and the
        // partial copy goes.
        if (!verified) {
            try {
                steps.remove(newHome);
            } catch (const std::exception &) {
                // The move fails either way; a leftover copy is answered "kept" next time.
            }
        }
        qCCritical(ProviderLog::provider, "provider home %s was left in place: %s", id.constData(),
            qUtf8Printable(Failure::sentenceOf(error)));
        // Raises the first failure with its own type; an error from the cleanup was caught inside
        // and cannot take its place.
        throw;
    }
}

std::pair<qint64, qint64> measure(const QUrl &folder)
{
    const HomeDescriptor root = homeOpenTree(folder.toLocalFile());
    // A tree that cannot be opened has no size to compare, so it is answered as a failed
    // verification.
    if (root.get() < 0)
        throw MigrationFailure(MigrationFailure::incomplete);
    std::pair<qint64, qint64> total { 0, 0 };
    homeMeasureInside(root.get(), total);
    return total;
}

void copyTree(const QUrl &from, const QUrl &to)
{
    homeCopyTree(from, to, nullptr);
}

QStringList copyTreeWithoutLinks(const QUrl &from, const QUrl &to)
{
    QStringList links;
    // Passing a list is what switches the walk from copying links to only recording them.
    homeCopyTree(from, to, &links);
    return links;
}

void copyFile(const QString &from, const QUrl &root, QStringView relative, std::optional<mode_t> mode)
{
    // The last component is the file's name, the rest its folders: "a/b/c.txt" gives the name
    // "c.txt" in "a/b". A ".." among the folders is refused further down, by `homePrepareBelow`.
    QList<QStringView> components = relative.split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty() || components.last() == u"." || components.last() == u"..")
        throw PosixError(EINVAL);
    const QByteArray name = QFile::encodeName(components.takeLast().toString());
    QStringList parents;
    for (const QStringView component : std::as_const(components))
        parents.append(component.toString());
    // A bare name such as "c.txt" has no folders, so only `root` is prepared, where links are
    // followed.
    const HomeDescriptor folder = parents.isEmpty() ? homePrepare(root) : homePrepareBelow(root, parents.join(u'/'));

    // The folders were made before this, so a source that cannot be opened may still leave new,
    // empty ones behind.
    const HomeDescriptor source(::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (source.get() < 0)
        throw PosixError(errno);
    struct stat status
    {
    };
    if (::fstat(source.get(), &status) != 0)
        throw PosixError(errno);
    // Asked of the open descriptor, so the file checked is the file read. It comes before the
    // removal below, so a source of the wrong kind leaves the target standing.
    if (!S_ISREG(status.st_mode))
        throw PosixError(EINVAL);

    // What stands at the target goes first, itself: a link is removed, never followed.
    homeRemoveEntry(folder.get(), name);
    // The name has to be free by now, since the copy insists on creating the file. A given `mode`
    // is cut to its permission bits just as the source's own is.
    homeCopyOpened(source.get(), folder.get(), name, status, mode.value_or(status.st_mode));
}

void removeTree(const QUrl &folder)
{
    const QByteArray path = QFile::encodeName(folder.toLocalFile());
    struct stat status
    {
    };
    // Unlike an entry met inside a tree, a missing folder is a failure here, raised as ENOENT.
    if (::lstat(path.constData(), &status) != 0)
        throw PosixError(errno);
    // Links end here, and so do plain files: each is unlinked itself.
    if (!S_ISDIR(status.st_mode)) {
        if (::unlink(path.constData()) != 0)
            throw PosixError(errno);
        return;
    }
    {
        const HomeDescriptor root(::open(path.constData(), kFolderFlags | O_NOFOLLOW));
        if (root.get() < 0)
            throw PosixError(errno);
        homeRemoveInside(root.get());
    }
    if (::rmdir(path.constData()) != 0)
        throw PosixError(errno);
}

const QMap<QString, QSet<QString>> &personalNames()
{
    static const QMap<QString, QSet<QString>> names {
        { u"codex"_s,
            { u"sessions"_s, u"archived_sessions"_s, u"log"_s, u"logs"_s, u"tmp"_s, u"history.jsonl"_s, u"memories"_s,
                u"shell_snapshots"_s, u"packages"_s, u"cache"_s } },
        { u"claude"_s,
            { u"projects"_s, u"todos"_s, u"file-history"_s, u"paste-cache"_s, u"backups"_s, u"cache"_s, u"sessions"_s,
                u"history.jsonl"_s, u"debug"_s, u"telemetry"_s, u"statsig"_s, u"shell-snapshots"_s, u"session-env"_s,
                u"ide"_s, u"downloads"_s, u"plans"_s } },
    };
    return names;
}

bool importable(QStringView path, const CLIProvider &provider)
{
    return importable(path, provider.adapter(), AgentAdapters::shared().sharedNever());
}

bool importable(QStringView path, const AgentAdapter &adapter, const QStringList &sharedNever)
{
    const QList<QStringView> pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.first().startsWith(u'.'))
        return false;
    // Only the first component is compared: for "claude", "projects/a" is refused here, while
    // "skills/projects" goes on to the policy. A runtime without an entry in the table skips this
    // test.
    const auto personal = personalNames().constFind(adapter.id);
    if (personal != personalNames().constEnd() && personal->contains(pieces.first().toString()))
        return false;
    // The policy is asked about a path that starts with the settings folder's own name, so that
    // name is put back in front.
    return AgentProfilePolicy::includes(QString(adapter.systemHomeName() + u'/' + path), adapter, sharedNever);
}

} // namespace quenby::ProviderHome
