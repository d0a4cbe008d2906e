#include "Updates/FeedUpdateDriver.h"

#include "Fakes/Network/RawHttpPeer.h"
#include "Support/JSONValue.h"
#include "Support/ManualActionTimer.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"
#include "Updates/UpdateDriverDelegate.h"
#include "Updates/UpdateFeed.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

QByteArray httpAnswer(const QByteArray &status, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QString errorText(const UpdateError &error)
{
    return (error.domain == UpdateError::Domain::driver ? u"driver "_s : u"other "_s) + QString::number(error.code);
}

// Writes down every event, one line each, and answers the postpone question as told.
class RecordingDelegate final : public UpdateDriverDelegate
{
public:
    QStringList events;
    QList<UpdateError> errors;
    bool postpone = false;
    std::function<void()> heldInstall;
    int sessionsEnded = 0;

    void willHandleShowingUpdate(bool shownByDriver, const UpdateItem &item, bool userInitiated) override
    {
        events.append(u"show "_s + item.displayVersion + (shownByDriver ? u" by driver"_s : u" quietly"_s)
            + (userInitiated ? u" for the person"_s : u" unasked"_s));
    }
    void didReceiveAttention(const UpdateItem &item) override { events.append(u"attention "_s + item.displayVersion); }
    void willShowModalAlert() override { events.append(u"alert"_s); }
    void willFinishUpdateSession() override
    {
        events.append(u"session end"_s);
        ++sessionsEnded;
    }
    void didFindValidUpdate(const UpdateItem &item) override { events.append(u"found "_s + item.displayVersion); }
    void userMadeChoice(Choice, const UpdateItem &) override { events.append(u"choice"_s); }
    void didNotFindUpdate() override { events.append(u"not found"_s); }
    void willDownloadUpdate(const UpdateItem &) override { events.append(u"download"_s); }
    void willExtractUpdate(const UpdateItem &) override { events.append(u"extract"_s); }
    void willInstallUpdate(const UpdateItem &item) override { events.append(u"install "_s + item.displayVersion); }
    bool shouldPostponeRelaunch(const UpdateItem &item, std::function<void()> install) override
    {
        events.append(u"postpone? "_s + item.displayVersion);
        if (postpone)
            heldInstall = std::move(install);
        return postpone;
    }
    void didFinishUpdateCycle(const std::optional<UpdateError> &error) override
    {
        events.append(u"cycle finished"_s + (error ? u" with "_s + errorText(*error) : QString()));
        if (error)
            errors.append(*error);
    }
    void didAbort(const UpdateError &error) override
    {
        events.append(u"aborted with "_s + errorText(error));
        errors.append(error);
    }
};

class FeedUpdateDriverTest : public ::testing::Test
{
protected:
    // A driver over `feed`, running release `current`.
    std::unique_ptr<FeedUpdateDriver> makeDriver(const QUrl &feed, const QString &current = u"1.4.0"_s)
    {
        FeedUpdateDriver::Setup setup;
        setup.feed = feed;
        setup.currentVersion = current;
        setup.executable = u"/usr/bin/larkwell"_s;
        setup.defaults = defaults;
        setup.clock = clock;
        setup.timer = std::make_unique<ManualActionTimer>(timer);
        setup.handOff.run
            = [this](QString program, QStringList arguments, std::stop_token) -> QCoro::Task<NativeCommand::Result> {
            commands.append(QStringList { program } + arguments);
            co_return NativeCommand::Result { owned ? 0 : 1, owned ? "larkwell: /usr/bin/larkwell\n" : "" };
        };
        setup.handOff.findProgram = [](const QString &name) {
            return name == u"dpkg-query"_s || name == u"gnome-software"_s ? u"/usr/bin/"_s + name : QString();
        };
        setup.handOff.startDetached = [this](const QString &program, const QStringList &arguments) {
            commands.append(QStringList { program } + arguments);
            return true;
        };
        return std::make_unique<FeedUpdateDriver>(delegate, std::move(setup));
    }

    // Waits for the session to end, or for a quiet offer.
    bool settleSession(FeedUpdateDriver &driver, int sessions = 1)
    {
        return spinFor([&] {
            return delegate.sessionsEnded >= sessions
                || (driver.canCheckForUpdates() && driver.sessionInProgress() && !delegate.events.isEmpty());
        });
    }

    RecordingDelegate delegate;
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<ManualActionWait> timer = std::make_shared<ManualActionWait>();
    QList<QStringList> commands;
    bool owned = true;
};

const QByteArray newerFeed = R"({"version":"1.10.0","notes":"https://larkwell.app/releases/1.10.0"})";

} // namespace

