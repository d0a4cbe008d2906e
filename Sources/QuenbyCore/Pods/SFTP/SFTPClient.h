#pragma once

#include "Pods/SFTP/SFTPEntry.h"
#include "Pods/SFTP/SFTPError.h"
#include "Pods/SFTP/SFTPOptions.h"
#include "Pods/SFTP/SFTPReader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include <sys/types.h>

class QObject;

namespace quenby {

class SFTPChannel;

// A client of the SSH File Transfer Protocol, version 3, over the standard streams of a child
// process: the ssh program with the "sftp" subsystem, whose command line the caller builds
// (CloudSSHIdentity for a pod), or any SFTP server started directly.
//
// Single owner, one thread: every operation runs on the thread that launched the client, and
// any number of them may have requests in flight at once; replies are matched to requests by
// id, in whatever order they come, and a request waits for its answer for as long as the
// connection lasts. A packet that answers no waiting request (an empty one, one without an id,
// an answer to no request waiting) is dropped. The first failure of the session fails every
// waiting request and every later one with that failure, and a client that failed is not
// restarted: `SFTPError::closed()` when the child ends, its output ends or a frame is more than
// the client takes.
//
// An operation given a stop token ends at once when it is stopped, on the client's event
// loop: its waiting requests fail with CancelledError, and their answers, should they still
// come, are dropped.
//
// Destroying the client ends its child as `close()` does, and reaps it. Operations still
// waiting then are never resumed: the owner lets go of the client only when it no longer
// awaits anything from it.
class SFTPClient
{
public:
    // One reply: its packet type and a reader positioned just after the request id.
    struct Packet
    {
        quint8 type = 0;
        SFTPReader body;
    };

    // Called once per finished chunk of a transfer with that chunk's byte count.
    using Progress = std::function<void(quint64)>;

    // The largest packet body taken from a server, OpenSSH's own limit; a frame announcing
    // more fails the client.
    static constexpr quint32 maxBodySize = 262'144;
    // File data moves in pieces of this size at most.
    static constexpr quint32 chunkSize = 32'768;
    // Chunk requests of one file in flight at once.
    static constexpr int transferWindow = 16;

    // Starts `program` with `arguments` (standard error to the null device) and completes the
    // version exchange. Throws PosixError when the program cannot be started, and the
    // exchange's SFTPError otherwise. Writes to a child that went away fail instead of raising
    // SIGPIPE: this sets SIGPIPE to be ignored in the whole process. The version exchange
    // waits until the server's version comes or the connection ends.
    [[nodiscard]] static QCoro::Task<std::unique_ptr<SFTPClient>> launch(
        QString program, QStringList arguments, SFTPOptions options = {});
    // The same over a server this process already reaches: requests are written to `input`,
    // replies read from `output`. The client owns both descriptors from here on.
    [[nodiscard]] static QCoro::Task<std::unique_ptr<SFTPClient>> connect(
        int input, int output, SFTPOptions options = {});

    SFTPClient(const SFTPClient &) = delete;
    SFTPClient &operator=(const SFTPClient &) = delete;
    ~SFTPClient();

    // Ends the client: waiting requests and later ones fail with `SFTPError::closed()`, the
    // child is told to terminate and its input is closed. Never fails; a second call does
    // nothing.
    void close();

    // The server announced the "copy-data" extension: `copy` runs only when it did.
    [[nodiscard]] bool supportsCopy() const { return m_supportsCopy; }
    // The server announced OpenSSH's POSIX rename: `replace` uses it when it did.
    [[nodiscard]] bool supportsPosixRename() const { return m_supportsPosixRename; }
    // The child's process id while it has not been reaped; none for a connected client.
    [[nodiscard]] std::optional<pid_t> processId() const;

    // Nothing when `reply` is a STATUS of 0; otherwise throws: code 4 "The pod answered
    // something unexpected." for any other packet type, else `error` of its code (4 when it
    // is missing) and message.
    static void status(const Packet &reply);
    // The error of a STATUS reply: set sentences for 2 and 3, the server's message or a
    // sentence with the number for any other code.
    [[nodiscard]] static SFTPError error(quint32 code, const QString &message);

    // The entries of a directory, in the server's order, without "." and "..". An entry named
    // with nothing, or with "/" or NUL in its name, makes the listing unreadable (code 4):
    // callers join names to paths, and such a name would point elsewhere. A listing past the
    // options' entries or rounds fails with `SFTPError::listingTooLong()`.
    [[nodiscard]] QCoro::Task<QList<SFTPEntry>> list(QString path, std::stop_token stop = {});
    // The path itself (a link is not followed), or none when nothing is there.
    [[nodiscard]] QCoro::Task<std::optional<SFTPEntry>> stat(QString path, std::stop_token stop = {});
    [[nodiscard]] QCoro::Task<void> makeDirectory(QString path, std::stop_token stop = {});
    // The protocol's plain rename; whether it replaces an existing target is the server's
    // affair.
    [[nodiscard]] QCoro::Task<void> rename(QString from, QString to);
    // Removes a file or link, or a directory with everything in it, depth first; a missing
    // path is no error. A link to a directory is removed as a link.
    [[nodiscard]] QCoro::Task<void> remove(QString path);

