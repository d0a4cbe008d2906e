/*
 * Drives credential renewal against a store in memory, a scripted renewal call and a clock moved
 * by hand. Gates stop a read or a renewal midway, so that a test can start other callers, an adopt
 * or a discard at a chosen moment and then let things go on. The usual path of token() is to read
 * the store, find the credential expired, take the file lock, read again, spend the refresh token
 * and save the result. Counters in the scripted parts show which steps took place. The last test
 * uses two real processes on one lock file.
 */
#include "Account/AccountRenewal.h"

#include "Account/AccountRenewalFailure.h"
#include "Account/AccountRenewalLock.h"
#include "Support/Failure.h"

#include "Fakes/Platform/FakePlatform.h"
#include "QuenbyCore/Account/AccountRenewalTestSupport.h"
#include "Support/HelperProgram.h"
#include "Support/LogCapture.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QFutureInterface>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Every token of these tests holds "secret", so a log line or a failure text that shows one
// is easy to catch.
struct TestCredential
{
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;

    // All three members are compared, so a check against a stored credential also covers its
    // expiry. Such checks build the expected value with credential() while the clock stands where
    // it stood before.
    friend bool operator==(const TestCredential &, const TestCredential &) = default;
};

using Renewal = AccountRenewal<TestCredential>;

// Thrown by ScriptedStore. Its text is expected again in log lines and in a failure's detail, so
// the table test takes it from userText() and does not repeat it.
class StoreFailure final : public Failure
{
public:
    QString code() const override { return u"store_failed"_s; }
    QString userText() const override { return u"The store could not be used."_s; }
};

// Stands for a renewal that failed without the grant being refused: the credential must be kept
// and tried again.
class NetworkDown final : public Failure
{
public:
    QString code() const override { return u"offline"_s; }
    QString userText() const override { return u"The network is down."_s; }
};

// The one type that the predicate in make() takes as a refused grant, which leads to the stored
// credential being removed.
class GrantGone final : public Failure
{
public:
    QString code() const override { return u"expired"_s; }
    QString userText() const override { return u"Your session expired. Please sign in again."_s; }
};

// A type of its own, so a test can tell that discard() passed on the failure of the revoke step
// and not one from the store.
class RevokeFailure final : public Failure
{
public:
    QString code() const override { return u"revoke_failed"_s; }
    QString userText() const override { return u"The grant could not be revoked."_s; }
};

// Holds a scripted call until the test opens it.
class Gate
{
public:
    // Reported as started at once, so the future counts as running until open() finishes it.
    Gate() { m_promise.reportStarted(); }
    ~Gate() { open(); }

    void open()
    {
        // A gate that the test has opened is opened again by its destructor; the check keeps the
        // finish from being reported twice.
        if (!m_promise.isFinished())
            m_promise.reportFinished();
    }
    [[nodiscard]] QFuture<void> opened() const { return m_promise.future(); }

private:
    // Mutable because future() is not a const member, while opened() is.
    mutable QFutureInterface<void> m_promise;
};

// Hands out gates in call order, one per call; an empty list means that the call is not held. The
// caller keeps the pointer in its coroutine frame, which keeps the gate alive while it is awaited.
std::shared_ptr<Gate> takeFirst(QList<std::shared_ptr<Gate>> &holds)
{
    return holds.isEmpty() ? nullptr : holds.takeFirst();
}

// A store in memory whose calls can be held and made to fail.
class ScriptedStore
{
public:
    QCoro::Task<std::optional<TestCredential>> load()
    {
        // Counted before the gate, so a test can see that a read has begun while it is still held.
        // What the read returns is taken after the gate opens, so a change made in between is
        // seen.
        ++loads;
        if (auto hold = takeFirst(loadHolds))
            co_await hold->opened();
        // Counts down, so with a value of 1 the next read fails and the one after it succeeds.
        if (failingLoads > 0) {
            --failingLoads;
            throw StoreFailure();
        }
        co_return std::optional<TestCredential>(stored);
    }

    // Takes the credential by value, so that the coroutine owns it. A failing save leaves both the
    // record and the stored value untouched.
    QCoro::Task<void> save(TestCredential credential)
    {
        if (failSave)
            throw StoreFailure();
        saved.append(credential);
        stored = std::move(credential);
        co_return;
    }

    QCoro::Task<void> clear()
    {
        // A failed clear is not counted and leaves the credential stored.
        if (failClear)
            throw StoreFailure();
        ++clears;
        stored.reset();
        co_return;
    }

    // The functions capture this store by pointer, so it has to outlive the renewal built on them;
    // the tests declare it first for that reason.
    Renewal::Store operations()
    {
        return Renewal::Store { [this] { return load(); }, [this](TestCredential c) { return save(std::move(c)); },
            [this] { return clear(); } };
    }

