/*
 * Drives the account object through browser sign-in, restore, token renewal, sign-out and the
 * render sample, and checks the published state together with what reached the fake service and
 * the in-memory keyring. A test first plants tokens or sets a failure switch, builds the account
 * with make(), runs one operation and then compares counters. Plain calls such as signIn() are
 * followed by spinFor() until busy() drops, while coroutine results go through runTask() or
 * endingOf(). The counters live in the fixture and not in the account, so they add up across
 * several accounts or sign-ins within one test.
 */
#include "Account/LarkwellAccount.h"

#include "LarkwellAccountFixture.h"
#include "Support/RandomSource.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::test {
namespace {

// The expected texts are spelled out here and compared as whole strings, so a change of wording in
// the account, even of an apostrophe, has to be made here too.
const QString expiredSentence = u"Your session expired. Please sign in again."_s;
const QString unavailableSentence = u"Account sign-in isn\u2019t available in this build."_s;
const QString rejectedSentence = u"Sign-in could not be completed. Please try again."_s;
const QString keychainSentence = u"Larkwell could not securely save your session. Please try again."_s;
const QString renewalUnreachableSentence = u"Larkwell could not reach your account. It will try again."_s;

// An origin on which nothing listens: every connection is refused at once.
AccountConfiguration unreachableConfiguration()
{
    // With no port given, listen() lets the system choose a free one. The number has to be read
    // before close(), since serverPort() gives 0 once the server stops listening, and the probe
    // has to be closed before the address is used, or connections would be accepted and then hang
    // instead of being refused.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    return AccountConfiguration::fromAddress(u"http://127.0.0.1:"_s + QString::number(port));
}

class LarkwellAccountTest : public LarkwellAccountFixture
{
};

TEST_F(LarkwellAccountTest, BrowserSignInExchangesTheCodeReadsTheUserAndStoresTheTokens)
{
    // This reference hides the fixture's pointer of the same name. Both lead to the same object,
    // so helpers such as signInFully(), which use the pointer, act on the account seen here.
    LarkwellAccount &account = make();
    QSignalSpy busy(&account, &LarkwellAccount::busyChanged);

    account.signIn();
    // No event loop has run since signIn(), so these checks also require that the browser session
    // is started before signIn() returns.
    EXPECT_TRUE(account.busy());
    EXPECT_TRUE(account.signingIn());
    ASSERT_EQ(web.started(), 1);
    EXPECT_EQ(web.lastScheme(), u"com.ostwyn.quenby"_s);
    const QUrl address = web.lastAddress();
    EXPECT_EQ(address.adjusted(QUrl::RemoveQuery), QUrl(fake.origin().toString() + u"/api/auth/oauth2/authorize"_s));
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue(u"client_id"_s), u"larkwell-macos"_s);
    EXPECT_EQ(query.queryItemValue(u"code_challenge_method"_s), u"S256"_s);

    const QString callback = visit(address);
    // Noted before the sign-in goes on, so that the secret check in TearDown() looks for the code
    // even when a later assertion ends the test early.
    keepSecret(callbackCode(callback));
    web.completeWith(callback);
    ASSERT_TRUE(spinFor([&] { return !account.busy(); }));

    EXPECT_EQ(account.user(), (AccountUser { u"user-1"_s, u"Ada Lovelace"_s, u"ada@example.com"_s }));
    EXPECT_EQ(account.message(), std::nullopt);
    EXPECT_FALSE(account.signingIn());
    EXPECT_TRUE(account.restored());
    // One change to busy and one back to idle: the code exchange and the reading of the user share
    // a single busy period, with no flicker between them.
    EXPECT_EQ(busy.count(), 2);
    EXPECT_EQ(auth.exchangeCount(), 1);

    const std::optional<AccountTokens> kept = stored();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->accessToken, auth.lastAccessToken());
    EXPECT_EQ(kept->refreshToken, auth.lastRefreshToken());

    // The adopted tokens are handed out without another trip to the service.
    EXPECT_EQ(runTask(account.accessToken()), auth.lastAccessToken());
    EXPECT_EQ(auth.refreshCount(), 0);
}

