/*
 * Runs the account against a fake server and checks both the requests it sends and the state it
 * ends in. A test sets the fake's answer, runs an account task to its end, then reads the
 * account's values or the requests recorded for a path. Plan and feedback tests start from a
 * restored session, while the billing tests need none, as that request carries no token. The
 * tables of bad answers reuse one account for all their rows. Their redirect rows lead back to the
 * same fake, so a followed redirect would be on record.
 */
#include "Account/LarkwellAccount.h"

#include "Feedback/FeedbackDiagnostics.h"
#include "LarkwellAccountFixture.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// The account's own requests: plan, billing status, billing page and feedback upload.
namespace quenby::test {
namespace {

// Lies on the fake itself, so that a request which follows a redirect is recorded where
// requestsTo() can find it.
const QString elsewhere = u"/elsewhere"_s;

// A JSON object that is valid and would read well, made larger than the account's cap with
// white space, so only the cap can turn it down.
QByteArray overCap(const QByteArray &object)
{
    QByteArray padded = object;
    // The spaces go just before the closing brace, where JSON allows them, so the object must end
    // with that brace. The padding alone is as long as the cap, so {"plan":"pro"} ends up 14 bytes
    // over it.
    padded.insert(padded.size() - 1, QByteArray(LarkwellAccount::maxReplyBytes, ' '));
    return padded;
}

// Equal messages give equal requests, which lets a test compare an uploaded body with the encode()
// of a second report().
FeedbackRequest report(const QString &message = u"It stopped"_s)
{
    const FeedbackDiagnostics diagnostics({ { u"os"_s, u"Linux 12"_s } }, {}, u"log tail"_s, {}, {});
    return FeedbackRequest(
        FeedbackKind::problem, message, FeedbackApp(u"1.2.0"_s, u"120"_s, u"Linux 12"_s, u"x86_64"_s), diagnostics);
}

class AccountRequestsTest : public LarkwellAccountFixture
{
protected:
    void SetUp() override
    {
        // An override replaces the base set-up, so it has to be called here, and before its fake
        // is given one more path.
        LarkwellAccountFixture::SetUp();
        // The answer is itself a readable plan, so a plan request that followed the redirect would
        // end with the plan "stolen" instead of failing unnoticed.
        fake.on("*", elsewhere, [](const RecordedRequest &) { return FakeResponse::ok(R"({"plan":"stolen"})"); });
    }

    // A redirect to a path of the same fake, with a body that would read well.
    [[nodiscard]] FakeResponse redirect(int status, const QByteArray &body) const
    {
        return FakeResponse::redirect(
            status, fake.origin().toString().toUtf8() + elsewhere.toUtf8(), body, "application/json");
    }

    // Keeps the order in which the fake lists its requests, so last() on the result is the newest
    // one.
    [[nodiscard]] QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }

