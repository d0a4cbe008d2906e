#include "JsonFileDefaultsStore.h"

#include "Support/AtomicFile.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/LockFile.h"
#include "Support/PosixError.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcDefaults, "defaults")

namespace quenby {

namespace {

// What lastWriteFailure says of changes left out because the file would pass the reader's limit.
constexpr QStringView tooLargeCode = u"defaults_too_large";
constexpr QStringView tooLargeSentence = u"Some settings were too large to keep and were left out.";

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
    // Judged by its size before a byte is read, so a huge file costs no memory at all.
    if (status.st_size > JsonFileDefaultsStore::largestFile)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(qsizetype(status.st_size));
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
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() > JsonFileDefaultsStore::largestFile)
            return std::nullopt;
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

// What the store keeps for a value: numbers JSON cannot hold become what the file will hold
// (null), so this process answers what the next one reads; a null is no value at all.
std::optional<JSONValue> storableDefaultsValue(const JSONValue &value)
{
    const JSONValue kept = JSONValue::fromJSON(value.toJSON());
    if (kept.isNull())
        return std::nullopt;
    return kept;
}

// The writer of JsonFileDefaultsStore::threadWriter: one thread that sleeps until the write
// it was given is due, runs it and waits for the next.
class DefaultsThreadWriter final : public JsonFileDefaultsStore::Writer
{
public:
    DefaultsThreadWriter() = default;
    DefaultsThreadWriter(const DefaultsThreadWriter &) = delete;
    DefaultsThreadWriter &operator=(const DefaultsThreadWriter &) = delete;