TEST_F(FeedUpdateDriverTest, StartsOnlyWithAUsableFeedAndAComparableRelease)
{
    struct Row
    {
        const char *name;
        QString feed;
        QString current;
        bool starts;
        int code = UpdateError::invalidFeed;
    };
    const QList<Row> rows {
        { "https feed", u"https://updates.larkwell.app/feed.json"_s, u"1.4.0"_s, true },
        { "local http feed", u"http://127.0.0.1:8080/feed.json"_s, u"1.4.0"_s, true },
        { "localhost http feed", u"http://localhost/feed.json"_s, u"1.4.0"_s, true },
        { "no feed", u""_s, u"1.4.0"_s, false, UpdateError::noFeedInBuild },
        { "http feed elsewhere", u"http://updates.larkwell.app/feed.json"_s, u"1.4.0"_s, false },
        { "another scheme", u"ftp://updates.larkwell.app/feed.json"_s, u"1.4.0"_s, false },
        { "a file", u"file:///etc/feed.json"_s, u"1.4.0"_s, false },
        { "credentials in the address", u"https://me:secret@updates.larkwell.app/feed.json"_s, u"1.4.0"_s, false },
        { "unknown own release", u"https://updates.larkwell.app/feed.json"_s, u""_s, false },
        { "unreadable own release", u"https://updates.larkwell.app/feed.json"_s, u"1.4.0-dev"_s, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        timer = std::make_shared<ManualActionWait>();
        const std::unique_ptr<FeedUpdateDriver> driver = makeDriver(QUrl(row.feed), row.current);
        EXPECT_FALSE(driver->canCheckForUpdates());
        const std::optional<UpdateError> error = driver->start();
        EXPECT_EQ(!error.has_value(), row.starts);
        if (error) {
            EXPECT_EQ(error->domain, UpdateError::Domain::driver);
            EXPECT_EQ(error->code, row.code);
        }
        EXPECT_EQ(driver->canCheckForUpdates(), row.starts);
        if (!row.starts) {
            // A driver that did not start checks nothing.
            driver->checkInBackground();
            driver->checkByUser();
            EXPECT_FALSE(driver->sessionInProgress());
            EXPECT_FALSE(timer->wait.has_value());
        }
    }
}

TEST_F(FeedUpdateDriverTest, ANewerReleaseFoundUnaskedIsOfferedQuietlyAndTheSessionStays)
{
    RawHttpPeer feed(httpAnswer("200 OK", newerFeed), RawHttpPeer::Then::Close);
    const std::unique_ptr<FeedUpdateDriver> driver = makeDriver(feed.url(u"/feed.json"_s));
    ASSERT_FALSE(driver->start().has_value());
    driver->checkInBackground();
    EXPECT_TRUE(driver->sessionInProgress());
    EXPECT_FALSE(driver->canCheckForUpdates()) << "no second check while the feed is read";
    ASSERT_TRUE(settleSession(*driver));

    EXPECT_EQ(delegate.events, (QStringList { u"found 1.10.0"_s, u"show 1.10.0 quietly unasked"_s }));
    EXPECT_TRUE(driver->sessionInProgress());
    EXPECT_TRUE(driver->canCheckForUpdates()) << "the person's check brings the offer forward";
    EXPECT_EQ(driver->lastUpdateCheckDate(), clock->now());
    EXPECT_TRUE(feed.lastRequestHead().startsWith("GET /feed.json HTTP/1.1\r\n"));
    EXPECT_TRUE(feed.lastRequestHead().contains("\r\nAccept: application/json"));
    EXPECT_TRUE(commands.isEmpty()) << "nothing is installed unasked";
    EXPECT_FALSE(timer->wait.has_value()) << "no daily check while an offer stands";
}

TEST_F(FeedUpdateDriverTest, TheSameOrAnOlderReleaseIsNoUpdate)
{
    for (const QByteArray version : { "1.4.0", "1.4", "1.3.99", "0.9" }) {
        SCOPED_TRACE(version.toStdString());
        delegate = RecordingDelegate();
        RawHttpPeer feed(httpAnswer("200 OK", R"({"version":")" + version + R"("})"), RawHttpPeer::Then::Close);
        const std::unique_ptr<FeedUpdateDriver> driver = makeDriver(feed.url());
        ASSERT_FALSE(driver->start().has_value());
        driver->checkInBackground();
        ASSERT_TRUE(settleSession(*driver));
        EXPECT_EQ(
            delegate.events, (QStringList { u"not found"_s, u"cycle finished with driver 1001"_s, u"session end"_s }));
        EXPECT_FALSE(driver->sessionInProgress());
        EXPECT_TRUE(driver->canCheckForUpdates());
    }
}

TEST_F(FeedUpdateDriverTest, FeedsThatCannotBeReadEndTheSessionWithAFailure)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    QUrl refusedAddress(u"http://127.0.0.1/feed.json"_s);
    refusedAddress.setPort(closed.serverPort());
    closed.close();

    struct Row
    {
        const char *name;
        QByteArray answer; // empty: nobody listens
        UpdateError::Domain domain;
        std::optional<int> code;
    };
    const QByteArray oversized = R"({"version":"9.0","padding":")" + QByteArray(UpdateFeed::byteLimit, 'x') + R"("})";
    const QList<Row> rows {
        { "connection refused", {}, UpdateError::Domain::other, std::nullopt },
        { "not found", httpAnswer("404 Not Found", "{}"), UpdateError::Domain::driver, UpdateError::feedUnavailable },
        { "server error", httpAnswer("500 Internal Server Error", ""), UpdateError::Domain::driver,
            UpdateError::feedUnavailable },
        { "redirect",
            "HTTP/1.1 302 Found\r\nLocation: https://elsewhere.example/feed.json\r\nContent-Length: 0\r\n\r\n",
            UpdateError::Domain::driver, UpdateError::feedUnavailable },
        { "garbled", httpAnswer("200 OK", "<html>maintenance</html>"), UpdateError::Domain::driver,
            UpdateError::feedUnreadable },
        { "no release number", httpAnswer("200 OK", R"({"version":"latest"})"), UpdateError::Domain::driver,
            UpdateError::feedUnreadable },
        { "oversized", httpAnswer("200 OK", oversized), UpdateError::Domain::driver, UpdateError::feedUnreadable },
        { "oversized without a length",
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n" + oversized,
            UpdateError::Domain::driver, UpdateError::feedUnreadable },
        { "cut short", "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"version\":\"9.0\"}",
            UpdateError::Domain::other, std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        delegate = RecordingDelegate();
        std::optional<RawHttpPeer> feed;
        if (!row.answer.isEmpty())
            feed.emplace(row.answer, RawHttpPeer::Then::Close);
        const std::unique_ptr<FeedUpdateDriver> driver = makeDriver(feed ? feed->url(u"/feed.json"_s) : refusedAddress);
        ASSERT_FALSE(driver->start().has_value());
        driver->checkByUser();
        ASSERT_TRUE(settleSession(*driver));
        ASSERT_EQ(delegate.errors.size(), 1) << delegate.events.join(u" | "_s).toStdString();
        EXPECT_EQ(delegate.errors[0].domain, row.domain);
        if (row.code) {
            EXPECT_EQ(delegate.errors[0].code, *row.code);
        }
        EXPECT_EQ(delegate.events.last(), u"session end"_s);
        EXPECT_FALSE(delegate.events.join(u' ').contains(u"found"_s));
        EXPECT_TRUE(commands.isEmpty());
        EXPECT_EQ(driver->lastUpdateCheckDate(), clock->now());
    }
}

TEST_F(FeedUpdateDriverTest, ThePersonsCheckHandsANewerReleaseToTheSoftwareUpdater)
{
    RawHttpPeer feed(httpAnswer("200 OK", newerFeed), RawHttpPeer::Then::Close);
    const std::unique_ptr<FeedUpdateDriver> driver = makeDriver(feed.url());
    ASSERT_FALSE(driver->start().has_value());
    driver->checkByUser();
    ASSERT_TRUE(spinFor([&] { return delegate.sessionsEnded == 1; }));
    EXPECT_EQ(delegate.events,
        (QStringList { u"found 1.10.0"_s, u"show 1.10.0 quietly for the person"_s, u"install 1.10.0"_s,
            u"postpone? 1.10.0"_s, u"cycle finished"_s, u"session end"_s }));
    EXPECT_EQ(commands,
        (QList<QStringList> { { u"/usr/bin/dpkg-query"_s, u"-S"_s, u"/usr/bin/larkwell"_s },
            { u"/usr/bin/gnome-software"_s, u"--mode=updates"_s } }));
    EXPECT_FALSE(driver->sessionInProgress());
}

TEST_F(FeedUpdateDriverTest, AnInstallNothingCanTakeEndsTheSessionWithAFailure)
{
    owned = false;
    RawHttpPeer feed(httpAnswer("200 OK", newerFeed), RawHttpPeer::Then::Close);
    const std::unique_ptr<FeedUpdateDriver> driver = makeDriver(feed.url());
    ASSERT_FALSE(driver->start().has_value());
    driver->checkByUser();
    ASSERT_TRUE(spinFor([&] { return delegate.sessionsEnded == 1; }));
    ASSERT_EQ(delegate.errors.size(), 1);
    EXPECT_EQ(delegate.errors[0].domain, UpdateError::Domain::driver);
    EXPECT_EQ(delegate.errors[0].code, UpdateError::installationFailed);
    EXPECT_EQ(delegate.events.last(), u"session end"_s);
    EXPECT_EQ(commands.size(), 1) << "asked dpkg-query, opened nothing";
}

TEST_F(FeedUpdateDriverTest, AQuietOfferIsBroughtForwardByThePersonsCheckWithoutReadingAgain)
{
    RawHttpPeer feed(httpAnswer("200 OK", newerFeed), RawHttpPeer::Then::Close);
    const std::unique_ptr<FeedUpdateDriver> driver = makeDriver(feed.url(u"/first"_s));
    ASSERT_FALSE(driver->start().has_value());
    driver->checkInBackground();
    ASSERT_TRUE(settleSession(*driver));
    delegate.events.clear();

    driver->checkByUser();
    ASSERT_TRUE(spinFor([&] { return delegate.sessionsEnded == 1; }));
    EXPECT_EQ(delegate.events,
        (QStringList { u"show 1.10.0 quietly for the person"_s, u"attention 1.10.0"_s, u"install 1.10.0"_s,
            u"postpone? 1.10.0"_s, u"cycle finished"_s, u"session end"_s }));
    EXPECT_EQ(commands.size(), 2);
}

TEST_F(FeedUpdateDriverTest, APostponedInstallRunsOnceWhenItsActionIsCalledAndNotAfterTheSession)
{
    RawHttpPeer feed(httpAnswer("200 OK", newerFeed), RawHttpPeer::Then::Close);
    const std::unique_ptr<FeedUpdateDriver> driver = makeDriver(feed.url());
    ASSERT_FALSE(driver->start().has_value());
    delegate.postpone = true;
    driver->checkByUser();
    ASSERT_TRUE(spinFor([&] { return static_cast<bool>(delegate.heldInstall); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(commands.isEmpty()) << "held back";
    EXPECT_TRUE(driver->sessionInProgress());
    EXPECT_FALSE(driver->canCheckForUpdates());

    const std::function<void()> install = delegate.heldInstall;
    install();
    install();
    ASSERT_TRUE(spinFor([&] { return delegate.sessionsEnded == 1; }));
    EXPECT_EQ(commands.size(), 2) << "one lookup and one start";

    install();
    QCoreApplication::processEvents();
    EXPECT_EQ(commands.size(), 2) << "the session is over";
}

TEST_F(FeedUpdateDriverTest, AnInstallActionOutlivingTheDriverDoesNothing)
{
    RawHttpPeer feed(httpAnswer("200 OK", newerFeed), RawHttpPeer::Then::Close);
    std::unique_ptr<FeedUpdateDriver> driver = makeDriver(feed.url());
    ASSERT_FALSE(driver->start().has_value());
    delegate.postpone = true;
    driver->checkByUser();
    ASSERT_TRUE(spinFor([&] { return static_cast<bool>(delegate.heldInstall); }));
    driver.reset();
    delegate.heldInstall();
    QCoreApplication::processEvents();
    EXPECT_TRUE(commands.isEmpty());
}

TEST_F(FeedUpdateDriverTest, ChecksDailyWhileAutomaticChecksAreOn)
{
    RawHttpPeer feed(httpAnswer("200 OK", R"({"version":"1.4.0"})"), RawHttpPeer::Then::Close);
    defaults->plant(u"updates.lastChecked"_s, JSONValue(clock->now().addSecs(-20 * 3600).toString(Qt::ISODateWithMs)));
    const std::unique_ptr<FeedUpdateDriver> driver = makeDriver(feed.url());
    ASSERT_FALSE(driver->start().has_value());
    EXPECT_EQ(timer->wait, std::chrono::milliseconds(4h)) << "a day after the last check";

    clock->advance(4h);
    ASSERT_TRUE(timer->fire());
    EXPECT_TRUE(driver->sessionInProgress());
    ASSERT_TRUE(settleSession(*driver));
    EXPECT_EQ(driver->lastUpdateCheckDate(), clock->now());
    EXPECT_EQ(timer->wait, std::chrono::milliseconds(24h));

    driver->setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(timer->wait.has_value());
    EXPECT_EQ(defaults->value(u"updates.automaticChecks"_s), JSONValue(false));
    clock->advance(30h);
    driver->setAutomaticallyChecksForUpdates(true);
    EXPECT_EQ(timer->wait, std::chrono::milliseconds(0)) << "overdue";
}

TEST_F(FeedUpdateDriverTest, DailyWaitTable)
{
    struct Row
    {
        const char *name;
        std::optional<JSONValue> lastChecked;
        std::optional<bool> automaticChecks;
        std::optional<std::chrono::milliseconds> wait;
    };
    const QDateTime now = clock->now();
    const QList<Row> rows {
        { "never checked", std::nullopt, std::nullopt, std::chrono::milliseconds(24h) },
        { "checked an hour ago", JSONValue(now.addSecs(-3600).toString(Qt::ISODateWithMs)), std::nullopt,
            std::chrono::milliseconds(23h) },
        { "checked two days ago", JSONValue(now.addDays(-2).toString(Qt::ISODateWithMs)), std::nullopt,
            std::chrono::milliseconds(0) },
        { "last check in the future", JSONValue(now.addDays(3).toString(Qt::ISODateWithMs)), std::nullopt,
            std::chrono::milliseconds(24h) },
        { "unreadable last check", JSONValue(u"yesterday"_s), std::nullopt, std::chrono::milliseconds(24h) },
        { "automatic checks off", std::nullopt, false, std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        defaults = std::make_shared<MemoryDefaultsStore>();
        timer = std::make_shared<ManualActionWait>();
        if (row.lastChecked)
            defaults->plant(u"updates.lastChecked"_s, *row.lastChecked);
        if (row.automaticChecks)
            defaults->plant(u"updates.automaticChecks"_s, JSONValue(*row.automaticChecks));
        const std::unique_ptr<FeedUpdateDriver> driver = makeDriver(QUrl(u"https://updates.larkwell.app/feed"_s));
        EXPECT_FALSE(timer->wait.has_value()) << "nothing before start";
        ASSERT_FALSE(driver->start().has_value());
        EXPECT_EQ(timer->wait, row.wait);
    }
}

TEST_F(FeedUpdateDriverTest, SettingsAreKeptInTheDefaultsAndObserversHearOnlyChanges)
{
    const std::unique_ptr<FeedUpdateDriver> driver = makeDriver(QUrl(u"https://updates.larkwell.app/feed"_s));
    EXPECT_TRUE(driver->automaticallyChecksForUpdates());
    EXPECT_FALSE(driver->automaticallyDownloadsUpdates());
    EXPECT_EQ(driver->lastUpdateCheckDate(), std::nullopt);

    QMap<UpdateDriver::Flag, int> heard;
    for (const UpdateDriver::Flag flag :
        { UpdateDriver::Flag::canCheck, UpdateDriver::Flag::sessionInProgress, UpdateDriver::Flag::automaticChecks,
            UpdateDriver::Flag::automaticDownloads, UpdateDriver::Flag::lastChecked })
        driver->observe(flag, [&heard, flag] { ++heard[flag]; });
    for (const int count : heard)
        EXPECT_EQ(count, 1) << "each observer hears the value at once";

    driver->setAutomaticallyDownloadsUpdates(true);
    driver->setAutomaticallyDownloadsUpdates(true);
    driver->setAutomaticallyChecksForUpdates(true);
    EXPECT_EQ(heard[UpdateDriver::Flag::automaticDownloads], 2);
    EXPECT_EQ(heard[UpdateDriver::Flag::automaticChecks], 1);
    EXPECT_EQ(defaults->value(u"updates.automaticDownloads"_s), JSONValue(true));
    EXPECT_TRUE(driver->automaticallyDownloadsUpdates());

    ASSERT_FALSE(driver->start().has_value());
    EXPECT_EQ(heard[UpdateDriver::Flag::canCheck], 2);
    EXPECT_EQ(heard[UpdateDriver::Flag::sessionInProgress], 1);

    // A text where a Boolean belongs reads as the default, not as its words.
    defaults->plant(u"updates.automaticChecks"_s, JSONValue(u"false"_s));
    EXPECT_TRUE(driver->automaticallyChecksForUpdates());
}