    // Signed in from a stored session the fake knows.
    LarkwellAccount &signedIn()
    {
        // The tokens have to be stored before restore() runs, since the session is read from
        // there.
        store(validTokens());
        LarkwellAccount &made = make();
        runTask(made.restore());
        // A fatal ASSERT_TRUE works only in functions that return void, so a failed restore is
        // recorded here and the test goes on.
        EXPECT_TRUE(made.user());
        return made;
    }
};

TEST_F(AccountRequestsTest, PlanIsLoadedWithTheBearerTokenAndNothingElse)
{
    auth.setPlanAnswer(FakeResponse::ok(R"({"plan":"pro","status":"active","credits":{"left":0.5}})"));
    LarkwellAccount &account = signedIn();

    runTask(account.refreshPlan());

    ASSERT_TRUE(account.plan());
    EXPECT_EQ(account.plan()->plan, u"pro"_s);
    EXPECT_EQ(account.plan()->status, u"active"_s);
    ASSERT_TRUE(account.plan()->credits);
    EXPECT_EQ(account.plan()->credits->left, 0.5);

    const QList<RecordedRequest> sent = requestsTo(u"/v1/account/plan"_s);
    // Fatal, because sent[0] below would be out of range if no request had been made.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + plantedAccess.toUtf8());
    // The count shows a header sent twice, which the value read above would not.
    EXPECT_EQ(sent[0].headerCount("Authorization"), 1);
    EXPECT_EQ(sent[0].headerCount("Content-Type"), 0);
    EXPECT_EQ(sent[0].headerCount("Cookie"), 0);
}

TEST_F(AccountRequestsTest, PlanIsNotAskedForWhenSignedOutOrWithoutConfiguration)
{
    // The first account has a configuration but no session, the second has no configuration at
    // all.
    runTask(make().refreshPlan());
    runTask(make(std::nullopt).refreshPlan());
    EXPECT_EQ(fake.requestCount(), 0);
    // No read of the secret store either: a refresh while signed out does not go looking for a
    // session.
    EXPECT_EQ(secrets->reads(), 0);
}

TEST_F(AccountRequestsTest, AFailedPlanRequestKeepsThePlanAndTheMessage)
{
    auth.setPlanAnswer(FakeResponse::ok(R"({"plan":"free"})"));
    LarkwellAccount &account = signedIn();
    runTask(account.refreshPlan());
    // A copy, so the comparisons below set the plan against its earlier value and not against
    // itself.
    const std::optional<AccountPlan> kept = account.plan();
    ASSERT_TRUE(kept);

    // Where a row names a plan it is "pro" while the kept one is "free", so a body taken from a
    // refused answer changes the value and fails the row.
    const QList<std::pair<const char *, FakeResponse>> answers {
        { "204", FakeResponse::empty(204) },
        { "500 with a plan", FakeResponse::json(500, R"({"plan":"pro"})") },
        { "not JSON", FakeResponse::html(200, "<html>pro</html>") },
        { "no plan name", FakeResponse::ok(R"({"status":"active"})") },
        { "redirect", redirect(302, R"({"plan":"pro"})") },
        { "over the cap", FakeResponse::ok(overCap(R"({"plan":"pro"})")) },
        { "no answer", FakeResponse::stall() },
    };
    for (const auto &[name, answer] : answers) {
        SCOPED_TRACE(name);
        auth.setPlanAnswer(answer);
        // A new spy for each row leaves out the signal of the first, good load and those of
        // earlier rows.
        QSignalSpy changed(&account, &LarkwellAccount::planChanged);
        runTask(account.refreshPlan());
        EXPECT_EQ(account.plan(), kept);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(account.message(), std::nullopt);
    }
    // The redirect was not followed, so the token went nowhere else.
    EXPECT_TRUE(requestsTo(elsewhere).isEmpty());
}

TEST_F(AccountRequestsTest, BillingStatusIsAskedForWithoutAToken)
{
    LarkwellAccount &account = make();
    QSignalSpy changed(&account, &LarkwellAccount::billingAvailableChanged);

    runTask(account.checkBillingAvailability());

    EXPECT_TRUE(account.billingAvailable());
    // Billing starts out unavailable, so the one signal is the change from false to true.
    EXPECT_EQ(changed.count(), 1);
    const QList<RecordedRequest> sent = requestsTo(u"/billing/status"_s);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].headerCount("Authorization"), 0);
    EXPECT_EQ(sent[0].headerCount("Cookie"), 0);
    // The check does not even look for a stored token, so it works the same signed in or out.
    EXPECT_EQ(secrets->reads(), 0);

    // Availability follows the latest answer and does not stay true once it has been.
    auth.setBillingAnswer(FakeResponse::ok(R"({"available":false})"));
    runTask(account.checkBillingAvailability());
    EXPECT_FALSE(account.billingAvailable());
}

TEST_F(AccountRequestsTest, BillingIsUnavailableWhenTheStatusCannotBeRead)
{
    LarkwellAccount &account = make();
    // The value has to be a JSON true under its own key in an object: the text "true" is not
    // converted, and an array holding true does not count. The later rows do say true, but in a
    // reply that must not be read.
    const QList<std::pair<const char *, FakeResponse>> answers {
        { "no key", FakeResponse::ok(R"({"enabled":true})") },
        { "text", FakeResponse::ok(R"({"available":"true"})") },
        { "not an object", FakeResponse::ok(R"([true])") },
        { "500", FakeResponse::json(500, R"({"available":true})") },
        { "redirect", redirect(307, R"({"available":true})") },
        { "over the cap", FakeResponse::ok(overCap(R"({"available":true})")) },
        { "no answer", FakeResponse::stall() },
    };
    for (const auto &[name, answer] : answers) {
        SCOPED_TRACE(name);
        // Each row first brings billing back to available, otherwise the false left by the row
        // before would let this one pass without testing anything. Unlike a failed plan request,
        // which keeps the old value, a failed status check has to clear it.
        auth.setBillingAnswer(FakeResponse::ok(R"({"available":true})"));
        runTask(account.checkBillingAvailability());
        ASSERT_TRUE(account.billingAvailable());

        auth.setBillingAnswer(answer);
        runTask(account.checkBillingAvailability());
        EXPECT_FALSE(account.billingAvailable());
    }
    EXPECT_TRUE(requestsTo(elsewhere).isEmpty());
}

