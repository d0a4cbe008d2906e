/*
 * Tests AppUpdater as a state machine over a fake driver. The tests play both sides: they call
 * what the app calls, such as check(), workChanged() and quitRequested(), and send the delegate
 * events a driver would send, then read the published state, the signals and the hook counters.
 * Changes to the driver's flags arrive on the next turn of the event loop, so settle() has to run
 * before they are read, while delegate events take effect at once. Tests that work through a table
 * of rows build a new updater for each row, so no state carries over.
 */
#include "Updates/AppUpdater.h"

#include "Fakes/Updates/FakeUpdateDriver.h"
#include "Lifecycle/UpdatePill.h"
#include "Updates/UpdateDriver.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// These sentences are compared exactly, curly apostrophes and ellipsis characters included, so a
// plain ASCII apostrophe or three dots would not match.
const QString initialStatus = u"Check for the latest improvements to Larkwell."_s;
const QString checkingStatus = u"Checking for updates…"_s;
const QString upToDate = u"You’re up to date."_s;
const QString checkAgain = u"You can check again whenever you like."_s;
const QString waitingForWork = u"Ready to install when your current work finishes."_s;
const QString installingStatus = u"Installing and restarting…"_s;
const QString canceledStatus = u"Update canceled. You can try again whenever you like."_s;
const QString failedStatus = u"Couldn’t complete the update. Check your connection and try again."_s;
const QString couldNotStart = u"Updates couldn’t start. Reinstall Larkwell from larkwell.app."_s;

const UpdateItem item140 { u"1.4.0"_s, {} };

// The updater is built with the fixture, but its factory runs only at start(). Until then driver
// is null and made is 0, which leaves a test room to set prepare in its body.
class AppUpdaterTest : public ::testing::Test
{
protected:
    AppUpdaterTest()
        : updater([this](UpdateDriverDelegate &delegate) {
            ++made;
            auto fake = std::make_unique<FakeUpdateDriver>(delegate);
            // Runs before the updater receives the fake, so a test can decide how the driver looks
            // at launch, for example with canCheck already false.
            if (prepare)
                prepare(*fake);
            // A borrowed pointer: the return below hands ownership to the updater, so driver must
            // not be deleted or used once the updater is gone.
            driver = fake.get();
            return fake;
        })
    {
        updater.isWorkInProgress = [this] {
            ++busyAsked;
            return busy;
        };
        updater.showUpdateWindow = [this] { ++windowsShown; };
        updater.finishUpdateWindows = [this] { ++windowsFinished; };
    }

    // Starts the updater and lets the queued refreshes run.
    void startAndSettle()
    {
        updater.start();
        settle();
    }

    // Flag changes reach the updater as queued refreshes. One pass handles what is already posted
    // and does not wait for timers or later work.
    static void settle() { QCoreApplication::processEvents(); }

    // An update found quietly by a check nobody asked for.
    void offerQuietly(const UpdateItem &item = item140)
    {
        // Finding an update sets just the sentence. The second call makes the version available
        // and, with both flags false, marks attention without opening a window.
        updater.didFindValidUpdate(item);
        updater.willHandleShowingUpdate(false, item, false);
    }

    std::function<void(FakeUpdateDriver &)> prepare;
    FakeUpdateDriver *driver = nullptr;
    int made = 0;
    bool busy = false;
    int busyAsked = 0;
    int windowsShown = 0;
    int windowsFinished = 0;
    // Declared last, so it is built after the members its hooks use and destroyed before them.
    AppUpdater updater;
};

} // namespace

TEST_F(AppUpdaterTest, FreshObjectHoldsTheInitialStateAndTouchesNoDriver)
{
    EXPECT_EQ(updater.availableVersion(), std::nullopt);
    EXPECT_FALSE(updater.needsAttention());
    EXPECT_FALSE(updater.canCheck());
    EXPECT_FALSE(updater.sessionInProgress());
    EXPECT_TRUE(updater.automaticChecks());
    EXPECT_FALSE(updater.automaticDownloads());
    EXPECT_EQ(updater.lastChecked(), std::nullopt);
    EXPECT_EQ(updater.status(), initialStatus);
    EXPECT_FALSE(updater.hasError());
    EXPECT_FALSE(updater.waitingToRestart());
    EXPECT_FALSE(updater.isInstalling());
    EXPECT_FALSE(updater.installationRequested());
    EXPECT_TRUE(updater.launchCheckPending());
    EXPECT_EQ(updater.controller(), nullptr);

    // Nothing has been started and controller() is null, so these three calls have to cope without
    // a driver: no factory run, no window, and a quit that is answered at once.
    updater.check();
    updater.workChanged();
    EXPECT_EQ(updater.quitRequested(), AppUpdater::QuitAnswer::now);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(windowsShown, 0);
}

