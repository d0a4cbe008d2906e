/*
 * Opens the sample board window in several configurations and checks its frame, boards, menu bar,
 * printed write lines and lack of any outside link. Tests get the window through the fixture's
 * open(), then reach the same boards and conversations through static lookups, BoardModel::seeded
 * and ConversationStore::registered. Those registries outlive a single window, so they are cleared
 * around each test and again between the cases of a loop. What the window prints is collected by
 * the fixture and compared as a whole list, which makes an unexpected line fail as surely as a
 * missing one.
 */
#include "Shell/Board/Renders/SampleBoardWindow.h"

#include "Shell/SidebarPeek.h"
#include "Board/BoardCard.h"
#include "Conversation/ConversationOutgoing.h"
#include "Board/CanvasView.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"

#include "Quenby/Shell/SeededTripwire.h"
#include "Support/RunTask.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Every test starts and ends with no board models and no conversation stores registered.
class SampleBoardWindowTest : public ::testing::Test
{
protected:
    // Clearing on the way in as well as out keeps a test independent of whatever an earlier one,
    // from this suite or another, left registered.
    SampleBoardWindowTest() { forget(); }
    ~SampleBoardWindowTest() override { forget(); }

    // Static because it touches only process-wide registries. The looks test also calls it between
    // its cases, once the previous window has been destroyed.
    static void forget()
    {
        BoardModel::resetCache();
        ConversationStore::disconnectAll();
    }

    // The window made and shown, its printed lines kept in `printed`.
    std::unique_ptr<SampleBoardWindow> open(SampleBoardWindow::Options options)
    {
        // The callback holds this fixture, so the window must not outlive it. Each test keeps the
        // window in a local, which is destroyed before the fixture is.
        auto sample
            = std::make_unique<SampleBoardWindow>(options, [this](const QString &line) { printed.append(line); });
        // Geometry, visibility and grabbed pixels are only meaningful once the window is exposed.
        // The wait is an EXPECT because gtest's fatal assertions cannot be used in a function that
        // returns a value.
        sample->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&sample->window()));
        return sample;
    }

    // Mean HSL lightness from 0 for black to 1 for white, used to tell the two looks apart without
    // comparing pixels.
    static double meanLightness(const QImage &image)
    {
        // Shrinking to 64 by 64, whatever the aspect ratio, fixes the work at 4096 pixels for any
        // window size or screen scale.
        const QImage small = image.scaled(64, 64).convertToFormat(QImage::Format_RGB32);
        double sum = 0;
        for (int y = 0; y < small.height(); ++y) {
            for (int x = 0; x < small.width(); ++x)
                sum += QColor(small.pixel(x, y)).lightnessF();
        }
        // A null image has no pixels, so this gives 0.0 / 0, which is NaN. Both threshold
        // comparisons are false for NaN, so a failed grab fails the test.
        return sum / (small.width() * small.height());
    }

    // Lines in the order they were printed, each with its own trailing newline.
    QStringList printed;
};