TEST_F(AccountRequestsTest, BillingPageOpensOnlyWhenBillingIsAvailable)
{
    LarkwellAccount &account = make();
    // Before the status is known the call is dropped and not saved for later: the list expected
    // below has the plans page once, after the plain page, from the calls made after the check.
    account.openBilling(BillingLink::plans);
    EXPECT_TRUE(opener->opened().isEmpty());

    runTask(account.checkBillingAvailability());
    account.openBilling(std::nullopt);
    account.openBilling(BillingLink::plans);
    account.openBilling(BillingLink::buyCredits);

    const QString base = fake.origin().toString();
    // No link gives the plain page, plans adds a fragment and buyCredits adds a query, in the
    // order of the calls above.
    const QList<QUrl> expected { QUrl(base + u"/billing"_s), QUrl(base + u"/billing#plans"_s),
        QUrl(base + u"/billing?buy=credits"_s) };
    EXPECT_EQ(opener->opened(), expected);

    LarkwellAccount &unconfigured = make(std::nullopt);
    // The render sample makes billing read as available with no server configured, so the call
    // below can be stopped only by the missing configuration. The count stays at the three pages
    // opened before.
    unconfigured.showRenderSample(std::nullopt, u"x@example.com"_s, {});
    ASSERT_TRUE(unconfigured.billingAvailable());
    unconfigured.openBilling(std::nullopt);
    EXPECT_EQ(opener->opened().size(), 3);
}

TEST_F(AccountRequestsTest, FeedbackIsUploadedAsJsonWithTheTokenAndGivesTheReceipt)
{
    auth.setFeedbackAnswer(FakeResponse::json(201, R"({"reference":"FB-42"})"));
    LarkwellAccount &account = signedIn();

    const FeedbackReceipt receipt = runTask(account.sendFeedback(report()));

    EXPECT_EQ(receipt, FeedbackReceipt { u"FB-42"_s });
    const QList<RecordedRequest> sent = requestsTo(u"/v1/feedback"_s);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    // Together with the exact value above, this rules out both a second Content-Type and an added
    // charset.
    EXPECT_EQ(sent[0].headerCount("Content-Type"), 1);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + plantedAccess.toUtf8());
    EXPECT_EQ(sent[0].headerCount("Cookie"), 0);
    // Compared as parsed objects, so key order and white space in the body do not matter.
    EXPECT_EQ(QJsonDocument::fromJson(sent[0].body).object(), report().encode());

    // A 200 is accepted as well as the 201 above, and the unknown key "extra" is ignored.
    auth.setFeedbackAnswer(FakeResponse::ok(R"({"reference":"FB-43","extra":1})"));
    EXPECT_EQ(runTask(account.sendFeedback(report())).reference, u"FB-43"_s);

    // Qt's own reader takes a raw U+FEFF at the start of a string for a byte order mark; the
    // body says it so that any reader keeps it.
    const FeedbackRequest marked = report(u"\uFEFFIt stopped"_s);
    runTask(account.sendFeedback(marked));
    // This is the third upload to the path, so last() picks the marked message.
    EXPECT_EQ(QJsonDocument::fromJson(requestsTo(u"/v1/feedback"_s).last().body).object(), marked.encode());
}

