/*
 * Checks what an agent's shell tab shows and when it makes, keeps or replaces the shell behind it.
 * The tab picks its content from the agent's state, the live flag, whether a shell exists and
 * whether the person asked for one: a note, still sample lines, or a terminal surface. Sessions
 * live in the shells object of the shared world, so tests look there to see whether showing a tab
 * made one. Later tests run real programs, one of them attached to the fake platform, and the last
 * ones render the tab and measure its lost note.
 */
#include "Shell/Terminal/AgentShellTab.h"

#include "Platform/PlatformWords.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Terminal/AgentShellNote.h"
#include "Shell/Terminal/AgentShellSurface.h"
#include "Shell/Terminal/AgentStillTerminal.h"
#include "Shell/Terminal/AgentTerminal.h"
#include "Shell/Terminal/TerminalSession.h"
#include "Shell/Terminal/TerminalView.h"

#include "AgentTabsWorld.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using ShellShows = AgentShellTab::Shows;
using ShellState = PlatformAgentState;

// The window is declared after the world, so it is destroyed first and takes its child tab along
// while the shells the tab points to still exist.
class AgentShellTabTest : public ::testing::Test
{
protected:
    AgentTabsWorld world;
    ShownWindow window { { 720, 420 } };
    AgentShellTab *tab = nullptr;

    // Makes the tab a child of the window but leaves the window hidden; tests that need a program
    // to run or real visibility call window.show() themselves. An earlier tab isn't deleted here,
    // so loops delete it before the next call.
    AgentShellTab &make(PlatformAgentState state, const QString &session = u"shell"_s, bool live = true)
    {
        tab = new AgentShellTab({ .agent = AgentTabsWorld::agent(u"a1"_s, state),
                                    .live = live,
                                    .session = session,
                                    .shells = &world.shells },
            &window.window);
        tab->resize(window.window.size());
        tab->show();
        return *tab;
    }

    // Updates the existing tab through its props, as a state change of the agent would, so what
    // the tab remembers, such as its attempt count, carries over.
    void become(PlatformAgentState state)
    {
        AgentShellTab::Props props = tab->props();
        props.agent.state = state;
        tab->setProps(std::move(props));
    }

    // A running agent's shell tab, on show, whose shell could not start.
    std::shared_ptr<TerminalSession> makeFailedStart()
    {
        // Must come before the tab is made, because a running agent's tab makes its session
        // straight away.
        world.failStarts();
        make(ShellState::running);
        window.show();
        std::shared_ptr<TerminalSession> session = tab->surfaceSession();
        // An ASSERT can't be used in a function that returns a value. The callers therefore check
        // launchError() again before they rely on it.
        EXPECT_TRUE(spinFor([&] { return session->launchError().has_value(); }));
        return session;
    }

    // Both casts give null when the tab shows something else, so a null check also tells which
    // content is up.
    [[nodiscard]] AgentShellNote *note() const { return qobject_cast<AgentShellNote *>(tab->content()); }
    [[nodiscard]] AgentShellSurface *surface() const { return qobject_cast<AgentShellSurface *>(tab->content()); }
};

} // namespace