TEST_F(AppUpdaterTest, PublishedStateIsPropertiesWithChangeSignals)
{
    const QStringList names { u"availableVersion"_s, u"needsAttention"_s, u"canCheck"_s, u"sessionInProgress"_s,
        u"automaticChecks"_s, u"automaticDownloads"_s, u"lastChecked"_s, u"status"_s, u"hasError"_s,
        u"waitingToRestart"_s, u"isInstalling"_s };
    const QMetaObject &meta = AppUpdater::staticMetaObject;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // indexOfProperty() gives -1 for an unknown name, so the index is asserted before it is
        // used to fetch the property.
        const int index = meta.indexOfProperty(name.toUtf8().constData());
        ASSERT_GE(index, 0);
        const QMetaProperty property = meta.property(index);
        EXPECT_TRUE(property.hasNotifySignal());
        EXPECT_EQ(QString::fromLatin1(property.notifySignal().name()), name + u"Changed"_s);
    }
    EXPECT_EQ(updater.property("status").toString(), initialStatus);
}

TEST_F(AppUpdaterTest, StartTwiceMakesOneDriverWithFiveObservationsAndOneLaunchCheck)
{
    prepare = [](FakeUpdateDriver &fake) { fake.setLastChecked(QDateTime(QDate(2026, 2, 3), QTime(4, 5), Qt::UTC)); };
    startAndSettle();
    // Called again after the first start has fully settled. A second run must not call the
    // factory, observe the flags again or earn another launch check.
    updater.start();
    settle();

    EXPECT_EQ(made, 1);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(updater.controller(), driver);
    EXPECT_EQ(driver->starts, 1);
    // The comparison covers order as well as content, and observing twice would make the list
    // longer than these five.
    EXPECT_EQ(driver->observed,
        (QList<UpdateDriver::Flag> { UpdateDriver::Flag::canCheck, UpdateDriver::Flag::sessionInProgress,
            UpdateDriver::Flag::automaticChecks, UpdateDriver::Flag::automaticDownloads,
            UpdateDriver::Flag::lastChecked }));
    EXPECT_EQ(driver->backgroundChecks, 1);
    EXPECT_FALSE(updater.launchCheckPending());
    EXPECT_TRUE(updater.canCheck());
    EXPECT_EQ(updater.lastChecked(), QDateTime(QDate(2026, 2, 3), QTime(4, 5), Qt::UTC));
    EXPECT_EQ(updater.status(), initialStatus);
    EXPECT_FALSE(updater.hasError());
}

TEST_F(AppUpdaterTest, FlagsAreMirroredAfterEachChangeOnTheNextTurn)
{
    startAndSettle();
    QSignalSpy sessionChanged(&updater, &AppUpdater::sessionInProgressChanged);
    driver->setSessionInProgress(true);
    driver->setCanCheck(false);
    EXPECT_FALSE(updater.sessionInProgress()) << "a report is applied on the next turn";
    settle();
    EXPECT_TRUE(updater.sessionInProgress());
    EXPECT_FALSE(updater.canCheck());
    // A refresh compares before it signals. The flag went from false to true once, so the second
    // refresh finds it unchanged and stays silent.
    EXPECT_EQ(sessionChanged.count(), 1) << "two refreshes, one change";

    driver->setAutomaticallyDownloadsUpdates(true);
    driver->setAutomaticallyChecksForUpdates(false);
    settle();
    EXPECT_TRUE(updater.automaticDownloads());
    EXPECT_FALSE(updater.automaticChecks());
}

