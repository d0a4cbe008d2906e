/*
 * Runs the cloud sign-in loop against a fake platform and checks what it reads, opens, waits for
 * and cancels. The fixture passes the loop hooks that record each call and apply each session read
 * to a ConnectFlow, so a test can compare the requests with the resulting phase. Time moves only
 * inside the pause, which lets a limit of minutes pass at once. The answers of the platform have
 * to be set before the task runs, or be changed from onPause between two reads.
 */
#include "Credentials/ConnectCloudSignIn.h"

#include "Cloud/CloudFailure.h"
#include "Credentials/ConnectEndpoints.h"
#include "Credentials/ConnectFlow.h"
#include "Fakes/Platform/FakeSignInArea.h"
#include "Support/EndpointTest.h"
#include "Support/Failure.h"
#include "Support/TestClock.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

bool signInTestPageHost(const QString &host)
{
    return host == u"claude.ai"_s || host == u"auth.openai.com"_s;
}

// Without an address the key is left out altogether instead of being sent as empty text.
QJsonObject signInRecord(const QString &state, const QString &url = QString())
{
    QJsonObject record { { u"state"_s, state } };
    if (!url.isEmpty())
        record.insert(u"url"_s, url);
    return record;
}

// Follows a sign-in with a clock that only the pauses move, each by `step`, and a flow that
// takes every record the way the connect sheet applies them.
class ConnectCloudSignInTest : public EndpointTest
{
protected:
    // This is a plain function that returns the task of the loop, so the flow is set up as soon as
    // it is called. A test can therefore still use the flow after the task has thrown.
    QCoro::Task<std::optional<ConnectSession>> follow(ConnectRuntime runtime, std::stop_token stop = {})
    {
        flow.emplace(runtime);
        // Reporting the tool as missing and then choosing the cloud brings the flow to its cloud
        // starting phase, ready for the first session read.
        flow->found(false);
        flow->chose(ConnectFlow::Route::cloud);
        ConnectCloudSignIn::Hooks hooks;
        hooks.started = [this](const QString &id) { sessionID = id; };
        hooks.read = [this](const ConnectSession &session) {
            reads.append(session);
            // The name given here, such as "Claude (Connect)", is the fallback for a credential
            // that comes without one.
            flow->apply(session, flow->runtime().name() + u" (Connect)"_s);
        };
        hooks.open = [this](const QUrl &address) { opened.append(address); };
        const auto pause = [this](std::chrono::milliseconds duration, std::stop_token token) -> QCoro::Task<void> {
            // Noted before onPause runs, so inside that hook the size of the list counts the pause
            // in progress.
            pauses.append(duration);
            clock->advance(step);
            if (onPause)
                co_await onPause(token);
            // Checked after onPause, so a stop requested in that hook ends this very pause and no
            // further read follows.
            if (token.stop_requested())
                throw CancelledError();
        };
        return ConnectCloudSignIn::run(client(), runtime, signInTestPageHost, clock, pause, hooks, std::move(stop));
    }

    FakeSignInArea &area = fake.area<FakeSignInArea>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    // By default the clock moves by the same time that the loop asks to wait; a test sets a larger
    // step to reach the limit in a few reads.
    std::chrono::milliseconds step = ConnectFlow::pollInterval;
    std::function<QCoro::Task<void>(std::stop_token)> onPause;
    // Empty until follow() builds it for a runtime. A second follow() replaces the flow, but the
    // recorded lists below keep growing.
    std::optional<ConnectFlow> flow;
    QString sessionID;
    QList<ConnectSession> reads;
    QList<QUrl> opened;
    QList<std::chrono::milliseconds> pauses;
};

TEST_F(ConnectCloudSignInTest, ReadsUntilDoneOpeningEachNewAddressOnce)
{
    const QString first = u"https://claude.ai/oauth/one"_s;
    const QString second = u"https://claude.ai/oauth/two"_s;
    QJsonObject done = signInRecord(u"done"_s);
    done.insert(u"credential"_s, QJsonObject { { u"id"_s, u"claude-connect"_s } });
    // The first address comes twice and is opened once, and the plain http address is not opened
    // at all, which leaves two opened pages from six reads.
    area.setReads({ signInRecord(u"starting"_s), signInRecord(u"waiting"_s, first), signInRecord(u"waiting"_s, first),
        signInRecord(u"needs_code"_s, second), signInRecord(u"waiting"_s, u"http://claude.ai/plain"_s), done });

    const std::optional<ConnectSession> ended = runTask(follow(ConnectRuntime::claude));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->state.value(), ConnectSession::State::done);
    EXPECT_EQ(sessionID, u"cs_1"_s);
    EXPECT_EQ(reads.size(), 6);
    EXPECT_EQ(area.reads(u"cs_1"_s), 6);
    EXPECT_EQ(opened, (QList<QUrl> { QUrl(first), QUrl(second) }));
    // Six reads have five pauses between them: the loop does not wait after the record that ends
    // it.
    EXPECT_EQ(pauses, QList<std::chrono::milliseconds>(5, ConnectFlow::pollInterval));
    // The credential has an id but no name, so the fallback name is shown.
    EXPECT_EQ(flow->phase(), ConnectFlow::Phase::done(u"Claude (Connect)"_s));
    // A session that has ended by itself is not cancelled.
    EXPECT_TRUE(area.cancelled().isEmpty());
}

