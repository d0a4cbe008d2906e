#include "JsonFileDefaultsStore.h"

#include "Support/DecodingError.h"
#include "Support/PrivateFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcDefaults, "defaults")

namespace quenby {

namespace {

// One version of the file on disk. Every write replaces the file, which gives it a new inode;
// an edit in place changes its size or its times.
struct DefaultsFileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;

    friend bool operator==(const DefaultsFileStamp &, const DefaultsFileStamp &) = default;
};

DefaultsFileStamp defaultsFileStamp(const QByteArray &path)
{
    struct stat status
    {
    };
    if (::stat(path.constData(), &status) != 0)
        return {};
    return { true, status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec,
        status.st_ctim.tv_sec, status.st_ctim.tv_nsec };
}

enum class DefaultsFileCondition { Missing, Readable, Unreadable };

struct DefaultsFileContents
{
    DefaultsFileCondition condition = DefaultsFileCondition::Missing;
    JSONValue::Object values;
};

std::optional<QByteArray> readWholeDefaultsFile(int descriptor)
{
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count == 0)
            return bytes;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        bytes.append(buffer, count);
    }
}

DefaultsFileContents readDefaultsFile(const QByteArray &path)
{
    // Without O_NONBLOCK a pipe put at the path would hold the read until someone writes to it.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        // A folder in the way of the path means the file cannot be there either.
        const bool absent = errno == ENOENT || errno == ENOTDIR;
        return { absent ? DefaultsFileCondition::Missing : DefaultsFileCondition::Unreadable, {} };
    }
    const std::optional<QByteArray> bytes = readWholeDefaultsFile(descriptor);
    ::close(descriptor);
    if (!bytes)
        return { DefaultsFileCondition::Unreadable, {} };

    std::optional<JSONValue::Object> object;
    try {
        object = JSONValue::fromJSON(*bytes).object();
    } catch (const DecodingError &) {
        return { DefaultsFileCondition::Unreadable, {} };
    }
    if (!object)
        return { DefaultsFileCondition::Unreadable, {} };
    // The store never answers null; a null written by hand is no value.
    for (auto it = object->begin(); it != object->end();) {
        if (it->isNull())
            it = object->erase(it);
        else
            ++it;
    }
    return { DefaultsFileCondition::Readable, *object };
}

// Holds the application-wide write lock: an exclusive flock on the folder of the file. The
// file itself cannot carry the lock, since every write replaces it with a new one.
class DefaultsFolderLock
{
public:
    explicit DefaultsFolderLock(const QByteArray &folder)
        : m_descriptor(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_descriptor < 0) {
            m_error = errno;
            return;
        }
        while (::flock(m_descriptor, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = errno;
                return;
            }
        }
    }
    ~DefaultsFolderLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    DefaultsFolderLock(const DefaultsFolderLock &) = delete;
    DefaultsFolderLock &operator=(const DefaultsFolderLock &) = delete;

    [[nodiscard]] int error() const { return m_error; }

private:
    int m_descriptor;
    int m_error = 0;
};

// What the store keeps for a value: numbers JSON cannot hold become what the file will hold
// (null), so this process answers what the next one reads; a null is no value at all.
std::optional<JSONValue> storableDefaultsValue(const JSONValue &value)
{
    const JSONValue kept = JSONValue::fromJSON(value.toJSON());
    if (kept.isNull())
        return std::nullopt;
    return kept;
}

} // namespace

struct JsonFileDefaultsStore::State
{
    QString path;
    QByteArray encodedPath;

    mutable QMutex mutex;
    mutable bool loaded = false;
    mutable DefaultsFileStamp stamp;
    mutable JSONValue::Object stored;
    // Changes not yet on disk, applied over the file's values: a removal is an empty value.
    QMap<QString, std::optional<JSONValue>> unsaved;

    void refresh() const
    {
        const DefaultsFileStamp now = defaultsFileStamp(encodedPath);
        if (loaded && now == stamp)
            return;
        // The stamp is taken before the read, so a file replaced in between is read again
        // next time rather than kept stale.
        stored = readDefaultsFile(encodedPath).values;
        stamp = now;
        loaded = true;
    }

