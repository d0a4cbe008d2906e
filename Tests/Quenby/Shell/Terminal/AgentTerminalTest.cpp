/*
 * Checks the widget that puts one terminal session on screen, with real shell programs behind it.
 * The widget is given a shared session, starts it once shown, and lays a sentence over the
 * terminal when the start fails. The session owns the program and the terminal view, so these
 * tests also check that new props do not swap the session and that deleting the widget stops
 * nothing. Starting is deferred, so tests wait for the session's state before looking at pixels or
 * labels.
 */
#include "Shell/Terminal/AgentTerminal.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Terminal/TerminalContainer.h"
#include "Shell/Terminal/TerminalSession.h"
#include "Shell/Terminal/TerminalView.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "TerminalSessionWorld.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// An agent terminal filling a shown window.
struct ShownAgentTerminal
{
    // Places the view before showing the window, so the session's deferred start finds it at its
    // final size.
    ShownAgentTerminal(std::shared_ptr<TerminalSession> session, AppAppearance appearance, QSize size = { 640, 300 })
        : shown(size)
    {
        view = new AgentTerminal({ .session = std::move(session), .appearance = appearance }, &shown.window);
        view->setGeometry(QRect(QPoint(), size));
        shown.show();
    }

    // Declared first because the view is made as a child of its window, which also deletes it. A
    // test may delete the view earlier, since a child leaves its parent when it goes.
    test::ShownWindow shown;
    AgentTerminal *view = nullptr;
};

TEST(AgentTerminalTest, AFailedStartShowsWhyOverTheEmptyTerminal)
{
    test::TerminalSessionWorld world;
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark);
        const ScopedAppearance pinned(dark ? Appearance::dark : Appearance::light);
        TerminalSession::Services services = world.services();
        // Without a setup there is no environment to start a program in, so the start fails before
        // any program runs.
        services.setup = nullptr;
        auto session = std::make_shared<TerminalSession>(world.dir.path(), services);
        // The system appearance follows the one pinned above, so both rounds use the same props
        // and still draw differently.
        ShownAgentTerminal terminal(session, AppAppearance::system);
        // Waits for started and not for running: a failed start counts as started, while running
        // would never come true.
        ASSERT_TRUE(test::spinFor([&] { return session->started(); }));
        QLabel *problem = test::byIdentifier<QLabel>(terminal.shown.window, u"terminal-problem"_s);
        ASSERT_NE(problem, nullptr);
        EXPECT_TRUE(test::shownIn(terminal.shown.window, problem));
        EXPECT_EQ(problem->text(), TerminalSession::couldNotStartSentence);
        // Plain text keeps a reason that contains angle brackets from being read as markup.
        EXPECT_EQ(problem->textFormat(), Qt::PlainText);
        EXPECT_EQ(test::frameIn(terminal.shown.window, *problem).topLeft(), QPoint(12, 12));
        const QImage image = test::picture(terminal.shown.window);
        test::RenderSheet::save(image, dark ? u"agent-terminal-failed-dark"_s : u"agent-terminal-failed-light"_s);
        // The sentence is drawn: ink in its frame on the terminal's own ground.
        const QRect frame = test::frameIn(terminal.shown.window, *problem);
        // Sampled from the picture four pixels outside the label's corner, at (8, 8) for a label
        // at (12, 12), so the check needs no knowledge of the theme's colour.
        const QColor ground = image.pixelColor(frame.left() - 4, frame.top() - 4);
        bool inked = false;
        // Looks at the first 200 columns only and stops at the first inked pixel, through the flag
        // in both loop conditions.
        for (int x = frame.left(); x < frame.left() + 200 && !inked; ++x) {
            for (int y = frame.top(); y < frame.bottom() && !inked; ++y)
                inked = !test::sameColor(image.pixelColor(x, y), ground, 40);
        }
        EXPECT_TRUE(inked);
    }
}

