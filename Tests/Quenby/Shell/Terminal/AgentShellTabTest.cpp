#include "Shell/Terminal/AgentShellTab.h"

#include "Platform/PlatformWords.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Terminal/AgentShellNote.h"
#include "Shell/Terminal/AgentShellSurface.h"
#include "Shell/Terminal/AgentStillTerminal.h"
#include "Shell/Terminal/AgentTerminal.h"
#include "Shell/Terminal/TerminalSession.h"
#include "Shell/Terminal/TerminalView.h"

#include "AgentTabsWorld.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Shows = AgentShellTab::Shows;
using State = PlatformAgentState;

class AgentShellTabTest : public ::testing::Test
{
protected:
    AgentTabsWorld world;
    ShownWindow window { { 720, 420 } };
    AgentShellTab *tab = nullptr;

    AgentShellTab &make(PlatformAgentState state, const QString &session = u"shell"_s, bool live = true)
    {
        tab = new AgentShellTab({ .agent = AgentTabsWorld::agent(u"a1"_s, state),
                                    .live = live,
                                    .session = session,
                                    .shells = &world.shells },
            &window.window);
        tab->resize(window.window.size());
        return *tab;
    }

    void become(PlatformAgentState state)
    {
        AgentShellTab::Props props = tab->props();
        props.agent.state = state;
        tab->setProps(std::move(props));
    }

    [[nodiscard]] AgentShellNote *note() const { return qobject_cast<AgentShellNote *>(tab->content()); }
    [[nodiscard]] AgentShellSurface *surface() const { return qobject_cast<AgentShellSurface *>(tab->content()); }
};

} // namespace

TEST_F(AgentShellTabTest, WhatTheTabShowsFollowsTheAgentTheSampleFlagAndItsShell)
{
    struct Case
    {
        State state;
        bool live;
        bool has;
        bool asked;
        Shows shows;
    };
    const Case cases[] = {
        { State::terminated, true, false, false, Shows::sentence },
        { State::created, true, true, false, Shows::sentence },
        { State::failed, false, true, true, Shows::sentence },
        { State::running, false, false, false, Shows::still },
        { State::archived, false, false, false, Shows::still },
        { State::starting, true, false, false, Shows::starting },
        { State::moving, true, false, false, Shows::moving },
        { State::starting, true, true, false, Shows::surface },
        { State::moving, true, true, false, Shows::surface },
        { State::suspended, true, false, false, Shows::asleep },
        { State::archived, true, false, false, Shows::asleep },
        { State::suspended, true, false, true, Shows::surface },
        { State::archived, true, true, false, Shows::surface },
        { State::running, true, false, false, Shows::surface },
        { State::idle, true, false, false, Shows::surface },
        { State::waitingAgent, true, false, false, Shows::surface },
        { State::fromRaw(u"hibernating"_s), true, false, false, Shows::surface },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString() + (c.live ? " live" : " still") + (c.has ? " has" : "")
            + (c.asked ? " asked" : ""));
        EXPECT_EQ(AgentShellTab::shows(c.state, c.live, c.has, c.asked), c.shows);
    }
}

TEST_F(AgentShellTabTest, AnEndedAgentShowsOnlyItsSentenceEvenWithAShellKept)
{
    const struct
    {
        State state;
        QString sentence;
    } cases[] = {
        { State::terminated, u"This agent has been ended. Launch a new one from its profile."_s },
        { State::created, u"This agent hasn't been started yet. Start it to talk to it."_s },
        { State::failed, u"This agent stopped because of a problem. Start it again to continue."_s },
    };
    (void)world.shells.session(u"a1"_s, u"shell"_s, true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString());
        delete tab;
        make(c.state);
        ASSERT_NE(note(), nullptr);
        EXPECT_EQ(note()->sentence()->text(), c.sentence);
        EXPECT_EQ(note()->sentence()->maximumWidth(), 460);
        EXPECT_FALSE(note()->button()->isVisibleTo(note()));
    }
}

