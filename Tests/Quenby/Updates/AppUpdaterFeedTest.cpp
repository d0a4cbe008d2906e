/*
 * Runs AppUpdater over FeedUpdateDriver, from the feed's HTTP answer to the hand-off to another
 * program. A local peer serves the feed, while makeUpdater() replaces the store, clock, timer,
 * commands and program launch. The fixture's owned and busy steer those replacements, and its
 * counters and opened record the outcome. Work is asynchronous, so a test that needs an offer
 * starts the updater, spins the event loop until a version is known and a check is allowed, and
 * then calls check().
 */
#include "Updates/AppUpdater.h"

#include "Fakes/Network/RawHttpPeer.h"
#include "Support/ManualActionTimer.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"
#include "Updates/FeedUpdateDriver.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Content-Length counts bytes, which is what QByteArray::size() gives. A count too small would cut
// the JSON short, and one too large would promise bytes that never come.
QByteArray feedAnswer(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// The updater over this system's driver, with a local feed and a stand-in for the system's
// programs.
class AppUpdaterFeedTest : public ::testing::Test
{
protected:
    // The lambdas capture the fixture and read owned and busy when called, so a test may change
    // them after the updater is made. The updater must therefore not outlive the fixture; the
    // tests hold it in a local variable.
    std::unique_ptr<AppUpdater> makeUpdater(const QUrl &feed)
    {
        auto updater = std::make_unique<AppUpdater>([this, feed](UpdateDriverDelegate &delegate) {
            FeedUpdateDriver::Setup setup;
            setup.feed = feed;
            setup.currentVersion = u"1.4.0"_s;
            setup.executable = u"/usr/bin/larkwell"_s;
            setup.defaults = std::make_shared<MemoryDefaultsStore>();
            setup.clock = std::make_shared<TestClock>();
            setup.timer = std::make_unique<ManualActionTimer>(std::make_shared<ManualActionWait>());
            // The answer follows owned: exit code 0 with a "name: path" line for the executable,
            // or exit code 1 with no output.
            setup.handOff.run = [this](QString, QStringList, std::stop_token) -> QCoro::Task<NativeCommand::Result> {
                co_return NativeCommand::Result { owned ? 0 : 1, owned ? "larkwell: /usr/bin/larkwell\n" : "" };
            };
            // Whatever program is looked for is reported as present, so the search cannot be the
            // reason a hand-off fails.
            setup.handOff.findProgram = [](const QString &name) -> QString { return u"/usr/bin/"_s + name; };
            // Records the program instead of starting it, and reports success.
            setup.handOff.startDetached = [this](const QString &program, const QStringList &) {
                opened.append(program);
                return true;
            };
            return std::make_unique<FeedUpdateDriver>(delegate, std::move(setup));
        });
        updater->isWorkInProgress = [this] { return busy; };
        updater->showUpdateWindow = [this] { ++windows; };
        updater->finishUpdateWindows = [this] { ++sessionsEnded; };
        return updater;
    }

    bool owned = true;
    bool busy = false;
    int windows = 0;
    int sessionsEnded = 0;
    QStringList opened;
};

} // namespace

// A build given no feed cannot start its updater, as one given a feed it cannot use: both say
// so as the failure it is.
TEST_F(AppUpdaterFeedTest, ABuildWithoutAFeedOrWithAnUnusableFeedCannotStart)
{
    struct Row
    {
        QUrl feed;
        QString status;
        bool error;
    };
    // The second address is well formed but uses plain http to another host, so a valid URL alone
    // is not enough for a feed.
    const Row rows[] = {
        { QUrl(), u"Updates couldn’t start. Reinstall Larkwell from larkwell.app."_s, true },
        { QUrl(u"http://updates.example.com/feed.json"_s),
            u"Updates couldn’t start. Reinstall Larkwell from larkwell.app."_s, true },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.feed.toString().toStdString());
        const std::unique_ptr<AppUpdater> updater = makeUpdater(row.feed);
        updater->start();
        // No peer runs in this test: the failure has to show after a single pass of the event
        // loop.
        QCoreApplication::processEvents();
        EXPECT_EQ(updater->status(), row.status);
        EXPECT_EQ(updater->hasError(), row.error);
        EXPECT_FALSE(updater->canCheck());
        // With canCheck() false the request is dropped before a window is shown.
        updater->check();
        EXPECT_EQ(windows, 0);
    }
}

