/*
 * Drives a terminal session through its life with real shell children. A session starts only while
 * its view is on screen and only once; after its program exits, after it is freed or after a
 * failed launch, a further start changes nothing. The tests read the started and running flags,
 * the surface, the exit code and the launch error together, because it is their combination that
 * tells these ends apart. The later tests cover text and edit commands, and how appearance and
 * preference changes reload live terminals.
 */
#include "Shell/Terminal/TerminalSession.h"

#include "Shell/Terminal/TerminalView.h"
#include "TerminalSessionWorld.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A session whose view sits in a shown window, as a container would place it.
struct PlacedSession
{
    // Only meets the condition that the view is on screen. Starting is left to the test, which can
    // attach its signal spies first.
    explicit PlacedSession(test::TerminalSessionWorld &world, const QString &command)
        : session(world.session(command))
    {
        session->terminal()->setParent(&shown.window);
        session->terminal()->setGeometry(0, 0, 640, 320);
        shown.show();
    }

    // Members are destroyed in reverse order, so the window goes first, while this reference still
    // keeps the session alive.
    std::shared_ptr<TerminalSession> session;
    test::ShownWindow shown;
};

TEST(TerminalSessionTest, StartsOnceAndOnlyOnScreen)
{
    test::TerminalSessionWorld world;
    // The shell replaces $$ with its own process id, so each run prints one line beginning with
    // run-, and a second run would show up as a second match.
    auto session = world.session(u"echo run-$$; sleep 20"_s);
    EXPECT_EQ(session->terminal(), session->terminal());
    // The view is in no window yet, so this call has no effect and does not use up the one start:
    // started stays false and the later call succeeds.
    session->start();
    EXPECT_FALSE(session->started());
    EXPECT_FALSE(session->isRunning());
    EXPECT_EQ(session->terminal()->engine().processId(), 0);

    test::ShownWindow shown;
    session->terminal()->setParent(&shown.window);
    shown.show();
    QSignalSpy running(session.get(), &TerminalSession::runningChanged);
    session->start();
    EXPECT_TRUE(session->started());
    EXPECT_TRUE(session->isRunning());
    EXPECT_EQ(running.count(), 1);
    const qint64 child = session->terminal()->engine().processId();
    EXPECT_GT(child, 0);
    ASSERT_TRUE(test::screenShows(*session, u"run-"_s));
    session->start();
    // Gives a second child, had one been started, time to print before the lines are counted.
    QTest::qWait(100);
    EXPECT_EQ(session->terminal()->engine().processId(), child);
    EXPECT_EQ(session->terminal()->engine().screenText().count(u"run-"_s), 1);
    EXPECT_FALSE(session->launchError());
}

TEST(TerminalSessionTest, ChildRunsInTheDirectoryWithTheSetupsEnvironment)
{
    test::TerminalSessionWorld world;
    // Every variable the runtimes' setup hands in reaches the child with its value.
    const QMap<QString, QString> injected = world.setup->environment();
    // With an empty map the loop below would check nothing, and the joined command would have
    // nothing before its && and be a syntax error.
    ASSERT_FALSE(injected.isEmpty());
    // One shell test per variable. ${NAME-unset} yields the word unset only when NAME is missing,
    // so a variable that is set but empty is still told apart from one that never arrived.
    QStringList checks;
    for (auto it = injected.cbegin(); it != injected.cend(); ++it)
        checks.append(u"test \"${%1-unset}\" = '%2'"_s.arg(it.key(), it.value()));
    // ${PATH%%:*} cuts from the first colon on, so /x:/usr/bin gives /x, the first directory
    // searched. The tests are chained with &&, so injected-ok appears only if all of them hold,
    // while done follows a semicolon and is printed either way. The wait below therefore ends on a
    // mismatch too, and the failure can show the screen.
    PlacedSession placed(world,
        u"printf 'tab=%s\\npath=%s\\ndir=%s\\n' \"$LARKWELL_TAB_ID\" \"${PATH%%:*}\" \"$PWD\"; "_s
            + checks.join(u" && "_s) + u" && echo injected-ok; echo done; sleep 20"_s);
    placed.session->start();
    ASSERT_TRUE(test::screenShows(*placed.session, u"done"_s));
    const QString screen = placed.session->terminal()->engine().screenText();
    EXPECT_TRUE(screen.contains(u"tab="_s + placed.session->id().toString(QUuid::WithoutBraces).toLower()))
        << screen.toStdString();
    EXPECT_TRUE(screen.contains(u"path="_s + world.setup->toolsBin())) << screen.toStdString();
    // Compared with the resolved path, as a temporary directory can lie behind a symbolic link.
    EXPECT_TRUE(screen.contains(u"dir="_s + QDir(world.dir.path()).canonicalPath())) << screen.toStdString();
    EXPECT_TRUE(screen.contains(u"injected-ok"_s)) << screen.toStdString();
}

