/*
 * Runs git as a child process and builds repository reading, committing, pushing and staging on
 * it. Commands go through runBytes(), which reduces failures to an empty optional; each caller
 * decides whether that means false, an empty answer or an exception. stage() joins the two halves
 * of the code: it clones a repository, rebuilds its branches, then lays uncommitted work on top
 * with helpers that work on open folder descriptors and don't follow links below the two top
 * folders. Names and paths are tested before they reach git or the copy.
 */
#include "Files/ProjectGit.h"

#include "Agentd/NativeCommand.h"
#include "Files/ProjectGitFailure.h"
#include "Support/PosixError.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>

#include <cerrno>
#include <exception>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProjectGit {
namespace {

// Time limits handed to NativeCommand::run(), graded by the work: the shortest for single steps,
// the longest for a clone, which copies the whole object store.
constexpr double projectGitStepLimit = 20;
constexpr double projectGitCommitLimit = 60;
constexpr double projectGitPushLimit = 300;
constexpr double projectGitCloneLimit = 600;
constexpr double projectGitMergeLimit = 120;

// Git reads what follows this as arguments even if it starts with a dash. Unlike "--", it does not
// turn revisions into paths.
const QString projectGitEndOfOptions = u"--end-of-options"_s;

// A descriptor of a folder or file met on the way, closed when it goes.
class ProjectGitDescriptor
{
public:
    explicit ProjectGitDescriptor(int descriptor = -1)
        : m_descriptor(descriptor)
    { }
    // The source is left at -1, so the descriptor is closed once, by its new owner.
    ProjectGitDescriptor(ProjectGitDescriptor &&other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    { }
    ProjectGitDescriptor &operator=(ProjectGitDescriptor &&other) noexcept
    {
        // The descriptor held before moves into `other` and is closed when that one is destroyed.
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    ProjectGitDescriptor(const ProjectGitDescriptor &) = delete;
    ProjectGitDescriptor &operator=(const ProjectGitDescriptor &) = delete;
    ~ProjectGitDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    [[nodiscard]] int get() const { return m_descriptor; }
    [[nodiscard]] bool isOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

// O_NOFOLLOW guards only the last part of a path, which is why folders below the top are opened
// one part at a time. O_CLOEXEC keeps descriptors out of the git processes started meanwhile.
constexpr int projectGitFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

ProjectGitDescriptor openProjectFolder(const QString &path)
{
    // There is no O_NOFOLLOW here, so the top folder itself may be reached through a link; only
    // what lies below it is held to the stricter flags.
    ProjectGitDescriptor folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        throw PosixError(errno);
    return folder;
}

// Removes whatever is at `name` in `folder` without following a link; a folder goes with
// everything in it. Failures are left to the copy that follows.
void removeProjectEntry(int folder, const QByteArray &name)
{
    struct stat facts
    {
    };
    // A name that isn't there needs no removal, so this also covers the first copy into a fresh
    // place.
    if (::fstatat(folder, name.constData(), &facts, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(facts.st_mode)) {
        ::unlinkat(folder, name.constData(), 0);
        return;
    }
    const int inner = ::openat(folder, name.constData(), projectGitFolderFlags);
    if (inner < 0)
        return;
    // On success the stream owns `inner` and closedir() closes it; only on failure must it be
    // closed by hand.
    DIR *listing = ::fdopendir(inner);
    if (!listing) {
        ::close(inner);
        return;
    }
    // Names are gathered before anything is deleted, because readdir() makes no promise about
    // entries when the folder changes under it.
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray entryName(entry->d_name);
        if (entryName != "." && entryName != "..")
            names.push_back(entryName);
    }
    for (const QByteArray &entryName : names)
        removeProjectEntry(::dirfd(listing), entryName);
    ::closedir(listing);
    ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
}

// Walks `parts` down from `base` without following a link. With `make`, a missing part is
// created and a part that is not a folder (a file, a link) is replaced by one, as it is in
// the source; without, the walk fails with the system's error.
ProjectGitDescriptor walkProjectFolders(int base, const QList<QByteArray> &parts, bool make)
{
    // Works on a duplicate, so the caller keeps `base` open and can walk from it again. With no
    // parts, the duplicate itself is the answer.
    ProjectGitDescriptor current(::fcntl(base, F_DUPFD_CLOEXEC, 0));
    if (!current.isOpen())
        throw PosixError(errno);
    for (const QByteArray &part : parts) {
        ProjectGitDescriptor next(::openat(current.get(), part.constData(), projectGitFolderFlags));
        // A link opened this way may fail as "not a folder"; it is told apart as a link.
        struct stat facts
        {
        };
        if (!next.isOpen() && errno == ENOTDIR
            && ::fstatat(current.get(), part.constData(), &facts, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(facts.st_mode))
            errno = ELOOP;
        if (!next.isOpen() && make) {
            if (errno == ELOOP || errno == ENOTDIR)
                removeProjectEntry(current.get(), part);
            // EEXIST is accepted since the name may have appeared in the meantime; the open that
            // follows still fails unless it is a real folder.
            if (::mkdirat(current.get(), part.constData(), 0777) != 0 && errno != EEXIST)
                throw PosixError(errno);
            next = ProjectGitDescriptor(::openat(current.get(), part.constData(), projectGitFolderFlags));
        }
        if (!next.isOpen())
            throw PosixError(errno);
        // The swap leaves the parent in `next`, which closes it at the end of the round, so a deep
        // path doesn't pile up open descriptors.
        current = std::move(next);
    }
    return current;
}

// Declared ahead because folders and entries copy each other recursively.
void copyProjectEntry(int fromFolder, const QByteArray &name, int toFolder);

void copyProjectFile(int fromFolder, const QByteArray &name, int toFolder, mode_t mode)
{
    ProjectGitDescriptor source(::openat(fromFolder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!source.isOpen())
        throw PosixError(errno);
    // O_EXCL demands that the name is free, so carryProjectPath() removes the old entry first;
    // anything still there fails with EEXIST instead of being overwritten. The permission bits,
    // such as the executable one, come from the source, less the umask.
    ProjectGitDescriptor target(
        ::openat(toFolder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777));
    if (!target.isOpen())
        throw PosixError(errno);
    char buffer[65'536];
    for (;;) {
        const ssize_t count = ::read(source.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw PosixError(errno);
        if (count == 0)
            break;
        // write() may take less than it was given: if 40000 of 65536 bytes go out, the next round
        // sends the remaining 25536 from offset 40000.
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = ::write(target.get(), buffer + done, size_t(count - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                throw PosixError(errno);
            done += written;
        }
    }
}

void copyProjectFolder(int fromFolder, const QByteArray &name, int toFolder, mode_t mode)
{
    // The owner's full rights are added so the copy can be filled even when the source folder is
    // read-only: 0555 is created as 0755, before the umask.
    if (::mkdirat(toFolder, name.constData(), (mode & 07777) | S_IRWXU) != 0)
        throw PosixError(errno);
    const ProjectGitDescriptor target(::openat(toFolder, name.constData(), projectGitFolderFlags));
    if (!target.isOpen())
        throw PosixError(errno);
    const int inner = ::openat(fromFolder, name.constData(), projectGitFolderFlags);
    if (inner < 0)
        throw PosixError(errno);
    DIR *listing = ::fdopendir(inner);
    if (!listing) {
        // close() may change errno, so the cause is saved first.
        const int error = errno;
        ::close(inner);
        throw PosixError(error);
    }
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray entryName(entry->d_name);
        if (entryName != "." && entryName != "..")
            names.push_back(entryName);
    }
    // The stream has no owning object, so an exception from a nested copy must close it here
    // before travelling on.
    try {
        for (const QByteArray &entryName : names)
            copyProjectEntry(::dirfd(listing), entryName, target.get());
    } catch (...) {
        ::closedir(listing);
        throw;
    }
    ::closedir(listing);
}

// Copies a file, a folder with all it holds, or a link as a link; nothing else is carried.
void copyProjectEntry(int fromFolder, const QByteArray &name, int toFolder)
{
    struct stat facts
    {
    };
    if (::fstatat(fromFolder, name.constData(), &facts, AT_SYMLINK_NOFOLLOW) != 0)
        throw PosixError(errno);
    if (S_ISREG(facts.st_mode)) {
        copyProjectFile(fromFolder, name, toFolder, facts.st_mode);
    } else if (S_ISDIR(facts.st_mode)) {
        copyProjectFolder(fromFolder, name, toFolder, facts.st_mode);
    } else if (S_ISLNK(facts.st_mode)) {
        // The link's text is copied as it stands and never resolved, so a relative link will point
        // from its new place. readlinkat() writes no terminator; cutting the array to the returned
        // length supplies one.
        QByteArray target(qsizetype(facts.st_size) + 1, '\0');
        const ssize_t length = ::readlinkat(fromFolder, name.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            throw PosixError(errno);
        target.truncate(length);
        if (::symlinkat(target.constData(), toFolder, name.constData()) != 0)
            throw PosixError(errno);
    }
}

// Carries one path from `root` to `into`: its copy replaces what is there, or, when `root`
// has nothing there, what is there goes.
void carryProjectPath(int root, int into, const QString &path)
{
    // Empty and "." parts drop out, so "a//./b/" becomes "a", "b". A path with nothing left names
    // the root itself and is not carried, which also keeps takeLast() from meeting an empty list.
    QList<QByteArray> parts = QFile::encodeName(path).split('/');
    parts.removeAll(QByteArray());
    parts.removeAll(QByteArray("."));
    if (parts.isEmpty())
        return;
    const QByteArray name = parts.takeLast();

    ProjectGitDescriptor sourceFolder;
    // A parent folder that is missing, or is now a file, leaves sourceFolder closed, and the path
    // then counts as deleted in the source.
    try {
        sourceFolder = walkProjectFolders(root, parts, false);
    } catch (const PosixError &error) {
        // A link on the way would lead out of the repository.
        if (error.errorNumber() == ELOOP)
            throw;
    }
    struct stat facts
    {
    };
    const bool sourceExists
        = sourceFolder.isOpen() && ::fstatat(sourceFolder.get(), name.constData(), &facts, AT_SYMLINK_NOFOLLOW) == 0;
    if (!sourceExists) {
        try {
            // Walks without `make`, so carrying a deletion never creates the folders that led to
            // it.
            const ProjectGitDescriptor targetFolder = walkProjectFolders(into, parts, false);
            removeProjectEntry(targetFolder.get(), name);
        } catch (const PosixError &) {
            // Nothing reachable there to remove.
        }
        return;
    }
    // The order matters: the parents must exist before the old entry can be reached, and the old
    // entry must be gone before the copy, which refuses to overwrite.
    const ProjectGitDescriptor targetFolder = walkProjectFolders(into, parts, true);
    removeProjectEntry(targetFolder.get(), name);
    copyProjectEntry(sourceFolder.get(), name, targetFolder.get());
}

// Drops the line end git prints after an answer. isBranchName() compares the text with a name and
// would never match otherwise.
QString projectGitText(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

QStringList projectGitFields(const QByteArray &answer)
{
    QStringList fields;
    // The answer ends with a NUL, so the split yields an empty last piece, which is skipped.
    for (const QByteArray &field : answer.split('\0')) {
        if (!field.isEmpty())
            fields.append(QString::fromUtf8(field));
    }
    return fields;
}

} // namespace

QString git()
{
    static const QString executable = u"/usr/bin/git"_s;
    return executable;
}

QMap<QString, QString> environment(const QString &)
{
    // GIT_TERMINAL_PROMPT=0 makes git fail rather than wait for a password nobody can type;
    // GIT_OPTIONAL_LOCKS=0 keeps reads such as status from taking the index lock just to refresh
    // it. Entries with an empty value are removed below, so GIT_DIR, GIT_WORK_TREE and an unset
    // HOME are not in the map.
    QMap<QString, QString> entries {
        { u"PATH"_s, u"/usr/bin:/bin"_s },
        { u"HOME"_s, qEnvironmentVariable("HOME") },
        { u"GIT_TERMINAL_PROMPT"_s, u"0"_s },
        { u"GIT_OPTIONAL_LOCKS"_s, u"0"_s },
        { u"GIT_DIR"_s, QString() },
        { u"GIT_WORK_TREE"_s, QString() },
    };
    entries.removeIf([](const auto &entry) { return entry.value().isEmpty(); });
    return entries;
}

QCoro::Task<std::optional<QByteArray>> runBytes(
    QStringList arguments, QString folder, double timeout, std::stop_token stop)
{
    // Prepending in this order gives "git -C folder ...", so relative paths in the arguments are
    // taken from `folder`.
    arguments.prepend(folder);
    arguments.prepend(u"-C"_s);
    try {
        NativeCommand::Result result = co_await NativeCommand::run(
            git(), std::move(arguments), environment(folder), timeout, false, std::move(stop));
        if (result.status != 0)
            co_return std::nullopt;
        co_return std::move(result.output);
    } catch (const std::exception &) {
        // A std::exception is answered like a nonzero exit, so callers learn that the command
        // failed but not why.
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> run(QStringList arguments, QString folder, double timeout, std::stop_token stop)
{
    const std::optional<QByteArray> answer
        = co_await runBytes(std::move(arguments), std::move(folder), timeout, std::move(stop));
    if (!answer)
        co_return std::nullopt;
    co_return projectGitText(*answer);
}

void readStatus(const QByteArray &answer, ProjectGitState &into)
{
    const QList<QByteArray> fields = answer.split('\0');
    for (qsizetype at = 0; at < fields.size(); ++at) {
        const QByteArray &field = fields.at(at);
        // An entry is two code letters, a space and a path, so fewer than four bytes hold none;
        // the empty piece after the last NUL is skipped here too.
        if (field.size() < 4)
            continue;
        const QByteArray code = field.left(2);
        const QString path = QString::fromUtf8(field.mid(3));
        if (code == "??") {
            into.untracked.append(path);
            continue;
        }
        into.modified.append(path);
        // A rename or copy is followed by the path it came from, in a field of its own.
        if (code.contains('R') || code.contains('C')) {
            // "R  new.txt", NUL, "old.txt" lists both names as modified, so the old one is removed
            // when the work is carried. Without this step "old.txt" would be parsed as an entry of
            // its own with the path ".txt".
            ++at;
            if (at < fields.size() && !fields.at(at).isEmpty())
                into.modified.append(QString::fromUtf8(fields.at(at)));
        }
    }
}

QCoro::Task<ProjectGitState> state(QString folder, std::stop_token stop)
{
    // Each argument list is a named local: gcc 12 cannot keep a braced list across a suspension.
    const QStringList topWords { u"rev-parse"_s, u"--show-toplevel"_s };
    // This is the one step whose failure throws; those after it only leave their part of the state
    // empty. They run from the top folder, since `folder` may lie deeper inside the repository.
    const std::optional<QString> top = co_await run(topWords, folder, projectGitStepLimit, stop);
    if (!top)
        throw ProjectGitFailure(ProjectGitFailure::Kind::NotARepository, folder);
    ProjectGitState result;
    result.root = *top;
    const QString root = *top;

    const QStringList branchWords { u"symbolic-ref"_s, u"--quiet"_s, u"--short"_s, u"HEAD"_s };
    // A detached HEAD has no symbolic name, so the branch stays empty; in the same way, a
    // repository without commits has no head.
    result.branch = co_await run(branchWords, root, projectGitStepLimit, stop);
    const QStringList headWords { u"rev-parse"_s, u"--verify"_s, u"--quiet"_s, u"HEAD"_s };
    result.head = co_await run(headWords, root, projectGitStepLimit, stop);

    QString remoteName = u"origin"_s;
    // For a branch that pushes to "upstream/main" this leaves "upstream" as the remote name.
    // Without a push target the command fails and "origin" stays.
    const QStringList pushWords { u"rev-parse"_s, u"--abbrev-ref"_s, u"@{push}"_s };
    const std::optional<QString> pushTarget = co_await run(pushWords, root, projectGitStepLimit, stop);
    if (pushTarget) {
        const QStringList parts = pushTarget->split(u'/', Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            remoteName = parts.first();
    }
    if (isPlainRevision(remoteName)) {
        const QStringList remoteWords { u"remote"_s, u"get-url"_s, u"--push"_s, projectGitEndOfOptions, remoteName };
        result.remote = co_await run(remoteWords, root, projectGitStepLimit, stop);
    }

    const QStringList statusWords { u"status"_s, u"--porcelain=v1"_s, u"-z"_s, u"--untracked-files=all"_s };
    // Read as bytes because "-z" separates entries by NULs and leaves unusual file names unquoted.
    const std::optional<QByteArray> status = co_await runBytes(statusWords, root, projectGitStepLimit, stop);
    if (status)
        readStatus(*status, result);

    // "--directory" names a wholly ignored folder once, as "build/", instead of listing each file
    // in it.
    const QStringList ignoredWords { u"ls-files"_s, u"-z"_s, u"--others"_s, u"--ignored"_s, u"--exclude-standard"_s,
        u"--directory"_s };
    const std::optional<QByteArray> ignored = co_await runBytes(ignoredWords, root, projectGitStepLimit, stop);
    if (ignored)
        result.ignored = projectGitFields(*ignored);
    co_return result;
}

QCoro::Task<void> commitAll(QString folder, QString message)
{
    const QStringList addWords { u"add"_s, u"--all"_s };
    const std::optional<QString> added = co_await run(addWords, folder, projectGitStepLimit);
    if (!added)
        throw ProjectGitFailure(ProjectGitFailure::Kind::NotARepository, folder);
    // Git also exits with an error when there is nothing to commit, so a clean folder ends in
    // NoCommits as well.
    const QStringList commitWords { u"commit"_s, u"--message="_s + message };
    // The message is glued to its option, so no message is ever read as one.
    if (!co_await run(commitWords, folder, projectGitCommitLimit))
        throw ProjectGitFailure(ProjectGitFailure::Kind::NoCommits);
}

QCoro::Task<bool> push(QString folder, QString branch)
{
    // A refused name and a failed push both come back as false.
    const bool named = co_await isBranchName(branch, folder);
    if (!named)
        co_return false;
    const QStringList pushWords { u"push"_s, u"--set-upstream"_s, u"origin"_s, projectGitEndOfOptions, branch };
    const auto answer = co_await run(pushWords, folder, projectGitPushLimit);
    co_return answer.has_value();
}

QCoro::Task<QStringList> branches(QString folder)
{
    const QStringList listWords { u"for-each-ref"_s, u"--format=%(refname:short)"_s, u"refs/heads"_s };
    const auto answer = co_await run(listWords, folder, projectGitStepLimit);
    if (!answer)
        co_return QStringList();
    co_return answer->split(u'\n', Qt::SkipEmptyParts);
}

QCoro::Task<void> stage(QString root, std::optional<QString> branch, QStringList carrying, QString into)
{
    // Every path is judged before anything is copied, so a refused one leaves no half copy.
    for (const QString &path : std::as_const(carrying)) {
        if (!isInnerPath(path))
            throw PosixError(EINVAL);
    }
    if (branch && !co_await isBranchName(*branch, root))
        throw PosixError(EINVAL);

    // "--no-hardlinks" copies the object files, so the clone shares none of them with the source.
    // "--" keeps a folder name that starts with a dash from being read as an option.
    const QStringList cloneWords { u"clone"_s, u"--no-hardlinks"_s, u"--quiet"_s, u"--"_s, root, into };

    const std::optional<QString> cloned = co_await run(cloneWords, root, projectGitCloneLimit);
    if (!cloned)
        throw ProjectGitFailure(ProjectGitFailure::Kind::NotARepository, root);
    // A relative destination is taken from `root`, as git took it.
    const QString target = QDir::isAbsolutePath(into) ? into : root + u'/' + into;

    // A clone makes a local branch only for the source's current one; the others exist just as
    // origin's and are recreated here under their own names.
    const QStringList names = co_await branches(root);
    for (const QString &name : names) {
        // The requested branch is left to the checkout below, which creates it from origin's when
        // it isn't there yet.
        if (name == branch || !co_await isBranchName(name, target))
            continue;
        const QStringList branchWords { u"branch"_s, u"--force"_s, projectGitEndOfOptions, name,
            u"refs/remotes/origin/"_s + name };
        // The answer is not looked at: git refuses to force the branch checked out in the clone,
        // and that one already stands where the source's does.
        co_await run(branchWords, target, projectGitStepLimit);
    }
    // "--" would make the name a path to check out; the name was checked above instead.
    if (branch) {
        const QStringList checkoutWords { u"checkout"_s, u"--force"_s, *branch };
        co_await run(checkoutWords, target, projectGitStepLimit);
    }
    // Removing the remote also deletes refs/remotes/origin, so it must come after the branches and
    // the checkout that start from there.
    const QStringList unlinkWords { u"remote"_s, u"remove"_s, u"origin"_s };
    co_await run(unlinkWords, target, projectGitStepLimit);
    // Git normally refuses a push to the branch that is checked out; with updateInstead it accepts
    // one and moves the working files along, provided they are unchanged.
    const QStringList configWords { u"config"_s, u"--local"_s, u"receive.denyCurrentBranch"_s, u"updateInstead"_s };
    co_await run(configWords, target, projectGitStepLimit);

    // A set, so a path that is both named and modified is carried once.
    QSet<QString> paths(carrying.cbegin(), carrying.cend());
    try {
        const ProjectGitState rootState = co_await state(root);
        // Modified paths include deleted files, which carryProjectPath() then removes from the
        // clone. Untracked files come along only when the caller names them.
        for (const QString &path : rootState.modified) {
            if (isInnerPath(path))
                paths.insert(path);
        }
    } catch (const ProjectGitFailure &) {
        // Only the named paths are carried then.
    }

    // Both folders stay open through the loop, so each path starts from the same two places. The
    // destination can be opened only now, since the clone creates it.
    const ProjectGitDescriptor rootFolder = openProjectFolder(root);
    const ProjectGitDescriptor targetFolder = openProjectFolder(target);
    // The first path that fails throws, leaving the clone with the paths carried so far.
    for (const QString &path : std::as_const(paths))
        carryProjectPath(rootFolder.get(), targetFolder.get(), path);
}

QCoro::Task<bool> contains(QString ancestor, QString descendant, QString folder)
{
    if (!isPlainRevision(ancestor) || !isPlainRevision(descendant))
        co_return false;
    const QStringList ancestorWords { u"merge-base"_s, u"--is-ancestor"_s, projectGitEndOfOptions, ancestor,
        descendant };
    // The exit status is the answer. A commit counts as its own ancestor, and a revision git
    // doesn't know gives false like a plain no.
    const auto answer = co_await run(ancestorWords, folder, projectGitStepLimit);
    co_return answer.has_value();
}

QCoro::Task<int> distance(QString from, QString to, QString folder)
{
    if (!isPlainRevision(from) || !isPlainRevision(to))
        co_return 0;
    // Counts the commits reachable from `to` but not from `from`: in a line A, B, C, D the
    // distance from B to D is 2 and from D to B is 0. A failure gives 0 too, so 0 alone doesn't
    // prove the two are equal.
    const QStringList countWords { u"rev-list"_s, u"--count"_s, projectGitEndOfOptions, from + u".."_s + to };
    const auto answer = co_await run(countWords, folder, projectGitStepLimit);
    if (!answer)
        co_return 0;
    bool whole = false;
    const int count = answer->toInt(&whole);
    co_return (whole && count >= 0) ? count : 0;
}

QCoro::Task<bool> fastForward(QString to, QString folder)
{
    if (!isPlainRevision(to))
        co_return false;
    // With "--ff-only" git fails instead of making a merge commit when the histories have parted;
    // being up to date already counts as success.
    const QStringList mergeWords { u"merge"_s, u"--ff-only"_s, projectGitEndOfOptions, to };
    const auto answer = co_await run(mergeWords, folder, projectGitMergeLimit);
    co_return answer.has_value();
}

QCoro::Task<bool> remoteHas(QString commit, QString folder)
{
    if (!isPlainRevision(commit))
        co_return false;
    // Looks only at the remote-tracking branches kept locally, so the answer is as fresh as the
    // last fetch or push. Git succeeds even when it finds none, hence the test for empty output.
    const QStringList remoteWords { u"branch"_s, u"--remotes"_s, u"--contains="_s + commit };
    const auto answer = co_await run(remoteWords, folder, projectGitStepLimit);
    co_return answer && !answer->isEmpty();
}

bool isPlainRevision(const QString &name)
{
    // A leading dash would let git take the name for an option, and not every command here is
    // given the end-of-options mark.
    return !name.isEmpty() && !name.startsWith(u'-');
}

QCoro::Task<bool> isBranchName(QString name, QString folder)
{
    if (!isPlainRevision(name))
        co_return false;
    // What git prints is the name it would use; "@{-1}" and the like name another branch.
    const QStringList formatWords { u"check-ref-format"_s, u"--branch"_s, name };
    const auto answer = co_await run(formatWords, folder, projectGitStepLimit);
    // A failed check holds no value and so equals no name.
    co_return answer == name;
}

bool isInnerPath(const QString &path)
{
    // A NUL would end the path early once it is handed to the system as a C string, so a different
    // file would be meant than the one judged here.
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(QChar(u'\0')))
        return false;
    const QStringList parts = path.split(u'/');
    // Whole parts are compared, so "a/../b" is refused while "a..b/c" passes.
    return !parts.contains(u".."_s);
}

} // namespace quenby::ProjectGit
