#pragma once

#include "Pods/SFTP/SFTPEntry.h"
#include "Pods/SFTP/SFTPError.h"
#include "Pods/SFTP/SFTPReader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include <sys/types.h>

namespace quenby {

class SFTPChannel;

// A client of the SSH File Transfer Protocol, version 3, over the standard streams of a child
// process: the ssh program with the "sftp" subsystem, whose command line the caller builds
// (CloudSSHIdentity for a pod), or any SFTP server started directly.
//
// Single owner, one thread: every operation runs on the thread that launched the client, and
// any number of them may have requests in flight at once; replies are matched to requests by
// id, in whatever order they come. The first failure of the connection (the child ends, its
// output ends, a frame the client will not take) fails every waiting request and every later
// one with `SFTPError::closed()`; a client that failed is not restarted.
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
    // SIGPIPE: this sets SIGPIPE to be ignored in the whole process.
    [[nodiscard]] static QCoro::Task<std::unique_ptr<SFTPClient>> launch(QString program, QStringList arguments);
    // The same over a server this process already reaches: requests are written to `input`,
    // replies read from `output`. The client owns both descriptors from here on.
    [[nodiscard]] static QCoro::Task<std::unique_ptr<SFTPClient>> connect(int input, int output);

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
    // callers join names to paths, and such a name would point elsewhere.
    [[nodiscard]] QCoro::Task<QList<SFTPEntry>> list(QString path);
    // The path itself (a link is not followed), or none when nothing is there.
    [[nodiscard]] QCoro::Task<std::optional<SFTPEntry>> stat(QString path);
    [[nodiscard]] QCoro::Task<void> makeDirectory(QString path);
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
    // removed on the server. Stopping ends it before the next chunk with CancelledError.
    [[nodiscard]] QCoro::Task<void> upload(
        QString localPath, QString remotePath, Progress progress, std::stop_token stop = {});
    // Copies a remote file or folder (a remote link is skipped) to a local path that must not
    // exist yet. Files are created anew, never opened when something is already there, and a
    // file that fails part way is removed.
    [[nodiscard]] QCoro::Task<void> download(
        QString remotePath, QString localPath, Progress progress, std::stop_token stop = {});

private:
    struct Waiter
    {
        std::coroutine_handle<> handle;
        std::optional<Packet> reply;
        std::optional<SFTPError> error;
    };
    class RequestAwaiter;
    class VersionAwaiter;
    struct ChunkRead;

    explicit SFTPClient(std::unique_ptr<SFTPChannel> channel);

    [[nodiscard]] QCoro::Task<void> handshake();
    // Sends one request of `type` whose body (after the id) is `body` and waits for its reply.
    [[nodiscard]] QCoro::Task<Packet> request(quint8 type, QByteArray body);
    [[nodiscard]] bool send(const QByteArray &body);
    void ingest(const QByteArray &chunk);
    void deliver(QByteArray body);
    void fail(const SFTPError &error);
    void resume(Waiter *waiter);

    [[nodiscard]] QCoro::Task<QByteArray> open(QString path, quint32 flags, std::optional<quint32> permissions);
    [[nodiscard]] QCoro::Task<void> closeHandle(QByteArray handle);
    // Up to `length` bytes at `offset`, fewer at the end of the file.
    [[nodiscard]] QCoro::Task<QByteArray> read(QByteArray handle, quint64 offset, quint32 length);
    [[nodiscard]] QCoro::Task<void> write(QByteArray handle, quint64 offset, QByteArray data);
    // Sends a request whose only acceptable reply is a STATUS of 0.
    [[nodiscard]] QCoro::Task<void> requestStatus(quint8 type, QByteArray body);
    // Sends a request and drops whatever comes of it, for clean-up after a failure.
    [[nodiscard]] QCoro::Task<void> attempt(quint8 type, QByteArray body);

    [[nodiscard]] QCoro::Task<void> uploadFile(
        QString localPath, QString remotePath, Progress progress, std::stop_token stop);
    [[nodiscard]] QCoro::Task<void> downloadFile(
        QString remotePath, QString localPath, quint64 size, Progress progress, std::stop_token stop);
    [[nodiscard]] QCoro::Task<quint64> writeChunk(QByteArray handle, quint64 offset, QByteArray data);
    [[nodiscard]] QCoro::Task<ChunkRead> readChunk(QByteArray handle, quint64 offset, quint32 length);

    std::unique_ptr<SFTPChannel> m_channel;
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