TEST_F(AppUpdaterTest, ChangeSignalsFireOnlyOnRealChange)
{
    startAndSettle();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject &meta = AppUpdater::staticMetaObject;
    // Starting at propertyOffset() leaves out what QObject declares, such as objectName. A
    // property added to AppUpdater later gets a spy here without further work.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        spies.push_back(std::make_unique<QSignalSpy>(&updater, meta.property(i).notifySignal()));

    // Flags reported again unchanged, an event that repeats the state, a sentence set again.
    driver->setCanCheck(true);
    driver->setAutomaticallyChecksForUpdates(true);
    settle();
    updater.didNotFindUpdate();
    // Counts the properties whose signal fired, not the number of emissions. The sentence moves
    // from the initial one to up to date, and the flags reported again keep their values.
    const int afterFirst
        = int(std::count_if(spies.cbegin(), spies.cend(), [](const auto &spy) { return spy->count() > 0; }));
    EXPECT_EQ(afterFirst, 1) << "only the status changed";
    for (const auto &spy : spies)
        spy->clear();
    updater.didNotFindUpdate();
    // No attention is pending at this point, so clearing it must be silent too.
    updater.didReceiveAttention(item140);
    for (const auto &spy : spies)
        EXPECT_EQ(spy->count(), 0) << spy->signal().toStdString();
}

// With automatic checks off, the launch check is held, not lost: launchCheckPending() stays true
// until the driver reports the flag as on.
TEST_F(AppUpdaterTest, AutomaticChecksOffAtLaunchDeferTheOneLaunchCheckUntilSwitchedOn)
{
    prepare = [](FakeUpdateDriver &fake) { fake.setAutomaticallyChecksForUpdates(false); };
    startAndSettle();
    EXPECT_EQ(driver->backgroundChecks, 0);
    EXPECT_TRUE(updater.launchCheckPending());

    driver->setAutomaticallyChecksForUpdates(true);
    settle();
    EXPECT_EQ(driver->backgroundChecks, 1);
    // Switching off and on again earns no second launch check, because the first one used up the
    // pending mark.
    driver->setAutomaticallyChecksForUpdates(false);
    driver->setAutomaticallyChecksForUpdates(true);
    settle();
    EXPECT_EQ(driver->backgroundChecks, 1);
}

TEST_F(AppUpdaterTest, LaunchCheckWaitsUntilTheDriverCanCheckAndNoSessionRuns)
{
    prepare = [](FakeUpdateDriver &fake) {
        fake.setCanCheck(false);
        fake.setSessionInProgress(true);
    };
    startAndSettle();
    // Lifted before the session ends, so the 0 below can come only from the session that still
    // runs.
    driver->setCanCheck(true);
    settle();
    EXPECT_EQ(driver->backgroundChecks, 0) << "a session still runs";
    driver->setSessionInProgress(false);
    settle();
    EXPECT_EQ(driver->backgroundChecks, 1);
}

TEST_F(AppUpdaterTest, StartFailureIsOnlyAStatusAndChecksStayOffWhileTheDriverCannotCheck)
{
    prepare = [](FakeUpdateDriver &fake) {
        // The fake gets both a start error and, below, a canCheck of false. The error becomes the
        // sentence, and the flag is what keeps the launch check and the person's check from
        // running.
        fake.startError = UpdateError { UpdateError::Domain::driver, UpdateError::invalidFeed, {} };
        fake.setCanCheck(false);
    };
    startAndSettle();
    EXPECT_EQ(updater.status(), couldNotStart);
    EXPECT_TRUE(updater.hasError());
    EXPECT_EQ(driver->observed.size(), 5) << "refresh still runs";
    EXPECT_EQ(driver->backgroundChecks, 0);

    updater.check();
    EXPECT_EQ(driver->userChecks, 0);
    EXPECT_EQ(windowsShown, 0);
    // A refused check leaves the failure as it was; an accepted one would have cleared hasError().
    EXPECT_EQ(updater.status(), couldNotStart);
    EXPECT_TRUE(updater.hasError());
}

