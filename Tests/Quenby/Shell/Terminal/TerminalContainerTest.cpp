/*
 * Exercises how container widgets share the one view of a terminal session. The container shown
 * last takes the view as its child and sizes it, while the session's start and the keyboard focus
 * follow on a later turn of the event loop; a container that hides or dies lets the view go
 * without ending the program. The tests run real shell children and compare process ids to prove
 * that a move between containers did not restart anything.
 */
#include "Shell/Terminal/TerminalContainer.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Terminal/TerminalSession.h"
#include "Shell/Terminal/TerminalView.h"
#include "TerminalSessionWorld.h"

#include <QDialog>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(TerminalContainerTest, StartsTheSessionOnceShownAndGivesItTheKeyboard)
{
    test::TerminalSessionWorld world;
    auto session = world.session(u"echo hello-from-child; sleep 20"_s);
    test::ShownWindow shown;
    auto *container = new TerminalContainer(session, &shown.window);
    container->setGeometry(0, 0, 600, 300);
    // Qt shows a child together with its parent unless the child was hidden explicitly. Without
    // this line, showing the window would show the container too and the check that nothing has
    // started would mean nothing.
    container->hide();
    shown.show();
    EXPECT_FALSE(session->started());

    container->show();
    EXPECT_TRUE(container->holdsTerminal());
    EXPECT_EQ(session->terminal()->geometry(), container->rect());
    // Deferred to the next turn of the loop.
    EXPECT_FALSE(session->started());
    ASSERT_TRUE(test::spinFor([&] { return session->started(); }));
    EXPECT_TRUE(session->isRunning());
    ASSERT_TRUE(test::screenShows(*session, u"hello-from-child"_s));
    EXPECT_TRUE(session->terminal()->hasFocus());
    // The view follows its holder at once, with no turn of the event loop in between.
    container->resize(500, 250);
    EXPECT_EQ(session->terminal()->size(), QSize(500, 250));
}

TEST(TerminalContainerTest, TheChildSurvivesItsViewChangingContainers)
{
    test::TerminalSessionWorld world;
    auto session = world.session(u"echo kept-screen; sleep 20"_s);
    test::ShownWindow first;
    auto *pages = new QStackedWidget(&first.window);
    pages->setGeometry(0, 0, 640, 320);
    auto *page = new TerminalContainer(session, pages);
    auto *other = new QWidget(pages);
    pages->addWidget(page);
    pages->addWidget(other);
    first.show();
    ASSERT_TRUE(test::spinFor([&] { return session->isRunning(); }));
    ASSERT_TRUE(test::screenShows(*session, u"kept-screen"_s));
    // Kept to compare after the move: an equal process id means the same program, not a fresh one
    // running the same command.
    const qint64 child = session->terminal()->engine().processId();
    // A QPointer turns null when its object is deleted, so after the page is gone it tells whether
    // the view died with it.
    QPointer<TerminalView> view = session->terminal();

    // Another page shows: the view leaves, the program goes on.
    pages->setCurrentWidget(other);
    EXPECT_FALSE(page->holdsTerminal());
    // Having no parent is what saves the view below, since deleting a widget deletes its children.
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_TRUE(session->isRunning());
    // The page goes altogether: the view is not taken with it.
    delete page;
    ASSERT_TRUE(view);

    test::ShownWindow second;
    auto *next = new TerminalContainer(session, &second.window);
    next->setGeometry(0, 0, 400, 200);
    second.show();
    ASSERT_TRUE(test::spinFor([&] { return next->holdsTerminal(); }));
    EXPECT_EQ(session->terminal(), view.data());
    EXPECT_EQ(session->terminal()->engine().processId(), child);
    EXPECT_TRUE(session->isRunning());
    // The text was printed before the move and the child prints it only once, so finding it here
    // means the screen contents came along.
    EXPECT_TRUE(session->terminal()->engine().screenText().contains(u"kept-screen"_s));
}

TEST(TerminalContainerTest, TheViewBelongsToTheHostShownLast)
{
    test::TerminalSessionWorld world;
    auto session = world.session(u"sleep 20"_s);
    test::ShownWindow first;
    test::ShownWindow second;
    auto *a = new TerminalContainer(session, &first.window);
    a->setGeometry(0, 0, 600, 300);
    // Both containers are built on one session and differ in size, so the size of the view tells
    // which of them laid it out.
    auto *b = new TerminalContainer(session, &second.window);
    b->setGeometry(0, 0, 300, 150);
    first.show();
    ASSERT_TRUE(test::spinFor([&] { return session->isRunning(); }));
    const qint64 child = session->terminal()->engine().processId();
    second.show();
    ASSERT_TRUE(test::spinFor([&] { return b->holdsTerminal(); }));
    EXPECT_FALSE(a->holdsTerminal());
    // The first container no longer holds the view, so its new size must not reach it: the view
    // stays at 300 by 150 and does not become 620 by 310.
    a->resize(620, 310);
    EXPECT_EQ(session->terminal()->size(), QSize(300, 150));
    // Hiding the former holder must not detach a view that has since moved to another container.
    a->hide();
    EXPECT_TRUE(b->holdsTerminal());
    EXPECT_EQ(session->terminal()->engine().processId(), child);
}