// The session is left open, so TearDown() also destroys an account in the middle of a sign-in.
TEST_F(LarkwellAccountTest, ASecondSignInWhileOneRunsStartsNoSession)
{
    LarkwellAccount &account = make();
    account.signIn();
    account.signIn();
    EXPECT_EQ(web.created(), 1);
    EXPECT_EQ(web.started(), 1);
}

TEST_F(LarkwellAccountTest, ASignInThatDoesNotComeBackWithAGoodCodeSignsNobodyIn)
{
    struct Case
    {
        const char *name;
        // Ends the attempt from the side of the account or of the browser. `callback` is the good
        // address the service gave for this very attempt, which a case may spoil or ignore.
        std::function<void(LarkwellAccount &, FakeWebAuth &, const QString &callback)> end;
        std::optional<QString> message;
    };
    // An empty message means the attempt ends silently, as when someone chose to stop; the
    // failures carry a sentence.
    const QList<Case> cases {
        { "cancelled by the application",
            [](LarkwellAccount &account, FakeWebAuth &, const QString &) { account.cancelSignIn(); }, std::nullopt },
        { "closed by the person or timed out",
            [](LarkwellAccount &, FakeWebAuth &web, const QString &) { web.cancelByPerson(); }, std::nullopt },
        { "browser error", [](LarkwellAccount &, FakeWebAuth &web, const QString &) { web.failWith(u"no browser"_s); },
            rejectedSentence },
        { "callback of another attempt",
            [](LarkwellAccount &, FakeWebAuth &web, const QString &callback) {
                // Turns state=abc into state=xabc and leaves the code as it was, so the state is
                // the one thing wrong with this callback.
                web.completeWith(QString(callback).replace(u"state="_s, u"state=x"_s));
            },
            u"Sign-in could not be verified. Please start again."_s },
        // Parsing would lower-case the scheme; the text itself must match.
        { "callback scheme in capitals",
            [](LarkwellAccount &, FakeWebAuth &web, const QString &callback) {
                web.completeWith(QString(callback).replace(u"com.ostwyn.quenby"_s, u"COM.OSTWYN.QUENBY"_s));
            },
            u"Sign-in could not be verified. Please start again."_s },
        { "error from the service",
            [](LarkwellAccount &, FakeWebAuth &web, const QString &) {
                web.completeWith(u"com.ostwyn.quenby:/oauth/callback?error=access_denied&state=s"_s);
            },
            u"Sign-in could not be verified. Please start again."_s },
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new account for each case keeps a message from leaking into the next one, while `web`
        // and `auth` are shared and go on counting.
        LarkwellAccount &account = make();
        account.signIn();
        ASSERT_TRUE(web.open());
        const QString callback = visit(web.lastAddress());
        keepSecret(callbackCode(callback));
        c.end(account, web, callback);
        ASSERT_TRUE(spinFor([&] { return !account.busy(); }));

        EXPECT_EQ(account.message(), c.message);
        EXPECT_EQ(account.user(), std::nullopt);
        EXPECT_FALSE(account.signingIn());
        EXPECT_EQ(stored(), std::nullopt);
    }
    // Totals over all six cases. The service did issue codes, yet none was exchanged, and just the
    // first case ends through cancelSignIn(), which accounts for the single cancel call.
    EXPECT_EQ(auth.exchangeCount(), 0);
    EXPECT_EQ(web.cancelCalls(), 1);
}