    std::optional<TestCredential> stored;
    int loads = 0;
    int clears = 0;
    QList<TestCredential> saved;
    QList<std::shared_ptr<Gate>> loadHolds;
    int failingLoads = 0;
    bool failSave = false;
    bool failClear = false;
};

// A renewal that records the refresh tokens it spends and issues r1, r2, ... in turn.
class ScriptedRenew
{
public:
    explicit ScriptedRenew(std::shared_ptr<TestClock> clock)
        : m_clock(std::move(clock))
    { }

    QCoro::Task<TestCredential> renew(QString refreshToken)
    {
        // Recorded before the gate and before any failure, because a refresh token counts as spent
        // once it has been sent.
        spent.append(refreshToken);
        if (auto hold = takeFirst(holds))
            co_await hold->opened();
        // The failure stays set until the test clears it, so repeated renewals fail alike.
        if (failure)
            std::rethrow_exception(failure);
        // Counts successes alone: after a failed attempt the next good one is still r1. Its tokens
        // last 3600 seconds on the test's clock, so moving the clock two hours expires them.
        ++issued;
        co_return TestCredential { u"access-secret-r%1"_s.arg(issued), u"refresh-secret-r%1"_s.arg(issued),
            m_clock->now().addSecs(3600) };
    }

    QStringList spent;
    QList<std::shared_ptr<Gate>> holds;
    std::exception_ptr failure;
    int issued = 0;

private:
    std::shared_ptr<TestClock> m_clock;
};

class AccountRenewalTest : public ::testing::Test
{
protected:
    // Runs after each test of this fixture, so the ban on tokens in the log holds for them all
    // without a check in each.
    void TearDown() override
    {
        for (const QString &line : logs.messages())
            EXPECT_FALSE(line.contains(u"secret"_s)) << line.toStdString();
    }

    // Gives a new lock object on the same path at each call. The objects still exclude one
    // another, because the lock belongs to the file.
    [[nodiscard]] AccountRenewalLock lock() const
    {
        return AccountRenewalLock(dir.filePath(u"Larkwell/AccountLocks/origin.lock"_s));
    }

    // Builds the renewal with a margin of 60 seconds. Passing false for `locked` leaves the file
    // lock out, for tests about state inside one process. Both scripted parts are held by
    // reference and must outlive the result.
    std::unique_ptr<Renewal> make(ScriptedStore &from, ScriptedRenew &through, bool locked = true) const
    {
        return std::make_unique<Renewal>(
            from.operations(), locked ? std::optional(lock()) : std::nullopt,
            [&through](QString refreshToken) { return through.renew(std::move(refreshToken)); },
            [](std::exception_ptr failure) { return failureAs<GrantGone>(failure).has_value(); },
            std::chrono::seconds(60), clock);
    }

    // A credential named `name` whose access token expires `validFor` from now.
    [[nodiscard]] TestCredential credential(const QString &name, std::chrono::milliseconds validFor) const
    {
        // A negative `validFor` gives a credential that has already expired.
        return TestCredential { u"access-secret-"_s + name, u"refresh-secret-"_s + name,
            clock->now().addMSecs(validFor.count()) };
    }

    static std::chrono::hours hours(int count) { return std::chrono::hours(count); }

    // True when the lock is free right now.
    [[nodiscard]] bool lockIsFree() const
    {
        // The longest wait is zero, so a held lock fails at the first attempt. A lease that is
        // gained is dropped at the end of the statement, so asking does not keep the lock. Other
        // failures, such as a file error, are not caught and fail the test instead of passing for
        // a held lock.
        try {
            runTask(AccountRenewalLock(lock().path(),
                AccountRenewalLock::Timing { std::chrono::milliseconds(25), std::chrono::milliseconds(0) },
                Clock::system())
                        .acquire());
            return true;
        } catch (const AccountRenewalFailure &) {
            return false;
        }
    }

    // Declared before `renewer`, which is initialised from it; members are built in order of
    // declaration.
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    TempDir dir;
    test::LogCapture logs { "account" };
    ScriptedStore store;
    ScriptedRenew renewer { clock };
};