    ~DefaultsThreadWriter() override
    {
        {
            const std::lock_guard guard(m_mutex);
            m_stopping = true;
            m_job = nullptr;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void schedule(std::chrono::milliseconds delay, std::function<void()> write) override
    {
        const std::lock_guard guard(m_mutex);
        if (m_stopping)
            return;
        m_job = std::move(write);
        m_due = std::chrono::steady_clock::now() + delay;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_wake.notify_all();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_stopping)
                return;
            if (!m_job) {
                m_wake.wait(lock);
                continue;
            }
            if (std::chrono::steady_clock::now() < m_due) {
                m_wake.wait_until(lock, m_due);
                continue;
            }
            const std::function<void()> job = std::exchange(m_job, nullptr);
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    std::chrono::steady_clock::time_point m_due;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

struct JsonFileDefaultsStore::State
{
    // A change not yet on disk: a removal is an empty value. The number tells this change
    // from a later one of the same key made while a write was under way.
    struct Unsaved
    {
        std::optional<JSONValue> value;
        quint64 sequence = 0;
    };

    QString path;
    QByteArray encodedPath;
    QString lockPath;
    Timing timing;
    std::unique_ptr<Writer> writer;
    std::unique_ptr<QObject> quitContext;

    // Guards everything below; never held while the disk is used for a write.
    mutable std::mutex mutex;
    mutable bool loaded = false;
    mutable DefaultsFileStamp stamp;
    mutable JSONValue::Object stored;
    QMap<QString, Unsaved> unsaved;
    quint64 sequence = 0;
    // A failed write waits out its pause; changes meanwhile do not bring it forward.
    bool retrying = false;
    int failures = 0;
    bool failureLogged = false;
    std::optional<WriteFailure> lastFailure;
    bool closing = false;

    // Held for the whole of a write, so writes never overlap.
    std::mutex writing;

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
            if (it->value)
                values.insert(it.key(), *it->value);
            else
                values.remove(it.key());
        }
        return values;
    }

    // Asks the writer for a write; the caller holds `mutex`.
    void scheduleWrite(std::chrono::milliseconds delay)
    {
        if (!closing && writer)
            writer->schedule(delay, [this] { writeInBackground(); });
    }

    [[nodiscard]] std::chrono::milliseconds retryDelay() const
    {
        std::chrono::milliseconds delay = timing.firstRetry;
        for (int step = 1; step < failures && delay < timing.longestRetry; ++step)
            delay *= 2;
        return std::min(delay, timing.longestRetry);
    }

    // What follows a write, wherever it ran; the caller holds `mutex`.
    void settle(bool saved)
    {
        if (saved) {
            failures = 0;
            retrying = false;
            // Changes made while the write was under way, while a retry was waiting.
            if (!unsaved.isEmpty())
                scheduleWrite(timing.quiet);
            return;
        }
        ++failures;
        retrying = true;
        scheduleWrite(retryDelay());
    }

    void writeInBackground()
    {
        const bool saved = write();
        const std::lock_guard guard(mutex);
        settle(saved);
    }

    bool write();

    // Brings `merged` (and its text, `bytes`) within the reader's limit: first by dropping its
    // caches, oldest first, then by putting back what `file` holds for the largest values
    // `batch` changed, one at a time; every change when even that is not enough. The keys of
    // the person's values left out, none when it fitted.
    static QStringList fitDefaults(JSONValue::Object &merged, const JSONValue::Object &file,
        const QMap<QString, Unsaved> &batch, QByteArray &bytes);
};

QStringList JsonFileDefaultsStore::State::fitDefaults(
    JSONValue::Object &merged, const JSONValue::Object &file, const QMap<QString, Unsaved> &batch, QByteArray &bytes)
{
    QStringList left;
    if (bytes.size() <= largestFile)
        return left;
    // Caches the application can make again go first, the longest kept first.
    QList<std::pair<double, QString>> caches;
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) {
        const std::optional<JSONValue> at = it->member(DefaultsStore::cachedAtKey.toString());
        const std::optional<double> when = at ? at->number() : std::nullopt;
        if (when && std::isfinite(*when))
            caches.append({ *when, it.key() });
    }
    std::sort(caches.begin(), caches.end());
    // A dropped entry saves its key, its value and the punctuation between them; the whole
    // text is made again only once those savings reach what is over.
    qsizetype over = bytes.size() - largestFile;
    QStringList dropped;
    for (const auto &[when, key] : std::as_const(caches)) {
        over -= JSONValue(key).toJSON().size() + merged.value(key).toJSON().size() + 2;
        merged.remove(key);
        dropped.append(key);
        if (over > 0)
            continue;
        bytes = JSONValue(merged).toJSON() + '\n';
        over = bytes.size() - largestFile;
        if (over <= 0)
            break;
    }
    if (!dropped.isEmpty()) {
        bytes = JSONValue(merged).toJSON() + '\n';
        qCInfo(lcDefaults).noquote() << "Dropped kept copies from the defaults to make room:" << dropped.join(u", "_s);
        if (bytes.size() <= largestFile)
            return left;
    }
    QList<std::pair<qsizetype, QString>> sizes;
    for (auto it = batch.cbegin(); it != batch.cend(); ++it) {
        if (it->value)
            sizes.append({ it->value->toJSON().size(), it.key() });
    }
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    for (const auto &[size, key] : sizes) {
        if (const auto kept = file.constFind(key); kept != file.cend())
            merged.insert(key, *kept);
        else
            merged.remove(key);
        left.append(key);
        bytes = JSONValue(merged).toJSON() + '\n';
        if (bytes.size() <= largestFile)
            return left;
    }
    // Even the file as it was, written again, would not read: nothing of this write is kept.
    merged = file;
    left = batch.keys();
    bytes.clear();
    return left;
}

bool JsonFileDefaultsStore::State::write()
{
    const std::lock_guard writeGuard(writing);
    QMap<QString, Unsaved> batch;
    {
        const std::lock_guard guard(mutex);
        if (unsaved.isEmpty())
            return true;
        batch = unsaved;
    }

    try {
        LockFile lock = LockFile::open(lockPath);
        lock.lock({ timing.lockPause, timing.lockWait, timing.lockSleep });

        const DefaultsFileStamp before = defaultsFileStamp(encodedPath);
        const DefaultsFileContents contents = readDefaultsFile(encodedPath);
        JSONValue::Object merged = contents.values;
        for (auto it = batch.cbegin(); it != batch.cend(); ++it) {
            if (it->value)
                merged.insert(it.key(), *it->value);
            else
                merged.remove(it.key());
        }

        // A file past the reader's limit would read as empty next time, and every setting
        // with it: the largest of this write's new values are left out until the file fits.
        QByteArray bytes = JSONValue(merged).toJSON() + '\n';
        const QStringList left = fitDefaults(merged, contents.values, batch, bytes);

        DefaultsFileStamp after = before;
        // Nothing to change leaves the file, even an unreadable one, as it is.
        if (merged != contents.values && !bytes.isEmpty()) {
            if (contents.condition == DefaultsFileCondition::Unreadable) {
                const QByteArray aside = encodedPath + ".unreadable";
                if (::rename(encodedPath.constData(), aside.constData()) != 0 && errno != ENOENT)
                    throw PosixError(errno);
            }
            AtomicFile::write(QFile::decodeName(encodedPath), bytes, 0600);
            // Still under the lock, so no other writer can have replaced the file since.
            after = defaultsFileStamp(encodedPath);
        }

        const std::lock_guard guard(mutex);
        stored = merged;
        stamp = after;
        loaded = true;
        for (auto it = batch.cbegin(); it != batch.cend(); ++it) {
            const auto current = unsaved.constFind(it.key());
            if (current != unsaved.cend() && current->sequence == it->sequence)
                unsaved.remove(it.key());
        }
        if (!left.isEmpty()) {
            // Left out for good: trying again would only leave them out again.
            lastFailure = WriteFailure { tooLargeCode.toString(), tooLargeSentence.toString() };
            qCWarning(lcDefaults).noquote()
                << "Left out of the defaults in" << path << "as too large to keep:" << left.join(u", "_s);
            return true;
        }
        lastFailure.reset();
        if (failureLogged) {
            qCInfo(lcDefaults) << "Saved the defaults to" << path << "again";
            failureLogged = false;
        }
        return true;
    } catch (const Failure &failure) {
        const std::lock_guard guard(mutex);
        lastFailure = WriteFailure { failure.code(), failure.userText() };
        // Once for a run of failures, not once a retry.
        if (!failureLogged) {
            qCWarning(lcDefaults).noquote() << "Cannot save the defaults to" << path << u'(' + failure.code() + u"):"_s
                                            << failure.userText() << "Changes are kept and saved later.";
            failureLogged = true;
        }
        return false;
    }
}

std::unique_ptr<JsonFileDefaultsStore::Writer> JsonFileDefaultsStore::threadWriter()
{
    return std::make_unique<DefaultsThreadWriter>();
}

JsonFileDefaultsStore::JsonFileDefaultsStore(QString path)
    : JsonFileDefaultsStore(std::move(path), Timing(), threadWriter())
{ }

JsonFileDefaultsStore::JsonFileDefaultsStore(QString path, Timing timing, std::unique_ptr<Writer> writer)
    : m_state(std::make_unique<State>())
{
    m_state->encodedPath = QFile::encodeName(path);
    m_state->lockPath = path + u".lock"_s;
    m_state->path = std::move(path);
    m_state->timing = std::move(timing);
    m_state->writer = std::move(writer);

    // The application's quit is the last moment its event loop sees; a store that lives on
    // past it (a static, say) still saves in time.
    QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        m_state->quitContext = std::make_unique<QObject>();
        QObject::connect(
            application, &QCoreApplication::aboutToQuit, m_state->quitContext.get(), [state = m_state.get()] {
                const bool saved = state->write();
                const std::lock_guard guard(state->mutex);
                state->settle(saved);
            });
    }
}

