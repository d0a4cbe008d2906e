#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class Clock;

// Runs short-lived system programs (git, tar, ssh...) as child processes when the caller
// wants their output as bytes.
//
// The child gets the null device as its input and a pipe as its output; standard error goes
// into the same pipe or to the null device. No other descriptor of this process reaches it,
// and it starts with every signal at its default and none blocked. It starts in a process
// group of its own, so that everything it starts can be stopped with it: when the time limit
// passes, when the output would grow past `outputLimit`, or when the run is cancelled, the
// whole group is sent SIGKILL and the child is reaped before the run returns. A child that
// ended by itself is reaped as well; what it left running in the background after a
// successful run is its own business.
//
// Because the child is not in the terminal's foreground process group, the terminal's
// interrupt key (Ctrl+C) does not reach it. Whoever runs commands from the command line must
// therefore turn the interrupt into a stop request on the `stop` token it passes in (from a
// signal watcher on the event loop, not from inside a signal handler, where requesting a stop
// is not allowed): the run then kills the group and fails with `CancelledError`. For the same
// reason a child cannot use the terminal: one that opens it to ask something is stopped by the
// system until the run's time limit ends it.
//
// Failures, thrown: `CancelledError` when `stop` was requested before the launch or while the
// output was being read; `PosixError` when the program cannot be started (a missing or
// non-executable file, or EINVAL for a path, argument or environment entry that holds a NUL
// character, or an environment name that holds "=", none of which the system can pass on as
// given); `CloudFailure` "command_unavailable" when the pipe cannot be read,
// "command_timeout" when the limit passed before the child ended and its output was read,
// "command_output_limit" when the output would pass `outputLimit`. The output collected so far
// is dropped on every failure.
namespace NativeCommand {

struct Result
{
    // How the child ended: its exit code, or the number of the signal that ended it.
    qint32 status = 0;
    // Everything the child wrote to the pipe, in arrival order (standard output, and standard
    // error when captured, interleaved as they arrived).
    QByteArray output;

    friend bool operator==(const Result &, const Result &) = default;
};

// The most output a run collects; a child that writes more ends the run.
inline constexpr qsizetype outputLimit = 2'097'152;
// How much one read from the pipe takes at most.
inline constexpr qsizetype readSize = 65'536;

// The time limit of a run: `seconds` counted in whole milliseconds (truncated), at least one.
// A limit that is not a number counts as the shortest, so a bad figure can never mean "wait
// for ever"; one too large to count is held at the largest.
[[nodiscard]] std::chrono::milliseconds timeLimit(double seconds);

// Runs `executable` (a path; it is not repeated in `arguments`) on the calling thread, which
// it blocks until the run ends. With no `environment` the child inherits this process's
// environment; with one, that is the child's whole environment. The deadline is read from
// `clock` (the system's clock when null). A non-zero status is a result, not a failure.
[[nodiscard]] Result runBlocking(const QString &executable, const QStringList &arguments,
    const std::optional<QMap<QString, QString>> &environment, double timeout, bool captureErrors,
    std::stop_token stop = {}, const Clock *clock = nullptr);

// The same run for the event loop: the blocking work goes to a thread pool of its own and
// the task waits for it without blocking its thread. Its value or failure is the run's.
[[nodiscard]] QCoro::Task<Result> run(QString executable, QStringList arguments,
    std::optional<QMap<QString, QString>> environment, double timeout, bool captureErrors, std::stop_token stop = {},
    std::shared_ptr<Clock> clock = {});

// `text` as one single-quoted shell word: every single quote in it becomes '\'' (close the
// quotes, an escaped quote, open them again). It takes any text.
[[nodiscard]] QString quote(const QString &text);

} // namespace NativeCommand

} // namespace quenby