TEST_F(AccountRequestsTest, RefusedFeedbackFailsWithTheCodeThePlatformGivesOrFeedbackFailed)
{
    LarkwellAccount &account = signedIn();
    struct Case
    {
        const char *name;
        FakeResponse answer;
        QString code;
    };
    // Three codes pass through unchanged: too large, invalid and rate limited. A 401 becomes
    // sign_in_required by its status alone, which is why its row carries one of those codes in the
    // body. The rest become feedback_failed, also where the body holds a known code or a reference
    // but came with a redirect or over the cap.
    const QList<Case> cases {
        { "401 whatever the body", FakeResponse::json(401, R"({"error":"feedback_invalid"})"), u"sign_in_required"_s },
        { "413 too large", FakeResponse::json(413, R"({"error":"feedback_too_large"})"), u"feedback_too_large"_s },
        { "400 invalid", FakeResponse::json(400, R"({"error":"feedback_invalid"})"), u"feedback_invalid"_s },
        { "429 rate limited", FakeResponse::json(429, R"({"error":"feedback_rate_limited"})"),
            u"feedback_rate_limited"_s },
        { "another code", FakeResponse::json(400, R"({"error":"quota_exceeded"})"), u"feedback_failed"_s },
        { "code not text", FakeResponse::json(400, R"({"error":413})"), u"feedback_failed"_s },
        { "500 plain text", FakeResponse::html(500, "Internal Server Error"), u"feedback_failed"_s },
        { "204", FakeResponse::empty(204), u"feedback_failed"_s },
        // A redirect is not followed, and what it says is not the platform's answer.
        { "redirect", redirect(307, R"({"error":"feedback_invalid"})"), u"feedback_failed"_s },
        { "over the cap, accepted", FakeResponse::json(201, overCap(R"({"reference":"FB-1"})")), u"feedback_failed"_s },
        { "over the cap, refused", FakeResponse::json(400, overCap(R"({"error":"feedback_invalid"})")),
            u"feedback_failed"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auth.setFeedbackAnswer(c.answer);
        const std::optional<Ending> ending = endingOf(account.sendFeedback(report()));
        ASSERT_TRUE(ending);
        // An optional within an optional: the outer one must be set before it is read below, and
        // the inner one must be empty, so no text from the answer ends up in the detail.
        ASSERT_TRUE(ending->cloudDetail);
        EXPECT_EQ(ending->code, c.code);
        EXPECT_EQ(*ending->cloudDetail, std::nullopt);
        // The failure goes to the caller of sendFeedback() alone and leaves no message on the
        // account.
        EXPECT_EQ(account.message(), std::nullopt);
    }
    EXPECT_TRUE(requestsTo(elsewhere).isEmpty());
    // Still signed in after every row, the 401 included: a refused upload does not end the
    // session.
    EXPECT_TRUE(account.user());
}

TEST_F(AccountRequestsTest, FeedbackPassesOnTransportDecodingAndTokenFailures)
{
    LarkwellAccount &account = signedIn();

    auth.setFeedbackAnswer(FakeResponse::stall());
    std::optional<Ending> ending = endingOf(account.sendFeedback(report()));
    ASSERT_TRUE(ending);
    // A missing answer keeps its own kind of failure and is not turned into feedback_failed.
    EXPECT_TRUE(ending->timeout);

    // The status says accepted, but without "reference" there is no receipt to give, so this is a
    // decoding failure.
    auth.setFeedbackAnswer(FakeResponse::json(201, R"({"ref":"FB-1"})"));
    ending = endingOf(account.sendFeedback(report()));
    ASSERT_TRUE(ending);
    EXPECT_TRUE(ending->decoding);

    // Nothing stored: the token's own failure, and no upload.
    runTask(secrets->remove(AccountCredentials::service(), origin()));
    // Made after the removal, so this account finds no session in the store.
    LarkwellAccount &signedOut = make();
    // Counted beforehand because the uploads above are already on record, so only an increase
    // would mean that something was sent.
    const qsizetype uploads = requestsTo(u"/v1/feedback"_s).size();
    ending = endingOf(signedOut.sendFeedback(report()));
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->account, AccountError::Kind::Expired);
    EXPECT_EQ(requestsTo(u"/v1/feedback"_s).size(), uploads);
}

TEST_F(AccountRequestsTest, FeedbackWithoutConfigurationOrAfterTheRenderSampleIsUnavailable)
{
    // The first pass has no configuration. The second has one, but showing the render sample must
    // cut the account off from the server just the same.
    for (bool configured : { false, true }) {
        SCOPED_TRACE(configured);
        LarkwellAccount &account = make(configured ? std::optional(configuration()) : std::nullopt);
        if (configured)
            account.showRenderSample(u"Ada"_s, u"ada@example.com"_s, R"({"plan":"free"})");
        const std::optional<Ending> ending = endingOf(account.sendFeedback(report()));
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->account, AccountError::Kind::Unavailable);
        EXPECT_EQ(ending->text, u"Account sign-in isn\u2019t available in this build."_s);

        // A skipped refresh gives nothing to check here; the request count after the loop covers
        // it for both passes.
        runTask(account.refreshPlan());
    }
    EXPECT_EQ(fake.requestCount(), 0);
}

} // namespace
} // namespace quenby::test