TEST_F(SampleBoardWindowTest, OptionsAreWholeArgumentsAnywhereAndEverythingElseIsIgnored)
{
    using Options = SampleBoardWindow::Options;
    struct Case
    {
        QStringList arguments;
        Options options;
    };
    // The pair with --fresh ahead of --dark shows that order does not matter, and the one with x,
    // y and z that unknown words between them are skipped. An empty options value means both flags
    // are false.
    const QList<Case> cases {
        { { u"larkwell"_s, u"--sample-board"_s }, {} },
        { { u"larkwell"_s, u"--sample-board"_s, u"--dark"_s }, { .dark = true } },
        { { u"larkwell"_s, u"--sample-board"_s, u"--fresh"_s }, { .fresh = true } },
        { { u"larkwell"_s, u"--sample-board"_s, u"--fresh"_s, u"--dark"_s }, { .dark = true, .fresh = true } },
        { { u"larkwell"_s, u"--sample-board"_s, u"x"_s, u"--dark"_s, u"y"_s, u"--fresh"_s, u"z"_s },
            { .dark = true, .fresh = true } },
        // Only the whole word counts.
        { { u"larkwell"_s, u"--sample-board"_s, u"--darker"_s, u"--Dark"_s, u"fresh"_s, u"--fresh=1"_s }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(Options::from(c.arguments), c.options);
    }
}

TEST_F(SampleBoardWindowTest, TheFrameIsCentredInsideTheScreenAndNeverBelowTheSmallestWindow)
{
    struct Case
    {
        QRect available;
        QRect frame;
    };
    // Each axis is worked out by itself. A width of 1920 leaves 480 spare around 1440, so x moves
    // in by 240; an area starting at 100 gives 340. In the 1000 by 2000 case the width is cut to
    // 1000 while the height stays 900 and is centred at 550. When the minimum is wider than the
    // area, as 824 is than 700, the offset stays at the area's left edge instead of going
    // negative, and the height is still centred: 20 + (1000 - 900) / 2 = 70.
    const QList<Case> cases {
        // Room enough: the whole wanted size, centred.
        { { 0, 0, 1920, 1200 }, { 240, 150, 1440, 900 } },
        { { 100, 30, 1920, 1170 }, { 340, 165, 1440, 900 } },
        // A smaller screen: its whole available area.
        { { 0, 27, 1366, 741 }, { 0, 27, 1366, 741 } },
        { { 0, 0, 1000, 2000 }, { 0, 550, 1000, 900 } },
        // Smaller than the smallest window: the smallest, its top left on the area.
        { { 0, 0, 800, 600 }, { 0, 0, 824, 640 } },
        { { 50, 20, 700, 1000 }, { 50, 70, 824, 900 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.available.x() << "," << c.available.y() << " " << c.available.width()
                                        << "x" << c.available.height());
        EXPECT_EQ(SampleBoardWindow::frameIn(c.available), c.frame);
    }
}

TEST_F(SampleBoardWindowTest, TheWindowOpensLaunchWeekWithItsFourCardsInEachLookAndEitherStoreWay)
{
    struct Case
    {
        SampleBoardWindow::Options options;
    };
    const Case cases[] = { { {} }, { { .dark = true } }, { { .fresh = true } }, { { .dark = true, .fresh = true } } };
    // Empty until a look has been measured. The fresh cases run last, so they overwrite the values
    // from the seeded ones, and the final comparison uses theirs.
    std::optional<double> light;
    std::optional<double> dark;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "dark " << c.options.dark << " fresh " << c.options.fresh);
        // Without this, the lookups below could find the models and stores of the previous case
        // instead of those made for this window.
        forget();
        printed.clear();
        {
            // The inner scope destroys the window at its end, before the next case clears the
            // registries and opens another.
            const std::unique_ptr<SampleBoardWindow> sample = open(c.options);
            QWidget &window = sample->window();
            EXPECT_TRUE(window.isWindow());
            EXPECT_EQ(window.minimumSize(), SampleBoardWindow::minimumSize);
            EXPECT_GE(window.width(), 824);
            EXPECT_GE(window.height(), 640);
            EXPECT_EQ(sample->shell().section(), AppSection::boardOf(u"brd-0000000000a1"_s));
            EXPECT_EQ(sample->shell().boards().support().boards().size(), BoardSamples::boards().size());

            const BoardModel *launch = BoardModel::seeded(u"brd-0000000000a1"_s);
            ASSERT_TRUE(launch);
            ASSERT_TRUE(launch->board());
            EXPECT_EQ(launch->board()->name, u"Launch week"_s);
            QStringList agents;
            for (const BoardCard &card : launch->layout().cards)
                agents.append(card.agent);
            QStringList wanted;
            for (const PlatformAgent &agent : BoardSamples::launchWeekAgents())
                wanted.append(agent.id);
            // List equality includes order, so the cards must be laid out in the same order as the
            // sample agents, with none missing or extra.
            EXPECT_EQ(agents, wanted);
            EXPECT_EQ(launch->view(), (CanvasView { .offset = { 300, 72 }, .zoom = 0.58 }));
            const BoardModel *notes = BoardModel::seeded(u"brd-0000000000a4"_s);
            ASSERT_TRUE(notes);
            EXPECT_TRUE(notes->layout().cards.isEmpty());
            // The board without cards shares the offset but stays at full zoom, so the 0.58 above
            // belongs to the Launch week board and is not a default for both.
            EXPECT_EQ(notes->view(), (CanvasView { .offset = { 300, 72 }, .zoom = 1.0 }));

            // Seeded stores hold the sample conversations; fresh ones, made as a card asks,
            // hold nothing, as no link can open.
            QTest::qWait(50);
            for (const PlatformAgent &agent : BoardSamples::launchWeekAgents()) {
                SCOPED_TRACE(agent.id.toStdString());
                const std::shared_ptr<ConversationStore> store = ConversationStore::registered(u"agent:"_s + agent.id);
                // A fresh store may not have been made yet, so its absence is accepted and only an
                // existing one is checked for being empty. A seeded store has to exist.
                if (c.options.fresh) {
                    if (store) {
                        EXPECT_TRUE(store->model().current().isEmpty());
                    }
                } else {
                    ASSERT_TRUE(store);
                    EXPECT_FALSE(store->model().current().isEmpty());
                }
            }
            (c.options.dark ? dark : light) = meanLightness(window.grab().toImage());
            // Opening prints nothing.
            EXPECT_EQ(printed, QStringList {});
        }
    }
    // Dereferencing an empty optional is undefined, so this has to stop the test before the two
    // comparisons.
    ASSERT_TRUE(light && dark);
    // The gap between 0.6 and 0.4 leaves room for small changes in colours while still failing if
    // both looks are drawn alike.
    EXPECT_GT(*light, 0.6);
    EXPECT_LT(*dark, 0.4);
}