TEST(AgentTerminalTest, TheEnginesOwnReasonIsShownAndARunningTerminalShowsNone)
{
    test::TerminalSessionWorld world;
    {
        auto session = world.session(u"sleep 20"_s);
        test::ShownWindow shown;
        auto *view = new AgentTerminal({ .session = session, .appearance = AppAppearance::dark }, &shown.window);
        view->setGeometry(0, 0, 640, 300);
        // On screen at once; the start the container defers comes too late to be the first.
        shown.window.show();
        {
            // Scoped to the explicit start alone, so that call meets the shortage of descriptors
            // and the event loop below runs normally again.
            const test::NoNewDescriptors closed;
            session->start();
        }
        // Lets the view hear of the failure and show its label before the label is read.
        QApplication::processEvents();
        EXPECT_EQ(view->problem()->text(), u"Could not open a terminal on this computer."_s);
        EXPECT_TRUE(view->problem()->isVisible());
    }
    {
        auto session = world.session(u"sleep 20"_s);
        ShownAgentTerminal terminal(session, AppAppearance::dark);
        ASSERT_TRUE(test::spinFor([&] { return session->isRunning(); }));
        EXPECT_FALSE(terminal.view->problem()->isVisible());
        EXPECT_FALSE(session->launchError());
    }
}

TEST(AgentTerminalTest, FollowsTheAppearanceAndKeepsItsSession)
{
    test::TerminalSessionWorld world;
    auto session = world.session(u"sleep 20"_s);
    ShownAgentTerminal terminal(session, AppAppearance::light);
    ASSERT_TRUE(test::spinFor([&] { return session->isRunning(); }));
    EXPECT_FALSE(session->dark());
    EXPECT_FALSE(session->terminal()->engine().config().dark);
    auto other = world.session(u"sleep 20"_s);
    // Two changes at once: the appearance must reach the running session and its engine, while the
    // other session must be ignored. The last check shows that it was not even started.
    terminal.view->setProps({ .session = other, .appearance = AppAppearance::dark });
    EXPECT_TRUE(session->dark());
    EXPECT_TRUE(session->terminal()->engine().config().dark);
    EXPECT_EQ(terminal.view->container()->session(), session);
    EXPECT_FALSE(other->started());
}

TEST(AgentTerminalTest, GoingAwayLeavesTheProgramRunning)
{
    test::TerminalSessionWorld world;
    auto session = world.session(u"sleep 20"_s);
    // A guarded pointer turns null if the view is deleted, so the check below can tell a surviving
    // view from a dangling one.
    QPointer<TerminalView> view;
    {
        ShownAgentTerminal terminal(session, AppAppearance::dark);
        ASSERT_TRUE(test::spinFor([&] { return session->isRunning(); }));
        view = session->terminal();
        delete terminal.view;
    }
    ASSERT_TRUE(view);
    // The view was a descendant of the deleted widget, and Qt deletes children with their parent.
    // It survives only because it was taken out first, which leaves it without a parent.
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_TRUE(session->isRunning());
    EXPECT_TRUE(view->engine().isRunning());
}

TEST(AgentTerminalTest, RendersALiveTerminalInBothAppearances)
{
    test::TerminalSessionWorld world;
    for (const bool dark : { false, true }) {
        // One screen with plain, bold, palette, true colour and background cells, and with wide
        // and accented characters. The sleep keeps the program running while the picture is taken.
        auto session = world.session(
            u"printf '$ git status\\nOn branch \\033[1;32mmain\\033[0m\\n\\033[31mmodified:   src/app.ts\\033[0m\\n"
            u"\\033[38;2;255;120;60mtrue colour\\033[0m \\033[44m on blue \\033[0m 界 ünïcode\\n$ '; sleep 20"_s);
        ShownAgentTerminal terminal(session, dark ? AppAppearance::dark : AppAppearance::light, { 560, 220 });
        ASSERT_TRUE(test::screenShows(*session, u"true colour"_s));
        // The text being in the screen's contents does not mean it has been painted; this leaves
        // time for a paint.
        QTest::qWait(40);
        const QImage image = test::picture(terminal.shown.window);
        test::RenderSheet::save(image, dark ? u"agent-terminal-live-dark"_s : u"agent-terminal-live-light"_s);
        const TerminalConfig::Colors colors = TerminalConfig::colorsFor(dark);
        // The background is packed as red, green and blue bytes from high to low: 0x102030 would
        // give 16, 32 and 48.
        const QColor expected = QColor::fromRgb(
            int(colors.background >> 16), int((colors.background >> 8) & 0xff), int(colors.background & 0xff));
        // Read near the bottom left corner, below the few printed lines, where only the ground
        // should be.
        EXPECT_TRUE(test::sameColor(image.pixelColor(2, image.height() - 3), expected)) << dark;
    }
}

} // namespace
} // namespace quenby