TEST_F(AppUpdaterTest, CheckWithoutCanCheckOrWhileInstallingChangesNothing)
{
    struct Row
    {
        const char *name;
        bool canCheck;
        bool installing;
    };
    // In the second row the driver can check, so only the installing state is left to refuse the
    // call.
    for (const Row &row : { Row { "cannot check", false, false }, Row { "installing", true, true } }) {
        SCOPED_TRACE(row.name);
        AppUpdater local([&](UpdateDriverDelegate &delegate) {
            auto fake = std::make_unique<FakeUpdateDriver>(delegate);
            fake->setCanCheck(row.canCheck);
            // Points the fixture's driver at this row's fake, which lives only until local is
            // destroyed at the end of the row.
            driver = fake.get();
            return fake;
        });
        int shown = 0;
        local.showUpdateWindow = [&shown] { ++shown; };
        local.isWorkInProgress = [] { return false; };
        local.start();
        settle();
        // An error is planted so that a check that went ahead would show: it would clear
        // hasError() and, with no version on offer, replace the sentence.
        local.didAbort(UpdateError { UpdateError::Domain::other, 7, {} });
        if (row.installing) {
            // No work is in progress here, so asking about a relaunch puts the updater into the
            // installing state at once.
            local.shouldPostponeRelaunch(item140, {});
            ASSERT_TRUE(local.isInstalling());
        }
        const QString statusBefore = local.status();
        // The spies are made after the setup, so they count only what check() itself causes.
        QSignalSpy anyChange(&local, &AppUpdater::statusChanged);
        QSignalSpy errorChange(&local, &AppUpdater::hasErrorChanged);

        local.check();
        EXPECT_EQ(driver->userChecks, 0);
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(local.status(), statusBefore);
        EXPECT_TRUE(local.hasError());
        EXPECT_EQ(anyChange.count() + errorChange.count(), 0);
    }
}

TEST_F(AppUpdaterTest, CheckClearsTheErrorShowsTheWindowAndSaysCheckingOnlyWithoutAnOffer)
{
    startAndSettle();
    updater.didAbort(UpdateError { UpdateError::Domain::other, 1, {} });
    ASSERT_TRUE(updater.hasError());
    updater.check();
    EXPECT_EQ(windowsShown, 1);
    EXPECT_FALSE(updater.hasError());
    EXPECT_EQ(updater.status(), checkingStatus);
    EXPECT_EQ(driver->userChecks, 1);

    // With a version on offer, check() clears the error mark but does not write the checking
    // sentence, so the failure text stays while hasError() is false. Offering the version once
    // more is what replaces that text.
    offerQuietly();
    updater.didAbort(UpdateError { UpdateError::Domain::other, 1, {} });
    updater.check();
    EXPECT_EQ(windowsShown, 2);
    EXPECT_FALSE(updater.hasError());
    EXPECT_EQ(updater.status(), failedStatus) << "an offered version keeps the sentence it had";
    EXPECT_EQ(driver->userChecks, 2);

    offerQuietly();
    updater.check();
    EXPECT_EQ(updater.status(), u"Larkwell 1.4.0 is available."_s);
}