TEST(TerminalContainerTest, LeavesTheKeyboardAloneWhenItIsNotThePersonsToTake)
{
    // Each case gives one reason to leave the focus where it is: another window was shown last, a
    // modal dialog is open over this one, or the session's search is showing.
    enum class Why { notActive, sheet, search };
    for (const Why why : { Why::notActive, Why::sheet, Why::search }) {
        SCOPED_TRACE(int(why));
        test::TerminalSessionWorld world;
        auto session = world.session(u"sleep 20"_s);
        test::ShownWindow shown;
        auto *field = new QWidget(&shown.window);
        field->setFocusPolicy(Qt::StrongFocus);
        auto *container = new TerminalContainer(session, &shown.window);
        container->setGeometry(0, 0, 600, 300);
        container->hide();
        shown.show();
        // Another widget asks for the focus first, so there is something for the terminal to take
        // it from.
        field->setFocus();
        // Declared after the window that is its parent, so it is destroyed before it. In the other
        // order the window would delete the dialog as its child and this pointer would delete it
        // again.
        std::unique_ptr<QDialog> sheet;
        test::ShownWindow elsewhere;
        if (why == Why::sheet) {
            sheet = std::make_unique<QDialog>(&shown.window);
            // Qt then treats the dialog as shown and modal without putting it on the screen.
            sheet->setAttribute(Qt::WA_DontShowOnScreen);
            sheet->setModal(true);
            sheet->show();
        } else if (why == Why::search) {
            session->setShowSearch(true);
        } else {
            elsewhere.show();
        }
        QApplication::processEvents();
        container->show();
        // Only the focus is withheld; the session still starts.
        ASSERT_TRUE(test::spinFor([&] { return session->started(); }));
        // Lets a focus request that is still queued take effect, so that the check below cannot
        // pass merely by being early.
        QApplication::processEvents();
        EXPECT_FALSE(session->terminal()->hasFocus());
    }
}

TEST(TerminalContainerTest, ResolvesTheAppearanceChoice)
{
    struct Case
    {
        AppAppearance choice;
        Appearance inForce;
        bool dark;
    };
    // The fixed choices are paired with the opposite appearance in force, so a result that merely
    // copied the application's would fail. Only the system choice follows it.
    const QList<Case> cases {
        { AppAppearance::light, Appearance::dark, false },
        { AppAppearance::dark, Appearance::light, true },
        { AppAppearance::system, Appearance::dark, true },
        { AppAppearance::system, Appearance::light, false },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(appAppearanceRaw(item.choice).toStdString());
        EXPECT_EQ(TerminalContainer::isDark(item.choice, item.inForce), item.dark);
    }
}

TEST(TerminalContainerTest, AChoiceThatFollowsTheApplicationTakesItsChanges)
{
    test::TerminalSessionWorld world;
    auto session = world.session(u"sleep 20"_s);
    test::ShownWindow shown;
    auto *container = new TerminalContainer(session, &shown.window);
    container->setGeometry(0, 0, 600, 300);
    shown.show();
    ASSERT_TRUE(test::spinFor([&] { return session->isRunning(); }));
    const ScopedAppearance light(Appearance::light);
    container->applyAppearance(AppAppearance::system);
    EXPECT_FALSE(session->dark());
    // Taken after the choice is applied, so the count below covers the switch to dark alone and
    // not the start or the call above.
    const int reloads = session->reloads();
    {
        const ScopedAppearance dark(Appearance::dark);
        QApplication::processEvents();
        EXPECT_TRUE(session->dark());
        EXPECT_EQ(session->reloads(), reloads + 1);
    }
    // The inner scope has ended and light is in force again, which the session must follow just as
    // it followed the change to dark.
    QApplication::processEvents();
    EXPECT_FALSE(session->dark());
    // A fixed choice stays whatever the application does.
    container->applyAppearance(AppAppearance::dark);
    {
        const ScopedAppearance pinned(Appearance::light);
        QApplication::processEvents();
        EXPECT_TRUE(session->dark());
    }
}

} // namespace
} // namespace quenby