TEST_F(LarkwellAccountTest, ASessionThatCannotStartLeavesTheAccountIdleWithTheRejectedSentence)
{
    LarkwellAccount &account = make();
    web.setRefuseStart(true);
    QSignalSpy busy(&account, &LarkwellAccount::busyChanged);

    account.signIn();

    // Checked without spinning: a refused start has to be settled by the time signIn() returns.
    // The busy signal still goes up and down once, hence the count of two.
    EXPECT_FALSE(account.busy());
    EXPECT_FALSE(account.signingIn());
    EXPECT_EQ(account.message(), rejectedSentence);
    EXPECT_EQ(busy.count(), 2);

    // The next attempt starts normally.
    web.setRefuseStart(false);
    signInFully();
    EXPECT_TRUE(account.user());
    EXPECT_EQ(account.message(), std::nullopt);
}

TEST_F(LarkwellAccountTest, ASignInWithoutRandomBytesOpensNoSession)
{
    struct NoRandom final : RandomSource
    {
        std::optional<QByteArray> bytes(qsizetype) override { return std::nullopt; }
    };
    // The random source has to be put into the services before the account is built, as they are
    // moved into it; make() offers no way to do that.
    LarkwellAccount::Services withoutRandom = services(configuration());
    withoutRandom.random = std::make_shared<NoRandom>();
    account = std::make_unique<LarkwellAccount>(std::move(withoutRandom));

    account->signIn();

    // Unlike a session that refuses to start, this attempt fails before a session is even created.
    EXPECT_EQ(web.created(), 0);
    EXPECT_FALSE(account->busy());
    EXPECT_EQ(account->message(), u"Larkwell could not complete sign-in. Please try again."_s);
}

TEST_F(LarkwellAccountTest, SignInWhoseTokensCannotBeStoredRevokesThemAndSaysSo)
{
    LarkwellAccount &account = make();
    // Only the keyring write fails: the exchange before it succeeds, so the service has already
    // issued a live refresh token. Revoking it keeps a grant from living on that the application
    // did not keep.
    secrets->failWrite = true;

    signInFully();

    EXPECT_EQ(account.user(), std::nullopt);
    EXPECT_EQ(account.message(), keychainSentence);
    EXPECT_FALSE(account.restored());
    EXPECT_EQ(auth.exchangeCount(), 1);
    EXPECT_EQ(auth.revokedTokens(), QStringList { auth.lastRefreshToken() });
    EXPECT_TRUE(auth.isSpent(auth.lastRefreshToken()));
}

TEST_F(LarkwellAccountTest, AccessTokenWithNothingStoredFailsAsExpiredAndSaysSo)
{
    LarkwellAccount &account = make();
    const std::optional<Ending> ending = endingOf(account.accessToken());
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->account, AccountError::Kind::Expired);
    EXPECT_EQ(ending->text, expiredSentence);
    EXPECT_EQ(account.message(), expiredSentence);
    EXPECT_EQ(account.user(), std::nullopt);
}

TEST_F(LarkwellAccountTest, WithoutConfigurationNothingStartsAndTokensAreUnavailable)
{
    LarkwellAccount &account = make(std::nullopt);
    EXPECT_FALSE(account.hasConfiguration());

    account.signIn();
    runTask(account.restore());
    runTask(account.signOut());
    EXPECT_EQ(web.created(), 0);
    EXPECT_FALSE(account.busy());
    EXPECT_FALSE(account.restored());
    // Even restore() and signOut() return normally without touching the keyring.
    EXPECT_EQ(secrets->reads(), 0);

    const std::optional<Ending> ending = endingOf(account.accessToken());
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->account, AccountError::Kind::Unavailable);
    EXPECT_EQ(ending->text, unavailableSentence);
    // An unavailable account reports the failure to the caller but shows no message, whereas an
    // expired session does both.
    EXPECT_EQ(account.message(), std::nullopt);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(LarkwellAccountTest, ARenewedTokenThatCannotBeStoredIsStillGivenWithTheKeychainSentence)
{
    // The access token ran out one second ago by the test clock, which forces a renewal, and the
    // fake knows the refresh token, so that renewal succeeds. What fails afterwards is the write
    // alone.
    store(expiredTokens(true));
    LarkwellAccount &account = make();
    secrets->failWrite = true;

    const QString token = runTask(account.accessToken());
    EXPECT_EQ(token, auth.lastAccessToken());
    EXPECT_EQ(auth.refreshCount(), 1);
    EXPECT_EQ(account.message(), keychainSentence);
}