TEST_F(AppUpdaterTest, ShowingAnUpdateMarksAttentionOnlyForChecksNobodyAskedFor)
{
    struct Row
    {
        const char *name;
        bool shownByDriver;
        bool userInitiated;
        bool needsAttention;
        int windows;
    };
    // The two flags act separately: userInitiated decides attention, and shownByDriver decides
    // whether a window opens. The four rows cover each pairing.
    const QList<Row> rows {
        { "scheduled, quiet", false, false, true, 0 },
        { "scheduled, shown by the driver", true, false, true, 1 },
        { "person's check, quiet", false, true, false, 0 },
        { "person's check, shown by the driver", true, true, false, 1 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // This updater is never started, so its factory does not run. The delegate events alone
        // carry the state under test.
        AppUpdater local([](UpdateDriverDelegate &delegate) { return std::make_unique<FakeUpdateDriver>(delegate); });
        int windows = 0;
        local.showUpdateWindow = [&windows] { ++windows; };
        // An earlier failure, so that the offer can be seen to clear it.
        local.didAbort(UpdateError { UpdateError::Domain::other, 1, {} });
        local.willHandleShowingUpdate(row.shownByDriver, item140, row.userInitiated);
        EXPECT_EQ(local.availableVersion(), u"1.4.0"_s);
        EXPECT_EQ(local.needsAttention(), row.needsAttention);
        EXPECT_EQ(local.status(), u"Larkwell 1.4.0 is available."_s);
        EXPECT_FALSE(local.hasError());
        EXPECT_EQ(windows, row.windows);
    }
}

TEST_F(AppUpdaterTest, EventsSetTheirSentences)
{
    startAndSettle();
    updater.didAbort(UpdateError { UpdateError::Domain::other, 1, {} });
    // The sentence names 2.0, but availableVersion() stays empty until willHandleShowingUpdate()
    // is called.
    updater.didFindValidUpdate(UpdateItem { u"2.0"_s, {} });
    EXPECT_EQ(updater.status(), u"Larkwell 2.0 is available."_s);
    EXPECT_FALSE(updater.hasError());
    EXPECT_EQ(updater.availableVersion(), std::nullopt) << "finding does not offer";

    offerQuietly();
    EXPECT_TRUE(updater.needsAttention());
    updater.didReceiveAttention(item140);
    EXPECT_FALSE(updater.needsAttention());

    updater.willDownloadUpdate(item140);
    EXPECT_EQ(updater.status(), u"Downloading Larkwell 1.4.0…"_s);
    updater.willExtractUpdate(item140);
    EXPECT_EQ(updater.status(), u"Preparing the update…"_s);
    EXPECT_FALSE(updater.installationRequested());
    // Marks the installation as requested and sets no sentence, so the one from the extraction
    // stays.
    updater.willInstallUpdate(item140);
    EXPECT_TRUE(updater.installationRequested());
    EXPECT_EQ(updater.status(), u"Preparing the update…"_s);

    // An alert from the driver uses the same window hook as an offer. The quiet offer above opened
    // none, so this is the first window counted.
    updater.willShowModalAlert();
    EXPECT_EQ(windowsShown, 1);

    // Also withdraws the version offered above; without that, the app would go on offering 1.4.0
    // while saying it is up to date.
    updater.didNotFindUpdate();
    EXPECT_EQ(updater.availableVersion(), std::nullopt);
    EXPECT_EQ(updater.status(), upToDate);
    EXPECT_FALSE(updater.hasError());
}

// A code means something only together with its domain: 1001 and 4007 are special under
// Domain::driver and plain failures under Domain::other. Judging by the number alone would tell a
// foreign error as up to date or canceled.
TEST_F(AppUpdaterTest, ErrorsAreWordedByDomainAndCode)
{
    struct Row
    {
        const char *name;
        UpdateError error;
        QString status;
        bool hasError;
        bool keepsVersion;
    };
    const QList<Row> rows {
        { "no update", { UpdateError::Domain::driver, 1001, {} }, upToDate, false, false },
        { "installation canceled", { UpdateError::Domain::driver, 4007, {} }, canceledStatus, false, true },
        { "another domain with the no-update code", { UpdateError::Domain::other, 1001, {} }, failedStatus, true,
            true },
        { "another domain with the canceled code", { UpdateError::Domain::other, 4007, {} }, failedStatus, true, true },
        { "any other driver code", { UpdateError::Domain::driver, 2001, {} }, failedStatus, true, true },
    };
    // A driver can report an error by aborting or by finishing its cycle with one. Both ways have
    // to end in the same state.
    for (const bool aborted : { false, true }) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (aborted ? " (aborted)" : " (cycle finished)"));
            AppUpdater local(
                [](UpdateDriverDelegate &delegate) { return std::make_unique<FakeUpdateDriver>(delegate); });
            // Offered first, so that keepsVersion can show what the error does to it. Only the
            // no-update row takes the version away; a canceled or failed update can be tried
            // again.
            local.willHandleShowingUpdate(false, item140, false);
            if (aborted)
                local.didAbort(row.error);
            else
                local.didFinishUpdateCycle(row.error);
            EXPECT_EQ(local.status(), row.status);
            EXPECT_EQ(local.hasError(), row.hasError);
            EXPECT_EQ(local.availableVersion().has_value(), row.keepsVersion);
        }
    }
}