TEST_F(AppUpdaterFeedTest, LaunchCheckOffersQuietlyAndThePersonsCheckHandsItOver)
{
    // 1.10.0 is newer than the current 1.4.0 when compared number by number, since 10 is above 4;
    // compared as text it would sort lower and not be offered.
    RawHttpPeer feed(feedAnswer(R"({"version":"1.10.0"})"), RawHttpPeer::Then::Close);
    const std::unique_ptr<AppUpdater> updater = makeUpdater(feed.url());
    updater->start();
    ASSERT_TRUE(spinFor([&] { return updater->availableVersion().has_value() && updater->canCheck(); }));
    EXPECT_EQ(updater->availableVersion(), u"1.10.0"_s);
    EXPECT_TRUE(updater->needsAttention());
    EXPECT_EQ(updater->status(), u"Larkwell 1.10.0 is available."_s);
    EXPECT_TRUE(updater->sessionInProgress());
    EXPECT_EQ(windows, 0);

    updater->check();
    ASSERT_TRUE(spinFor([&] { return sessionsEnded == 1; }));
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(opened, QStringList { u"/usr/bin/gnome-software"_s });
    EXPECT_FALSE(updater->needsAttention());
    EXPECT_FALSE(updater->isInstalling());
    EXPECT_FALSE(updater->hasError());
    EXPECT_EQ(updater->status(), u"Larkwell 1.10.0 is available."_s) << "until the package is installed";
    // The in-progress flag is mirrored from the driver on a later turn than the call that finishes
    // the windows, so it needs its own wait.
    ASSERT_TRUE(spinFor([&] { return !updater->sessionInProgress(); }));
}

TEST_F(AppUpdaterFeedTest, TheHandOffWaitsForDictationToEnd)
{
    RawHttpPeer feed(feedAnswer(R"({"version":"2.0"})"), RawHttpPeer::Then::Close);
    const std::unique_ptr<AppUpdater> updater = makeUpdater(feed.url());
    updater->start();
    ASSERT_TRUE(spinFor([&] { return updater->canCheck() && updater->availableVersion().has_value(); }));
    // Set after the offer and before the check, so that the work is met at the hand-off and not
    // during the feed request.
    busy = true;
    updater->check();
    EXPECT_EQ(updater->status(), u"Ready to install when your current work finishes."_s);
    EXPECT_TRUE(updater->waitingToRestart());
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());

    busy = false;
    // Every sentence is collected because the installing one is short-lived: by the time the wait
    // ends, the session's end has replaced it with the offer.
    QStringList said;
    QObject::connect(updater.get(), &AppUpdater::statusChanged, updater.get(),
        [&said, &updater] { said.append(updater->status()); });
    updater->workChanged();
    ASSERT_TRUE(spinFor([&] { return sessionsEnded == 1; }));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(updater->waitingToRestart());
    EXPECT_EQ(said, (QStringList { u"Installing and restarting…"_s, u"Larkwell 2.0 is available."_s }));
}

TEST_F(AppUpdaterFeedTest, AnInstallNothingCanTakeSaysItCouldNotComplete)
{
    owned = false;
    RawHttpPeer feed(feedAnswer(R"({"version":"2.0"})"), RawHttpPeer::Then::Close);
    const std::unique_ptr<AppUpdater> updater = makeUpdater(feed.url());
    updater->start();
    ASSERT_TRUE(spinFor([&] { return updater->canCheck() && updater->availableVersion().has_value(); }));
    updater->check();
    ASSERT_TRUE(spinFor([&] { return sessionsEnded == 1; }));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(updater->hasError());
    EXPECT_EQ(updater->status(), u"Couldn’t complete the update. Check your connection and try again."_s);
    // The offer survives the failure, so the person can still try this version again.
    EXPECT_EQ(updater->availableVersion(), u"2.0"_s);
}