TEST_F(LarkwellAccountTest, RestoreWithNothingStoredMakesOneAttemptAndLeavesTheMessage)
{
    LarkwellAccount &account = make();
    // An earlier outcome's sentence stays.
    EXPECT_TRUE(endingOf(account.accessToken()));
    ASSERT_EQ(account.message(), expiredSentence);
    // Taken after the accessToken() call above, so that reads made by that call do not count
    // towards the restore.
    const int readsBefore = secrets->reads();

    runTask(account.restore());

    // An empty keyring is a final answer, not a passing failure, so there is one read and no wait
    // for another attempt.
    EXPECT_EQ(secrets->reads(), readsBefore + 1);
    EXPECT_TRUE(sleeps.isEmpty());
    EXPECT_EQ(account.user(), std::nullopt);
    EXPECT_FALSE(account.busy());
    EXPECT_FALSE(account.restored());
    EXPECT_EQ(account.message(), expiredSentence);
}

TEST_F(LarkwellAccountTest, RestoreReadsTheUserOfTheStoredSessionOnceAndThenDoesNothing)
{
    // The set is good for another hour, so restore can send the stored access token as it is,
    // which the Authorization check below confirms.
    store(validTokens());
    LarkwellAccount &account = make();

    runTask(account.restore());
    EXPECT_EQ(account.user(), (AccountUser { u"user-1"_s, u"Ada Lovelace"_s, u"ada@example.com"_s }));
    EXPECT_EQ(account.message(), std::nullopt);
    EXPECT_FALSE(account.busy());
    EXPECT_TRUE(account.restored());
    EXPECT_EQ(fake.lastRequest().header("Authorization"), "Bearer " + plantedAccess.toUtf8());

    const qsizetype requests = fake.requestCount();
    runTask(account.restore());
    EXPECT_EQ(fake.requestCount(), requests);
    // The plan is not loaded by a restore.
    EXPECT_EQ(account.plan(), std::nullopt);
}

TEST_F(LarkwellAccountTest, RestoreWithoutNetworkTriesFiveTimesAtTheGivenWaitsThenCanStartOver)
{
    const AccountConfiguration down = unreachableConfiguration();
    // Planted by hand because store() files the set under the fake's origin, while this account
    // looks under the unreachable one.
    secrets->plant(AccountCredentials::service(), down.text(), expiredTokens(true).storedForm());
    LarkwellAccount &account = make(down);

    runTask(account.restore());

    // Five attempts have four waits between them, 52 seconds in all, which the fixture records
    // instead of sitting through.
    const QList<std::chrono::milliseconds> waits { 2s, 5s, 15s, 30s };
    EXPECT_EQ(sleeps, waits);
    // Each wait follows an attempt that left the renewal's sentence.
    EXPECT_EQ(messagesAtSleep, QList<std::optional<QString>>(4, renewalUnreachableSentence));
    EXPECT_EQ(account.message(), renewalUnreachableSentence);
    EXPECT_EQ(account.user(), std::nullopt);
    EXPECT_FALSE(account.busy());
    EXPECT_FALSE(account.restored());
    // Each attempt reads the store, and its renewal reads it again under the lock; the
    // renewal's first read comes on top.
    EXPECT_EQ(secrets->reads(), 1 + 5 * 2);
    // The stored session is kept for a later try.
    EXPECT_TRUE(secrets->item(AccountCredentials::service(), down.text()));

    // Cleared so that the second run is compared by itself; otherwise the list would hold eight
    // waits.
    sleeps.clear();
    runTask(account.restore());
    EXPECT_EQ(sleeps, waits);
    // The second run adds 5 * 2 = 10 reads, from 11 to 21. The extra first read does not come
    // again, because the same account object is still in use.
    EXPECT_EQ(secrets->reads(), 1 + 10 * 2);
}

