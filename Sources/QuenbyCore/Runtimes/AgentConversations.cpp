#include "Runtimes/AgentConversations.h"

#include "Cloud/CloudFailure.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/AgentProcesses.h"
#include "Runtimes/CLIProvider.h"
#include "Runtimes/LocalProcessTable.h"
#include "Support/Failure.h"
#include "Support/JsonBytes.h"
#include "Support/JsonRead.h"
#include "Support/PosixError.h"
#include "Support/StandardPath.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby::AgentConversations {

using namespace Qt::Literals::StringLiterals;

namespace {

CloudFailure historyUnavailable()
{
    return CloudFailure(u"history_unavailable"_s, std::nullopt);
}

// Closes a descriptor on every way out of a scope.
class ConversationDescriptor
{
public:
    explicit ConversationDescriptor(int descriptor)
        : m_descriptor(descriptor)
    { }
    ~ConversationDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    ConversationDescriptor(const ConversationDescriptor &) = delete;
    ConversationDescriptor &operator=(const ConversationDescriptor &) = delete;

    [[nodiscard]] int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

class ConversationFolder
{
public:
    explicit ConversationFolder(DIR *folder)
        : m_folder(folder)
    { }
    ~ConversationFolder() { ::closedir(m_folder); }
    ConversationFolder(const ConversationFolder &) = delete;
    ConversationFolder &operator=(const ConversationFolder &) = delete;

    [[nodiscard]] DIR *get() const { return m_folder; }

private:
    DIR *m_folder;
};

QDateTime modificationTime(const struct stat &status)
{
    const qint64 milliseconds = qint64(status.st_mtim.tv_sec) * 1000 + qint64(status.st_mtim.tv_nsec) / 1'000'000;
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

// The working folder and id a line records, when it is a record that names the conversation.
struct ConversationMark
{
    QString directory;
    QUuid id;
};

std::optional<ConversationMark> conversationMark(const QByteArray &line, AgentAdapter::Conversations::CWDKey layout)
{
    const QJsonDocument document = JsonBytes::read(line);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (object.value(u"isSidechain"_s) == QJsonValue(true))
        return std::nullopt;

    QJsonValue directory;
    QJsonValue id;
    switch (layout) {
    case AgentAdapter::Conversations::CWDKey::escapedAbsolutePath:
        if (!object.contains(u"cwd"_s) || !object.contains(u"sessionId"_s))
            return std::nullopt;
        directory = object.value(u"cwd"_s);
        id = object.value(u"sessionId"_s);
        break;
    case AgentAdapter::Conversations::CWDKey::sessionMeta: {
        const QJsonValue payload = object.value(u"payload"_s);
        if (object.value(u"type"_s) != QJsonValue(u"session_meta"_s) || !payload.isObject())
            return std::nullopt;
        directory = payload.toObject().value(u"cwd"_s);
        id = payload.toObject().value(u"id"_s);
        break;
    }
    }
    if (!directory.isString() || !id.isString())
        return std::nullopt;
    const std::optional<QUuid> uuid = JsonRead::parseUuid(id.toString());
    if (!uuid)
        return std::nullopt;
    return ConversationMark { directory.toString(), *uuid };
}

bool isConversationFile(const QString &name, const QString &path)
{
    // A name that is only ".jsonl" is a hidden file without an extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && QStringView(name).sliced(dot + 1) == u"jsonl"_s && !path.contains(u"/subagents/"_s);
}

// The first `readLimit` bytes of a regular file; nothing when the entry turned out to be
// something else or was removed before it could be opened.
struct ConversationHead
{
    QByteArray bytes;
    QDateTime modified;
};

std::optional<ConversationHead> readHead(int folder, const char *name)
{
    // O_NOFOLLOW and the check after opening keep a file swapped for a link or a pipe since
    // it was listed from being read, or from blocking the walk.
    const int opened = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (opened < 0) {
        if (errno == ENOENT || errno == ELOOP)
            return std::nullopt;
        throw PosixError(errno);
    }
    const ConversationDescriptor file(opened);
    struct stat status
    {
    };
    if (::fstat(file.get(), &status) != 0)
        throw PosixError(errno);
    if (!S_ISREG(status.st_mode))
        return std::nullopt;

    ConversationHead head { QByteArray(), modificationTime(status) };
    head.bytes.resize(qsizetype(std::min<qint64>(readLimit, std::max<qint64>(status.st_size, 0))));
    qsizetype filled = 0;
    while (filled < head.bytes.size()) {
        const ssize_t count = ::read(file.get(), head.bytes.data() + filled, size_t(head.bytes.size() - filled));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw PosixError(errno);
        }
        if (count == 0)
            break;
        filled += count;
    }
    // A file that shrank since it was measured gives what it still held.
    head.bytes.truncate(filled);
    return head;
}

class ConversationWalk
{
public:
    ConversationWalk(AgentAdapter::Conversations::CWDKey layout, QString wanted)
        : m_layout(layout)
        , m_wanted(std::move(wanted))
    { }

    // Looks at everything inside the open folder `descriptor` (taken over), at `path`.
    void walk(int descriptor, const QString &path)
    {
        DIR *opened = ::fdopendir(descriptor);
        if (!opened) {
            const int error = errno;
            ::close(descriptor);
            throw PosixError(error);
        }
        const ConversationFolder folder(opened);
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(folder.get());
            if (!entry) {
                if (errno != 0)
                    throw PosixError(errno);
                return;
            }
            const QByteArray encoded(entry->d_name);
            if (encoded == "." || encoded == "..")
                continue;
            if (++m_count > walkLimit)
                throw historyUnavailable();
            visit(::dirfd(folder.get()), entry->d_name, path + u'/' + QFile::decodeName(encoded));
        }
    }