TEST_F(AppUpdaterTest, HasErrorIsSetBeforeTheStatus)
{
    QStringList order;
    QObject::connect(&updater, &AppUpdater::hasErrorChanged, &updater, [&order] { order.append(u"hasError"_s); });
    QObject::connect(&updater, &AppUpdater::statusChanged, &updater, [&order] { order.append(u"status"_s); });
    // One call changes both properties. If the status came first, a listener on statusChanged that
    // also reads hasError() would see the new sentence with the old mark.
    updater.didAbort(UpdateError { UpdateError::Domain::other, 5, {} });
    EXPECT_EQ(order, (QStringList { u"hasError"_s, u"status"_s }));
}

TEST_F(AppUpdaterTest, CycleFinishedWithoutErrorChangesNothing)
{
    // Puts a sentence from the middle of an update in place, so that any rewrite by the finished
    // cycle would show.
    updater.willDownloadUpdate(item140);
    QSignalSpy statusChanged(&updater, &AppUpdater::statusChanged);
    updater.didFinishUpdateCycle(std::nullopt);
    EXPECT_EQ(statusChanged.count(), 0);
    EXPECT_EQ(updater.status(), u"Downloading Larkwell 1.4.0…"_s);
}

TEST_F(AppUpdaterTest, SessionEndSentenceDependsOnWhatCameBefore)
{
    struct Row
    {
        const char *name;
        std::function<void(AppUpdater &)> before;
        QString status;
        bool hasError;
    };
    // The rule behind the rows: a standing error keeps its sentence. Without one, an available
    // version brings back the offer, up to date stays as it is, and the rest turns into the
    // invitation to check again.
    const QList<Row> rows {
        { "up to date", [](AppUpdater &u) { u.didNotFindUpdate(); }, upToDate, false },
        { "up to date by the no-update error",
            [](AppUpdater &u) {
                u.didAbort(UpdateError { UpdateError::Domain::driver, 1001, {} });
            },
            upToDate, false },
        { "checking", [](AppUpdater &) {}, checkAgain, false },
        { "canceled",
            [](AppUpdater &u) {
                // A cancellation leaves no error mark, and no version is on offer in this row, so
                // its sentence gives way when the session ends.
                u.didAbort(UpdateError { UpdateError::Domain::driver, 4007, {} });
            },
            checkAgain, false },
        { "failed",
            [](AppUpdater &u) {
                u.didAbort(UpdateError { UpdateError::Domain::other, 1, {} });
            },
            failedStatus, true },
        { "failed with a version offered",
            [](AppUpdater &u) {
                // Unlike the row before, a version is on offer here, yet the failure sentence
                // still wins over the offer.
                u.willHandleShowingUpdate(false, item140, true);
                u.didAbort(UpdateError { UpdateError::Domain::driver, 2001, {} });
            },
            failedStatus, true },
        { "downloading a version offered",
            [](AppUpdater &u) {
                u.willHandleShowingUpdate(false, item140, true);
                // The download sentence describes work that stops with the session, so the end
                // falls back to the version still on offer.
                u.willDownloadUpdate(item140);
            },
            u"Larkwell 1.4.0 is available."_s, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AppUpdater local([](UpdateDriverDelegate &delegate) { return std::make_unique<FakeUpdateDriver>(delegate); });
        int finished = 0;
        local.finishUpdateWindows = [&finished] { ++finished; };
        row.before(local);
        local.willFinishUpdateSession();
        EXPECT_EQ(local.status(), row.status);
        EXPECT_EQ(local.hasError(), row.hasError);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(AppUpdaterTest, SessionEndResetsTheSessionState)
{
    startAndSettle();
    // Busy from here on, so the relaunch below is postponed and the session's end finds something
    // of each kind to reset: attention, a request, a wait and a held install.
    busy = true;
    offerQuietly();
    updater.willInstallUpdate(item140);
    EXPECT_TRUE(driver->askToPostponeRelaunch(item140));
    ASSERT_TRUE(updater.waitingToRestart());

    updater.willFinishUpdateSession();
    EXPECT_FALSE(updater.needsAttention());
    EXPECT_FALSE(updater.waitingToRestart());
    EXPECT_FALSE(updater.installationRequested());
    EXPECT_FALSE(updater.isInstalling());
    EXPECT_EQ(updater.availableVersion(), u"1.4.0"_s) << "not skipped";
    EXPECT_EQ(updater.status(), u"Larkwell 1.4.0 is available."_s);
    EXPECT_EQ(windowsFinished, 1);

    // The work ends after the session. If the held install had survived, this call would run it
    // for a session that is already over.
    busy = false;
    updater.workChanged();
    EXPECT_EQ(*driver->installs, 0) << "the held install was dropped";
    EXPECT_EQ(updater.quitRequested(), AppUpdater::QuitAnswer::now);
}

TEST_F(AppUpdaterTest, SkippingLosesTheVersionAtSessionEndOnly)
{
    using Choice = UpdateDriverDelegate::Choice;
    struct Row
    {
        Choice choice;
        bool keepsVersion;
    };
    for (const Row &row :
        { Row { Choice::skip, false }, Row { Choice::install, true }, Row { Choice::dismiss, true } }) {
        SCOPED_TRACE(int(row.choice));
        AppUpdater local([](UpdateDriverDelegate &delegate) { return std::make_unique<FakeUpdateDriver>(delegate); });
        local.willHandleShowingUpdate(true, item140, true);
        local.userMadeChoice(row.choice, item140);
        // The choice is only remembered at this point: even a skipped version stays on offer until
        // the session ends.
        EXPECT_EQ(local.availableVersion(), u"1.4.0"_s);
        local.willFinishUpdateSession();
        EXPECT_EQ(local.availableVersion().has_value(), row.keepsVersion);
        EXPECT_EQ(local.status(), row.keepsVersion ? u"Larkwell 1.4.0 is available."_s : checkAgain);

        // The skip belongs to its session: a version offered again survives the next end.
        local.willHandleShowingUpdate(false, item140, false);
        local.willFinishUpdateSession();
        EXPECT_EQ(local.availableVersion(), u"1.4.0"_s);
    }
}

TEST_F(AppUpdaterTest, RelaunchAskedWhileBusyWaitsForTheWorkToEndAndInstallsOnce)
{
    startAndSettle();
    updater.willHandleShowingUpdate(true, item140, true);
    busy = true;
    // Counting starts here, so the 1 below belongs to the relaunch request alone, whatever was
    // asked during the start.
    busyAsked = 0;
    // True tells the driver to hold the relaunch. The updater keeps the install it was given and
    // runs it later from workChanged().
    EXPECT_TRUE(driver->askToPostponeRelaunch(item140));
    EXPECT_EQ(busyAsked, 1);
    EXPECT_TRUE(updater.installationRequested());
    EXPECT_TRUE(updater.waitingToRestart());
    EXPECT_FALSE(updater.isInstalling());
    EXPECT_EQ(updater.status(), waitingForWork);

    // workChanged() carries no result of its own; it makes the updater ask isWorkInProgress again.
    // The answer is still busy, so the wait goes on.
    updater.workChanged();
    EXPECT_EQ(*driver->installs, 0) << "still dictating";
    EXPECT_TRUE(updater.waitingToRestart());

    busy = false;
    updater.workChanged();
    EXPECT_EQ(*driver->installs, 1);
    EXPECT_FALSE(updater.waitingToRestart());
    EXPECT_TRUE(updater.isInstalling());
    EXPECT_EQ(updater.status(), installingStatus);
    // The pill has no title during an install, so it does not invite the person to start the same
    // update again.
    EXPECT_EQ(UpdatePill::title(updater.availableVersion(), updater.isInstalling()), std::nullopt);

    // Running the held install also gives it up, so further calls cannot install twice.
    updater.workChanged();
    EXPECT_EQ(*driver->installs, 1);
}

TEST_F(AppUpdaterTest, RelaunchAskedWhileIdleGoesAheadAtOnce)
{
    startAndSettle();
    updater.willHandleShowingUpdate(true, item140, true);
    busy = false;
    // False means the driver need not wait. The updater counts as installing from this moment,
    // which also makes it refuse new checks.
    EXPECT_FALSE(driver->askToPostponeRelaunch(item140));
    EXPECT_TRUE(updater.installationRequested());
    EXPECT_FALSE(updater.waitingToRestart());
    EXPECT_TRUE(updater.isInstalling());
    EXPECT_EQ(updater.status(), u"Larkwell 1.4.0 is available."_s) << "status unchanged";
    updater.workChanged();
    EXPECT_EQ(*driver->installs, 0) << "the driver goes on by itself; nothing is held";
}

// A quit is put off only in the last row, where an installation was requested and work still runs.
// Either condition alone lets the app quit at once.
TEST_F(AppUpdaterTest, QuitIsAnsweredByWhetherAnInstallWaitsOnWork)
{
    struct Row
    {
        const char *name;
        bool installationRequested;
        bool busy;
        AppUpdater::QuitAnswer answer;
    };
    const QList<Row> rows {
        { "nothing requested, idle", false, false, AppUpdater::QuitAnswer::now },
        { "nothing requested, busy", false, true, AppUpdater::QuitAnswer::now },
        { "requested, idle", true, false, AppUpdater::QuitAnswer::now },
        { "requested, busy", true, true, AppUpdater::QuitAnswer::later },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AppUpdater local([](UpdateDriverDelegate &delegate) { return std::make_unique<FakeUpdateDriver>(delegate); });
        local.isWorkInProgress = [&row] { return row.busy; };
        // Gives each row the offer sentence, which must still be there when the quit is not put
        // off.
        local.willHandleShowingUpdate(false, item140, true);
        if (row.installationRequested)
            local.willInstallUpdate(item140);
        EXPECT_EQ(local.quitRequested(), row.answer);
        // Putting off a quit changes three things together, the termination mark, the waiting
        // state and the sentence; answering now changes none of them.
        const bool later = row.answer == AppUpdater::QuitAnswer::later;
        EXPECT_EQ(local.terminationWaiting(), later);
        EXPECT_EQ(local.waitingToRestart(), later);
        EXPECT_EQ(local.status(), later ? waitingForWork : u"Larkwell 1.4.0 is available."_s);
    }
}

TEST_F(AppUpdaterTest, DeferredQuitIsAllowedWhenTheRecordingEnds)
{
    startAndSettle();
    QSignalSpy allowed(&updater, &AppUpdater::deferredQuitAllowed);
    QSignalSpy refused(&updater, &AppUpdater::deferredQuitRefused);
    // No relaunch is asked for in this test, so no install is held. The request mark alone,
    // together with the work, is what makes the quit wait.
    updater.willInstallUpdate(item140);
    busy = true;
    ASSERT_EQ(updater.quitRequested(), AppUpdater::QuitAnswer::later);
    // The work has not ended, so this call must not release the quit.
    updater.workChanged();
    EXPECT_EQ(allowed.count(), 0);

    // The answer of later has already been returned, so the final word reaches the app as a signal
    // once the work is over.
    busy = false;
    updater.workChanged();
    EXPECT_EQ(allowed.count(), 1);
    EXPECT_TRUE(updater.isInstalling());
    EXPECT_FALSE(updater.terminationWaiting());
    // Neither another work change nor the end of the session may answer the same quit twice. The
    // session's end refuses a quit that is still waiting, but this one is already settled.
    updater.workChanged();
    updater.willFinishUpdateSession();
    EXPECT_EQ(allowed.count(), 1);
    EXPECT_EQ(refused.count(), 0);
}

TEST_F(AppUpdaterTest, DeferredQuitIsRefusedWhenTheSessionEndsFirst)
{
    startAndSettle();
    QSignalSpy allowed(&updater, &AppUpdater::deferredQuitAllowed);
    QSignalSpy refused(&updater, &AppUpdater::deferredQuitRefused);
    updater.willInstallUpdate(item140);
    busy = true;
    ASSERT_EQ(updater.quitRequested(), AppUpdater::QuitAnswer::later);
    // The session ends while the work still runs, and the requested installation ends with it. The
    // waiting quit is refused now; without that the app would get neither signal.
    updater.willFinishUpdateSession();
    EXPECT_EQ(refused.count(), 1);
    EXPECT_FALSE(updater.terminationWaiting());
    EXPECT_FALSE(updater.waitingToRestart());

    // When the work ends later, nothing waits any more: the refused quit is not allowed after all,
    // and no install begins.
    busy = false;
    updater.workChanged();
    EXPECT_EQ(allowed.count(), 0);
    EXPECT_FALSE(updater.isInstalling());
}
