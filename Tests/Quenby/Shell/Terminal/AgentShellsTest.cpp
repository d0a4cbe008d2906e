/*
 * Checks the object that keeps one terminal session per agent and shell name, from making it to
 * closing it here or ending it on the platform. Asking for a session returns the kept one while it
 * is still usable and a new one after its program has ended or it was closed. Closing acts on the
 * local program, while ending goes through a replaceable coroutine to the platform. Tests that
 * need a program to run put the session in a shown window and wait on the event loop.
 */
#include "Shell/Terminal/AgentShells.h"

#include "Platform/AgentEndpoints.h"

#include "Shell/Terminal/AgentTerminal.h"
#include "Shell/Terminal/TerminalSession.h"

#include "AgentTabsWorld.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class AgentShellsTest : public ::testing::Test
{
protected:
    AgentTabsWorld world;
    // A shorthand for the world's own shells, so it must be declared after the world.
    AgentShells &shells = world.shells;

    // Runs the session in a shown window until its program has ended.
    void runToEnd(const std::shared_ptr<TerminalSession> &session)
    {
        // The window and its terminal go when this returns; the session survives through the
        // caller's pointer. A failed ASSERT leaves only this helper, so the calling test goes on.
        ShownWindow window;
        auto *host = new AgentTerminal({ .session = session }, &window.window);
        host->resize(window.window.size());
        window.show();
        ASSERT_TRUE(spinFor([&] { return session->exitCode().has_value(); }));
    }
};

} // namespace

TEST_F(AgentShellsTest, ASessionIsKeptWhileItsProgramRunsAndReplacedAfterItEnds)
{
    const auto first = shells.session(u"a1"_s, u"shell"_s, true);
    EXPECT_EQ(shells.session(u"a1"_s, u"shell"_s, true), first);
    EXPECT_TRUE(shells.has(u"a1"_s, u"shell"_s));
    EXPECT_FALSE(shells.stale(u"a1"_s, u"shell"_s));

    runToEnd(first);
    // The program of this world exits with 7. The comparison also fails when there is no exit code
    // at all.
    EXPECT_EQ(first->exitCode(), 7);
    EXPECT_TRUE(shells.stale(u"a1"_s, u"shell"_s));
    const auto second = shells.session(u"a1"_s, u"shell"_s, true);
    EXPECT_NE(second, first);
    // The ids differ too, so code that remembers a session by id can't mistake the new one for the
    // old.
    EXPECT_NE(second->id(), first->id());
    EXPECT_FALSE(shells.stale(u"a1"_s, u"shell"_s));
}

TEST_F(AgentShellsTest, SessionsAreKeptPerAgentAndName)
{
    const auto one = shells.session(u"a1"_s, u"shell-2"_s, true);
    const auto other = shells.session(u"a2"_s, u"shell-2"_s, true);
    EXPECT_NE(one, other);
    EXPECT_NE(shells.session(u"a1"_s, u"shell"_s, true), one);
    // Agent and shell name are joined with a slash, which keeps "shell-2" of a1 apart from
    // "shell-2" of a2.
    EXPECT_EQ(AgentShells::key(u"a1"_s, u"shell-2"_s), u"a1/shell-2"_s);
    EXPECT_EQ(AgentShells::firstSession(), u"shell"_s);
}

