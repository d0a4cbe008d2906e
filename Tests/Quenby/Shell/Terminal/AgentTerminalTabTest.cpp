/*
 * Checks what an agent's terminal tab shows for each agent state and how it shares terminal
 * sessions with the registry in the test world. A tab is made with a state, then given changed
 * props, and the tests compare its content and session with what the registry holds under the
 * agent's id. The session belongs to that id and not to what is on screen, so it outlasts a change
 * to a sentence and is replaced only after its program has exited.
 */
#include "Shell/Terminal/AgentTerminalTab.h"

#include "Platform/PlatformWords.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/Terminal/AgentShellNote.h"
#include "Shell/Terminal/AgentStillTerminal.h"
#include "Shell/Terminal/AgentTerminal.h"
#include "Shell/Terminal/TerminalSession.h"

#include "AgentTabsWorld.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using TermShows = AgentTerminalTab::Shows;
using TermState = PlatformAgentState;

class AgentTerminalTabTest : public ::testing::Test
{
protected:
    // Declared before the window, so it is destroyed after it: the tab, a child of the window,
    // goes while the registry it points to is still there.
    AgentTabsWorld world;
    ShownWindow window { { 720, 420 } };
    // Owned by the window as its parent. A test that makes a second tab has to delete the first
    // itself.
    AgentTerminalTab *tab = nullptr;

    // Sizes the tab to the window by hand, since no layout does it. The window is left hidden, so
    // each test decides when the tab comes on screen.
    AgentTerminalTab &make(PlatformAgentState state, bool live = true)
    {
        tab = new AgentTerminalTab(
            { .agent = AgentTabsWorld::agent(u"a1"_s, state), .live = live, .terminals = &world.terminals },
            &window.window);
        tab->resize(window.window.size());
        tab->show();
        return *tab;
    }

    void become(PlatformAgentState state)
    {
        // Starts from the tab's present props so that only the state differs; the agent's id, the
        // live flag and the registry stay as they were.
        AgentTerminalTab::Props props = tab->props();
        props.agent.state = state;
        tab->setProps(std::move(props));
    }

    // Null while the tab shows a sentence or a still picture, so tests that expect a terminal
    // check it first.
    [[nodiscard]] AgentTerminal *host() const { return qobject_cast<AgentTerminal *>(tab->content()); }
};

} // namespace

TEST_F(AgentTerminalTabTest, TheStateDecidesBetweenItsSentenceItsTerminalAndAStillPicture)
{
    // The first two rows share one sentence: a state built from an unfamiliar raw word is treated
    // like waiting for another agent. Terminated is listed as not live and idle too, so a sentence
    // wins over the still picture.
    const struct
    {
        TermState state;
        bool live;
        TermShows shows;
        QString sentence;
    } cases[] = {
        { TermState::waitingAgent, true, TermShows::sentence, u"This agent can't talk right now."_s },
        { TermState::fromRaw(u"hibernating"_s), true, TermShows::sentence, u"This agent can't talk right now."_s },
        { TermState::archived, true, TermShows::sentence, PlatformWords::notTalking(TermState::archived) },
        { TermState::terminated, false, TermShows::sentence, PlatformWords::notTalking(TermState::terminated) },
        { TermState::moving, true, TermShows::sentence, PlatformWords::notTalking(TermState::moving) },
        { TermState::suspended, true, TermShows::terminal, {} },
        { TermState::running, true, TermShows::terminal, {} },
        { TermState::waitingUser, true, TermShows::terminal, {} },
        { TermState::idle, false, TermShows::still, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString() + (c.live ? " live" : " still"));
        EXPECT_EQ(AgentTerminalTab::shows(c.state, c.live), c.shows);
        // Null on the first round, where delete does nothing. Later the old tab must go before the
        // registry is reset, so each case begins with neither.
        delete tab;
        world.terminals.reset();
        make(c.state, c.live);
        window.show();
        EXPECT_EQ(tab->showing(), c.shows);
        // Only the terminal case may put a session in the registry; showing a sentence or a still
        // picture must not start anything.
        EXPECT_EQ(world.terminals.has(u"a1"_s), c.shows == TermShows::terminal);
        if (c.shows == TermShows::sentence) {
            auto *note = qobject_cast<AgentShellNote *>(tab->content());
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->sentence()->text(), c.sentence);
            EXPECT_EQ(note->sentence()->maximumWidth(), 460);
        } else if (c.shows == TermShows::terminal) {
            ASSERT_NE(host(), nullptr);
            EXPECT_EQ(host()->objectName(), u"agent-terminal"_s);
            // The terminal is inset by 14 at each side and 10 above and below, which leaves 692 by
            // 400 of the 720 by 420 window.
            EXPECT_EQ(host()->geometry(), QRect(14, 10, 720 - 28, 420 - 20));
        } else {
            auto *still = qobject_cast<AgentStillTerminal *>(tab->content());
            ASSERT_NE(still, nullptr);
            EXPECT_TRUE(still->props().framed);
            EXPECT_EQ(still->props().lines, AgentsSamples::terminal(u"Scout"_s, u"a1"_s));
        }
    }
}