JsonFileDefaultsStore::~JsonFileDefaultsStore()
{
    m_state->quitContext.reset();
    {
        const std::lock_guard guard(m_state->mutex);
        m_state->closing = true;
    }
    // Drops a write not yet started and waits for one under way; the last one runs here.
    m_state->writer.reset();
    m_state->write();
}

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
    const std::lock_guard guard(m_state->mutex);
    const auto pending = m_state->unsaved.constFind(key);
    if (pending != m_state->unsaved.cend())
        return pending->value;
    m_state->refresh();
    const auto found = m_state->stored.constFind(key);
    if (found == m_state->stored.cend())
        return std::nullopt;
    return *found;
}

QStringList JsonFileDefaultsStore::keys() const
{
    const std::lock_guard guard(m_state->mutex);
    m_state->refresh();
    return m_state->withUnsaved(m_state->stored).keys();
}

bool JsonFileDefaultsStore::set(const QString &key, const JSONValue &value)
{
    change(key, storableDefaultsValue(value));
    return true;
}

bool JsonFileDefaultsStore::remove(const QString &key)
{
    change(key, std::nullopt);
    return true;
}

void JsonFileDefaultsStore::change(const QString &key, const std::optional<JSONValue> &value)
{
    const std::lock_guard guard(m_state->mutex);
    m_state->unsaved.insert(key, { value, ++m_state->sequence });
    if (!m_state->retrying)
        m_state->scheduleWrite(m_state->timing.quiet);
}

bool JsonFileDefaultsStore::flush()
{
    const bool saved = m_state->write();
    const std::lock_guard guard(m_state->mutex);
    m_state->settle(saved);
    return saved;
}

bool JsonFileDefaultsStore::hasUnsavedChanges() const
{
    const std::lock_guard guard(m_state->mutex);
    return !m_state->unsaved.isEmpty();
}

std::optional<JsonFileDefaultsStore::WriteFailure> JsonFileDefaultsStore::lastWriteFailure() const
{
    const std::lock_guard guard(m_state->mutex);
    return m_state->lastFailure;
}

std::optional<QString> JsonFileDefaultsStore::keepingFailure() const
{
    const std::optional<WriteFailure> failure = lastWriteFailure();
    return failure ? std::optional<QString>(failure->sentence) : std::nullopt;
}

} // namespace quenby
