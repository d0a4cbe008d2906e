/*
 * Runs the attach command as a child process on a real terminal and checks both ends: what the
 * terminal shows and how its settings finish, and what the fake platform received. Each test
 * queues its connection plans before the child starts, since the plans decide how the platform
 * answers each connection in turn. From there it types, resizes, signals or closes the window,
 * waits on a condition instead of a fixed time, and compares the exit code and connection queries.
 */
#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/HelperProgram.h"
#include "Support/TerminalChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using TermPlan = FakeAgentsArea::TerminalPlan;

// The attach command as a person runs it, in a process of its own on a real terminal
// (attach_bridge_helper: the command alone, signed in with a fixed token), against the fake
// platform on this thread.
class AttachTerminalTest : public ::testing::Test
{
protected:
    // The name must match the "Scout" that start() passes on the command line.
    AttachTerminalTest() { agents.addAgent(u"agt-00000000abcd"_s, u"running"_s, u"Scout"_s); }

    void start(const QByteArrayList &options = {})
    {
        const QByteArray helper = helperProgram(u"attach_bridge_helper"_s).toUtf8();
        ASSERT_TRUE(child.start(helper,
            QByteArrayList { "attach_bridge_helper", fake.origin().toString().toUtf8(), "Scout" } + options,
            { "PATH=/usr/bin:/bin", "LANG=C.UTF-8" }));
    }

    bool connected(qsizetype count) const { return agents.terminalConnections().size() >= count; }
    FakeAgentsArea::TerminalConnection connection(qsizetype index) const
    {
        // A copy, so a test has to call this again to see later input, resizes or the disconnect.
        // An index not reached yet gives an empty connection, which lets a wait condition ask
        // early.
        return agents.terminalConnections().value(index);
    }
    bool attached(qsizetype count = 1)
    {
        // Both conditions matter: a key typed before raw mode would still be handled by the
        // terminal itself, so Ctrl+C would become a signal instead of a byte.
        return child.waitFor([&] { return connected(count) && isRawTerminal(child.settings()); });
    }

    // Order matters: `agents` refers into `fake`, and `child`, declared last, is destroyed first,
    // while the platform it talks to still exists.
    FakePlatform fake;
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    TerminalChild child;
};

TEST_F(AttachTerminalTest, BytesPassUnchangedInRawModeAndTheTerminalComesBackAtTheEnd)
{
    agents.planTerminals({ TermPlan::hold("\x1b[1mready\x1b[0m\r\n") });
    start();
    ASSERT_TRUE(attached());
    // Without this, a terminal that was raw from the start would make the restored() check below
    // prove nothing.
    ASSERT_FALSE(isRawTerminal(child.before()));
    ASSERT_TRUE(child.waitFor([this] { return child.shown().contains("\x1b[1mready\x1b[0m\r\n"); }));

    // Ctrl+C, Ctrl+Z and Ctrl+\ would be signals in the terminal's own mode; here they are
    // keys for the remote side, and the command lives on.
    const QByteArray keys("\x03\x1a\x1cq\r\x7f", 6);
    // Return and 0x7f are telling as well: outside raw mode the terminal would normally turn the
    // first into a line feed and use the second to erase.
    child.type(keys);
    ASSERT_TRUE(child.waitFor([&] { return connection(0).input.size() >= keys.size(); }));
    EXPECT_EQ(connection(0).input, keys);
    EXPECT_EQ(child.ending().has_value(), false);

    // The 9 is not passed on: an ending on the remote side gives the command's own exit code 0.
    agents.endTerminal(TermPlan::exit(9));
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(child.restored());
    EXPECT_EQ(connection(0).query.toString(), u"cols=90&rows=30&hold=1"_s);
    // The command may be gone before its close reaches the platform.
    ASSERT_TRUE(child.waitFor([this] { return connection(0).disconnected; }));
    EXPECT_EQ(connection(0).clientCloseCode, 1000);
}

TEST_F(AttachTerminalTest, AWindowChangeSendsAResizeFrame)
{
    agents.planTerminals({ TermPlan::hold() });
    start();
    ASSERT_TRUE(attached());
    ASSERT_TRUE(child.resize(120, 45));
    ASSERT_TRUE(child.waitFor([this] { return !connection(0).resizes.isEmpty(); }));
    // The whole list is compared, so the starting size must not arrive as a resize frame; it
    // travels in the query as cols and rows.
    EXPECT_EQ(connection(0).resizes, (QList<std::pair<int, int>> { { 120, 45 } }));

    agents.endTerminal(TermPlan::exit());
    EXPECT_EQ(child.exitCode(), 0);
}

TEST_F(AttachTerminalTest, ARefusalIsShownWithTheTerminalBackAndEndsWithThree)
{
    agents.planTerminals({ TermPlan::refuse(u"no_terminal"_s) });
    start();
    EXPECT_EQ(child.exitCode(), 3);
    // Shown in the terminal's own mode again, so the line feed starts a new line.
    EXPECT_TRUE(child.shown().endsWith("This agent's machine has no terminal.\r\n")) << child.shown().toStdString();
    EXPECT_TRUE(child.restored());
}