TEST_F(AgentShellTabTest, WhatTheTabShowsFollowsTheAgentTheSampleFlagAndItsShell)
{
    struct Case
    {
        ShellState state;
        bool live;
        bool has;
        bool asked;
        ShellShows shows;
    };
    // The rows fix an order of precedence. Ended, failed and unstarted agents show their sentence
    // whatever else is set, then a tab that isn't live shows still lines, then an existing shell
    // wins over waiting and sleep. Without a shell, starting and moving agents wait, and sleeping
    // ones need to be asked. What remains gets a surface, including a state with an unknown raw
    // name such as "hibernating".
    const Case cases[] = {
        { ShellState::terminated, true, false, false, ShellShows::sentence },
        { ShellState::created, true, true, false, ShellShows::sentence },
        { ShellState::failed, false, true, true, ShellShows::sentence },
        { ShellState::running, false, false, false, ShellShows::still },
        { ShellState::archived, false, false, false, ShellShows::still },
        { ShellState::starting, true, false, false, ShellShows::starting },
        { ShellState::moving, true, false, false, ShellShows::moving },
        { ShellState::starting, true, true, false, ShellShows::surface },
        { ShellState::moving, true, true, false, ShellShows::surface },
        { ShellState::suspended, true, false, false, ShellShows::asleep },
        { ShellState::archived, true, false, false, ShellShows::asleep },
        { ShellState::suspended, true, false, true, ShellShows::surface },
        { ShellState::archived, true, true, false, ShellShows::surface },
        { ShellState::running, true, false, false, ShellShows::surface },
        { ShellState::idle, true, false, false, ShellShows::surface },
        { ShellState::waitingAgent, true, false, false, ShellShows::surface },
        { ShellState::fromRaw(u"hibernating"_s), true, false, false, ShellShows::surface },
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
        ShellState state;
        QString sentence;
    } cases[] = {
        { ShellState::terminated, u"This agent has been ended. Launch a new one from its profile."_s },
        { ShellState::created, u"This agent hasn't been started yet. Start it to talk to it."_s },
        { ShellState::failed, u"This agent stopped because of a problem. Start it again to continue."_s },
    };
    (void)world.shells.session(u"a1"_s, u"shell"_s, true);
    // The shell made above stays for all rounds, to show that even an existing one doesn't bring
    // up the terminal for these states.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString());
        // Null in the first round, where delete does nothing. Later it removes the previous
        // round's tab from the window.
        delete tab;
        make(c.state);
        ASSERT_NE(note(), nullptr);
        EXPECT_EQ(note()->sentence()->text(), c.sentence);
        EXPECT_EQ(note()->sentence()->maximumWidth(), 460);
        // The window is never shown here, so isVisible() would be false in any case. isVisibleTo()
        // tells whether the button itself is hidden inside the note.
        EXPECT_FALSE(note()->button()->isVisibleTo(note()));
    }
}

TEST_F(AgentShellTabTest, SamplePagesShowStillLinesByShellName)
{
    // "shell-7" has no lines of its own and falls back to those of the first shell, so it expects
    // the same first line and count as "shell".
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
        make(ShellState::running, c.session, false);
        auto *still = qobject_cast<AgentStillTerminal *>(tab->content());
        ASSERT_NE(still, nullptr);
        // value(0) gives an empty string when there are no lines, so a failure is reported instead
        // of reading past the end.
        EXPECT_EQ(still->props().lines.value(0), c.firstLine);
        EXPECT_EQ(still->props().lines.size(), c.count);
    }
    // Sample tabs must not create a session, since that would start a real program for made-up
    // content.
    EXPECT_FALSE(world.shells.has(u"a1"_s, u"shell"_s));
    EXPECT_TRUE(AgentShellTab::stillLines(u"shell"_s).contains(u"  \u279C  Local:   http://localhost:5173/"_s));
}

TEST_F(AgentShellTabTest, OpenTerminalOnASleepingAgentMakesItsShell)
{
    // Opening a terminal on an archived agent marks the shell as made early, while a suspended
    // agent's shell counts as ready. The early mark is what later causes a rebuild.
    const struct
    {
        ShellState state;
        bool early;
    } cases[] = { { ShellState::suspended, false }, { ShellState::archived, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString());
        // Both rounds use the same agent and shell name. A session left from the first would make
        // the second start with a surface instead of the note.
        world.shells.reset();
        delete tab;
        make(c.state);
        ASSERT_NE(note(), nullptr);
        EXPECT_EQ(note()->sentence()->text(), AgentShellTab::asleepSentence);
        ASSERT_TRUE(note()->button()->isVisibleTo(note()));
        EXPECT_EQ(note()->button()->props().title, u"Open terminal"_s);
        // Showing the note has made no shell yet; the click below is what does.
        EXPECT_FALSE(world.shells.has(u"a1"_s, u"shell"_s));

        note()->button()->click();
        EXPECT_TRUE(tab->asked());
        ASSERT_NE(surface(), nullptr);
        EXPECT_EQ(surface()->objectName(), u"agent-shell"_s);
        EXPECT_TRUE(world.shells.has(u"a1"_s, u"shell"_s));
        EXPECT_EQ(world.shells.early(u"a1"_s, u"shell"_s), c.early);
    }
}