TEST(TerminalSessionTest, AnEndedChildLeavesItsExitCodeAndIsNotRestarted)
{
    test::TerminalSessionWorld world;
    PlacedSession placed(world, u"exit 3"_s);
    QSignalSpy exitCode(placed.session.get(), &TerminalSession::exitCodeChanged);
    placed.session->start();
    ASSERT_TRUE(test::spinFor([&] { return placed.session->exitCode().has_value(); }));
    EXPECT_EQ(placed.session->exitCode(), 3);
    EXPECT_FALSE(placed.session->isRunning());
    EXPECT_EQ(exitCode.count(), 1);
    // The exit has used up the session: a new start runs nothing, and the old exit code stays
    // readable.
    placed.session->start();
    EXPECT_FALSE(placed.session->isRunning());
    EXPECT_EQ(placed.session->exitCode(), 3);
}

TEST(TerminalSessionTest, FreeingEndsTheChildForGoodWithoutAnExitCode)
{
    test::TerminalSessionWorld world;
    // exec puts sleep in the place of the shell, so the process id read below is that of the
    // program itself.
    PlacedSession placed(world, u"exec sleep 30"_s);
    TerminalSession &session = *placed.session;
    session.start();
    ASSERT_TRUE(session.isRunning());
    // Has to be read before the session is freed, while the engine still has a child to report.
    const pid_t pid = pid_t(session.terminal()->engine().processId());
    ASSERT_GT(pid, 0);
    QSignalSpy running(&session, &TerminalSession::runningChanged);

    session.free();
    EXPECT_FALSE(session.isRunning());
    EXPECT_EQ(running.count(), 1);
    EXPECT_FALSE(session.hasSurface());
    // Freed is not ended: a registry tells the two apart by the exit code.
    EXPECT_FALSE(session.exitCode().has_value());
    // Signal 0 delivers nothing and only asks whether the process exists. A child that has ended
    // but has not been reaped still counts as existing, so the wait is over only when it has been
    // collected as well.
    EXPECT_TRUE(test::spinFor([pid] { return ::kill(pid, 0) != 0; }));
    // Edits and text have no terminal to go to, and nothing starts again.
    EXPECT_FALSE(session.perform(TerminalSession::selectAllAction));
    session.send(u"never\n"_s);
    // Puts the view back in a shown window, so that being off screen cannot be the reason why the
    // start below does nothing.
    session.terminal()->setParent(&placed.shown.window);
    session.terminal()->show();
    session.start();
    EXPECT_FALSE(session.isRunning());
    EXPECT_FALSE(session.terminal()->engine().started());
}

TEST(TerminalSessionTest, AFailedStartSaysWhyAndNeverRetries)
{
    struct Case
    {
        const char *name;
        bool withSetup;
        bool noDescriptors;
        QString sentence;
    };
    const QList<Case> cases {
        // Without the runtimes' setup there is no environment to start with, and nothing
        // more precise to say.
        { "no setup", false, false, TerminalSession::couldNotStartSentence },
        // The engine says why in its own words.
        { "no pseudo-terminal", true, true, u"Could not open a terminal on this computer."_s },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        test::TerminalSessionWorld world;
        TerminalSession::Services services = world.services();
        if (!item.withSetup)
            services.setup = nullptr;
        auto session = std::make_shared<TerminalSession>(world.dir.path(), services);
        session->setSurfaceCommand(u"echo never; sleep 20"_s);
        test::ShownWindow shown;
        session->terminal()->setParent(&shown.window);
        shown.show();
        QSignalSpy failed(session.get(), &TerminalSession::launchErrorChanged);
        {
            // The optional confines the shortage of descriptors to the start call. It is lifted
            // when the block closes, so the second start below fails to run anything even though
            // descriptors can be had again.
            std::optional<test::NoNewDescriptors> closed;
            if (item.noDescriptors)
                closed.emplace();
            session->start();
        }
        EXPECT_EQ(session->launchError(), item.sentence);
        EXPECT_EQ(failed.count(), 1);
        // A failed start counts as started, unlike one attempted off screen, and the error is
        // announced just once.
        EXPECT_TRUE(session->started());
        EXPECT_FALSE(session->hasSurface());
        EXPECT_FALSE(session->isRunning());
        session->start();
        EXPECT_FALSE(session->hasSurface());
        EXPECT_EQ(session->terminal()->engine().processId(), 0);
        EXPECT_FALSE(session->perform(TerminalSession::selectAllAction));
        session->send(u"dropped"_s);
        // No terminal came to life, so none was handed a configuration.
        EXPECT_EQ(session->reloads(), 0);
    }
}