TEST_F(AttachTerminalTest, ADroppedConnectionReconnectsWithoutHold)
{
    agents.planTerminals({ TermPlan::drop(), TermPlan::exit() });
    start();
    EXPECT_EQ(child.exitCode(), 0);
    // The command writes "\r\n", the text and "\n". A terminal in its own mode puts a carriage
    // return before each line feed, giving "\r\r\n" in front and "\r\n" behind, so this also shows
    // that raw mode was off for the notice.
    EXPECT_TRUE(child.shown().contains("\r\r\nReconnecting to Scout\u2026\r\n")) << child.shown().toStdString();
    ASSERT_EQ(agents.terminalConnections().size(), 2);
    EXPECT_EQ(connection(0).query.toString(), u"cols=90&rows=30&hold=1"_s);
    EXPECT_EQ(connection(1).query.toString(), u"cols=90&rows=30"_s);
    EXPECT_TRUE(child.restored());
}

TEST_F(AttachTerminalTest, HangUpAndTerminateEndTheCommandWithTheTerminalBack)
{
    // The codes are 128 plus the signal number: 128 + 1 for SIGHUP and 128 + 15 for SIGTERM.
    const std::pair<int, int> cases[] = { { SIGHUP, 129 }, { SIGTERM, 143 } };
    for (const auto &[number, code] : cases) {
        SCOPED_TRACE(number);
        TerminalChild each;
        agents.planTerminals({ TermPlan::hold() });
        // The platform is shared by both rounds and keeps its earlier connections, so the second
        // round has to wait for one more than it found.
        const qsizetype before = agents.terminalConnections().size();
        ASSERT_TRUE(each.start(helperProgram(u"attach_bridge_helper"_s).toUtf8(),
            { "attach_bridge_helper", fake.origin().toString().toUtf8(), "Scout" }, { "PATH=/usr/bin:/bin" }));
        ASSERT_TRUE(each.waitFor([&] { return connected(before + 1) && isRawTerminal(each.settings()); }));
        each.signal(number);
        EXPECT_EQ(each.exitCode(), code);
        EXPECT_TRUE(each.restored());
    }
}

TEST_F(AttachTerminalTest, ATerminateWhileWaitingToReconnectStillEndsTheCommand)
{
    // The second plan holds, so even if the command reconnects before the signal lands, it would
    // not end by itself and 143 can only come from the signal.
    agents.planTerminals({ TermPlan::drop(), TermPlan::hold() });
    start();
    ASSERT_TRUE(child.waitFor([this] { return child.shown().contains("Reconnecting to Scout"); }));
    child.signal(SIGTERM);
    EXPECT_EQ(child.exitCode(), 143);
    EXPECT_TRUE(child.restored());
}

TEST_F(AttachTerminalTest, ClosingTheWindowEndsTheCommandInsteadOfLeavingItReconnecting)
{
    agents.planTerminals({ TermPlan::hold() });
    start();
    ASSERT_TRUE(attached());
    child.closeWindow();
    std::optional<TerminalChild::Ending> end;
    // Polling ending() keeps a normal exit with 129 apart from death by a signal, which a bare
    // number would not show.
    ASSERT_TRUE(child.waitFor([&] {
        end = child.ending();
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
    ASSERT_TRUE(child.waitFor([this] { return child.shown().contains("[y/N] "); }));
    EXPECT_TRUE(child.shown().endsWith("Scout is working. Switch anyway? The turn stops. [y/N] "))
        << child.shown().toStdString();
    child.type("y\n");
    EXPECT_EQ(child.exitCode(), 0);
    ASSERT_EQ(agents.terminalConnections().size(), 2);
    // The confirmed attempt keeps hold=1 and adds force=1, unlike a reconnect after a drop, which
    // leaves hold out.
    EXPECT_EQ(connection(1).query.toString(), u"cols=90&rows=30&hold=1&force=1"_s);
}

TEST_F(AttachTerminalTest, AShellOnTheFarSideAnswersThroughTheBridge)
{
    agents.planTerminals({ TermPlan::shell() });
    start({ "--shell" });
    ASSERT_TRUE(attached());
    // The typed text is echoed as "$((6 * 7))", so "wide 42" can only come from a shell that
    // evaluated it. stty prints rows first, hence "30 90" for a terminal of 90 columns.
    child.type("echo \"wide $((6 * 7))\"; stty size\r");
    ASSERT_TRUE(child.waitFor([this] { return child.shown().contains("wide 42") && child.shown().contains("30 90"); }))
        << child.shown().toStdString();
    child.type("exit 4\r");
    // The shell's own end is the remote end: the command ends with 0.
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(child.restored());
    EXPECT_EQ(connection(0).query.toString(), u"cols=90&rows=30&mode=shell"_s);
}

} // namespace
