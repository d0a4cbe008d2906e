/*
 * Tests the browser sign-in session, first by itself with a recording opener and callbacks offered
 * by hand, then as part of a whole account sign-in. A session listens on the relay, has the
 * authorize address opened and waits. A matching callback, a cancel, the time-out or its own
 * destruction ends it, and its single result arrives later through the event loop. The tests
 * therefore run the loop before they read a result, and once more to show that no second one
 * follows.
 */
#include "Account/BrowserAuthSession.h"

#include "Account/CallbackRelay.h"
#include "LarkwellAccountFixture.h"

#include "Support/RecordingUrlOpener.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The session measures callbacks against this address: redirect_uri decodes to
// com.ostwyn.quenby:/oauth/callback and state is s, so a callback needs that same path and state.
const QUrl authorize(
    u"https://larkwell.example/api/auth/oauth2/authorize?redirect_uri=com.ostwyn.quenby%3A%2Foauth%2Fcallback&state=s"_s);
const QString scheme = u"com.ostwyn.quenby"_s;
const QString kSessionCallback = u"com.ostwyn.quenby:/oauth/callback?code=c&state=s"_s;

// Every result a session reported, in order.
struct Results
{
    // A list and not a single value, so that a second report is seen instead of overwriting the
    // first.
    QList<WebAuthSession::Result> seen;

    WebAuthSession::Completion completion()
    {
        // Holds a plain pointer to this object, so the Results must outlive any completion still
        // on its way.
        return [this](WebAuthSession::Result result) { seen.append(std::move(result)); };
    }

    bool waitForOne()
    {
        return quenby::test::spinFor([this] { return !seen.isEmpty(); });
    }
};

class BrowserAuthSessionTest : public ::testing::Test
{
protected:
    std::unique_ptr<BrowserAuthSession> make(std::chrono::milliseconds timeout = 10min)
    {
        return std::make_unique<BrowserAuthSession>(opener, &relay, timeout);
    }

    // Completions of sessions a test dropped while running arrive before the results go.
    void TearDown() override { settle(); }

    // Events already queued (a completion among them) are delivered.
    static void settle() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

    // Declared before the relay, whose socket path is built from it, and so destroyed after it.
    TempDir folder;
    CallbackRelay relay { folder.filePath(u"relay"_s) };
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    Results results;
};

} // namespace

TEST_F(BrowserAuthSessionTest, OpensTheAddressInTheBrowserAndReportsTheCallbackOnce)
{
    auto session = make();
    ASSERT_TRUE(session->start(authorize, scheme, results.completion()));
    EXPECT_EQ(opener->opened(), QList<QUrl> { authorize });
    EXPECT_TRUE(relay.isListening());

    // Another scheme's address is not this session's callback.
    EXPECT_FALSE(relay.offer(u"com.ostwyn.quenbyx:/oauth/callback?code=c&state=s"_s));
    // Completions come through the event loop, so the empty list below means something only after
    // the loop has run.
    settle();
    EXPECT_TRUE(results.seen.isEmpty());

    EXPECT_TRUE(relay.offer(kSessionCallback));
    // Never from inside the relay's offer: the owner may drop the session in its completion.
    EXPECT_TRUE(results.seen.isEmpty());
    ASSERT_TRUE(results.waitForOne());
    // The session stops taking callbacks once it has its own, so the same address offered again
    // finds no taker.
    EXPECT_FALSE(relay.offer(kSessionCallback));
    session->cancel();
    settle();

    ASSERT_EQ(results.seen.size(), 1);
    EXPECT_EQ(results.seen.at(0).callback, kSessionCallback);
    EXPECT_FALSE(results.seen.at(0).cancelled);
    EXPECT_FALSE(results.seen.at(0).error);
    EXPECT_FALSE(session->running());
}

TEST_F(BrowserAuthSessionTest, CallbacksOfOtherAttemptsAreIgnoredAndTheAttemptKeepsWaiting)
{
    auto session = make();
    ASSERT_TRUE(session->start(authorize, scheme, results.completion()));

    // The rows get the path, the state or the letter case of the scheme wrong. A state given twice
    // is turned down even though both values match, and so is a path that is one letter too long.
    const QString strays[] = {
        u"com.ostwyn.quenby:x"_s,
        u"com.ostwyn.quenby:/oauth/callback?code=old&state=other"_s,
        u"com.ostwyn.quenby:/oauth/callback?code=c"_s,
        u"com.ostwyn.quenby:/oauth/callback?code=c&state=s&state=s"_s,
        u"com.ostwyn.quenby:/oauth/callbackx?code=c&state=s"_s,
        u"com.ostwyn.quenby:/other?code=c&state=s"_s,
        u"COM.OSTWYN.QUENBY:/oauth/callback?code=c&state=s"_s,
    };
    for (const QString &stray : strays) {
        SCOPED_TRACE(stray.toStdString());
        EXPECT_FALSE(relay.offer(stray));
        settle();
        EXPECT_TRUE(results.seen.isEmpty());
        EXPECT_TRUE(session->running());
    }

    // An error the service reports is still this attempt's, and ends it.
    const QString refused = u"com.ostwyn.quenby:/oauth/callback?error=access_denied&state=s"_s;
    EXPECT_TRUE(relay.offer(refused));
    ASSERT_TRUE(results.waitForOne());
    EXPECT_EQ(results.seen.at(0).callback, refused);
}