TEST_F(SampleBoardWindowTest, TheWindowCarriesTheApplicationsMenuBarAndItsRowsWorkOrShowDisabled)
{
    const std::unique_ptr<SampleBoardWindow> sample = open({});
    // The cast gives null if the window is not a QMainWindow, and everything below needs its menu
    // bar.
    auto *main = qobject_cast<QMainWindow *>(&sample->window());
    ASSERT_TRUE(main);
    QMenuBar *bar = main->menuBar();
    ASSERT_TRUE(bar->isVisibleTo(main));
    EXPECT_GT(bar->height(), 0);
    // The board's window sits under the bar, not over it.
    ASSERT_TRUE(main->centralWidget());
    EXPECT_EQ(main->centralWidget()->objectName(), u"shell-root"_s);
    // QRect::bottom() is top + height - 1, so a bar 30 high from 0 ends at 29 and a central widget
    // directly under it starts at 30.
    EXPECT_GE(main->centralWidget()->geometry().top(), bar->geometry().bottom());

    // Finds the first row with exactly this text, or null. It looks one level deep, not into
    // submenus, and expects each entry of the bar to have a menu. Rows are looked up afresh each
    // time because the sidebar row changes its title.
    const auto row = [bar](const QString &title) -> QAction * {
        for (QAction *menu : bar->actions())
            for (QAction *action : menu->menu()->actions())
                if (action->text() == title)
                    return action;
        return nullptr;
    };
    QStringList titles;
    for (QAction *menu : bar->actions())
        titles.append(menu->text());
    EXPECT_EQ(titles, (QStringList { u"Larkwell"_s, u"File"_s, u"Edit"_s, u"View"_s, u"Window"_s, u"Help"_s }));

    struct Case
    {
        QString title;
        bool enabled;
    };
    // The sidebar row's title depends on the current state, so it is asked for here instead of
    // being written out; a narrow window may open with the sidebar folded.
    const Case cases[] = {
        { u"About Larkwell"_s, false },
        { u"Send Feedback…"_s, false },
        { u"Settings…"_s, false },
        { u"Show the Larkwell Tour"_s, false },
        { u"Quit Larkwell"_s, true },
        { u"Close Window"_s, true },
        { u"Search…"_s, true },
        { StatusMenu::sidebarTitle(sample->shell().sidebarCollapsed()), true },
        { u"Undo"_s, true },
        { u"Minimize"_s, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QAction *action = row(c.title);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->isEnabled(), c.enabled);
    }

    AppShell &shell = sample->shell();
    // Triggering the rows shows that they are wired to this shell, which the enabled flag alone
    // would not. Search is closed again so that the sidebar steps start from the plain window.
    row(u"Search…"_s)->trigger();
    EXPECT_TRUE(shell.searching());
    shell.setSearching(false);
    // The bar follows the sidebar it names, and its row shows a folded sidebar: docked where
    // the window is wide enough, else as a pinned peek.
    shell.setSidebar(true);
    // The argument is the collapsed state. After folding, the title for an open sidebar must be
    // gone and the one for a folded sidebar present, with no event loop turn in between.
    EXPECT_EQ(row(StatusMenu::sidebarTitle(false)), nullptr);
    ASSERT_TRUE(row(StatusMenu::sidebarTitle(true)));
    row(StatusMenu::sidebarTitle(true))->trigger();
    EXPECT_TRUE(!shell.sidebarCollapsed() || shell.sidebarPeek().pinned);

    // Closing comes last since the earlier steps need the window open. It only hides the window:
    // the sample still owns it, so main can be queried afterwards.
    row(u"Close Window"_s)->trigger();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(printed, QStringList {});
}