TEST(TerminalSessionTest, SentTextReachesTheChildAsUtf8AndEditCommandsWork)
{
    test::TerminalSessionWorld world;
    // Raw mode passes bytes on without waiting for a newline, and -echo keeps sent text off the
    // screen, so the hex digits can only come from od. The word ready is printed after stty, which
    // makes it the sign that the mode is in force. head ends after six bytes, which lets od finish
    // and print.
    PlacedSession placed(world, u"stty raw -echo; printf 'ready\\n'; head -c 6 | od -An -tx1; sleep 20"_s);
    // Before the start there is no terminal to copy from, so the command reports false.
    EXPECT_FALSE(placed.session->perform(TerminalSession::copyAction));
    placed.session->start();
    ASSERT_TRUE(test::screenShows(*placed.session, u"ready"_s));
    // Three characters, six bytes: the child reads all six.
    placed.session->send(u"é✓!"_s);
    // é is c3 a9, ✓ is e2 9c 93 and ! is 21, which makes 2 + 3 + 1 = 6 bytes, just what head waits
    // for. A byte lost on the way would leave the child waiting.
    ASSERT_TRUE(test::screenShows(*placed.session, u"c3 a9 e2 9c 93 21"_s));

    // Emptied first, so that the text found below must come from this copy.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(placed.session->perform(TerminalSession::selectAllAction));
    EXPECT_TRUE(placed.session->perform(TerminalSession::copyAction));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(u"ready"_s));
    EXPECT_FALSE(placed.session->perform(u"toggle_fullscreen"_s));
}

TEST(TerminalSessionTest, AppearanceReloadsALiveTerminalOnlyWhenTheSchemeChangesOrIsForced)
{
    test::TerminalSessionWorld world;
    PlacedSession placed(world, u"sleep 20"_s);
    TerminalSession &session = *placed.session;
    session.start();
    ASSERT_TRUE(session.isRunning());
    // The start hands the new terminal the configuration of its scheme.
    EXPECT_EQ(session.reloads(), 1);
    // The first argument is the dark scheme and the second forces a reload. The session is already
    // dark here, so the count goes 1 for the same scheme, 2 when forced and 3 when the scheme
    // changes.
    session.applyAppearance(true, false);
    EXPECT_EQ(session.reloads(), 1);
    session.applyAppearance(true, true);
    EXPECT_EQ(session.reloads(), 2);
    session.applyAppearance(false, false);
    EXPECT_EQ(session.reloads(), 3);
    EXPECT_FALSE(session.terminal()->engine().config().dark);
    EXPECT_EQ(session.terminal()->props().config.colors, TerminalConfig::colorsFor(false));

    // Before a start only the colours follow.
    auto waiting = world.session(u"sleep 20"_s);
    // Even a forced call does not count as a reload here, since there is no live terminal to hand
    // the configuration to.
    waiting->applyAppearance(false, true);
    EXPECT_EQ(waiting->reloads(), 0);
    EXPECT_FALSE(waiting->dark());
    EXPECT_EQ(waiting->terminal()->props().config.colors, TerminalConfig::colorsFor(false));
}

TEST(TerminalSessionTest, EachSettingChangeReloadsEveryLiveTerminalOnce)
{
    test::TerminalSessionWorld world;
    PlacedSession first(world, u"sleep 20"_s);
    PlacedSession second(world, u"sleep 20"_s);
    first.session->start();
    second.session->start();
    auto waiting = world.session(u"sleep 20"_s);
    (void)waiting->terminal();
    // The start has already counted a reload, so the changes are measured from here and not from
    // zero.
    const int firstBefore = first.session->reloads();
    const int secondBefore = second.session->reloads();

    // The wait accepts the expected count or more and the exact checks follow it, so one reload
    // too many is reported as a wrong number and not as a timeout.
    world.preferences.setFontSize(20);
    ASSERT_TRUE(test::spinFor(
        [&] { return first.session->reloads() >= firstBefore + 1 && second.session->reloads() >= secondBefore + 1; }));
    EXPECT_EQ(first.session->reloads(), firstBefore + 1);
    EXPECT_EQ(second.session->reloads(), secondBefore + 1);
    EXPECT_EQ(first.session->terminal()->props().config.fontSize, 20);
    EXPECT_EQ(second.session->terminal()->engine().config().fontSize, 20);

    // Two settings changed back to back are not merged: each brings its own reload, which with the
    // font size makes 1 + 2 = 3.
    world.preferences.setScrollbackMB(50);
    world.preferences.setCursorBlink(false);
    ASSERT_TRUE(test::spinFor(
        [&] { return first.session->reloads() >= firstBefore + 3 && second.session->reloads() >= secondBefore + 3; }));
    EXPECT_EQ(first.session->reloads(), firstBefore + 3);
    EXPECT_EQ(second.session->reloads(), secondBefore + 3);
    // The megabytes are decimal: 50 becomes 50,000,000 bytes, not 50 times 1,048,576.
    EXPECT_EQ(first.session->terminal()->engine().config().scrollbackBytes, 50'000'000);
    // A terminal not started takes the settings when it starts.
    EXPECT_EQ(waiting->reloads(), 0);
    EXPECT_EQ(waiting->terminal()->props().config.fontSize, TerminalPreferences::defaultFontSize);
}

} // namespace
} // namespace quenby
