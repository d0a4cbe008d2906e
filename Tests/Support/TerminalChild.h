#pragma once

#include "Credentials/ConnectTerminal.h"
#include "Support/RunTask.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace quenby::test {

// Whether a terminal is in the raw mode of cfmakeraw: no echo, no line editing, no signal
// characters, no flow control, no translation either way.
[[nodiscard]] inline bool isRawTerminal(const termios &settings)
{
    return (settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (settings.c_iflag & (IXON | ICRNL)) == 0
        && (settings.c_oflag & OPOST) == 0;
}

[[nodiscard]] inline bool sameTerminalSettings(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag
        && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A program started the way a terminal window starts one: leading a session of its own on a
// real pseudo-terminal, so the kernel's terminal signals (a window change, a hang-up) reach it
// as they would. The test stands at the window's side. Waits run the event loop, so fakes on
// this thread keep answering.
class TerminalChild
{
public:
    TerminalChild()
    {
        // The child's output is no Qt event: a tick keeps the waits looking at it.
        m_tick.start(5);
    }
    ~TerminalChild()
    {
        m_terminal.reset();
        if (m_slave >= 0)
            ::close(m_slave);
    }
    TerminalChild(const TerminalChild &) = delete;
    TerminalChild &operator=(const TerminalChild &) = delete;

    // Starts `program` (`arguments` begin with its own name) with exactly `environment` on a
    // terminal of `cols` by `rows`.
    [[nodiscard]] bool start(const QByteArray &program, const QByteArrayList &arguments,
        const QByteArrayList &environment, unsigned short cols = 90, unsigned short rows = 30)
    {
        auto opened = ConnectTerminal::open(rows, cols);
        if (!opened)
            return false;
        m_terminal.emplace(std::move(*opened));
        // A side of the terminal of the test's own keeps its settings readable after the
        // child is gone.
        std::array<char, 128> name {};
        if (::ptsname_r(m_terminal->master(), name.data(), name.size()) != 0)
            return false;
        m_slave = ::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_slave < 0)
            return false;
        m_before = settings();
        return m_terminal->spawn(program, arguments, environment);
    }

    // The terminal's settings now, and before the child started.
    [[nodiscard]] termios settings() const
    {
        termios now {};
        ::tcgetattr(m_slave, &now);
        return now;
    }
    [[nodiscard]] const termios &before() const { return m_before; }
    [[nodiscard]] bool restored() const { return sameTerminalSettings(settings(), m_before); }

    // Everything the child showed on its terminal so far.
    const QByteArray &shown()
    {
        while (m_terminal->read(m_shown, 4096) == ConnectTerminal::ReadResult::Bytes) { }
        return m_shown;
    }
    void type(const QByteArray &bytes) { m_terminal->write(bytes); }

    // Changes the window's size: the kernel tells the terminal's foreground processes.
    bool resize(unsigned short cols, unsigned short rows)
    {
        winsize size {};
        size.ws_col = cols;
        size.ws_row = rows;
        return ::ioctl(m_terminal->master(), TIOCSWINSZ, &size) == 0;
    }
    void signal(int number) { m_terminal->signal(number); }
    // Closes the window's side of the terminal, which hangs it up. The descriptor's number
    // stays taken, so nothing else in the process can reuse it meanwhile.
    void closeWindow()
    {
        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        ::dup2(nothing, m_terminal->master());
        ::close(nothing);
    }

    template<typename Condition> bool waitFor(Condition condition) { return spinFor(condition); }

    // How the child ended, without reaping it: its exit code, or the signal that ended it.
    struct Ending
    {
        bool exited = false;
        int number = 0;
    };
    [[nodiscard]] std::optional<Ending> ending() const
    {
        siginfo_t info {};
        if (::waitid(P_PID, id_t(m_terminal->pid()), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0)
            return std::nullopt;
        return Ending { info.si_code == CLD_EXITED, info.si_status };
    }

    // The child's exit code once it has ended; none, with a failure, when a signal ended it or
    // it did not end.
    std::optional<int> exitCode()
    {
        std::optional<Ending> end;
        if (!waitFor([&] {
                shown();
                end = ending();
                return end.has_value();
            })) {
            ADD_FAILURE() << "the program did not end; it showed: " << m_shown.toStdString();
            return std::nullopt;
        }
        EXPECT_TRUE(end->exited) << "ended by signal " << end->number;
        return end->exited ? std::optional<int>(end->number) : std::nullopt;
    }

private:
    std::optional<ConnectTerminal> m_terminal;
    int m_slave = -1;
    termios m_before {};
    QByteArray m_shown;
    QTimer m_tick;
};

} // namespace quenby::test