TEST_F(LarkwellAccountTest, RestoreWhoseGrantIsRefusedStopsSignedOutWithTheExpiredSentence)
{
    // The fake does not know this refresh token and refuses it. A refusal is final, so there is no
    // wait and the stored set is deleted, whereas an unreachable service leaves the set in place.
    store(expiredTokens(false));
    LarkwellAccount &account = make();

    runTask(account.restore());

    EXPECT_TRUE(sleeps.isEmpty());
    EXPECT_EQ(auth.refreshCount(), 1);
    EXPECT_EQ(account.user(), std::nullopt);
    EXPECT_EQ(account.message(), expiredSentence);
    EXPECT_FALSE(account.busy());
    EXPECT_FALSE(account.restored());
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(LarkwellAccountTest, ASignInFinishedWhileRestoreWaitsEndsTheRestore)
{
    store(validTokens());
    secrets->failRead = true;
    LarkwellAccount &account = make();
    // The gate has to be closed before restore() is called: the task runs at once up to its first
    // real suspension, so its first attempt and the start of the wait happen inside that call.
    closeGate();

    QCoro::Task<void> restoring = account.restore();
    ASSERT_EQ(sleeps.size(), 1);
    EXPECT_EQ(account.message(), keychainSentence);
    secrets->failRead = false;

    signInFully();
    ASSERT_TRUE(account.user());
    // Baselines taken after the sign-in and before the gate opens, so any further read or request
    // would come from the resumed restore.
    const int reads = secrets->reads();
    const qsizetype requests = fake.requestCount();

    openGate();
    runTask(std::move(restoring));
    EXPECT_EQ(secrets->reads(), reads);
    EXPECT_EQ(fake.requestCount(), requests);
    EXPECT_EQ(sleeps.size(), 1);
    EXPECT_TRUE(account.restored());
}

TEST_F(LarkwellAccountTest, ACancelledSignInThatInterruptedRestoreLeavesRestoreDone)
{
    store(validTokens());
    secrets->failRead = true;
    LarkwellAccount &account = make();
    closeGate();

    QCoro::Task<void> restoring = account.restore();
    ASSERT_EQ(sleeps.size(), 1);
    secrets->failRead = false;
    account.signIn();
    openGate();
    runTask(std::move(restoring));
    // The account was busy at the next check: no further attempt ran.
    EXPECT_EQ(sleeps.size(), 1);

    // Cancelled only after the restore has ended. Were the account idle again when the wait
    // finished, the restore could make another attempt and sign the person in.
    account.cancelSignIn();
    ASSERT_TRUE(spinFor([&] { return !account.busy(); }));
    // Restore counts as done although nobody is signed in, so the next restore() does not even
    // read the keyring, which would answer again by now.
    EXPECT_TRUE(account.restored());
    const int reads = secrets->reads();
    runTask(account.restore());
    EXPECT_EQ(secrets->reads(), reads);
    EXPECT_EQ(account.user(), std::nullopt);
}

TEST_F(LarkwellAccountTest, SignOutRevokesAndForgetsTheSession)
{
    LarkwellAccount &account = make();
    signInFully();
    // Copied before signing out, because the stored set is gone afterwards and the revoked token
    // is compared with it.
    const AccountTokens tokens = *stored();
    QSignalSpy user(&account, &LarkwellAccount::userChanged);

    runTask(account.signOut());

    EXPECT_EQ(account.user(), std::nullopt);
    EXPECT_EQ(account.message(), std::nullopt);
    EXPECT_FALSE(account.busy());
    EXPECT_FALSE(account.restored());
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_EQ(auth.revokedTokens(), QStringList { tokens.refreshToken });
    EXPECT_EQ(user.count(), 1);
    EXPECT_EQ(endingOf(account.accessToken())->account, AccountError::Kind::Expired);
}

TEST_F(LarkwellAccountTest, SignOutWhoseRevocationFailsKeepsThePersonSignedIn)
{
    LarkwellAccount &account = make();
    signInFully();
    const AccountTokens tokens = *stored();
    // Replaces the answer to revocation after the sign-in has gone through normally. The set must
    // survive the 503, since a second sign-out needs its refresh token to revoke.
    fake.on("POST", u"/api/auth/oauth2/revoke"_s, [](const RecordedRequest &) { return FakeResponse::empty(503); });

    runTask(account.signOut());

    EXPECT_TRUE(account.user());
    EXPECT_EQ(account.message(), u"Sign-out could not finish. Check your connection and try again."_s);
    EXPECT_FALSE(account.busy());
    EXPECT_EQ(stored(), tokens);
    EXPECT_EQ(runTask(account.accessToken()), tokens.accessToken);
}

TEST_F(LarkwellAccountTest, AnotherPersonDropsThePlanAndTheSamePersonKeepsIt)
{
    LarkwellAccount &account = make();
    signInFully();
    runTask(account.refreshPlan());
    const std::optional<AccountPlan> plan = account.plan();
    ASSERT_TRUE(plan);

    // The same sub with another name is still the same person, so the plan stays; a different sub
    // drops it. The user is set before each sign-in because the account reads it during that
    // sign-in.
    auth.setUser({ u"user-1"_s, u"Ada King"_s, u"ada@example.com"_s });
    signInFully();
    EXPECT_EQ(account.user()->name, u"Ada King"_s);
    EXPECT_EQ(account.plan(), plan);

    auth.setUser({ u"user-2"_s, u"Grace Hopper"_s, std::nullopt });
    // Attached after the earlier sign-ins, so the one signal counted is the plan being dropped.
    QSignalSpy planChanged(&account, &LarkwellAccount::planChanged);
    signInFully();
    EXPECT_EQ(account.user()->sub, u"user-2"_s);
    EXPECT_EQ(account.plan(), std::nullopt);
    EXPECT_EQ(planChanged.count(), 1);
}

TEST_F(LarkwellAccountTest, RenderSampleShowsTheSampleAndRefusesTokens)
{
    // The account is fully configured, so the Unavailable failure below comes from showing the
    // sample and not from a lack of configuration.
    LarkwellAccount &account = make();
    QSignalSpy user(&account, &LarkwellAccount::userChanged);
    QSignalSpy plan(&account, &LarkwellAccount::planChanged);
    QSignalSpy billing(&account, &LarkwellAccount::billingAvailableChanged);
    const QByteArray sample = R"({"plan":"pro","credits":{"left":0.4}})";

    account.showRenderSample(u"Ada"_s, u"ada@example.com"_s, sample);

    EXPECT_EQ(account.user(), (AccountUser { u"render"_s, u"Ada"_s, u"ada@example.com"_s }));
    ASSERT_TRUE(account.plan());
    EXPECT_EQ(account.plan()->plan, u"pro"_s);
    EXPECT_TRUE(account.billingAvailable());
    EXPECT_EQ(std::tuple(user.count(), plan.count(), billing.count()), std::tuple(1, 1, 1));

    // The same sample again changes nothing, so nothing is announced.
    account.showRenderSample(u"Ada"_s, u"ada@example.com"_s, sample);
    EXPECT_EQ(std::tuple(user.count(), plan.count(), billing.count()), std::tuple(1, 1, 1));

    EXPECT_EQ(endingOf(account.accessToken())->account, AccountError::Kind::Unavailable);
    EXPECT_EQ(account.message(), std::nullopt);

    // A plan that cannot be parsed clears the earlier one instead of throwing, and a missing name
    // clears the earlier name.
    account.showRenderSample(std::nullopt, u"x@example.com"_s, "not json");
    EXPECT_EQ(account.plan(), std::nullopt);
    EXPECT_EQ(account.user()->name, std::nullopt);
    EXPECT_EQ(fake.requestCount(), 0);
}

} // namespace
} // namespace quenby::test
