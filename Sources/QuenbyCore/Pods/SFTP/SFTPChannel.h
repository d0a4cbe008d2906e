#pragma once

#include "Support/LaterDeleter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

class QSocketNotifier;

namespace quenby {

// The byte stream between the SFTP client and its server: two pipes to a child process (the
// ssh program, or a server started directly), or two descriptors the caller connected.
//
// Everything happens on the event loop of the thread that made the channel. Output is read as
// it comes, so the server is never held up by a full pipe while a request is being written;
// writes never block: what the input pipe cannot take at once waits in a queue of the
// channel's own and goes out, in order, as the pipe drains.
class SFTPChannel
{
public:
    // Starts `program` with `arguments`, with this process's environment and working folder.
    // Its standard input and output are the channel; its standard error goes to the null
    // device. Throws PosixError when it cannot be started (EINVAL for a word holding a NUL).
    [[nodiscard]] static std::unique_ptr<SFTPChannel> start(const QString &program, const QStringList &arguments);

    // A channel over a server this process already reaches: writes go to `input`, reads come
    // from `output`. The channel owns both descriptors from here on.
    SFTPChannel(int input, int output);

    SFTPChannel(const SFTPChannel &) = delete;
    SFTPChannel &operator=(const SFTPChannel &) = delete;
    // Closes both descriptors; a child still there is told to terminate (and killed if it
    // does not within a short while) and reaped. The handlers are not called.
    ~SFTPChannel();

    // `bytes` receives every chunk read, in order; `ended` is called once, when the output
    // reaches its end, the child exits, or a queued write fails. Either handler may destroy
    // the channel.
    void listen(std::function<void(const QByteArray &)> bytes, std::function<void()> ended);

    // Writes or queues all of `bytes`; false when the input is closed or the write failed at
    // once (nothing of `bytes` is then left queued).
    [[nodiscard]] bool write(const QByteArray &bytes);
    // Closes the server's input; queued bytes are dropped. Errors are ignored.
    void closeInput();
    // Asks a child that is still running to terminate.
    void terminate();

    // The child's process id while the channel has one.
    [[nodiscard]] std::optional<pid_t> processId() const;

private:
    SFTPChannel(int input, int output, pid_t pid);

    void startNotifiers();
    void readOutput(bool untilEmpty);
    void flush();
    void childExited();
    void end();
    void reapChild();

    int m_input = -1;
    int m_output = -1;
    pid_t m_pid = -1;
    int m_pidDescriptor = -1;
    bool m_reaped = false;
    bool m_ended = false;
    QByteArray m_queued;
    qsizetype m_queuedFrom = 0;
    std::function<void(const QByteArray &)> m_bytes;
    std::function<void()> m_endedHandler;
    Owned<QSocketNotifier> m_readable;
    Owned<QSocketNotifier> m_writable;
    Owned<QSocketNotifier> m_exited;
    // Cleared when the channel goes, so a handler that destroyed it is not followed by more.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quenby