TEST_F(ConnectCloudSignInTest, APastedCodeEndsTheWaitOnTheNextRead)
{
    // This one record answers both reads that come before the code is sent.
    area.setReads({ signInRecord(u"needs_code"_s, u"https://auth.openai.com/device"_s) });
    QJsonObject failed = signInRecord(u"failed"_s);
    failed.insert(u"error"_s, u"cancelled"_s);
    area.setAfterCode(failed);
    onPause = [this](std::stop_token) -> QCoro::Task<void> {
        // The second pause follows the second read, so the code goes out then and the third read
        // brings the failed record.
        if (pauses.size() == 2)
            co_await ConnectEndpoints::connectCode(client(), sessionID, u"Q7-XZ"_s, signInTestPageHost);
    };

    const std::optional<ConnectSession> ended = runTask(follow(ConnectRuntime::codex));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->state.value(), ConnectSession::State::failed);
    EXPECT_EQ(area.codes(), QStringList { u"Q7-XZ"_s });
    EXPECT_EQ(reads.size(), 3);
    EXPECT_EQ(flow->phase(), ConnectFlow::Phase::failed(u"The sign-in was cancelled. Nothing was saved."_s));
}

TEST_F(ConnectCloudSignInTest, ASignInPastTheLimitIsCancelledOnThePlatform)
{
    area.setReads({ signInRecord(u"waiting"_s) });
    step = std::chrono::minutes(3);
    // Running out of time gives no session, while a requested stop throws.
    EXPECT_EQ(runTask(follow(ConnectRuntime::codex)), std::nullopt);
    // Reads at 0, 3, 6 and 9 minutes go on; the one at 12 minutes is past the limit.
    EXPECT_EQ(area.reads(u"cs_1"_s), 5);
    EXPECT_EQ(area.cancelled(), QStringList { u"cs_1"_s });
    EXPECT_EQ(fake.lastRequest().method, "DELETE");
}

TEST_F(ConnectCloudSignInTest, StoppingCancelsTheSessionAndCallsNothingBack)
{
    area.setReads({ signInRecord(u"waiting"_s) });
    std::stop_source source;
    onPause = [&source](std::stop_token) -> QCoro::Task<void> {
        // The stop comes during the first pause, after one read, and the session still has to be
        // cancelled on the platform.
        source.request_stop();
        co_return;
    };
    EXPECT_THROW(runTask(follow(ConnectRuntime::claude, source.get_token())), CancelledError);
    EXPECT_EQ(reads.size(), 1);
    EXPECT_EQ(area.cancelled(), QStringList { u"cs_1"_s });

    // Stopped before anything began: nothing is sent.
    fake.clearRequests();
    EXPECT_THROW(runTask(follow(ConnectRuntime::claude, source.get_token())), CancelledError);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(ConnectCloudSignInTest, AStopWhileStartingStillCancelsTheSessionThePlatformMade)
{
    std::stop_source source;
    // The stop is requested while the start request is being answered, so the session exists
    // before the loop can notice the stop. The second request has to be its cancellation, sent
    // although the token is already stopped.
    fake.on("POST", u"/v1/platform/connect/codex"_s, [&source](const RecordedRequest &) {
        source.request_stop();
        return FakeResponse::ok(R"({"session":"made-while-stopping"})");
    });
    EXPECT_THROW(runTask(follow(ConnectRuntime::codex, source.get_token())), CancelledError);
    EXPECT_EQ(fake.requestCount(), 2);
    EXPECT_EQ(fake.lastRequest().method, "DELETE");
    EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/connect/sessions/made-while-stopping"_s);
    // The started hook is not called for a session that is cancelled straight away.
    EXPECT_TRUE(sessionID.isEmpty());
}

TEST_F(ConnectCloudSignInTest, AFailedReadIsPassedUpAfterTheSessionIsCancelled)
{
    area.setReads({ signInRecord(u"waiting"_s) });
    onPause = [this](std::stop_token) -> QCoro::Task<void> {
        // Set during the first pause, so the first read succeeds and the second one fails.
        area.force(FakeSignInArea::Route::read, FakeResponse::error(503, u"unavailable"_s));
        co_return;
    };
    EXPECT_EQ(failureCode(follow(ConnectRuntime::codex)), u"unavailable"_s);
    EXPECT_EQ(area.cancelled(), QStringList { u"cs_1"_s });
}

TEST_F(ConnectCloudSignInTest, APlatformWithoutCloudSignInsSaysSoAtTheStart)
{
    area.force(FakeSignInArea::Route::start, FakeResponse::error(404, u"not_deployed"_s));
    // The exception itself is needed here, not just its code, because isAbsent() decides from it
    // whether the cloud way is to be withdrawn.
    try {
        runTask(follow(ConnectRuntime::claude));
        ADD_FAILURE() << "the sign-in started";
    } catch (const CloudFailure &failure) {
        EXPECT_TRUE(ConnectFlow::isAbsent(failure));
        flow->cloudAbsent();
    }
    // The tool was reported missing in follow(), so with the cloud gone the first key of the
    // runtime is what remains.
    EXPECT_EQ(flow->phase(), ConnectFlow::Phase::key(ConnectKeyOption::anthropic()));
    // The start was refused, so there is no session to cancel.
    EXPECT_TRUE(area.cancelled().isEmpty());
    EXPECT_TRUE(reads.isEmpty());
}

} // namespace