TEST_F(AgentShellsTest, OnlyExtraShellNamesAttachToAShellOfTheirOwn)
{
    const QString binary = *shells.services().binary;
    // The command is quoted twice. The whole inner line is one single-quoted argument of sh -c, so
    // a quote inside it is written as '\'' (close, escaped quote, reopen). The inner shell then
    // sees 'a1' as a quoted word, and "$PWD" in double quotes is expanded there, not by the outer
    // one.
    const QString prefix
        = u"/usr/bin/env /bin/sh -c ''\\''"_s + binary + u"'\\'' --larkwell \"$PWD\" attach '\\''a1'\\'' --shell"_s;
    struct Case
    {
        QString name;
        QString tail;
    };
    // Names from "shell-2" to "shell-999" get a session argument. The neighbours "shell-1" and
    // "shell-1000", a leading zero and other text end in just the closing quote, so the odd name
    // with a semicolon never becomes part of the command.
    const Case cases[] = {
        { u"shell"_s, u"'"_s },
        { u"shell-2"_s, u" --session '\\''shell-2'\\'''"_s },
        { u"shell-999"_s, u" --session '\\''shell-999'\\'''"_s },
        { u"shell-1"_s, u"'"_s },
        { u"shell-02"_s, u"'"_s },
        { u"shell-1000"_s, u"'"_s },
        { u"web-1"_s, u"'"_s },
        { u"shell-2; rm -rf ~"_s, u"'"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(shells.session(u"a1"_s, c.name, true)->surfaceCommand(), prefix + c.tail);
    }
}

TEST_F(AgentShellsTest, ASessionMadeTooEarlyIsStaleUntilOneIsMadeWhenReady)
{
    struct Step
    {
        const char *what;
        std::function<void()> run;
        bool has;
        bool early;
        bool stale;
    };
    std::shared_ptr<TerminalSession> early;
    // The steps build on each other and must keep their order. Asking again with the agent ready
    // doesn't replace the kept session or lift its early mark. Closing removes the session but
    // leaves the mark, which goes when a session is made with the agent ready.
    const Step steps[] = {
        { "nothing yet", [] {}, false, false, false },
        { "made early", [&] { early = shells.session(u"a1"_s, u"shell"_s, false); }, true, true, true },
        { "asked again while running", [&] { EXPECT_EQ(shells.session(u"a1"_s, u"shell"_s, true), early); }, true, true,
            true },
        { "closed", [&] { shells.close(u"a1"_s, u"shell"_s); }, false, true, false },
        { "made when ready", [&] { EXPECT_NE(shells.session(u"a1"_s, u"shell"_s, true), early); }, true, false, false },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(shells.has(u"a1"_s, u"shell"_s), step.has);
        EXPECT_EQ(shells.early(u"a1"_s, u"shell"_s), step.early);
        EXPECT_EQ(shells.stale(u"a1"_s, u"shell"_s), step.stale);
    }
}

TEST_F(AgentShellsTest, ClosingEndsTheLocalProgramAndForgetsTheSession)
{
    // exec replaces the script's shell with sleep, so the process id read below is that of the
    // sleeping program and not of a parent shell. Thirty seconds keeps it alive until it is
    // closed.
    const QString sleeper = world.script(u"sleeper"_s, "exec sleep 30\n");
    world.useBinary(sleeper);
    const auto session = shells.session(u"a1"_s, u"shell-2"_s, true);
    {
        ShownWindow window;
        auto *host = new AgentTerminal({ .session = session }, &window.window);
        host->resize(window.window.size());
        window.show();
        ASSERT_TRUE(spinFor([&] { return session->isRunning(); }));
        // Read before closing, since the session's process is gone afterwards.
        const qint64 pid = session->terminal()->engine().processId();
        ASSERT_GT(pid, 0);
        shells.close(u"a1"_s, u"shell-2"_s);
        EXPECT_FALSE(session->isRunning());
        EXPECT_FALSE(shells.has(u"a1"_s, u"shell-2"_s));
        // The hang-up ends the program.
        EXPECT_TRUE(spinFor([pid] { return ::kill(pid_t(pid), 0) != 0; }));
    }
    // Closing what is not there does nothing.
    shells.close(u"a1"_s, u"shell-2"_s);
    shells.close(u"nobody"_s, u"shell"_s);
}

TEST_F(AgentShellsTest, EndingAsksThePlatformOnlyForExtraShells)
{
    world.agents.addAgent(u"agt-00000000abcd"_s, u"running"_s, u"Scout"_s);
    world.agents.addShell(u"agt-00000000abcd"_s, u"shell-2"_s);
    world.agents.addShell(u"agt-00000000abcd"_s, u"shell-3"_s);
    // The platform's own ending, followed to its end so nothing is left running after the test.
    int ended = 0;
    // The arguments are taken by value because the coroutine may pause at co_await after end() has
    // returned. The counter rises after the request has finished, so waiting for 1 waits for the
    // whole exchange.
    AgentShells ending({ .ender = [&ended](CloudHTTPClient use, QString agent, QString session) -> QCoro::Task<void> {
        co_await AgentEndpoints::endShell(std::move(use), std::move(agent), std::move(session));
        ++ended;
    } });
    // The first shell and names outside the numbered range make no request, and neither does a
    // valid name with a client that isn't configured. They come before the real one, so a wrong
    // request would raise the connection count checked below.
    for (const QString &name : { u"shell"_s, u"shell-1"_s, u"odd"_s })
        ending.end(u"agt-00000000abcd"_s, name, *world.platform);
    ending.end(u"agt-00000000abcd"_s, u"shell-3"_s, world.unconfigured);
    ending.end(u"agt-00000000abcd"_s, u"shell-2"_s, *world.platform);

    ASSERT_TRUE(spinFor([&] { return ended == 1; }));
    EXPECT_FALSE(world.agents.shells(u"agt-00000000abcd"_s).contains(u"shell-2"_s));
    const QList<FakeAgentsArea::TerminalConnection> connections = world.agents.terminalConnections();
    ASSERT_EQ(connections.size(), 1);
    EXPECT_EQ(connections.at(0).query.queryItemValue(u"end"_s), u"1"_s);
    EXPECT_EQ(connections.at(0).query.queryItemValue(u"session"_s), u"shell-2"_s);
    // "shell-3" is still there, since its ending was asked for through the unconfigured client.
    EXPECT_EQ(world.agents.shells(u"agt-00000000abcd"_s), QStringList { u"shell-3"_s });
}

TEST_F(AgentShellsTest, EndingGoesThroughTheGivenEnder)
{
    QStringList ended;
    // This ender never waits, and a QCoro task starts running when it is called, so the list can
    // be checked without turning the event loop.
    AgentShells recording({ .ender = [&ended](CloudHTTPClient, QString agent, QString session) -> QCoro::Task<void> {
        ended.append(agent + u' ' + session);
        co_return;
    } });
    recording.end(u"a1"_s, u"shell-4"_s, *world.platform);
    recording.end(u"a1"_s, u"shell"_s, *world.platform);
    recording.end(u"a1"_s, u"shell-5"_s, world.unconfigured);
    // One of three calls gets through: "shell" isn't an extra shell, and "shell-5" came with the
    // unconfigured client.
    EXPECT_EQ(ended, QStringList { u"a1 shell-4"_s });
}