// One tab goes from starting to moving to running. No session exists during the first two states,
// and reaching running creates it without a click.
TEST_F(AgentShellTabTest, WaitingSentencesWhileStartingOrMoving)
{
    make(ShellState::starting);
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->sentence()->text(), u"Starting. Its terminal opens when it's ready."_s);
    become(ShellState::moving);
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->sentence()->text(), u"Moving. Its terminal opens when it's there."_s);
    EXPECT_FALSE(world.shells.has(u"a1"_s, u"shell"_s));
    become(ShellState::running);
    EXPECT_NE(surface(), nullptr);
    EXPECT_TRUE(world.shells.has(u"a1"_s, u"shell"_s));
}

TEST_F(AgentShellTabTest, AShellMadeEarlyIsRebuiltOnceTheAgentCanTalk)
{
    make(ShellState::archived);
    note()->button()->click();
    // Holding the pointer keeps the first session alive, so the later comparison is with a real
    // object and its state can still be read.
    const std::shared_ptr<TerminalSession> early = tab->surfaceSession();
    ASSERT_TRUE(early);
    ASSERT_TRUE(world.shells.early(u"a1"_s, u"shell"_s));

    // Still asleep: the same shell stays.
    become(ShellState::archived);
    EXPECT_EQ(tab->surfaceSession(), early);

    // The agent can talk now, so the early shell is dropped and a new one made. The attempt count
    // goes from 0 to 1 and the new session no longer has the early mark.
    become(ShellState::running);
    EXPECT_EQ(tab->attempt(), 1);
    ASSERT_TRUE(tab->surfaceSession());
    EXPECT_NE(tab->surfaceSession(), early);
    EXPECT_FALSE(world.shells.early(u"a1"_s, u"shell"_s));
    EXPECT_FALSE(early->isRunning());

    // Ready already: nothing more is rebuilt.
    const std::shared_ptr<TerminalSession> ready = tab->surfaceSession();
    // Running to idle is also a state change, but the session isn't early any more, so the session
    // and the count of 1 both stay.
    become(ShellState::idle);
    EXPECT_EQ(tab->surfaceSession(), ready);
    EXPECT_EQ(tab->attempt(), 1);
}

TEST_F(AgentShellTabTest, AnEndedAttachOffersToOpenItAgain)
{
    make(ShellState::running, u"shell-2"_s);
    // The program this world runs by default ends by itself, so showing the window is enough to
    // reach the lost state.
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

    // The click replaces the surface, so afterwards the old pointer is compared and no longer
    // used.
    lost->openAgain()->click();
    EXPECT_EQ(tab->attempt(), 1);
    ASSERT_NE(surface(), nullptr);
    EXPECT_NE(surface(), lost);
    EXPECT_NE(tab->surfaceSession(), first);
    // Asking the shells again returns the tab's new session, which proves that the tab and the
    // shells agree on it and that no second one was made on the side.
    EXPECT_EQ(world.shells.session(u"a1"_s, u"shell-2"_s, true), tab->surfaceSession());
}

