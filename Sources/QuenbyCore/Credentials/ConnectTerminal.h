#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <chrono>
#include <optional>
#include <sys/types.h>

namespace quenby {

// A pseudo-terminal with one child process in it, for a runtime's sign-in on this computer.
//
// Both sides of the terminal are opened close-on-exec, the controlling side non-blocking. The
// child leads a session of its own (and so its own process group) with the terminal as its
// controlling terminal and as its standard input, output and error; every other descriptor is
// closed before its program starts, and it starts with every signal at its default and none
// blocked. The child is observed without being reaped until `reap`, so its process id, which
// is also its group's id, cannot pass to another process while signals are sent to it.
class ConnectTerminal
{
public:
    ConnectTerminal(const ConnectTerminal &) = delete;
    ConnectTerminal &operator=(const ConnectTerminal &) = delete;
    ConnectTerminal(ConnectTerminal &&other) noexcept;
    ConnectTerminal &operator=(ConnectTerminal &&) = delete;
    // Closes the terminal; a child not yet reaped is killed with its group and reaped.
    ~ConnectTerminal();

    // A terminal of `rows` by `columns`; none when the system gives none.
    [[nodiscard]] static std::optional<ConnectTerminal> open(unsigned short rows, unsigned short columns);

    // Starts `path` with `arguments` (the first being the program's own name) and exactly the
    // `environment` entries ("NAME=value"), in `directory` when one is given (a directory it
    // cannot enter leaves it in this process's). False when it cannot be started, a failed exec
    // included; the terminal's other side is closed here either way.
    [[nodiscard]] bool spawn(const QByteArray &path, const QByteArrayList &arguments, const QByteArrayList &environment,
        const QByteArray &directory = {});

    [[nodiscard]] int master() const { return m_master; }
    [[nodiscard]] pid_t pid() const { return m_pid; }

    enum class ReadResult { Bytes, Nothing, End };
    // Reads what is there; the end of file, and EIO once no process holds the terminal, are
    // the end.
    ReadResult read(QByteArray &into, qsizetype most);
    // Writes all of `bytes`, waiting while the terminal is full; errors are ignored.
    void write(const QByteArray &bytes);

    // The child's wait status when it has ended, without reaping it.
    [[nodiscard]] std::optional<int> ended();

    // Sends `signal` to the child's process group and then to the child itself.
    void signal(int signal);
    // Polls every `step` for up to `limit` until the child has ended.
    bool awaitEnd(std::chrono::milliseconds limit, std::chrono::milliseconds step);
    // Kills what is left of the child's group and reaps the child.
    void reap(std::chrono::milliseconds limit, std::chrono::milliseconds step);

private:
    ConnectTerminal(int master, int slave)
        : m_master(master)
        , m_slave(slave)
    { }

    int m_master = -1;
    int m_slave = -1;
    pid_t m_pid = -1;
    bool m_reaped = false;
};

} // namespace quenby
