/*
 * Checks that a registry keyed by agent id keeps handing out the same terminal session until its
 * program has ended or the id is closed. Each test takes the registry from a fresh AgentTabsWorld.
 * A program starts only once an AgentTerminal hosting its session is shown and the event loop has
 * turned, so the tests wait with spinFor before judging the result.
 */
#include "Shell/Terminal/AgentTerminals.h"

#include "Shell/Terminal/AgentTerminal.h"
#include "Shell/Terminal/TerminalSession.h"

#include "AgentTabsWorld.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(AgentTerminalsTest, TheSameSessionWhileItRunsAndANewOneAfterItsProgramEnded)
{
    AgentTabsWorld world;
    AgentTerminals &terminals = world.terminals;
    const auto first = terminals.session(u"a1"_s);
    EXPECT_EQ(terminals.session(u"a1"_s), first);
    EXPECT_NE(terminals.session(u"a2"_s), first);
    EXPECT_EQ(first->directory(), world.terminal.dir.path());
    // Two shells read this line. The word after -c is single-quoted as a whole, so each quote
    // inside it is written '\''. Once the outer shell has undone that, /bin/sh gets the quoted
    // binary, then --larkwell "$PWD" attach 'a1' --force, and it is this inner shell that expands
    // $PWD.
    EXPECT_EQ(first->surfaceCommand(),
        u"/usr/bin/env /bin/sh -c ''\\''"_s + *terminals.services().binary
            + u"'\\'' --larkwell \"$PWD\" attach '\\''a1'\\'' --force'"_s);

    {
        ShownWindow window;
        auto *host = new AgentTerminal({ .session = first }, &window.window);
        host->resize(window.window.size());
        window.show();
        ASSERT_TRUE(spinFor([&] { return first->exitCode().has_value(); }));
    }
    const auto second = terminals.session(u"a1"_s);
    EXPECT_NE(second, first);
    EXPECT_NE(second->id(), first->id());
    EXPECT_EQ(terminals.session(u"a1"_s), second);
}

TEST(AgentTerminalsTest, ASessionThatCouldNotStartIsAnsweredAgainUntilClosed)
{
    AgentTabsWorld world;
    world.failStarts();
    AgentTerminals &terminals = world.terminals;
    const auto session = terminals.session(u"a1"_s);
    {
        ShownWindow window;
        auto *host = new AgentTerminal({ .session = session }, &window.window);
        host->resize(window.window.size());
        window.show();
        ASSERT_TRUE(spinFor([&] { return session->launchError().has_value(); }));
    }
    // A failed launch keeps its place in the registry, so asking again brings back the session
    // that holds the error instead of retrying.
    EXPECT_EQ(terminals.session(u"a1"_s), session);
    terminals.close(u"a1"_s);
    EXPECT_FALSE(terminals.has(u"a1"_s));
    EXPECT_NE(terminals.session(u"a1"_s), session);
}

TEST(AgentTerminalsTest, ClosingEndsTheProgramOnlyOfThatAgent)
{
    AgentTabsWorld world;
    world.useBinary(world.script(u"sleeper"_s, "exec sleep 30\n"));
    AgentTerminals &terminals = world.terminals;
    // Nothing to close: nothing happens.
    terminals.close(u"nobody"_s);

    // Never hosted, so never started: it shows that closing a1 leaves another agent's entry alone.
    const auto never = terminals.session(u"a2"_s);
    const auto running = terminals.session(u"a1"_s);
    ShownWindow window;
    auto *host = new AgentTerminal({ .session = running }, &window.window);
    host->resize(window.window.size());
    window.show();
    ASSERT_TRUE(spinFor([&] { return running->isRunning(); }));

    terminals.close(u"a1"_s);
    // Checked without turning the event loop: the session must have stopped counting as running by
    // the time close returns.
    EXPECT_FALSE(running->isRunning());
    EXPECT_FALSE(terminals.has(u"a1"_s));
    EXPECT_TRUE(terminals.has(u"a2"_s));
    EXPECT_EQ(terminals.session(u"a2"_s), never);

    // A session that never started only stops counting as running.
    terminals.close(u"a2"_s);
    EXPECT_FALSE(never->isRunning());
    EXPECT_FALSE(never->hasSurface());
}