TEST_F(AgentShellTabTest, AShellThatCouldNotStartSaysWhyAboveTheButton)
{
    const std::shared_ptr<TerminalSession> session = makeFailedStart();
    ASSERT_TRUE(session->launchError().has_value());
    AgentShellSurface *lost = surface();
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(lost->overlay()->isVisible());
    EXPECT_TRUE(lost->problem()->isVisible());
    EXPECT_EQ(lost->problem()->text(), *session->launchError());
    // The message comes from a failed start and may hold characters that look like markup; plain
    // text shows them as they are.
    EXPECT_EQ(lost->problem()->textFormat(), Qt::PlainText);
    // Said once: the terminal's own line is not shown under this one.
    EXPECT_FALSE(lost->terminal()->problem()->isVisible());
    // The button lies wholly below the message: its top is past the message's last row of pixels.
    EXPECT_GT(lost->openAgain()->geometry().top(), lost->problem()->geometry().bottom());
}

// The tab's shell runs the attach command of this executable in its terminal against the
// fake platform, whose terminal stream is a real /bin/sh: typed bytes reach the fake and its
// answer shows in the terminal.
TEST_F(AgentShellTabTest, ALiveShellTabAttachesToTheAgentsShell)
{
    // The agent, its shell, the planned stream and the binary are all in place before the tab
    // exists, because building the tab makes the session with whatever is set by then.
    world.agents.addAgent(u"agt-00000000abcd"_s, u"running"_s, u"Scout"_s);
    world.agents.addShell(u"agt-00000000abcd"_s, u"shell-2"_s);
    world.agents.planTerminals({ FakeAgentsArea::TerminalPlan::shell() });
    world.useBinary(world.attachingBinary());
    // Built by hand instead of with make(), which uses "a1": the attach command needs an id that
    // the fake platform knows.
    tab = new AgentShellTab(
        { .agent = AgentTabsWorld::agent(u"agt-00000000abcd"_s), .session = u"shell-2"_s, .shells = &world.shells },
        &window.window);
    tab->resize(window.window.size());
    window.show();
    const std::shared_ptr<TerminalSession> session = tab->surfaceSession();
    ASSERT_TRUE(session);
    // On failure the terminal's screen text is printed, which is where output of the attach
    // command would be.
    ASSERT_TRUE(spinFor([&] { return !world.agents.terminalConnections().isEmpty(); }))
        << session->terminal()->engine().screenText().toStdString();
    const FakeAgentsArea::TerminalConnection opened = world.agents.terminalConnections().at(0);
    EXPECT_EQ(opened.query.queryItemValue(u"mode"_s), u"shell"_s);
    EXPECT_EQ(opened.query.queryItemValue(u"session"_s), u"shell-2"_s);

    // The carriage return acts as Enter. The typed line holds 6*7 but not 42, so finding 42 on
    // screen proves that the shell ran the line and that this isn't just the echo of the input.
    session->send(u"echo $((6*7))\r"_s);
    ASSERT_TRUE(spinFor([&] { return world.agents.terminalConnections().at(0).input.contains("echo"); }));
    EXPECT_TRUE(screenShows(*session, u"42"_s));
    EXPECT_FALSE(surface()->lost());

    // A larger tab is a larger terminal on the agent's machine too.
    tab->resize(900, 520);
    // The resize has to travel from the widget through the attach command to the platform, so the
    // test waits for it to arrive.
    ASSERT_TRUE(spinFor([&] { return !world.agents.terminalConnections().at(0).resizes.isEmpty(); }));

    // The stream ends: the tab offers to attach again, and the shell is not ended remotely.
    world.agents.endTerminal(FakeAgentsArea::TerminalPlan::exit(0));
    ASSERT_TRUE(spinFor([&] { return session->exitCode().has_value(); }));
    ASSERT_NE(surface(), nullptr);
    EXPECT_TRUE(surface()->lost());
    EXPECT_TRUE(surface()->openAgain()->isVisible());
    // Losing the stream ends the local program only. "shell-2" is still listed at the agent, so
    // opening it again can return to it.
    EXPECT_EQ(world.agents.shells(u"agt-00000000abcd"_s), QStringList { u"shell-2"_s });
}

