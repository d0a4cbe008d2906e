/*
 * Keeps a journal of workspaces on disk, one JSON file each in a single folder. The object's only
 * state is the folder's path, so its methods meet through the files: record and forget reach an
 * entry by the name that file builds, while entries goes by the ".json" ending and takes the
 * record from the content without comparing it to the name.
 */
#include "CloudWorkspaceBook.h"

#include "Cloud/CloudFailure.h"
#include "Support/AtomicFile.h"
#include "Support/JsonRead.h"
#include "Support/PosixError.h"
#include "Support/PrivateFolder.h"
#include "Support/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A journal entry is a few hundred bytes; a file far larger is not one of ours.
constexpr qint64 journalEntryLimit = 1 << 20;

// Closes a descriptor when the step that opened it ends, however it ends.
struct JournalDescriptor
{
    // A negative value means nothing is open. The struct owns its descriptor, and a copy would
    // close the same one twice, so it should stay a local variable.
    int value = -1;

    ~JournalDescriptor()
    {
        if (value >= 0)
            ::close(value);
    }
};

void flushJournalFile(const QByteArray &path)
{
    // With O_NOFOLLOW the open fails if the path is a symbolic link, so the mode change and flush
    // cannot reach a link's target. Nothing is truncated, so the content just written stays.
    JournalDescriptor file { ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW) };
    if (file.value < 0)
        throw PosixError(errno);
    // The mode is set before the flush so that fsync covers it too.
    if (::fchmod(file.value, 0600) != 0 || ::fsync(file.value) != 0)
        throw PosixError(errno);
}

void flushJournalFolder(const QByteArray &folder)
{
    JournalDescriptor directory { ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) };
    if (directory.value < 0 || ::fsync(directory.value) != 0)
        throw CloudFailure(u"journal_unavailable"_s, std::nullopt);
}

// The names in `folder`, hidden ones included, in the order the system lists them.
QStringList journalNames(const QByteArray &folder)
{
    DIR *listing = ::opendir(folder.constData());
    if (!listing)
        throw PosixError(errno);
    QStringList names;
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before each call because the work in the loop may leave a value behind.
    errno = 0;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(QFile::decodeName(name));
        errno = 0;
    }
    // Saved before closedir, which may change errno.
    const int error = errno;
    ::closedir(listing);
    if (error != 0)
        throw PosixError(error);
    return names;
}

std::optional<CloudWorkspaceRecord> readJournalEntry(const QString &path)
{
    const auto bytes = RegularFile::read(path, journalEntryLimit);
    if (!bytes)
        return std::nullopt;
    // Only a DecodingError turns into a missing entry, so one damaged file does not stop entries
    // from returning the rest; other exceptions pass through.
    try {
        return CloudWorkspaceRecord::decode(JsonRead::object(*bytes));
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace

CloudWorkspaceBook::CloudWorkspaceBook(QString directory)
    : m_directory(std::move(directory))
{ }

QString CloudWorkspaceBook::file(const QUuid &id) const
{
    return QDir(m_directory).filePath(id.toString(QUuid::WithoutBraces).toLower() + u".json"_s);
}

void CloudWorkspaceBook::record(const CloudWorkspaceRecord &workspace) const
{
    const QByteArray folder = QFile::encodeName(m_directory);
    if (const int error = PrivateFolder::makePath(folder))
        throw PosixError(error);
    const QString path = file(workspace.id);
    const QByteArray bytes = QJsonDocument(workspace.encode()).toJson(QJsonDocument::Compact);
    AtomicFile::write(path, bytes, 0600);
    // The file is flushed before the folder, so the folder entry is not made durable ahead of the
    // content it names.
    flushJournalFile(QFile::encodeName(path));
    flushJournalFolder(folder);
}

void CloudWorkspaceBook::forget(const QUuid &id) const
{
    if (::unlink(QFile::encodeName(file(id)).constData()) != 0 && errno != ENOENT)
        throw PosixError(errno);
}

QList<CloudWorkspaceRecord> CloudWorkspaceBook::entries() const
{
    const QByteArray folder = QFile::encodeName(m_directory);
    struct stat status
    {
    };
    // Only a missing folder counts as an empty journal. After any other stat error the code goes
    // on to journalNames, which throws if the folder cannot be opened.
    if (::stat(folder.constData(), &status) != 0 && errno == ENOENT)
        return {};
    QList<CloudWorkspaceRecord> found;
    for (const QString &name : journalNames(folder)) {
        if (!name.endsWith(u".json"_s))
            continue;
        if (auto workspace = readJournalEntry(QDir(m_directory).filePath(name)))
            found.append(std::move(*workspace));
    }
    std::stable_sort(found.begin(), found.end(),
        [](const CloudWorkspaceRecord &a, const CloudWorkspaceRecord &b) { return a.openedAt < b.openedAt; });
    return found;
}

} // namespace quenby
