#include "ConnectHome.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ConnectHome {
namespace {

constexpr qint64 homeAgeLimitMs = 3'600'000;

bool isPrivateFolder(const QByteArray &path, uid_t owner)
{
    struct stat status
    {
    };
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == owner
        && (status.st_mode & 07777) == 0700;
}

// Removes the entry `name` of the folder open at `parent`.
void removeHomeEntry(int parent, const char *name)
{
    struct stat status
    {
    };
    if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (S_ISDIR(status.st_mode)) {
        const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder >= 0) {
            // fdopendir takes the descriptor over; closedir closes it.
            if (DIR *entries = ::fdopendir(folder)) {
                while (const dirent *entry = ::readdir(entries)) {
                    const QByteArray child(entry->d_name);
                    if (child != "." && child != "..")
                        removeHomeEntry(::dirfd(entries), entry->d_name);
                }
                ::closedir(entries);
            } else {
                ::close(folder);
            }
        }
        ::unlinkat(parent, name, AT_REMOVEDIR);
    } else {
        ::unlinkat(parent, name, 0);
    }
}

} // namespace

QString prefix()
{
    return u"larkwell-connect-"_s;
}

std::optional<QString> rootIn(const QString &runtimeDir, const QString &sharedTemp, uid_t owner)
{
    if (!runtimeDir.isEmpty()) {
        if (isPrivateFolder(QFile::encodeName(runtimeDir), owner))
            return runtimeDir;
        return std::nullopt;
    }
    const QString root = sharedTemp + u"/larkwell-"_s + QString::number(owner);
    const QByteArray path = QFile::encodeName(root);
    // mkdir never follows a link at its last component; an existing entry is checked below.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (!isPrivateFolder(path, owner))
        return std::nullopt;
    return root;
}

std::optional<QString> defaultRoot()
{
    return rootIn(qEnvironmentVariable("XDG_RUNTIME_DIR"), u"/tmp"_s, ::geteuid());
}

std::optional<QString> make(const QString &root)
{
    QByteArray pattern = QFile::encodeName(root + u'/' + prefix()) + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return std::nullopt;
    return QFile::decodeName(pattern);
}

void remove(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    if (slash < 0 || slash == bytes.size() - 1)
        return;
    const QByteArray parentPath = slash == 0 ? QByteArray("/") : bytes.left(slash);
    const int parent = ::open(parentPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    removeHomeEntry(parent, bytes.constData() + slash + 1);
    ::close(parent);
}

void sweep(const QString &root, const QDateTime &now)
{
    const int folder = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    DIR *entries = ::fdopendir(folder);
    if (!entries) {
        ::close(folder);
        return;
    }
    const QByteArray start = QFile::encodeName(prefix());
    const uid_t owner = ::geteuid();
    QList<QByteArray> old;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(start))
            continue;
        struct stat status
        {
        };
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISLNK(status.st_mode) || status.st_uid != owner)
            continue;
        const qint64 modified = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
        if (now.toMSecsSinceEpoch() - modified > homeAgeLimitMs)
            old.append(name);
    }
    // Removed after the listing, so the walk never sees its own deletions.
    for (const QByteArray &name : old)
        removeHomeEntry(folder, name.constData());
    ::closedir(entries);
}

} // namespace quenby::ConnectHome