TEST_F(AccountRenewalTest, TenCallersShareOneReadAndOneRenewalAndGetTheSameToken)
{
    // Expired ten seconds ago, so the callers need both a read and a renewal, and each of the two
    // is held in turn.
    store.stored = credential(u"x"_s, -std::chrono::seconds(10));
    const auto readHold = std::make_shared<Gate>();
    const auto renewHold = std::make_shared<Gate>();
    store.loadHolds = { readHold };
    renewer.holds = { renewHold };
    const auto renewal = make(store, renewer);

    QList<std::shared_ptr<Pending<QString>>> callers;
    for (int i = 0; i < 10; ++i)
        callers.append(launch(renewal->token()));
    // The first caller began the read and the other nine joined it; nothing has been waited for
    // yet.
    EXPECT_EQ(store.loads, 1);

    readHold->open();
    ASSERT_TRUE(spinFor([&] { return renewer.spent.size() == 1; }));
    renewHold->open();
    ASSERT_TRUE(
        spinFor([&] { return std::all_of(callers.begin(), callers.end(), [](const auto &c) { return c->done; }); }));

    for (const auto &caller : std::as_const(callers)) {
        ASSERT_FALSE(caller->error);
        EXPECT_EQ(*caller->value, u"access-secret-r1"_s);
    }
    // The shared first read plus the one under the lock.
    EXPECT_EQ(store.loads, 2);
    EXPECT_EQ(renewer.spent, QStringList { u"refresh-secret-x"_s });
    EXPECT_EQ(store.saved.size(), 1);
    // What is held in memory and what was saved must be the same credential, or the next start
    // would use a spent refresh token.
    EXPECT_EQ(renewal->current(), store.stored);
    EXPECT_TRUE(lockIsFree());

    // A valid held token costs nothing more.
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-r1"_s);
    EXPECT_EQ(store.loads, 2);
    EXPECT_EQ(renewer.spent.size(), 1);
}