    [[nodiscard]] JSONValue::Object withUnsaved(JSONValue::Object values) const
    {
        for (auto it = unsaved.cbegin(); it != unsaved.cend(); ++it) {
            if (it.value())
                values.insert(it.key(), *it.value());
            else
                values.remove(it.key());
        }
        return values;
    }

    bool save();
};

bool JsonFileDefaultsStore::State::save()
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (const int error = PrivateFolder::makePath(folder)) {
        qCWarning(lcDefaults) << "Cannot make the folder of" << path << std::strerror(error);
        return false;
    }
    const DefaultsFolderLock lock(folder);
    if (lock.error() != 0) {
        qCWarning(lcDefaults) << "Cannot lock the folder of" << path << std::strerror(lock.error());
        return false;
    }

    const DefaultsFileStamp before = defaultsFileStamp(encodedPath);
    const DefaultsFileContents contents = readDefaultsFile(encodedPath);
    stored = contents.values;
    stamp = before;
    loaded = true;

    const JSONValue::Object merged = withUnsaved(contents.values);
    if (merged == contents.values) {
        // Nothing to write; an unreadable file stays as it is.
        unsaved.clear();
        return true;
    }

    if (contents.condition == DefaultsFileCondition::Unreadable) {
        const QByteArray aside = encodedPath + ".unreadable";
        if (::rename(encodedPath.constData(), aside.constData()) != 0 && errno != ENOENT)
            qCWarning(lcDefaults) << "Cannot move the unreadable" << path << "aside:" << std::strerror(errno);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcDefaults) << "Cannot write" << path << file.errorString();
        return false;
    }
    // QSaveFile copies the mode of the file it replaces; the defaults are the owner's alone.
    if (::fchmod(file.handle(), 0600) != 0) {
        qCWarning(lcDefaults) << "Cannot restrict" << path << std::strerror(errno);
        file.cancelWriting();
        return false;
    }
    const QByteArray bytes = JSONValue(merged).toJSON() + '\n';
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcDefaults) << "Cannot write" << path << file.errorString();
        return false;
    }

    // Still under the lock, so no other writer can have replaced the file since.
    stamp = defaultsFileStamp(encodedPath);
    stored = merged;
    unsaved.clear();
    return true;
}

JsonFileDefaultsStore::JsonFileDefaultsStore(QString path)
    : m_state(std::make_unique<State>())
{
    m_state->encodedPath = QFile::encodeName(path);
    m_state->path = std::move(path);
}

JsonFileDefaultsStore::~JsonFileDefaultsStore() = default;

QString JsonFileDefaultsStore::standardPath()
{
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Qt falls back to ~/.config itself; this only guards against an empty answer, which would
    // otherwise put the file beside whatever the working folder happens to be.
    if (config.isEmpty())
        config = QDir::homePath() + u"/.config"_s;
    return config + u"/Larkwell/defaults.json"_s;
}

QString JsonFileDefaultsStore::path() const
{
    return m_state->path;
}

std::optional<JSONValue> JsonFileDefaultsStore::value(const QString &key) const
{
    const QMutexLocker locker(&m_state->mutex);
    const auto pending = m_state->unsaved.constFind(key);
    if (pending != m_state->unsaved.cend())
        return *pending;
    m_state->refresh();
    const auto found = m_state->stored.constFind(key);
    if (found == m_state->stored.cend())
        return std::nullopt;
    return *found;
}

QStringList JsonFileDefaultsStore::keys() const
{
    const QMutexLocker locker(&m_state->mutex);
    m_state->refresh();
    return m_state->withUnsaved(m_state->stored).keys();
}

bool JsonFileDefaultsStore::set(const QString &key, const JSONValue &value)
{
    return change(key, storableDefaultsValue(value));
}

bool JsonFileDefaultsStore::remove(const QString &key)
{
    return change(key, std::nullopt);
}

bool JsonFileDefaultsStore::change(const QString &key, const std::optional<JSONValue> &value)
{
    const QMutexLocker locker(&m_state->mutex);
    m_state->unsaved.insert(key, value);
    return m_state->save();
}

} // namespace quenby