TEST_F(BrowserAuthSessionTest, RefusesToStartWhatCannotComplete)
{
    struct Case
    {
        const char *what;
        QUrl address;
        bool openerAnswers;
        // Whether the address gets as far as the opener; openerAnswers is what the opener then
        // returns.
        bool opened;
    };
    // The first four are turned down before the browser is asked. The last reaches the opener,
    // which reports failure, and the start must then be undone.
    const QList<Case> cases {
        { "a file address", QUrl(u"file:///etc/passwd"_s), true, false },
        { "a script address", QUrl(u"javascript:alert(1)"_s), true, false },
        { "the callback scheme itself", QUrl(kSessionCallback), true, false },
        { "an address without a scheme", QUrl(u"larkwell.example/authorize"_s), true, false },
        { "a browser that does not open", authorize, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        opener->answer = c.openerAnswers;
        // The opener keeps its list across rows, so each row compares the growth and not the
        // total.
        const qsizetype before = opener->opened().size();
        auto session = make();
        EXPECT_FALSE(session->start(c.address, scheme, results.completion()));
        EXPECT_EQ(opener->opened().size() - before, c.opened ? 1 : 0);
        EXPECT_FALSE(session->running());
    }
    // A failed start is told by its return value alone, so no completion may come in afterwards.
    settle();
    EXPECT_TRUE(results.seen.isEmpty());
}

TEST_F(BrowserAuthSessionTest, DoesNotStartWhenAnotherCopyReceivesTheCallbacks)
{
    // A second relay on the same name plays the other copy and has to listen first. The session
    // must notice this before it opens a page whose callback would go elsewhere.
    CallbackRelay other(relay.name());
    ASSERT_TRUE(other.listen());

    auto session = make();
    EXPECT_FALSE(session->start(authorize, scheme, results.completion()));
    EXPECT_TRUE(opener->opened().isEmpty());
}

TEST_F(BrowserAuthSessionTest, StartsOnceAtATime)
{
    auto session = make();
    ASSERT_TRUE(session->start(authorize, scheme, results.completion()));
    // The refused second start must leave the browser alone, so the count below stays at one.
    EXPECT_FALSE(session->start(authorize, scheme, results.completion()));
    EXPECT_EQ(opener->opened().size(), 1);
}

TEST_F(BrowserAuthSessionTest, CancelAndTimeOutEndItAsCancelled)
{
    {
        SCOPED_TRACE("cancel");
        auto session = make();
        ASSERT_TRUE(session->start(authorize, scheme, results.completion()));
        session->cancel();
        // Even cancel() does not report from inside the call, so the owner never gets its
        // completion in the middle of cancelling.
        EXPECT_TRUE(results.seen.isEmpty());
        ASSERT_TRUE(results.waitForOne());
        // A second cancel and a late callback both meet an attempt that is over, and neither may
        // add a result.
        session->cancel();
        EXPECT_FALSE(relay.offer(kSessionCallback));
        settle();
        ASSERT_EQ(results.seen.size(), 1);
        EXPECT_TRUE(results.seen.at(0).cancelled);
        EXPECT_FALSE(results.seen.at(0).callback);
    }
    // waitForOne() is content with any entry, so a result left from the first block would end the
    // next wait at once.
    results.seen.clear();
    {
        SCOPED_TRACE("time-out");
        // With a limit of 1 ms the session ends by itself, without a call from the test, and
        // reports the same way as a cancel.
        auto session = make(1ms);
        ASSERT_TRUE(session->start(authorize, scheme, results.completion()));
        ASSERT_TRUE(results.waitForOne());
        EXPECT_FALSE(relay.offer(kSessionCallback));
        settle();
        ASSERT_EQ(results.seen.size(), 1);
        EXPECT_TRUE(results.seen.at(0).cancelled);
        EXPECT_FALSE(results.seen.at(0).callback);
    }
}

TEST_F(BrowserAuthSessionTest, ASessionDroppedWhileRunningStillReportsOnce)
{
    std::unique_ptr<BrowserAuthSession> session = make();
    // The session is captured by reference so that its own completion can destroy it. The code
    // that calls the completion must not touch the session afterwards.
    ASSERT_TRUE(session->start(authorize, scheme, [this, &session](WebAuthSession::Result result) {
        results.seen.append(std::move(result));
        session.reset();
    }));
    EXPECT_TRUE(relay.offer(kSessionCallback));
    // The owner drops the session from inside its completion.
    ASSERT_TRUE(results.waitForOne());
    EXPECT_EQ(session, nullptr);

    auto dropped = make();
    ASSERT_TRUE(dropped->start(authorize, scheme, results.completion()));
    // Dropping a waiting session counts as cancelling it. The result comes after the object is
    // gone, and as the first result is still in the list, the wait is for two and the check reads
    // index 1.
    dropped.reset();
    ASSERT_TRUE(quenby::test::spinFor([this] { return results.seen.size() == 2; }));
    EXPECT_TRUE(results.seen.at(1).cancelled);
}

// The whole way round with the account: the browser is asked to open the authorize address,
// the desktop starts a second copy with the callback, and that copy's hand-over signs in.
class BrowserSignInTest : public LarkwellAccountFixture
{
protected:
    LarkwellAccount &makeWithBrowser()
    {
        LarkwellAccount::Services made = services(configuration());
        // Only the web session is swapped in the fixture's services. It is a factory, so each
        // sign-in gets a session of its own on the shared relay and opener.
        made.webAuth = [this] { return std::make_unique<BrowserAuthSession>(opener, &relay, 10min); };
        account = std::make_unique<LarkwellAccount>(std::move(made));
        return *account;
    }

    // send() blocks until the relay answers, and the relay is served by this thread, so a direct
    // call would wait for itself. The send therefore runs on a second thread while spinFor() keeps
    // the event loop going here.
    CallbackRelay::Delivery handOver(const QString &text)
    {
        std::atomic<bool> done = false;
        CallbackRelay::Delivery delivery = CallbackRelay::Delivery::refused;
        std::thread secondCopy([&] {
            delivery = CallbackRelay::send(text, relay.name());
            done = true;
        });
        EXPECT_TRUE(quenby::test::spinFor([&] { return done.load(); }));
        // The thread writes to local variables, so it must have ended before they go out of scope;
        // joining also makes delivery ready to read.
        secondCopy.join();
        return delivery;
    }

    TempDir folder;
    CallbackRelay relay { folder.filePath(u"relay"_s) };
};

TEST_F(BrowserSignInTest, TheCallbackFromTheSecondCopySignsIn)
{
    LarkwellAccount &account = makeWithBrowser();
    account.signIn();
    ASSERT_TRUE(account.signingIn());
    ASSERT_EQ(opener->opened().size(), 1);

    // visit() plays the browser: what it returns is the callback address that the second copy
    // hands over.
    const QString returned = visit(opener->opened().at(0));
    keepSecret(callbackCode(returned));
    EXPECT_EQ(handOver(returned), CallbackRelay::Delivery::delivered);

    // "Delivered" only means that the waiting session took the address. The code is exchanged for
    // tokens after that, so the test waits for a user and for the account to be idle.
    ASSERT_TRUE(quenby::test::spinFor([&] { return account.user().has_value() && !account.busy(); }));
    EXPECT_EQ(account.user()->sub, u"user-1"_s);
    EXPECT_FALSE(account.signingIn());
    EXPECT_EQ(account.message(), std::nullopt);
}

TEST_F(BrowserSignInTest, AStrayCallbackIsNotTakenAndTheGenuineOneStillSignsIn)
{
    LarkwellAccount &account = makeWithBrowser();
    account.signIn();
    ASSERT_TRUE(account.signingIn());
    ASSERT_EQ(opener->opened().size(), 1);

    EXPECT_EQ(handOver(u"com.ostwyn.quenby:x"_s), CallbackRelay::Delivery::notTaken);
    // It has the right scheme and path but the state of another attempt, so the sender is told
    // that nobody took it.
    EXPECT_EQ(handOver(u"com.ostwyn.quenby:/oauth/callback?code=old&state=stale"_s), CallbackRelay::Delivery::notTaken);
    EXPECT_TRUE(account.signingIn());
    EXPECT_EQ(account.message(), std::nullopt);

    const QString returned = visit(opener->opened().at(0));
    keepSecret(callbackCode(returned));
    EXPECT_EQ(handOver(returned), CallbackRelay::Delivery::delivered);
    ASSERT_TRUE(quenby::test::spinFor([&] { return account.user().has_value() && !account.busy(); }));
    EXPECT_EQ(account.user()->sub, u"user-1"_s);
    // One exchange in all: the code "old" from the stray callback was never tried.
    EXPECT_EQ(auth.exchangeCount(), 1);
}

TEST_F(BrowserSignInTest, CancellingTheBrowserSignInFreesTheAccount)
{
    LarkwellAccount &account = makeWithBrowser();
    account.signIn();
    ASSERT_TRUE(account.busy());

    account.cancelSignIn();
    // The account is freed when the cancelled result arrives through the event loop, not by the
    // time cancelSignIn() returns.
    ASSERT_TRUE(quenby::test::spinFor([&] { return !account.busy(); }));
    EXPECT_FALSE(account.signingIn());
    EXPECT_FALSE(account.user());
    // A sign-in that was cancelled on purpose is no failure, so it leaves no message.
    EXPECT_EQ(account.message(), std::nullopt);
    EXPECT_EQ(auth.exchangeCount(), 0);
}
