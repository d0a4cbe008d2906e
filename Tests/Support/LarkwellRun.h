#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

class QProcess;

namespace quenby::test {

// The larkwell executable beside the test programs: they live in build/Tests, it in
// build/Sources/Quenby.
[[nodiscard]] QString toolBinary();

// One run of the real executable as a script starts it: exactly the given arguments, standard
// input from /dev/null, by default on the off-screen platform. The run starts when it is made;
// a run still going when it is dropped is killed. A test that needs nothing from its own thread
// while the program works waits with `wait()`; one whose fakes answer from this thread spins
// its events until `ended()` and then takes `outcome()`. Either way the wait lasts as long as
// the program does: only the suite's own time limit stands against a hang.
class LarkwellRun
{
public:
    // What the run left.
    struct Outcome
    {
        QStringList arguments;
        // Whether the program ran and ended by itself; when not, `exit` is -1.
        bool exited = false;
        int exit = -1;
        QString out;
        QString err;
        // Why the program did not end by itself (it crashed, or never started).
        QString failure;

        // The run as a failing check names it: the arguments, how it ended and what it said on
        // standard error.
        [[nodiscard]] std::string story() const;
    };

    explicit LarkwellRun(const QStringList &arguments, const QProcessEnvironment &environment = offscreen(),
        const QString &workingFolder = {});
    ~LarkwellRun();
    LarkwellRun(const LarkwellRun &) = delete;
    LarkwellRun &operator=(const LarkwellRun &) = delete;

    // The tests' own environment with the off-screen platform named.
    [[nodiscard]] static QProcessEnvironment offscreen();
    // Starts a run and waits for its end.
    [[nodiscard]] static Outcome run(
        const QStringList &arguments, const QProcessEnvironment &environment = offscreen());

    [[nodiscard]] bool ended() const;
    // Waits for the end without serving this thread's events.
    [[nodiscard]] Outcome wait();
    // What the run left once it ended; read once, kept for later asks.
    [[nodiscard]] Outcome outcome();
    // What a terminal sends for Ctrl+C.
    void interrupt() const;

private:
    std::unique_ptr<QProcess> m_process;
    Outcome m_outcome;
    bool m_read = false;
};

} // namespace quenby::test