TEST_F(AgentShellTabTest, SamplePagesShowStillLinesByShellName)
{
    const struct
    {
        QString session;
        QString firstLine;
        qsizetype count;
    } cases[] = {
        { u"shell"_s, u"$ git status"_s, 8 },
        { u"shell-2"_s, u"$ npm test -- --watch"_s, 7 },
        { u"shell-3"_s, u"$ tail -f logs/api.log"_s, 4 },
        { u"shell-7"_s, u"$ git status"_s, 8 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.session.toStdString());
        delete tab;
        make(State::running, c.session, false);
        auto *still = qobject_cast<AgentStillTerminal *>(tab->content());
        ASSERT_NE(still, nullptr);
        EXPECT_EQ(still->props().lines.value(0), c.firstLine);
        EXPECT_EQ(still->props().lines.size(), c.count);
    }
    EXPECT_FALSE(world.shells.has(u"a1"_s, u"shell"_s));
    EXPECT_TRUE(AgentShellTab::stillLines(u"shell"_s).contains(u"  \u279C  Local:   http://localhost:5173/"_s));
}

TEST_F(AgentShellTabTest, OpenTerminalOnASleepingAgentMakesItsShell)
{
    const struct
    {
        State state;
        bool early;
    } cases[] = { { State::suspended, false }, { State::archived, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString());
        world.shells.reset();
        delete tab;
        make(c.state);
        ASSERT_NE(note(), nullptr);
        EXPECT_EQ(note()->sentence()->text(), AgentShellTab::asleepSentence);
        ASSERT_TRUE(note()->button()->isVisibleTo(note()));
        EXPECT_EQ(note()->button()->props().title, u"Open terminal"_s);
        EXPECT_FALSE(world.shells.has(u"a1"_s, u"shell"_s));

        note()->button()->click();
        EXPECT_TRUE(tab->asked());
        ASSERT_NE(surface(), nullptr);
        EXPECT_EQ(surface()->objectName(), u"agent-shell"_s);
        EXPECT_TRUE(world.shells.has(u"a1"_s, u"shell"_s));
        EXPECT_EQ(world.shells.early(u"a1"_s, u"shell"_s), c.early);
    }
}

TEST_F(AgentShellTabTest, WaitingSentencesWhileStartingOrMoving)
{
    make(State::starting);
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->sentence()->text(), u"Starting. Its terminal opens when it's ready."_s);
    become(State::moving);
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->sentence()->text(), u"Moving. Its terminal opens when it's there."_s);
    EXPECT_FALSE(world.shells.has(u"a1"_s, u"shell"_s));
    become(State::running);
    EXPECT_NE(surface(), nullptr);
    EXPECT_TRUE(world.shells.has(u"a1"_s, u"shell"_s));
}

TEST_F(AgentShellTabTest, AShellMadeEarlyIsRebuiltOnceTheAgentCanTalk)
{
    make(State::archived);
    note()->button()->click();
    const std::shared_ptr<TerminalSession> early = tab->surfaceSession();
    ASSERT_TRUE(early);
    ASSERT_TRUE(world.shells.early(u"a1"_s, u"shell"_s));

    // Still asleep: the same shell stays.
    become(State::archived);
    EXPECT_EQ(tab->surfaceSession(), early);

    become(State::running);
    EXPECT_EQ(tab->attempt(), 1);
    ASSERT_TRUE(tab->surfaceSession());
    EXPECT_NE(tab->surfaceSession(), early);
    EXPECT_FALSE(world.shells.early(u"a1"_s, u"shell"_s));
    EXPECT_FALSE(early->isRunning());

    // Ready already: nothing more is rebuilt.
    const std::shared_ptr<TerminalSession> ready = tab->surfaceSession();
    become(State::idle);
    EXPECT_EQ(tab->surfaceSession(), ready);
    EXPECT_EQ(tab->attempt(), 1);
}