    // The whole of a remote file.
    [[nodiscard]] QCoro::Task<QByteArray> readFile(QString path);
    // Creates a file that must not exist yet with `data`; a failed write removes it again.
    [[nodiscard]] QCoro::Task<void> writeNew(QString path, QByteArray data, quint32 permissions = 0644);
    // Moves `moved` onto `replaced`. Without the POSIX rename extension the target is removed
    // first, and only once `moved` is known to be there.
    [[nodiscard]] QCoro::Task<void> replace(QString moved, QString replaced);
    // Copies a file or folder on the server itself, through "copy-data"; links are skipped.
    [[nodiscard]] QCoro::Task<void> copy(QString from, QString to);

    // Copies a local file or folder (links followed, except a link to a folder, which is
    // skipped) to a remote path that must not exist yet. A file that fails part way is
    // removed on the server. Stopping ends it at once with CancelledError; the removal is then
    // sent without waiting for its answer.
    [[nodiscard]] QCoro::Task<void> upload(
        QString localPath, QString remotePath, Progress progress, std::stop_token stop = {});
    // Copies a remote file or folder (a remote link is skipped) to a local path that must not
    // exist yet. Files are created anew, never opened when something is already there, and a
    // file that fails part way is removed. Stopping ends it at once with CancelledError.
    [[nodiscard]] QCoro::Task<void> download(
        QString remotePath, QString localPath, Progress progress, std::stop_token stop = {});

private:
    struct Waiter
    {
        std::coroutine_handle<> handle;
        std::optional<Packet> reply;
        std::optional<SFTPError> error;
        bool stopped = false;
        // Asks the client's event loop to end the wait; cleared whenever the wait is taken
        // out of the pending ones, so no stop reaches a client that is gone. Shared only so
        // that an awaiter stays copyable before it is awaited.
        std::shared_ptr<std::stop_callback<std::function<void()>>> onStop;
    };
    class RequestAwaiter;
    class VersionAwaiter;
    struct ChunkRead;

    SFTPClient(std::unique_ptr<SFTPChannel> channel, SFTPOptions options);

    [[nodiscard]] QCoro::Task<void> handshake();
    // Sends one request of `type` whose body (after the id) is `body` and waits for its reply,
    // until it comes, the connection ends or `stop`.
    [[nodiscard]] QCoro::Task<Packet> request(quint8 type, QByteArray body, std::stop_token stop = {});
    // Sends a request whose answer nobody waits for; the answer is dropped when it comes.
    void dismiss(quint8 type, const QByteArray &body);
    [[nodiscard]] QByteArray frame(quint8 type, quint32 id, const QByteArray &body) const;
    [[nodiscard]] bool send(const QByteArray &body);
    void ingest(const QByteArray &chunk);
    void deliver(QByteArray body);
    void fail(const SFTPError &error);
    void resume(Waiter *waiter);
    // Takes a waiting request out of the pending ones; none when it is not there.
    [[nodiscard]] Waiter *takePending(quint32 id);
    // Ends a stopped request's wait; its answer is dropped when it comes.
    void stopWaiting(quint32 id);
    // Runs `action` from the client's event loop, never inside whoever called; nothing runs
    // once the client is gone.
    void later(std::function<void()> action);

    [[nodiscard]] QCoro::Task<QByteArray> open(
        QString path, quint32 flags, std::optional<quint32> permissions, std::stop_token stop = {});
    [[nodiscard]] QCoro::Task<void> closeHandle(QByteArray handle, std::stop_token stop = {});
    // Up to `length` bytes at `offset`, fewer at the end of the file.
    [[nodiscard]] QCoro::Task<QByteArray> read(
        QByteArray handle, quint64 offset, quint32 length, std::stop_token stop = {});
    [[nodiscard]] QCoro::Task<void> write(
        QByteArray handle, quint64 offset, QByteArray data, std::stop_token stop = {});
    // Sends a request whose only acceptable reply is a STATUS of 0.
    [[nodiscard]] QCoro::Task<void> requestStatus(quint8 type, QByteArray body, std::stop_token stop = {});
    // Sends a request and drops whatever comes of it, for clean-up after a failure. Once
    // `stop` is requested it is sent without waiting for the answer: a stopped operation
    // ends at once.
    [[nodiscard]] QCoro::Task<void> attempt(quint8 type, QByteArray body, std::stop_token stop = {});

    [[nodiscard]] QCoro::Task<void> uploadFile(
        QString localPath, QString remotePath, Progress progress, std::stop_token stop);
    [[nodiscard]] QCoro::Task<void> downloadFile(
        QString remotePath, QString localPath, quint64 size, Progress progress, std::stop_token stop);
    [[nodiscard]] QCoro::Task<quint64> writeChunk(
        QByteArray handle, quint64 offset, QByteArray data, std::stop_token stop);
    [[nodiscard]] QCoro::Task<ChunkRead> readChunk(
        QByteArray handle, quint64 offset, quint32 length, std::stop_token stop);

    std::unique_ptr<SFTPChannel> m_channel;
    SFTPOptions m_options;
    // Receives what `later` runs; deleted with the client, and what was posted to it with it.
    std::unique_ptr<QObject> m_context;
    quint32 m_nextID = 0;
    QHash<quint32, Waiter *> m_pending;
    Waiter *m_versionWaiter = nullptr;
    std::optional<SFTPError> m_failure;
    QByteArray m_buffer;
    bool m_supportsCopy = false;
    bool m_supportsPosixRename = false;
    // Cleared when the client goes: a resumed operation may let go of the client, and nothing
    // of it may be touched after that.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quenby
