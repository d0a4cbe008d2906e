#include "Credentials/ConnectTerminal.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/HelperProgram.h"
#include "Support/RunTask.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

using TermPlan = FakeAgentsArea::TerminalPlan;

const QString kPtyAgent = u"agt-00000000abcd"_s;

bool sameTermSettings(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag
        && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool isRawTerm(const termios &settings)
{
    return (settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (settings.c_iflag & (IXON | ICRNL)) == 0
        && (settings.c_oflag & OPOST) == 0;
}

// The attach command as a person runs it: in a process of its own that leads its own session
// on a real pseudo-terminal, so the kernel's terminal signals reach it as they would from a
// terminal window. The test stands at the window's side of the terminal, and the fake
// platform runs on this thread's event loop.
class AttachTerminalTest : public ::testing::Test
{
protected:
    AttachTerminalTest()
    {
        agents.addAgent(kPtyAgent, u"running"_s, u"Scout"_s);
        // Output of the child is no Qt event: a tick keeps the waits below looking at it.
        m_tick.start(5);
    }

    // Starts the command on a terminal of 90 by 30.
    void start(const QStringList &options = {})
    {
        auto opened = ConnectTerminal::open(30, 90);
        ASSERT_TRUE(opened);
        m_terminal.emplace(std::move(*opened));
        // A side of the terminal of the test's own keeps its settings readable after the child
        // is gone.
        std::array<char, 128> name {};
        ASSERT_EQ(::ptsname_r(m_terminal->master(), name.data(), name.size()), 0);
        m_slave = ::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(m_slave, 0);
        m_before = settings();

        QByteArrayList arguments { "attach_bridge_helper", fake.origin().toString().toUtf8(), "Scout" };
        for (const QString &option : options)
            arguments.append(option.toUtf8());
        ASSERT_TRUE(m_terminal->spawn(
            helperProgram(u"attach_bridge_helper"_s).toUtf8(), arguments, { "PATH=/usr/bin:/bin", "LANG=C.UTF-8" }));
    }

    ~AttachTerminalTest() override
    {
        m_terminal.reset();
        if (m_slave >= 0)
            ::close(m_slave);
    }

    [[nodiscard]] termios settings() const
    {
        termios now {};
        ::tcgetattr(m_slave, &now);
        return now;
    }

    // Everything the command showed on its terminal so far.
    const QByteArray &shown()
    {
        while (m_terminal->read(m_shown, 4096) == ConnectTerminal::ReadResult::Bytes) { }
        return m_shown;
    }

    void type(const QByteArray &bytes) { m_terminal->write(bytes); }

    template<typename Condition> bool waitFor(Condition condition) { return spinFor(condition, 15s); }

    // How the command ended, without reaping it: its exit code, or the signal that ended it.
    struct Ending
    {
        bool exited = false;
        int number = 0;
    };
    std::optional<Ending> ending() const
    {
        siginfo_t info {};
        if (::waitid(P_PID, id_t(m_terminal->pid()), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0)
            return std::nullopt;
        return Ending { info.si_code == CLD_EXITED, info.si_status };
    }

    // The command's exit code once it has ended; none when a signal ended it.
    std::optional<int> exitCode()
    {
        std::optional<Ending> end;
        if (!waitFor([&] {
                shown();
                end = ending();
                return end.has_value();
            })) {
            ADD_FAILURE() << "the command did not end; it showed: " << m_shown.toStdString();
            return std::nullopt;
        }
        EXPECT_TRUE(end->exited) << "ended by signal " << end->number;
        return end->exited ? std::optional<int>(end->number) : std::nullopt;
    }

    bool connected(qsizetype count) const { return agents.terminalConnections().size() >= count; }
    FakeAgentsArea::TerminalConnection connection(qsizetype index) const
    {
        return agents.terminalConnections().value(index);
    }
    bool attached()
    {
        return waitFor([this] { return connected(1) && isRawTerm(settings()); });
    }

    FakePlatform fake;
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    std::optional<ConnectTerminal> m_terminal;
    int m_slave = -1;
    termios m_before {};

private:
    QTimer m_tick;
    QByteArray m_shown;
};

TEST_F(AttachTerminalTest, BytesPassUnchangedInRawModeAndTheTerminalComesBackAtTheEnd)
{
    agents.planTerminals({ TermPlan::hold("\x1b[1mready\x1b[0m\r\n") });
    start();
    ASSERT_TRUE(attached());
    ASSERT_FALSE(isRawTerm(m_before));
    ASSERT_TRUE(waitFor([this] { return shown().contains("\x1b[1mready\x1b[0m\r\n"); }));

    // Ctrl+C, Ctrl+Z and Ctrl+\ would be signals in the terminal's own mode; here they are
    // keys for the remote side, and the command lives on.
    const QByteArray keys("\x03\x1a\x1cq\r\x7f", 6);
    type(keys);
    ASSERT_TRUE(waitFor([&] { return connection(0).input.size() >= keys.size(); }));
    EXPECT_EQ(connection(0).input, keys);
    EXPECT_EQ(m_terminal->ended(), std::nullopt);

    agents.endTerminal(TermPlan::exit(9));
    EXPECT_EQ(exitCode(), 0);
    EXPECT_TRUE(sameTermSettings(settings(), m_before));
    EXPECT_EQ(connection(0).query.toString(), u"cols=90&rows=30&hold=1"_s);
    EXPECT_EQ(connection(0).clientCloseCode, 1000);
}

TEST_F(AttachTerminalTest, AWindowChangeSendsAResizeFrame)
{
    agents.planTerminals({ TermPlan::hold() });
    start();
    ASSERT_TRUE(attached());

    // The kernel tells the terminal's foreground process about the change.
    winsize size {};
    size.ws_col = 120;
    size.ws_row = 45;
    ASSERT_EQ(::ioctl(m_terminal->master(), TIOCSWINSZ, &size), 0);
    ASSERT_TRUE(waitFor([this] { return !connection(0).resizes.isEmpty(); }));
    EXPECT_EQ(connection(0).resizes, (QList<std::pair<int, int>> { { 120, 45 } }));

    agents.endTerminal(TermPlan::exit());
    EXPECT_EQ(exitCode(), 0);
}

TEST_F(AttachTerminalTest, ARefusalIsShownWithTheTerminalBackAndEndsWithThree)
{
    agents.planTerminals({ TermPlan::refuse(u"no_terminal"_s) });
    start();
    EXPECT_EQ(exitCode(), 3);
    // Shown in the terminal's own mode again, so the line feed starts a new line.
    EXPECT_TRUE(shown().endsWith("This agent's machine has no terminal.\r\n")) << shown().toStdString();
    EXPECT_TRUE(sameTermSettings(settings(), m_before));
}

TEST_F(AttachTerminalTest, ADroppedConnectionReconnectsWithoutHold)
{
    agents.planTerminals({ TermPlan::drop(), TermPlan::exit() });
    start();
    EXPECT_EQ(exitCode(), 0);
    EXPECT_TRUE(shown().contains("\r\r\nReconnecting to Scout\u2026\r\n")) << shown().toStdString();
    ASSERT_EQ(agents.terminalConnections().size(), 2);
    EXPECT_EQ(connection(0).query.toString(), u"cols=90&rows=30&hold=1"_s);
    EXPECT_EQ(connection(1).query.toString(), u"cols=90&rows=30"_s);
    EXPECT_TRUE(sameTermSettings(settings(), m_before));
}

TEST_F(AttachTerminalTest, HangUpAndTerminateEndTheCommandWithTheTerminalBack)
{
    const std::pair<int, int> cases[] = { { SIGHUP, 129 }, { SIGTERM, 143 } };
    for (const auto &[number, code] : cases) {
        SCOPED_TRACE(number);
        agents.planTerminals({ TermPlan::hold() });
        const qsizetype before = agents.terminalConnections().size();
        start();
        ASSERT_TRUE(waitFor([&] { return connected(before + 1) && isRawTerm(settings()); }));
        m_terminal->signal(number);
        EXPECT_EQ(exitCode(), code);
        EXPECT_TRUE(sameTermSettings(settings(), m_before));
        m_terminal.reset();
        ::close(m_slave);
        m_slave = -1;
    }
}

TEST_F(AttachTerminalTest, ATerminateWhileWaitingToReconnectStillEndsTheCommand)
{
    agents.planTerminals({ TermPlan::drop(), TermPlan::hold() });
    start();
    ASSERT_TRUE(waitFor([this] { return shown().contains("Reconnecting to Scout"); }));
    m_terminal->signal(SIGTERM);
    EXPECT_EQ(exitCode(), 143);
    EXPECT_TRUE(sameTermSettings(settings(), m_before));
}

TEST_F(AttachTerminalTest, ClosingTheWindowEndsTheCommandInsteadOfLeavingItReconnecting)
{
    agents.planTerminals({ TermPlan::hold() });
    start();
    ASSERT_TRUE(attached());
    // The window's side of the terminal goes away: the kernel hangs the terminal up. The
    // descriptor number stays taken, so nothing else in this process can reuse it meanwhile.
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    ASSERT_GE(nothing, 0);
    ASSERT_GE(::dup2(nothing, m_terminal->master()), 0);
    ::close(nothing);
    std::optional<Ending> end;
    ASSERT_TRUE(waitFor([&] {
        end = ending();
        return end.has_value();
    }));
    EXPECT_TRUE(end->exited) << "ended by signal " << end->number;
    EXPECT_EQ(end->number, 129);
    EXPECT_EQ(agents.terminalConnections().size(), 1);
}

TEST_F(AttachTerminalTest, ARunningTurnIsAskedAboutOnTheTerminal)
{
    agents.planTerminals({ TermPlan::refuse(u"turn_running"_s), TermPlan::exit() });
    start();
    ASSERT_TRUE(waitFor([this] { return shown().contains("[y/N] "); }));
    EXPECT_TRUE(shown().endsWith("Scout is working. Switch anyway? The turn stops. [y/N] ")) << shown().toStdString();
    type("y\n");
    EXPECT_EQ(exitCode(), 0);
    ASSERT_EQ(agents.terminalConnections().size(), 2);
    EXPECT_EQ(connection(1).query.toString(), u"cols=90&rows=30&hold=1&force=1"_s);
}

TEST_F(AttachTerminalTest, AShellOnTheFarSideAnswersThroughTheBridge)
{
    agents.planTerminals({ TermPlan::shell() });
    start({ u"--shell"_s });
    ASSERT_TRUE(attached());
    type("echo \"wide $((6 * 7))\"; stty size\r");
    ASSERT_TRUE(waitFor([this] { return shown().contains("wide 42") && shown().contains("30 90"); }))
        << shown().toStdString();
    type("exit 4\r");
    // The shell's own end is the remote end: the command ends with 0.
    EXPECT_EQ(exitCode(), 0);
    EXPECT_TRUE(sameTermSettings(settings(), m_before));
    EXPECT_EQ(connection(0).query.toString(), u"cols=90&rows=30&mode=shell"_s);
}

} // namespace