TEST_F(AccountRenewalTest, ExpiryExactlyAtTheMarginIsRenewedAndAMomentLaterIsNot)
{
    struct Case
    {
        const char *name;
        std::chrono::milliseconds validFor;
        bool renewed;
    };
    // The limit belongs to the renewed side: with 60,000 ms left the token is renewed, with 60,001
    // ms it is handed out. The clock stands still between making the credential and asking for the
    // token, so one millisecond is enough to tell them apart.
    for (const Case &c : { Case { "at the margin", std::chrono::seconds(60), true },
             Case { "a moment later", std::chrono::milliseconds(60'001), false } }) {
        SCOPED_TRACE(c.name);
        ScriptedStore caseStore;
        ScriptedRenew caseRenewer(clock);
        caseStore.stored = credential(u"x"_s, c.validFor);
        const auto renewal = make(caseStore, caseRenewer, false);

        EXPECT_EQ(runTask(renewal->token()), c.renewed ? u"access-secret-r1"_s : u"access-secret-x"_s);
        EXPECT_EQ(caseRenewer.spent.size(), c.renewed ? 1 : 0);
    }
}

TEST_F(AccountRenewalTest, CopyThatWaitedForTheLockTakesUpWhatTheOtherStored)
{
    struct Case
    {
        const char *name;
        std::chrono::milliseconds otherValidFor;
        QString token;
        QStringList spent;
    };
    // In both cases "x" must not be spent, since the stored credential has moved on. With a valid
    // "y" no renewal is made at all; with an expired one it is the refresh token of "y" that is
    // used.
    const Case cases[] = {
        { "the other's credential is valid", hours(1), u"access-secret-y"_s, {} },
        { "the other's credential is itself expired", -std::chrono::seconds(1), u"access-secret-r1"_s,
            { u"refresh-secret-y"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedStore caseStore;
        ScriptedRenew caseRenewer(clock);
        // Without this the second case could pass on the log line of the first.
        logs.clear();
        caseStore.stored = credential(u"x"_s, -std::chrono::seconds(10));
        const auto renewal = make(caseStore, caseRenewer);

        // Another copy holds the lock; this one reads, finds its token expired and waits.
        auto other = runTask(lock().acquire());
        const auto caller = launch(renewal->token());
        // This is the read that found "x" expired; it happens before the lock is taken.
        EXPECT_EQ(caseStore.loads, 1);
        EXPECT_FALSE(caller->done);

        // Stored before the release, as a real holder would do, so the read made under the lock is
        // sure to find it.
        caseStore.stored = credential(u"y"_s, c.otherValidFor);
        other->release();
        ASSERT_TRUE(spinFor([&] { return caller->done; }));
        ASSERT_FALSE(caller->error);
        EXPECT_EQ(*caller->value, c.token);
        EXPECT_EQ(caseRenewer.spent, c.spent);
        EXPECT_TRUE(logs.messages().contains(u"adopted the stored credential before renewal"_s));
    }
}

TEST_F(AccountRenewalTest, FailedFirstReadReachesEveryWaiterAndTheNextCallReadsAgain)
{
    store.stored = credential(u"x"_s, hours(1));
    store.failingLoads = 1;
    const auto hold = std::make_shared<Gate>();
    store.loadHolds = { hold };
    const auto renewal = make(store, renewer, false);

    const auto first = launch(renewal->token());
    // Joins the read that the first caller began, so one failing read has to end both.
    const auto second = launch(renewal->token());
    hold->open();
    ASSERT_TRUE(spinFor([&] { return first->done && second->done; }));
    EXPECT_TRUE(failureAs<StoreFailure>(first->error));
    EXPECT_TRUE(failureAs<StoreFailure>(second->error));
    EXPECT_EQ(store.loads, 1);
    EXPECT_FALSE(renewal->current());

    // The failure is not remembered: the next call makes a second read, which succeeds and finds
    // "x" valid for an hour.
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-x"_s);
    EXPECT_EQ(store.loads, 2);
}

TEST_F(AccountRenewalTest, AfterDiscardTokenFailsWithoutReadingUntilAdopt)
{
    store.stored = credential(u"x"_s, hours(1));
    const auto renewal = make(store, renewer);
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-x"_s);

    runTask(renewal->discard());
    EXPECT_FALSE(store.stored);
    EXPECT_FALSE(renewal->current());
    // Taken after the discard, which reads the store itself to learn what to revoke.
    const int loads = store.loads;
    // Asked twice to show that being signed out is a lasting state and not an answer given once.
    for (int i = 0; i < 2; ++i) {
        try {
            runTask(renewal->token());
            ADD_FAILURE() << "expected signedOut";
        } catch (const AccountRenewalFailure &failure) {
            EXPECT_EQ(failure.kind(), AccountRenewalFailure::Kind::SignedOut);
            EXPECT_EQ(failure.userText(), u"Your session expired. Please sign in again."_s);
        }
    }
    EXPECT_EQ(store.loads, loads);

    // Adopting saves the credential and also holds it in memory, so the token comes back with no
    // further read.
    runTask(renewal->adopt(credential(u"y"_s, hours(1))));
    EXPECT_EQ(store.stored, credential(u"y"_s, hours(1)));
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-y"_s);
    EXPECT_EQ(store.loads, loads);
    EXPECT_TRUE(lockIsFree());
}

TEST_F(AccountRenewalTest, AdoptCompletingWhileARenewalWaitsForTheLeaseSignsItsWaitersOut)
{
    // A store whose save the test holds, so the adopt keeps the lease until it is let go.
    const auto saveHold = std::make_shared<Gate>();
    bool saving = false;
    // The captures of a coroutine lambda live in the lambda object and not in the coroutine's
    // frame, so the store must stay alive until a held save has ended.
    const Renewal::Store slowStore { [this] { return store.load(); },
        [this, saveHold, &saving](TestCredential c) -> QCoro::Task<void> {
            saving = true;
            co_await saveHold->opened();
            co_await store.save(std::move(c));
        },
        [this] { return store.clear(); } };
    const auto renewal = std::make_unique<Renewal>(
        slowStore, lock(), [this](QString refreshToken) { return renewer.renew(std::move(refreshToken)); },
        [](std::exception_ptr) { return false; }, std::chrono::seconds(60), clock);
    store.stored = credential(u"x"_s, hours(1));
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-x"_s);
    // Two hours on, the one-hour token "x" has expired, so the next callers need a renewal and
    // with it the lease.
    clock->advance(hours(2));

    const TestCredential adopted = credential(u"y"_s, hours(1));
    const auto adopting = launch(renewal->adopt(adopted));
    // True straight after the launch: the adopt took the free lease and is now inside its save.
    ASSERT_TRUE(saving);
    const auto callers = QList { launch(renewal->token()), launch(renewal->token()) };
    EXPECT_FALSE(callers[0]->done);

    saveHold->open();
    ASSERT_TRUE(spinFor([&] { return adopting->done && callers[0]->done && callers[1]->done; }));
    ASSERT_FALSE(adopting->error);
    // The waiting renewal was begun for "x", which the adopt has replaced. Its callers are told
    // that they were signed out and are not handed a token of the newly adopted credential.
    for (const auto &caller : callers) {
        const auto failure = failureAs<AccountRenewalFailure>(caller->error);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), AccountRenewalFailure::Kind::SignedOut);
    }
    // The refresh token of "x" must stay unspent, because the renewal notices the change before it
    // calls out.
    EXPECT_TRUE(renewer.spent.isEmpty());
    EXPECT_EQ(store.stored, adopted);
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-y"_s);
    EXPECT_TRUE(lockIsFree());
}

TEST_F(AccountRenewalTest, RenewalHoldingTheLeaseFinishesBeforeAnAdoptReplacesIt)
{
    store.stored = credential(u"x"_s, -std::chrono::seconds(10));
    const auto hold = std::make_shared<Gate>();
    renewer.holds = { hold };
    const auto renewal = make(store, renewer);
    const TestCredential adopted = credential(u"y"_s, hours(1));

    const auto caller = launch(renewal->token());
    ASSERT_TRUE(spinFor([&] { return renewer.spent.size() == 1; }));
    const auto adopting = launch(renewal->adopt(adopted));
    // The renewal holds the lease, so the adopt has to wait and has saved nothing so far.
    EXPECT_TRUE(store.saved.isEmpty());

    hold->open();
    ASSERT_TRUE(spinFor([&] { return caller->done && adopting->done; }));
    ASSERT_FALSE(caller->error);
    EXPECT_EQ(*caller->value, u"access-secret-r1"_s);
    // The order is what counts: with the adopt saving last, "y" stays stored and is not
    // overwritten by r1. The caller still gets r1, the result of the renewal it waited for.
    ASSERT_EQ(store.saved.size(), 2);
    EXPECT_EQ(store.saved[0].accessToken, u"access-secret-r1"_s);
    EXPECT_EQ(store.saved[1], adopted);
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-y"_s);
}

TEST_F(AccountRenewalTest, DiscardCancelsARenewalThatWaitsForTheLease)
{
    store.stored = credential(u"x"_s, hours(1));
    const auto renewal = make(store, renewer);
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-x"_s);
    clock->advance(hours(2));

    // The discard holds the lease while its read of the store is held.
    const auto hold = std::make_shared<Gate>();
    // The next read takes this gate, and that is the one made by the discard, as it is launched
    // first.
    store.loadHolds = { hold };
    const auto discarding = launch(renewal->discard());
    const auto caller = launch(renewal->token());
    EXPECT_FALSE(caller->done);

    hold->open();
    ASSERT_TRUE(spinFor([&] { return discarding->done && caller->done; }));
    ASSERT_FALSE(discarding->error);
    // A discard cancels the waiting renewal, so the caller sees a cancellation here, unlike after
    // an adopt, where it is told that it was signed out. Calls made later do get the account
    // failure.
    EXPECT_TRUE(failureAs<CancelledError>(caller->error));
    EXPECT_TRUE(renewer.spent.isEmpty());
    EXPECT_FALSE(store.stored);
    EXPECT_THROW(runTask(renewal->token()), AccountRenewalFailure);
    EXPECT_TRUE(lockIsFree());
}

TEST_F(AccountRenewalTest, DiscardRevokesTheStoredCredentialAndAFailingRevokeRemovesNothing)
{
    store.stored = credential(u"x"_s, hours(1));
    const auto renewal = make(store, renewer);
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-x"_s);

    QList<TestCredential> revoked;
    EXPECT_THROW(runTask(renewal->discard([&revoked](TestCredential c) -> QCoro::Task<void> {
        revoked.append(c);
        throw RevokeFailure();
        // Never reached, but a co_ keyword is what makes the lambda a coroutine: the exception
        // then travels through the task and is not thrown by the call itself.
        co_return;
    })),
        RevokeFailure);
    // Revoking comes before removing, so a failed revoke leaves the store and the held token as
    // they were and the user can try again.
    EXPECT_EQ(store.stored, credential(u"x"_s, hours(1)));
    EXPECT_EQ(store.clears, 0);
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-x"_s);
    EXPECT_TRUE(lockIsFree());

    runTask(renewal->discard([&revoked](TestCredential c) -> QCoro::Task<void> {
        revoked.append(c);
        co_return;
    }));
    // Both attempts were given the same stored credential, the failed one and the one that went
    // through.
    EXPECT_EQ(revoked, (QList { credential(u"x"_s, hours(1)), credential(u"x"_s, hours(1)) }));
    EXPECT_FALSE(store.stored);
    EXPECT_FALSE(renewal->current());
}

TEST_F(AccountRenewalTest, RenewalOutcomesFollowTheFailureTable)
{
    // What the three callers sharing the renewal get.
    enum class Outcome { Token, SignedOut, Unreachable, StoreFailed };
    // What one more token() does once the faults are lifted: renew, fail without a read, or return
    // the credential in memory.
    enum class Then { Renews, SignedOutWithoutReading, ReturnsHeld };
    const QString storeText = StoreFailure().userText();
    struct Case
    {
        const char *name;
        // Null means that the renewal itself succeeds and the fault, if there is one, lies in the
        // store.
        std::exception_ptr renewFailure;
        bool saveFails;
        bool clearFails;
        bool storeEmptied;
        Outcome outcome;
        QString detail;
        std::optional<QString> storedAfter; // refresh token stored afterwards
        std::optional<QString> heldAfter; // refresh token held afterwards
        bool unsaved;
        // Empty when nothing may be logged.
        QString logLine;
        Then then;
    };
    // When r1 cannot be saved, "x" is removed, since its refresh token has been spent, and r1
    // lives in memory alone. If the removal fails too, "x" stays stored and the callers get
    // Unreachable, yet r1 is still held and the next call returns it. A refused grant clears both
    // places, unless removing fails: then "x" stays in both and can be tried again.
    const Case cases[] = {
        { "renewal fails otherwise", std::make_exception_ptr(NetworkDown()), false, false, false, Outcome::Unreachable,
            u"The network is down."_s, u"refresh-secret-x"_s, u"refresh-secret-x"_s, false,
            u"renewal failed, keeping the stored credential: The network is down."_s, Then::Renews },
        { "the grant is gone", std::make_exception_ptr(GrantGone()), false, false, false, Outcome::SignedOut, QString(),
            std::nullopt, std::nullopt, false,
            u"renewal refused, the grant is gone: Your session expired. Please sign in again."_s,
            Then::SignedOutWithoutReading },
        { "the grant is gone but removing fails", std::make_exception_ptr(GrantGone()), false, true, false,
            Outcome::StoreFailed, QString(), u"refresh-secret-x"_s, u"refresh-secret-x"_s, false,
            u"renewal refused, the grant is gone: Your session expired. Please sign in again."_s, Then::Renews },
        { "the new credential cannot be saved", nullptr, true, false, false, Outcome::Token, QString(), std::nullopt,
            u"refresh-secret-r1"_s, true, u"renewed credential could not be stored: "_s + storeText,
            Then::ReturnsHeld },
        { "neither saved nor the old one removed", nullptr, true, true, false, Outcome::Unreachable, storeText,
            u"refresh-secret-x"_s, u"refresh-secret-r1"_s, true,
            u"renewal failed, keeping the stored credential: "_s + storeText, Then::ReturnsHeld },
        { "nothing stored any more", nullptr, false, false, true, Outcome::SignedOut, QString(), std::nullopt,
            std::nullopt, false, QString(), Then::SignedOutWithoutReading },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedStore caseStore;
        ScriptedRenew caseRenewer(clock);
        logs.clear();
        // Read while still valid, so that "x" is held in memory before the clock expires it and
        // the faults are set.
        caseStore.stored = credential(u"x"_s, hours(1));
        const auto renewal = make(caseStore, caseRenewer);
        EXPECT_EQ(runTask(renewal->token()), u"access-secret-x"_s);
        clock->advance(hours(2));

        caseRenewer.failure = c.renewFailure;
        caseStore.failSave = c.saveFails;
        caseStore.failClear = c.clearFails;
        if (c.storeEmptied)
            caseStore.stored.reset();
        const auto hold = std::make_shared<Gate>();
        caseRenewer.holds = { hold };
        // The three calls start while the renewal is held, so they share one outcome. Where the
        // store was emptied the renewal is not reached, and the gate goes unused.
        const auto callers = QList { launch(renewal->token()), launch(renewal->token()), launch(renewal->token()) };
        hold->open();
        ASSERT_TRUE(spinFor([&] { return callers[0]->done && callers[1]->done && callers[2]->done; }));

        for (const auto &caller : callers) {
            switch (c.outcome) {
            case Outcome::Token:
                ASSERT_FALSE(caller->error);
                EXPECT_EQ(*caller->value, u"access-secret-r1"_s);
                break;
            case Outcome::SignedOut:
            case Outcome::Unreachable: {
                const auto failure = failureAs<AccountRenewalFailure>(caller->error);
                ASSERT_TRUE(failure);
                EXPECT_EQ(failure->kind(),
                    c.outcome == Outcome::SignedOut ? AccountRenewalFailure::Kind::SignedOut
                                                    : AccountRenewalFailure::Kind::Unreachable);
                EXPECT_EQ(failure->detail(), c.detail);
                break;
            }
            // The store's own failure reaches the callers as it is, not wrapped in an account
            // failure.
            case Outcome::StoreFailed:
                EXPECT_TRUE(failureAs<StoreFailure>(caller->error));
                break;
            }
        }
        // One spend at most for three callers; none in the row where nothing is stored any more.
        EXPECT_LE(caseRenewer.spent.size(), 1);
        EXPECT_EQ(caseStore.stored ? std::optional(caseStore.stored->refreshToken) : std::nullopt, c.storedAfter);
        EXPECT_EQ(renewal->current() ? std::optional(renewal->current()->refreshToken) : std::nullopt, c.heldAfter);
        EXPECT_EQ(renewal->unsaved(), c.unsaved);
        // The whole log is compared, so this also shows that a shared renewal logs its line once
        // and not once per caller.
        EXPECT_EQ(logs.messages(), c.logLine.isEmpty() ? QStringList() : QStringList { c.logLine });
        EXPECT_TRUE(lockIsFree());

        caseRenewer.failure = nullptr;
        caseStore.failSave = false;
        caseStore.failClear = false;
        // Counted before the last call, so the checks below measure what that call alone does.
        const int loads = caseStore.loads;
        const qsizetype spent = caseRenewer.spent.size();
        switch (c.then) {
        case Then::Renews:
            // Named r1 because the failed renewal issued nothing; the extra spend shows that a new
            // one was made.
            EXPECT_EQ(runTask(renewal->token()), u"access-secret-r1"_s);
            EXPECT_EQ(caseRenewer.spent.size(), spent + 1);
            break;
        case Then::SignedOutWithoutReading:
            EXPECT_THROW(runTask(renewal->token()), AccountRenewalFailure);
            EXPECT_EQ(caseStore.loads, loads);
            break;
        case Then::ReturnsHeld:
            EXPECT_EQ(runTask(renewal->token()), u"access-secret-r1"_s);
            EXPECT_EQ(caseStore.loads, loads);
            EXPECT_EQ(caseRenewer.spent.size(), spent);
            break;
        }
    }
}

TEST_F(AccountRenewalTest, UnsavedCredentialRenewsFromMemoryAndIsWhatDiscardRevokes)
{
    store.stored = credential(u"x"_s, hours(1));
    const auto renewal = make(store, renewer);
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-x"_s);

    clock->advance(hours(2));
    // The save fails but the removal works, so after this renewal the store is empty and r1 exists
    // in memory alone.
    store.failSave = true;
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-r1"_s);
    EXPECT_TRUE(renewal->unsaved());
    EXPECT_FALSE(store.stored);

    // Whatever turns up in the store, the held credential is the newest and is renewed.
    clock->advance(hours(2));
    store.failSave = false;
    store.stored = credential(u"w"_s, -std::chrono::seconds(1));
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-r2"_s);
    // The token "w" does not appear: an unsaved credential takes precedence over whatever the
    // store holds.
    EXPECT_EQ(renewer.spent, (QStringList { u"refresh-secret-x"_s, u"refresh-secret-r1"_s }));
    EXPECT_FALSE(renewal->unsaved());
    EXPECT_EQ(store.stored->refreshToken, u"refresh-secret-r2"_s);

    // Unsaved again, with nothing stored: discard revokes the one in memory.
    clock->advance(hours(2));
    store.failSave = true;
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-r3"_s);
    ASSERT_FALSE(store.stored);
    store.failSave = false;
    QList<TestCredential> revoked;
    runTask(renewal->discard([&revoked](TestCredential c) -> QCoro::Task<void> {
        revoked.append(c);
        co_return;
    }));
    // The store is empty at this point, so r3 can have come from memory alone; without that, its
    // grant would stay open on the platform.
    ASSERT_EQ(revoked.size(), 1);
    EXPECT_EQ(revoked[0].refreshToken, u"refresh-secret-r3"_s);
    EXPECT_FALSE(renewal->unsaved());
}

TEST_F(AccountRenewalTest, AbandonedCallerDoesNotStopTheSharedRenewal)
{
    store.stored = credential(u"x"_s, -std::chrono::seconds(10));
    const auto hold = std::make_shared<Gate>();
    renewer.holds = { hold };
    const auto renewal = make(store, renewer);

    // The caller that starts the renewal is dropped by its owner while it waits.
    {
        // A QCoro task starts running when it is called, so the renewal is under way before the
        // handle is destroyed at the end of the block.
        auto abandoned = renewal->token();
    }
    ASSERT_TRUE(spinFor([&] { return renewer.spent.size() == 1; }));
    const auto others = QList { launch(renewal->token()), launch(renewal->token()) };

    hold->open();
    ASSERT_TRUE(spinFor([&] { return others[0]->done && others[1]->done; }));
    for (const auto &caller : others) {
        ASSERT_FALSE(caller->error);
        EXPECT_EQ(*caller->value, u"access-secret-r1"_s);
    }
    // The others joined the renewal that the dropped caller began; a second spend would mean that
    // it had been lost or started anew.
    EXPECT_EQ(renewer.spent.size(), 1);
    EXPECT_EQ(store.stored->accessToken, u"access-secret-r1"_s);

    // The abandoned starter still let go of the slot: the next expiry renews again.
    clock->advance(hours(2));
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-r2"_s);
}

// The caller that started a renewal must clear the slot only while it still holds that
// renewal. After a discard and an adopt a newer renewal sits there; clearing it would let the
// next caller start another renewal with the same refresh token.
TEST_F(AccountRenewalTest, StarterOfADiscardedRenewalLeavesTheNewerRenewalInPlace)
{
    // Made without the file lock: with it, the discard and the adopt would wait for the lease that
    // the held renewal keeps.
    store.stored = credential(u"x"_s, hours(1));
    const auto renewal = make(store, renewer, false);
    EXPECT_EQ(runTask(renewal->token()), u"access-secret-x"_s);
    clock->advance(hours(2));

    const auto firstHold = std::make_shared<Gate>();
    const auto secondHold = std::make_shared<Gate>();
    // Taken in call order: the renewal of "x" waits at the first gate, that of "y" at the second.
    renewer.holds = { firstHold, secondHold };
    const auto first = launch(renewal->token());
    ASSERT_EQ(renewer.spent.size(), 1);

    runTask(renewal->discard());
    // Already expired, so the next caller has to start a renewal at once.
    const TestCredential adopted = credential(u"y"_s, -std::chrono::seconds(1));
    runTask(renewal->adopt(adopted));
    const auto second = launch(renewal->token());
    ASSERT_EQ(renewer.spent.size(), 2);

    // The discarded renewal ends; its starter learns it was signed out meanwhile.
    firstHold->open();
    ASSERT_TRUE(spinFor([&] { return first->done; }));
    const auto failure = failureAs<AccountRenewalFailure>(first->error);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), AccountRenewalFailure::Kind::SignedOut);

    // A third caller joins the renewal in flight instead of spending "y" a second time.
    const auto third = launch(renewal->token());
    secondHold->open();
    ASSERT_TRUE(spinFor([&] { return second->done && third->done; }));
    ASSERT_FALSE(second->error);
    ASSERT_FALSE(third->error);
    // Compared with each other and not with a fixed name, as the discarded renewal has used up a
    // number too.
    EXPECT_EQ(*second->value, *third->value);
    EXPECT_EQ(renewer.spent, (QStringList { u"refresh-secret-x"_s, u"refresh-secret-y"_s }));
}

// Two copies of the application renew at once against the same store and lock file: one
// refresh reaches the platform and both end with the token it gave.
TEST_F(AccountRenewalTest, TwoProcessesRenewingAtOnceSpendTheRefreshTokenOnce)
{
    FakePlatform fake;
    int refreshes = 0;
    QString current = u"refresh-secret-1"_s;
    fake.on("POST", u"/renew"_s, [&](const RecordedRequest &request) {
        ++refreshes;
        // Keep the first copy inside its renewal while the second reaches the lock.
        QThread::msleep(300);
        const QString given = QJsonDocument::fromJson(request.body).object().value(u"refreshToken"_s).toString();
        // The platform honours the newest refresh token alone, so a process that sent the first
        // one again would get a 400 and end without a token.
        if (given != current)
            return FakeResponse::error(400, u"invalid_grant"_s);
        // After the first refresh the count is 1, so the new pair ends in 2: access-secret-2 and
        // refresh-secret-2.
        current = u"refresh-secret-%1"_s.arg(refreshes + 1);
        return FakeResponse::ok(
            QJsonDocument(QJsonObject { { u"accessToken"_s, u"access-secret-%1"_s.arg(refreshes + 1) },
                              { u"refreshToken"_s, current }, { u"expiresIn"_s, 3600 } })
                .toJson(QJsonDocument::Compact));
    });
    const QString storeFolder = dir.filePath(u"store"_s);
    // Long expired, so both processes find that a renewal is due as soon as they read it.
    dir.write(u"store/credential.json"_s,
        QJsonDocument(
            QJsonObject { { u"accessToken"_s, u"access-secret-1"_s }, { u"refreshToken"_s, u"refresh-secret-1"_s },
                { u"expiresAt"_s, u"2001-01-01T00:00:00.000Z"_s } })
            .toJson());
    const QStringList arguments { storeFolder, lock().path(), fake.origin().toString() + u"/renew"_s };

    QProcess one;
    QProcess two;
    one.start(helperProgram(u"account_renewal_helper"_s), arguments);
    two.start(helperProgram(u"account_renewal_helper"_s), arguments);
    ASSERT_TRUE(spinFor([&] { return one.state() == QProcess::NotRunning && two.state() == QProcess::NotRunning; }));

    EXPECT_EQ(one.exitCode(), 0) << one.readAllStandardError().toStdString();
    EXPECT_EQ(two.exitCode(), 0) << two.readAllStandardError().toStdString();
    // The process that got the lock second reads the store again under it and finds the new
    // credential, so it has nothing to send.
    EXPECT_EQ(refreshes, 1);
    const QByteArray first = one.readAllStandardOutput().trimmed();
    EXPECT_EQ(first, "access-secret-2");
    // Equal output shows that the second process took up the stored token.
    EXPECT_EQ(two.readAllStandardOutput().trimmed(), first);
}

} // namespace