TEST_F(SampleBoardWindowTest, OnlyLaunchWeeksWritesPrintAndEachSaveNamesTheVersionItWasMadeAgainst)
{
    const std::unique_ptr<SampleBoardWindow> sample = open({});
    BoardModel *launch = BoardModel::seeded(u"brd-0000000000a1"_s);
    BoardModel *notes = BoardModel::seeded(u"brd-0000000000a4"_s);
    ASSERT_TRUE(launch && notes);

    // Works on a copy, so the model changes only through edit(). The layout must have at least one
    // card, which is why the notes board is not moved this way.
    const auto moved = [](const BoardModel &board, double dx) {
        BoardLayout next = board.layout();
        next.cards.first().frame.x += dx;
        return next;
    };
    // Waiting for the first line before editing again keeps the two edits as separate saves, the
    // second made against the version the first produced: v3, then v4.
    launch->edit(moved(*launch, 40));
    ASSERT_TRUE(quenby::test::spinFor([this] { return printed.size() >= 1; }));
    launch->edit(moved(*launch, 40));
    ASSERT_TRUE(quenby::test::spinFor([this] { return printed.size() >= 2; }));
    runTask(launch->end(BoardSamples::frontend()));

    // The other board's writes are answered as well, and print nothing.
    const PlatformBoard answered
        = runTask(notes->writes().saveLayout(u"brd-0000000000a4"_s, launch->layout(), notes->board()->layoutVersion));
    // The write was made directly, past the model, so notes->board() still holds the version it
    // was made against and the answer is one higher.
    EXPECT_EQ(answered.layoutVersion, notes->board()->layoutVersion + 1);
    EXPECT_EQ(runTask(notes->writes().end(BoardSamples::docs().id)), std::nullopt);

    const QStringList wanted { u"sample-board: layout brd-0000000000a1 v3\n"_s,
        u"sample-board: layout brd-0000000000a1 v4\n"_s,
        u"sample-board: end "_s + BoardSamples::frontend().id + u'\n' };
    // Comparing the full list also proves that the two writes to the notes board added nothing.
    EXPECT_EQ(printed, wanted);
}

