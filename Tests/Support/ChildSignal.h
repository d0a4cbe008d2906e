#pragma once

#include <QString>
#include <QtGlobal>

class QProcess;

namespace quenby::test {

// A signal a test sends to a program it started, and what came of it. `::kill` takes any
// number: a QProcess that is not running gives 0, and `kill(0, …)` reaches the test's whole
// process group (ctest, CI, every test beside it), a negative number a group or every process
// of the user. So a test signals only through here, which sends to a positive pid that is a
// child of this process and has not ended (stopped counts as running), and refuses anything
// else with a code and a sentence saying why.
struct ChildSignal
{
    // Empty when the signal was sent; otherwise "pid_not_positive", "not_running",
    // "not_a_child", "child_ended", "not_own_group" or "send_failed".
    QString code;
    QString sentence;

    [[nodiscard]] bool sent() const { return code.isEmpty(); }
    explicit operator bool() const { return sent(); }

    // `number` to the child `pid`.
    [[nodiscard]] static ChildSignal send(qint64 pid, int number);
    // `number` to `process` while it runs.
    [[nodiscard]] static ChildSignal send(const QProcess &process, int number);
    // `number` to the whole process group the child `leader` leads: a group of its own (it
    // called setsid or setpgid), never the test's.
    [[nodiscard]] static ChildSignal sendGroup(qint64 leader, int number);
};

} // namespace quenby::test
