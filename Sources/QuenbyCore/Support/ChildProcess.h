#pragma once

#include "Support/ProcessHandle.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

#include <sys/types.h>

namespace quenby {

// A long-lived program started in the background, such as an ssh tunnel, whose output nobody
// reads: its standard input, output and error are the null device, it runs in a session of its
// own (so it can never open this process's terminal to ask something), and no other descriptor
// of this process reaches it. It is reaped by whoever notices it ended; a handle dropped while
// the child still runs asks it to end and leaves the reaping to a thread of its own.
class ChildProcess final : public ProcessHandle
{
public:
    // Starts `program` (a path, not looked up) with `arguments`, with this process's
    // environment or, when given, exactly `environment`. Throws PosixError when it cannot start:
    // the error exec reported, or EINVAL for a word holding a NUL or a name holding "=".
    [[nodiscard]] static std::shared_ptr<ChildProcess> start(const QString &program, const QStringList &arguments,
        const std::optional<QMap<QString, QString>> &environment = std::nullopt);

    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    ~ChildProcess() override;

    [[nodiscard]] pid_t processId() const { return m_pid; }
    [[nodiscard]] bool isRunning() override;
    void terminate() override;
    // How it ended (the exit code, or the number of the signal that ended it) once reaped.
    [[nodiscard]] std::optional<int> exitStatus();
    // Blocks until it ends and answers how it ended.
    int waitForExit();

private:
    explicit ChildProcess(pid_t pid);
    // Reaps the child when it has ended; under the lock.
    void poll();

    std::mutex m_lock;
    const pid_t m_pid;
    std::optional<int> m_status;
};

} // namespace quenby