TEST_F(AgentShellTabTest, Renders)
{
    // Sheets are named by width, "agent-shell-tab-360" and "agent-shell-tab-720", so two sizes
    // with one width would share a name.
    for (const QSize size : { QSize(360, 240), QSize(720, 300) }) {
        RenderSheet sheet(u"agent-shell-tab-%1"_s.arg(size.width()));
        const struct
        {
            QString caption;
            ShellState state;
        } cases[] = {
            { u"Asleep"_s, ShellState::suspended },
            { u"Starting"_s, ShellState::starting },
            { u"Ended"_s, ShellState::terminated },
        };
        for (const auto &c : cases) {
            auto *shown = new AgentShellTab(
                { .agent = AgentTabsWorld::agent(u"a1"_s, c.state), .session = u"shell-2"_s, .shells = &world.shells });
            shown->setFixedSize(size);
            sheet.add(c.caption, shown);
        }
        const QImage image = sheet.renderAll();
        EXPECT_FALSE(image.isNull());
        // None of the three states has a shell to show, and drawing them must not create one.
        EXPECT_FALSE(world.shells.has(u"a1"_s, u"shell-2"_s));
    }
}

TEST_F(AgentShellTabTest, RendersTheLostNote)
{
    const std::shared_ptr<TerminalSession> session = makeFailedStart();
    ASSERT_TRUE(session->launchError().has_value());
    for (const bool dark : { false, true }) {
        // Pins the appearance for this round and restores it when the round ends. The session is
        // told separately on the next line, so that the terminal matches the note around it.
        const ScopedAppearance pinned(dark ? Appearance::dark : Appearance::light);
        session->applyAppearance(dark, false);
        QImage image(window.window.size(), QImage::Format_ARGB32_Premultiplied);
        window.window.render(&image);
        RenderSheet::save(image, dark ? u"agent-shell-lost-dark"_s : u"agent-shell-lost-light"_s);
        EXPECT_FALSE(image.isNull());
    }
}

TEST_F(AgentShellTabTest, TheLostNoteHoldsItsWholeSentenceAndButtonInANarrowPane)
{
    const std::shared_ptr<TerminalSession> session = makeFailedStart();
    ASSERT_TRUE(session->launchError().has_value());
    // From roomy to very narrow: the same session and tab are resized, so wrapping has to be
    // worked out again in each round.
    for (const int width : { 720, 300, 135 }) {
        SCOPED_TRACE(width);
        tab->resize(width, window.window.height());
        // Lets pending layout and resize events run, otherwise the sizes below could be those of
        // the previous width.
        QApplication::processEvents();
        ASSERT_NE(surface(), nullptr);
        QLabel *problem = surface()->problem();
        ASSERT_TRUE(problem->isVisible());
        const QWidget *note = problem->parentWidget();
        // One line where the tab has room for it, wrapped only at the tab's own edge.
        const int oneLine = problem->fontMetrics().boundingRect(problem->text()).width();
        // For a surface 300 wide the room is 276. A sentence 400 wide should then fill 276 and
        // wrap, while at 720 the room is 696 and it should stay near 400. The 2 pixels of
        // tolerance below absorb rounding in the text measure.
        const int room = surface()->width() - 24;
        EXPECT_LE(problem->width(), room);
        EXPECT_NEAR(problem->width(), std::min(oneLine, room), 2);
        // Every line the sentence wraps to, and the button under it, inside the note.
        EXPECT_GE(problem->height(), problem->heightForWidth(problem->width()));
        EXPECT_GE(problem->y(), 0);
        // The button's frame, without the band its focus ring may take over the note's edge.
        KitButton &openAgain = *surface()->openAgain();
        const QRect button = openAgain.geometry().marginsRemoved(KitOutsetItem::margins(openAgain));
        EXPECT_GE(button.top(), problem->geometry().bottom());
        // QRect::bottom() is the last row inside the rectangle, so in a note 100 high the lowest
        // row allowed is 99.
        EXPECT_LE(button.bottom(), note->height() - 1);
    }
}