    [[nodiscard]] QList<AgentConversation> found() const { return m_found; }

private:
    void visit(int folder, const char *name, const QString &path)
    {
        struct stat status
        {
        };
        if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // Runtimes remove and rename their files while they run; one gone since the
            // folder was listed is simply no longer there.
            if (errno == ENOENT)
                return;
            throw PosixError(errno);
        }
        if (S_ISLNK(status.st_mode))
            return;
        if (S_ISDIR(status.st_mode)) {
            const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner < 0) {
                if (errno == ENOENT)
                    return;
                throw PosixError(errno);
            }
            walk(inner, path);
            return;
        }
        if (!S_ISREG(status.st_mode) || !isConversationFile(QFile::decodeName(name), path))
            return;
        if (const std::optional<ConversationHead> head = readHead(folder, name))
            consider(*head, path);
    }

    void consider(const ConversationHead &head, const QString &path)
    {
        for (const QByteArray &line : head.bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            const std::optional<ConversationMark> mark = conversationMark(line, m_layout);
            if (!mark)
                continue;
            if (canonicalOnce(mark->directory) == m_wanted)
                m_found.append(AgentConversation { mark->id, path, mark->directory, head.modified });
            return;
        }
    }

    const QString &canonicalOnce(const QString &directory)
    {
        auto cached = m_canonical.find(directory);
        if (cached == m_canonical.end())
            cached = m_canonical.insert(directory, canonical(directory));
        return *cached;
    }

    AgentAdapter::Conversations::CWDKey m_layout;
    QString m_wanted;
    qsizetype m_count = 0;
    QHash<QString, QString> m_canonical;
    QList<AgentConversation> m_found;
};

QList<AgentConversation> newestPerID(QList<AgentConversation> conversations)
{
    std::stable_sort(conversations.begin(), conversations.end(),
        [](const AgentConversation &a, const AgentConversation &b) { return a.modified < b.modified; });
    QHash<QUuid, AgentConversation> latest;
    for (const AgentConversation &conversation : std::as_const(conversations))
        latest.insert(conversation.id, conversation);
    QList<AgentConversation> kept = latest.values();
    std::stable_sort(kept.begin(), kept.end(),
        [](const AgentConversation &a, const AgentConversation &b) { return a.modified > b.modified; });
    return kept;
}

} // namespace

QString canonical(const QString &path)
{
    if (!path.startsWith(u'/'))
        return StandardPath::standardized(path);
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? StandardPath::standardized(path) : resolved;
}

QList<AgentConversation> list(const CLIProvider &provider, const QUrl &configuration, const QString &directory)
{
    return list(provider, configuration, directory, AgentAdapters::shared());
}

QList<AgentConversation> list(const CLIProvider &provider, const QUrl &configuration, const QString &directory,
    const AgentAdapterRegistry &registry)
{
    const AgentAdapter &adapter = provider.adapter(registry);
    QString root = configuration.toLocalFile();
    if (!root.endsWith(u'/'))
        root += u'/';
    root += adapter.conversations.root;
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);

    // The root itself may be a link the person made (a settings folder kept elsewhere);
    // nothing below it is followed.
    const int descriptor = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return {};
        throw historyUnavailable();
    }
    ConversationWalk walk(adapter.conversations.cwdKey, canonical(directory));
    walk.walk(descriptor, root);
    return newestPerID(walk.found());
}

QCoro::Task<QList<AgentConversation>> candidates(
    AgentProcess process, AgentInstallation installation, QString directory, std::stop_token stop, Sources sources)
{
    const AgentAdapterRegistry &registry = sources.registry ? *sources.registry : AgentAdapters::shared();
    const ProcessTable &table = sources.table ? *sources.table : LocalProcessTable::shared();
    if (stop.stop_requested())
        throw CancelledError();

    const AgentAdapter &adapter = installation.provider.adapter(registry);
    const QUrl configuration = installation.configuration
        ? QUrl::fromLocalFile(*installation.configuration)
        : adapter.systemHomeURL(QUrl::fromLocalFile(installation.home));
    const QList<AgentConversation> conversations = list(installation.provider, configuration, directory, registry);

    const QList<qint32> pids = AgentProcesses::descendants(process.identity, table);
    if (pids.isEmpty())
        throw CloudFailure(u"session_not_found"_s, std::nullopt);
    if (stop.stop_requested())
        throw CancelledError();

    // The table names open files by their real paths, while a conversation's path may run
    // through a linked settings folder: both spellings are compared.
    QSet<QString> open;
    for (const qint32 pid : pids) {
        for (const QString &file : AgentProcesses::openFiles(pid, table).value_or(QStringList()))
            open.insert(file);
    }
    QList<AgentConversation> writing;
    for (const AgentConversation &conversation : conversations) {
        if (open.contains(conversation.path) || open.contains(canonical(conversation.path)))
            writing.append(conversation);
    }
    if (!writing.isEmpty())
        co_return writing;

    const QDateTime since = QDateTime::fromSecsSinceEpoch(qint64(process.identity.startedSeconds) - 2, Qt::UTC);
    QList<AgentConversation> recent;
    for (const AgentConversation &conversation : conversations) {
        if (conversation.modified >= since)
            recent.append(conversation);
    }
    if (!recent.isEmpty())
        co_return recent;

    QSet<QUuid> named;
    for (const QString &argument : std::as_const(process.arguments)) {
        if (const std::optional<QUuid> id = JsonRead::parseUuid(argument))
            named.insert(*id);
    }
    QList<AgentConversation> resumed;
    for (const AgentConversation &conversation : conversations) {
        if (named.contains(conversation.id))
            resumed.append(conversation);
    }
    co_return resumed;
}

} // namespace quenby::AgentConversations