TEST_F(AgentTerminalTabTest, TheTerminalIsKeptAcrossRedrawsAndAttachedAnewAfterItEnded)
{
    make(TermState::running);
    window.show();
    const std::shared_ptr<TerminalSession> first = tab->session();
    AgentTerminal *firstHost = host();
    ASSERT_TRUE(first);
    // Setting props with the same state stands for a redraw: neither the session nor the widget
    // around it may be replaced.
    become(TermState::running);
    EXPECT_EQ(tab->session(), first);
    EXPECT_EQ(host(), firstHost);

    // The world's default program exits at once with code 7. The exit code has to be there before
    // the next props, because it is what lets the registry make a new session.
    ASSERT_TRUE(spinFor([&] { return first->exitCode().has_value(); }));
    become(TermState::idle);
    ASSERT_TRUE(tab->session());
    EXPECT_NE(tab->session(), first);
    // The tab's new session is also the registry's, so another tab for this agent would join it.
    EXPECT_EQ(world.terminals.session(u"a1"_s), tab->session());
}

TEST_F(AgentTerminalTabTest, WhileTheAgentCannotTalkItsTerminalRunsOn)
{
    // Replaces the default program, which would exit too soon to show that the session survives.
    // This has to come before the tab is made, as the session takes its program when it starts.
    world.useBinary(world.script(u"sleeper"_s, "exec sleep 30\n"));
    make(TermState::running);
    window.show();
    const std::shared_ptr<TerminalSession> session = tab->session();
    ASSERT_TRUE(spinFor([&] { return session->isRunning(); }));

    become(TermState::moving);
    EXPECT_EQ(tab->showing(), TermShows::sentence);
    // Gives an unwanted stop time to happen, so the check below is not passed merely by being
    // early.
    QTest::qWait(50);
    EXPECT_TRUE(session->isRunning());
    EXPECT_EQ(world.terminals.session(u"a1"_s), session);

    become(TermState::running);
    EXPECT_EQ(tab->session(), session);
    EXPECT_TRUE(session->isRunning());
}

TEST_F(AgentTerminalTabTest, AFailedStartShowsWhyOverTheEmptyTerminal)
{
    // Has to come before the tab is made: it changes the services for terminals made from then on.
    world.failStarts();
    make(TermState::running);
    window.show();
    const std::shared_ptr<TerminalSession> session = tab->session();
    ASSERT_TRUE(spinFor([&] { return session->launchError().has_value(); }));
    ASSERT_NE(host(), nullptr);
    EXPECT_TRUE(host()->problem()->isVisible());
    EXPECT_EQ(host()->problem()->text(), *session->launchError());
    // No exit code: the registry answers the same session until the page closes it.
    become(TermState::running);
    EXPECT_EQ(tab->session(), session);
}

TEST_F(AgentTerminalTabTest, Renders)
{
    for (const QSize size : { QSize(420, 260), QSize(820, 300) }) {
        RenderSheet sheet(u"agent-terminal-tab-%1"_s.arg(size.width()));
        const struct
        {
            QString caption;
            TermState state;
        } cases[]
            = { { u"Sample"_s, TermState::running }, { u"Waiting for another agent"_s, TermState::waitingAgent } };
        for (const auto &c : cases) {
            auto *shown = new AgentTerminalTab({ .agent = AgentTabsWorld::agent(u"agt-0123456789ab"_s, c.state),
                .live = false,
                .terminals = &world.terminals });
            shown->setFixedSize(size);
            sheet.add(c.caption, shown);
        }
        EXPECT_FALSE(sheet.renderAll().isNull());
        // Both samples are not live, so drawing them leaves the registry without a session for
        // this agent, even in the running state.
        EXPECT_FALSE(world.terminals.has(u"agt-0123456789ab"_s));
    }
}
