#pragma once

#include "Support/DefaultsStore.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quenby {

// The defaults kept as one JSON object in one file for the whole application, by default
// $XDG_CONFIG_HOME/Larkwell/defaults.json.
//
// - A change is the store's at once: every reader in this process answers it from then on.
//   The file is written a short quiet moment after the last change, on the store's own
//   writer thread, so a window that sets keys on every click never waits for the disk;
//   `flush` writes at once, and the destructor (and the application's quit, when there is
//   an application object) flushes.
// - Reads answer from a copy in memory that is read again whenever the file has changed on
//   disk, so a value another process of the application wrote (the command-line mode beside
//   the window) is seen at the next read.
// - Each write reads the file afresh under a lock shared by every process of the
//   application, applies only the changes not yet saved and replaces the file atomically.
//   Two processes writing different keys keep both. Writes never overlap and never reorder:
//   each one carries every change made before it started.
// - A write that fails keeps the changes in memory, is logged once and is tried again after
//   a growing pause; `hasUnsavedChanges` and `lastWriteFailure` tell how things stand.
// - The file is the owner's alone (0600) in a private folder (0700, ours: a folder that is
//   not is narrowed, or refused when another user owns it), and the lock file beside it too.
//   A wait for the lock ends after `Timing::lockWait`.
// - The file is never written past `largestFile`, the most its reader takes: a write that
//   would pass it first drops caches (DefaultsStore::cachedAtKey), the oldest first, then
//   leaves out the largest of its new values (each key keeps what the file held) until it
//   fits, and says so in `lastWriteFailure`, so neither kept copies of things nor one huge
//   value ever cost the person their other settings.
// - A missing file reads as empty. So does a file that cannot be read, that is larger than
//   `largestFile` or that is not a JSON object; it is left in place until the next write
//   that has something to change, which first moves it aside to the same name with
//   ".unreadable" added, so a hand-edited file with a typo is not lost.
// - Values read back exactly as stored, apart from numbers JSON cannot hold (NaN and the
//   infinities), which become null and so read as missing, in this process as in the next.
class JsonFileDefaultsStore final : public DefaultsStore
{
public:
    // Past this size the file is not read at all: defaults are small, and a file this large
    // is not one the application wrote.
    static constexpr qint64 largestFile = 16 * 1024 * 1024;

    struct Timing
    {
        // How long after the last change the file is written.
        std::chrono::milliseconds quiet { 400 };
        // The pause before trying a failed write again, doubled after each failure up to
        // `longestRetry`.
        std::chrono::milliseconds firstRetry { 1000 };
        std::chrono::milliseconds longestRetry { 60'000 };
        // How long a write waits for another process's write in all, and between tries.
        std::chrono::milliseconds lockWait { 10'000 };
        std::chrono::milliseconds lockPause { 20 };
        // The pause between tries for the lock; empty sleeps the writing thread.
        std::function<void(std::chrono::milliseconds)> lockSleep;
    };

    // Runs the store's writes. `schedule` asks for `write` to run once after `delay`, in
    // place of any write asked for earlier that has not started; writes run one at a time.
    class Writer
    {
    public:
        virtual ~Writer() = default;
        virtual void schedule(std::chrono::milliseconds delay, std::function<void()> write) = 0;
    };

    // A writer with a thread of its own, started at the first write asked for. Destroying it
    // drops a write that has not started and waits for one that has.
    [[nodiscard]] static std::unique_ptr<Writer> threadWriter();

    // Why the last write failed: the failure's code and its sentence.
    struct WriteFailure
    {
        QString code;
        QString sentence;

        friend bool operator==(const WriteFailure &, const WriteFailure &) = default;
    };

    // The real timing and a thread writer.
    explicit JsonFileDefaultsStore(QString path);
    JsonFileDefaultsStore(QString path, Timing timing, std::unique_ptr<Writer> writer);
    // Writes whatever is not saved yet.
    ~JsonFileDefaultsStore() override;

    JsonFileDefaultsStore(const JsonFileDefaultsStore &) = delete;
    JsonFileDefaultsStore &operator=(const JsonFileDefaultsStore &) = delete;

    // The application's file in the person's configuration folder.
    [[nodiscard]] static QString standardPath();

    [[nodiscard]] QString path() const;

    [[nodiscard]] std::optional<JSONValue> value(const QString &key) const override;
    [[nodiscard]] QStringList keys() const override;
    // Always takes the change (true); see the class comment for when it is saved.
    bool set(const QString &key, const JSONValue &value) override;
    bool remove(const QString &key) override;

    // Writes the changes not yet saved now, on the calling thread, after any write under
    // way; true when nothing is left unsaved. A failure counts as the writer's would.
    bool flush();
    // Whether changes this process made are not in the file yet.
    [[nodiscard]] bool hasUnsavedChanges() const;
    // Why the last write failed, or which changes it left out as too large; nothing once a
    // write has succeeded whole.
    [[nodiscard]] std::optional<WriteFailure> lastWriteFailure() const;
    // The sentence of lastWriteFailure.
    [[nodiscard]] std::optional<QString> keepingFailure() const override;

private:
    struct State;
    void change(const QString &key, const std::optional<JSONValue> &value);

    std::unique_ptr<State> m_state;
};

} // namespace quenby