TEST_F(AgentShellTabTest, AnEndedAttachOffersToOpenItAgain)
{
    make(State::running, u"shell-2"_s);
    window.show();
    AgentShellSurface *lost = surface();
    ASSERT_NE(lost, nullptr);
    const std::shared_ptr<TerminalSession> first = tab->surfaceSession();
    ASSERT_TRUE(spinFor([&] { return first->exitCode().has_value(); }));
    EXPECT_TRUE(lost->lost());
    EXPECT_TRUE(lost->overlay()->isVisible());
    EXPECT_FALSE(lost->problem()->isVisible());
    EXPECT_TRUE(lost->openAgain()->isVisible());
    EXPECT_EQ(lost->openAgain()->props().title, u"Open it again"_s);

    lost->openAgain()->click();
    EXPECT_EQ(tab->attempt(), 1);
    ASSERT_NE(surface(), nullptr);
    EXPECT_NE(surface(), lost);
    EXPECT_NE(tab->surfaceSession(), first);
    EXPECT_EQ(world.shells.session(u"a1"_s, u"shell-2"_s, true), tab->surfaceSession());
}

TEST_F(AgentShellTabTest, AShellThatCouldNotStartSaysWhyAboveTheButton)
{
    make(State::running);
    std::optional<NoNewDescriptors> full;
    full.emplace();
    window.show();
    const std::shared_ptr<TerminalSession> session = tab->surfaceSession();
    ASSERT_TRUE(spinFor([&] { return session->launchError().has_value(); }));
    full.reset();
    AgentShellSurface *lost = surface();
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(lost->overlay()->isVisible());
    EXPECT_TRUE(lost->problem()->isVisible());
    EXPECT_EQ(lost->problem()->text(), *session->launchError());
    EXPECT_EQ(lost->problem()->textFormat(), Qt::PlainText);
    // Said once: the terminal's own line is not shown under this one.
    EXPECT_FALSE(lost->terminal()->problem()->isVisible());
    EXPECT_GT(lost->openAgain()->geometry().top(), lost->problem()->geometry().bottom());
}

// The tab's shell runs the attach command of this executable in its terminal against the
// fake platform, whose terminal stream is a real /bin/sh: typed bytes reach the fake and its
// answer shows in the terminal.
TEST_F(AgentShellTabTest, ALiveShellTabAttachesToTheAgentsShell)
{
    world.agents.addAgent(u"agt-00000000abcd"_s, u"running"_s, u"Scout"_s);
    world.agents.addShell(u"agt-00000000abcd"_s, u"shell-2"_s);
    world.agents.planTerminals({ FakeAgentsArea::TerminalPlan::shell() });
    world.useBinary(world.attachingBinary());
    tab = new AgentShellTab({ .agent = AgentTabsWorld::agent(u"agt-00000000abcd"_s),
                                .session = u"shell-2"_s,
                                .shells = &world.shells },
        &window.window);
    tab->resize(window.window.size());
    window.show();
    const std::shared_ptr<TerminalSession> session = tab->surfaceSession();
    ASSERT_TRUE(session);
    ASSERT_TRUE(spinFor([&] { return !world.agents.terminalConnections().isEmpty(); }, std::chrono::seconds(15)))
        << session->terminal()->engine().screenText().toStdString();
    const FakeAgentsArea::TerminalConnection opened = world.agents.terminalConnections().at(0);
    EXPECT_EQ(opened.query.queryItemValue(u"mode"_s), u"shell"_s);
    EXPECT_EQ(opened.query.queryItemValue(u"session"_s), u"shell-2"_s);

    session->send(u"echo $((6*7))\r"_s);
    ASSERT_TRUE(spinFor([&] { return world.agents.terminalConnections().at(0).input.contains("echo"); }));
    EXPECT_TRUE(screenShows(*session, u"42"_s));
    EXPECT_FALSE(surface()->lost());
}