TEST_F(SampleBoardWindowTest, AnEndLeavesTheAgentsAsWrittenAndWhatTheConversationsSendGoesNowhere)
{
    const std::unique_ptr<SampleBoardWindow> sample = open({});
    BoardModel *launch = BoardModel::seeded(u"brd-0000000000a1"_s);
    ASSERT_TRUE(launch);
    // A second, untouched set of samples to compare with. The equality is asserted before anything
    // is ended, so a later difference could only come from the end or the sends.
    const std::unique_ptr<PlatformModel> written = BoardSamples::platform();
    // The samples as they were written, their times included.
    ASSERT_EQ(sample->platform().agents(), written->agents());

    // An end prints its line, and its answer is all the board sees: the agents stay as written.
    runTask(launch->end(BoardSamples::frontend()));
    EXPECT_EQ(sample->platform().agents(), written->agents());

    // An answer and a prompt find no link to go over: each fails as a send with no link does,
    // the question stays asked, and nothing prints.
    struct Case
    {
        QString agent;
        ConversationOutgoing message;
    };
    const Case cases[] = {
        { BoardSamples::reviewer().id, ConversationOutgoing::answer(u"ap1"_s, u"once"_s) },
        { BoardSamples::docs().id, ConversationOutgoing::prompt(u"Ship it"_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.agent.toStdString());
        const std::shared_ptr<ConversationStore> store = ConversationStore::registered(u"agent:"_s + c.agent);
        ASSERT_TRUE(store);
        // Read before sending, so the check after the failure shows that the message was not added
        // to the conversation.
        const qint64 last = store->model().last;
        store->sendNow(c.message);
        // The failure is reported through the event loop, not by sendNow itself, so it has to be
        // waited for.
        ASSERT_TRUE(quenby::test::spinFor([&store] { return store->sendFailure().has_value(); }));
        EXPECT_EQ(store->sendFailure(), std::optional<QString>(ConversationStore::notSent()));
        EXPECT_EQ(store->model().last, last);
        EXPECT_FALSE(store->connected());
    }
    const std::shared_ptr<ConversationStore> asked
        = ConversationStore::registered(u"agent:"_s + BoardSamples::reviewer().id);
    // The reviewer's question must still be pending: a failed answer may not clear it.
    EXPECT_TRUE(std::holds_alternative<ConversationModel::NeedsOK>(asked->model().status()));
    EXPECT_EQ(sample->platform().agents(), written->agents());

    EXPECT_EQ(printed, (QStringList { u"sample-board: end "_s + BoardSamples::frontend().id + u'\n' }));
}

TEST_F(SampleBoardWindowTest, FreshStoresReachNoPlatformAndWriteNoSetting)
{
    // Made before the window, so it is in place while the window is built and is destroyed after
    // it.
    SeededTripwire tripwire;
    const std::unique_ptr<SampleBoardWindow> sample = open({ .fresh = true });
    tripwire.exercise(sample->platform());
    QTest::qWait(100);
    for (const PlatformAgent &agent : BoardSamples::launchWeekAgents()) {
        // Asking for the store registers it under the agent's key, which the loop below relies on
        // when it dereferences the lookup without a check.
        const std::shared_ptr<ConversationStore> store = ConversationStore::store(agent.id, sample->platform());
        store->connect();
    }
    // Nothing signals that a connection was not attempted, so the test allows a fixed time for any
    // request or setting to turn up before checking that there were none.
    QTest::qWait(300);
    for (const PlatformAgent &agent : BoardSamples::launchWeekAgents())
        EXPECT_FALSE(ConversationStore::registered(u"agent:"_s + agent.id)->connected()) << agent.id.toStdString();
    EXPECT_TRUE(tripwire.fake.requests().isEmpty());
    EXPECT_EQ(tripwire.written(), QStringList {});
}

} // namespace
} // namespace quenby::test
