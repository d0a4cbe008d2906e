/*
 * Checks how PlatformModel changes the account's library: saving connections with their secrets,
 * signing in to them, and replacing or deleting keys, credentials, connections and skills. Order
 * matters in a save: each secret's key is stored, then its credential, then the connection, and a
 * failure takes back what the attempt made. A sign-in opens a page and then asks for the state at
 * fixed intervals in virtual time until an answer, a cancel, a stop or another person ends it.
 * Saves, deletions and sign-outs refresh the model even when the platform refuses them.
 */
#include "Shell/Models/PlatformLibraryOperations.h"

#include "Cloud/CloudFailure.h"
#include "Library/McpSignIn.h"
#include "Platform/PlatformCredential.h"
#include "Support/JSONValue.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/JsonText.h"
#include "Support/LogCapture.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <stop_token>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// There is no "auth" under "run", so this connection has no sign-in credential yet. The tests that
// expect one to be given to it depend on that.
constexpr const char *kLibraryLinear = R"({"schema":1,"id":"linear","title":"Linear",
    "source":{"kind":"own"},"run":{"kind":"remote","url":"https://mcp.linear.app/mcp",
    "transport":"streamable-http"},"inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})";
// The page expected for a sign-in to linear, both as the address opened and as the mark the model
// keeps while it waits.
const QUrl kLibraryLinearPage(u"https://auth.example.test/authorize?server=linear"_s);

// Builds the expected sentence the way the failure type does, so the tests check that the right
// code and detail arrive and do not depend on the wording.
QString librarySentence(const QString &code, const std::optional<QString> &detail = std::nullopt)
{
    return CloudFailure(code, detail).userText();
}

// The last argument is what puts the value in the account's vault. A credential built without it
// stays on this computer, and the tests below use both kinds.
PlatformCredential vaultCredential(const QString &id, const QString &key)
{
    return PlatformCredential(id, id, std::nullopt, PlatformCredential::Kind::token, u"other"_s, key);
}

// The connection "linear" stored at version 4, a vault key with its credential, and a skill.
class PlatformLibraryOperationsTest : public PlatformAreaFixture
{
protected:
    PlatformLibraryOperationsTest()
    {
        skills.putMcp(jsonObject(kLibraryLinear), 4);
        keys.putKey(u"GITHUB_TOKEN"_s, FakeKeysArea::Stored { "old", false, 1 });
        library.putCredential(
            jsonObject(R"({"id":"github-token","kind":"token","provider":"github","cloud":{"key":"GITHUB_TOKEN"}})"));
        skills.putSkill(
            QJsonObject { { u"schema"_s, 1 }, { u"id"_s, u"review"_s }, { u"name"_s, u"Review"_s },
                { u"description"_s, u"Reviews"_s }, { u"runsCode"_s, false }, { u"files"_s, QJsonArray() } },
            1, { { u"SKILL.md"_s, QJsonValue(u"# Review"_s) } });
        // Comes after the seeding, so the model meets a filled library. Tests that need the
        // library listed in the model refresh it themselves first.
        shown();
    }

    // Parsed anew on each call, so a test can change its copy without touching the others.
    [[nodiscard]] static PlatformMcp linear()
    {
        return *PlatformMcp::fromJSON(*JSONValue::fromJSON(kLibraryLinear).object());
    }

    [[nodiscard]] static PlatformMcp signedLinear()
    {
        PlatformMcp connection = linear();
        connection.signIn = u"mcp-linear"_s;
        return connection;
    }

    // Gives -1 for a call that was never sent. That is smaller than any real position, so an order
    // check needs a separate check that the call is there.
    [[nodiscard]] qsizetype indexOf(const QString &call) const { return sent().indexOf(call); }

    // A sign-in, its every wait stepped through in virtual time.
    std::optional<QString> signIn(PlatformMcp connection, std::function<void(qsizetype)> asleep = {})
    {
        // The function passed in is told the number of sleeps since the fixture began, not since
        // this sign-in. Tests that sign in more than once subtract the count they started with.
        return runStepping(model->signIn(std::move(connection)), McpSignIn::pollEvery, std::move(asleep));
    }

    // No value means that the model holds no state for linear, which the tests tell apart from a
    // state saying that a sign-in is needed.
    [[nodiscard]] std::optional<McpSignInState> linearState() const
    {
        const auto found = model->signInStates().constFind(u"linear"_s);
        if (found == model->signInStates().constEnd())
            return std::nullopt;
        return *found;
    }
};

} // namespace

// ---- Saving connections ------------------------------------------------------------------------

TEST_F(PlatformLibraryOperationsTest, SavingAConnectionStoresEachSecretThenTheConnectionThenRefreshes)
{
    PlatformMcp changed = linear();
    changed.title = u"Linear issues"_s;
    const QList<McpDraft::SecretCredential> secrets {
        { vaultCredential(u"linear-token"_s, u"LINEAR_TOKEN"_s), u"value-a"_s },
        // Kept on this computer: nothing of it goes to the account.
        { PlatformCredential(
              u"linear-local"_s, std::nullopt, std::nullopt, PlatformCredential::Kind::token, u"other"_s),
            u"value-b"_s },
        { vaultCredential(u"linear-other"_s, u"LINEAR_OTHER"_s), u"value-c"_s },
    };

    EXPECT_EQ(runTask(model->saveMcp(changed, 4, secrets)), std::nullopt);

    // A credential names its key and the connection names its credentials, so storing in this
    // order never leaves a name pointing at nothing. Only the first six requests are compared
    // because the refresh goes on after its list read.
    EXPECT_EQ(sent().mid(0, 6),
        (QStringList { u"PUT /v1/cloud/keys/LINEAR_TOKEN"_s, u"PUT /v1/platform/credentials/linear-token"_s,
            u"PUT /v1/cloud/keys/LINEAR_OTHER"_s, u"PUT /v1/platform/credentials/linear-other"_s,
            u"PUT /v1/platform/mcps/linear"_s, u"GET /v1/platform/agents"_s }));
    // New keys only: a key of that name is never overwritten here.
    for (const RecordedRequest &request : requestsTo(u"/v1/cloud/keys/"_s))
        EXPECT_EQ(request.header("If-None-Match"), QByteArray("*")) << request.path.toStdString();
    EXPECT_EQ(keys.key(u"LINEAR_TOKEN"_s)->value, "value-a");
    EXPECT_TRUE(library.credential(u"linear-other"_s));
    EXPECT_FALSE(library.credential(u"linear-local"_s));
    // The save named version 4, the one the platform had, and the platform counted on to 5.
    EXPECT_EQ(skills.mcp(u"linear"_s)->version, 5);
    ASSERT_EQ(model->mcps().size(), 1);
    EXPECT_EQ(model->mcps().first().title, u"Linear issues"_s);
}

TEST_F(PlatformLibraryOperationsTest, AConnectionWithoutSecretsIsSavedAlone)
{
    PlatformMcp added = linear();
    added.id = u"notes"_s;
    // Without a version the connection is taken as new.
    EXPECT_EQ(runTask(model->saveMcp(added, std::nullopt, {})), std::nullopt);
    EXPECT_EQ(sent().mid(0, 2), (QStringList { u"PUT /v1/platform/mcps/notes"_s, u"GET /v1/platform/agents"_s }));
    // The version must be in the body as null. A field left out would be undefined, which isNull()
    // does not accept.
    EXPECT_TRUE(bodyOf(fake.requests().first()).value(u"version"_s).isNull());
    EXPECT_EQ(refreshes(), 1);
}

TEST_F(PlatformLibraryOperationsTest, AKeyThatExistsStopsTheSaveAndTheModelIsStillRefreshed)
{
    // The fixture already stored GITHUB_TOKEN, so the very first secret fails and the second must
    // never be tried.
    const QList<McpDraft::SecretCredential> secrets {
        { vaultCredential(u"github-token-2"_s, u"GITHUB_TOKEN"_s), u"new"_s },
        { vaultCredential(u"linear-other"_s, u"LINEAR_OTHER"_s), u"value-c"_s },
    };

    EXPECT_EQ(runTask(model->saveMcp(linear(), 4, secrets)), librarySentence(u"key_exists"_s));

    EXPECT_EQ(keys.key(u"GITHUB_TOKEN"_s)->value, "old");
    EXPECT_FALSE(library.credential(u"github-token-2"_s));
    EXPECT_FALSE(sent().contains(u"PUT /v1/platform/mcps/linear"_s));
    EXPECT_FALSE(keys.key(u"LINEAR_OTHER"_s));
    EXPECT_EQ(refreshes(), 1);
}

namespace {

// Where a save of two new keys fails, and whether taking back what it made fails too.
struct LibrarySaveFailure
{
    const char *label;
    // Given the running test as an argument, because the parameter values are made before any
    // fixture exists.
    std::function<void(PlatformLibraryOperationsTest &)> fault;
    QString code;
    bool undoRefused = false;
    // The second key's name on the second try: another name where the first was taken.
    QString retryKey = QStringLiteral("LINEAR_OTHER");
};

} // namespace

class PlatformLibrarySaveUndoTest : public PlatformLibraryOperationsTest,
                                    public testing::WithParamInterface<LibrarySaveFailure>
{
protected:
    // LINEAR_TOKEN comes first and is free in every case, so it has been made by the time the
    // fault strikes and there is something to take back.
    static QList<McpDraft::SecretCredential> twoNewKeys(const QString &second = u"LINEAR_OTHER"_s)
    {
        return { { vaultCredential(u"linear-token"_s, u"LINEAR_TOKEN"_s), u"value-a"_s },
            { vaultCredential(u"linear-other"_s, second), u"value-c"_s } };
    }

    void breakSave(const LibrarySaveFailure &failure) { failure.fault(*this); }
    void refuseKeyRemoval() { keys.force(FakeKeysArea::Route::remove, FakeResponse::error(500, u"server_error"_s)); }
    // Lifts every forced answer. A key that a fault put in the vault stays there, which is why a
    // retry may need another name.
    void mend()
    {
        keys.force(FakeKeysArea::Route::create, std::nullopt);
        keys.force(FakeKeysArea::Route::remove, std::nullopt);
        library.force(FakeLibraryArea::Route::saveCredential, std::nullopt);
        skills.force(FakeSkillsArea::Route::saveMcp, std::nullopt);
    }
};

TEST_P(PlatformLibrarySaveUndoTest, AFailedSaveTakesBackTheKeysItMadeSoTryingAgainWorks)
{
    const LibrarySaveFailure &failure = GetParam();
    breakSave(failure);
    if (failure.undoRefused)
        refuseKeyRemoval();
    // In place before the save, since the lines about a failed undo are written while it runs.
    const LogCapture log("platform.library");

    // The caller is told why the save failed, also when taking things back fails as well.
    EXPECT_EQ(runTask(model->saveMcp(linear(), 4, twoNewKeys())), librarySentence(failure.code));
    // A key that could not be taken back is told of, by name only.
    const QString told = log.messages().join(u'\n');
    EXPECT_EQ(told.contains(u"LINEAR_TOKEN"_s), failure.undoRefused) << told.toStdString();
    EXPECT_FALSE(told.contains(u"value-a"_s));

    // The key that was there before is never touched; what the attempt made is gone.
    EXPECT_EQ(keys.key(u"GITHUB_TOKEN"_s)->value, "old");
    EXPECT_TRUE(library.credential(u"github-token"_s));
    // The credentials go in every case. Refusing the removal of keys holds back the keys alone.
    EXPECT_FALSE(library.credential(u"linear-token"_s));
    EXPECT_FALSE(library.credential(u"linear-other"_s));
    EXPECT_EQ(keys.key(u"LINEAR_TOKEN"_s).has_value(), failure.undoRefused);
    EXPECT_FALSE(sent().contains(u"DELETE /v1/cloud/keys/GITHUB_TOKEN"_s));
    // LINEAR_OTHER belonged to someone else before the attempt. The undo may remove only keys this
    // attempt created, so that one keeps its value and no deletion is even asked for.
    if (failure.code == u"key_exists"_s) {
        EXPECT_EQ(keys.key(u"LINEAR_OTHER"_s)->value, "theirs");
        EXPECT_FALSE(sent().contains(u"DELETE /v1/cloud/keys/LINEAR_OTHER"_s));
    }
    EXPECT_EQ(skills.mcp(u"linear"_s)->version, 4);
    EXPECT_EQ(refreshes(), 1);
    // LINEAR_TOKEN is still in the vault here, and since keys are only created, never overwritten,
    // a second try would stop at it.
    if (failure.undoRefused)
        return;

    mend();
    // The failed attempt left the connection at version 4, so the retry can name the same version.
    EXPECT_EQ(runTask(model->saveMcp(linear(), 4, twoNewKeys(failure.retryKey))), std::nullopt);
    EXPECT_EQ(keys.key(u"LINEAR_TOKEN"_s)->value, "value-a");
    EXPECT_EQ(keys.key(failure.retryKey)->value, "value-c");
    EXPECT_TRUE(library.credential(u"linear-other"_s));
    EXPECT_EQ(skills.mcp(u"linear"_s)->version, 5);
}

INSTANTIATE_TEST_SUITE_P(Faults, PlatformLibrarySaveUndoTest,
    testing::Values(LibrarySaveFailure { "second-key-taken",
                        [](PlatformLibraryOperationsTest &test) {
                            // Taken before the save: the first key and its credential go through
                            // and the second key is refused.
                            test.keys.putKey(u"LINEAR_OTHER"_s, FakeKeysArea::Stored { "theirs", false, 1 });
                        },
                        u"key_exists"_s, false, u"LINEAR_OTHER_2"_s },
        LibrarySaveFailure { "credential-refused",
            [](PlatformLibraryOperationsTest &test) {
                // Strikes right after LINEAR_TOKEN is stored, so a key without its credential has
                // to be taken back.
                test.library.refuse(FakeLibraryArea::Route::saveCredential, 500, u"server_error"_s);
            },
            u"server_error"_s },
        LibrarySaveFailure { "connection-refused",
            [](PlatformLibraryOperationsTest &test) {
                // Strikes last, when both keys and both credentials are stored and all four must
                // be undone.
                test.skills.refuse(FakeSkillsArea::Route::saveMcp, 409, u"mcp_conflict"_s);
            },
            u"mcp_conflict"_s },
        LibrarySaveFailure { "connection-refused-and-undo-refused",
            [](PlatformLibraryOperationsTest &test) {
                test.skills.refuse(FakeSkillsArea::Route::saveMcp, 409, u"mcp_conflict"_s);
            },
            u"mcp_conflict"_s, true }),
    [](const testing::TestParamInfo<LibrarySaveFailure> &info) {
        // Test names may hold only letters, digits and underscores, so "second-key-taken" becomes
        // "second_key_taken".
        return QString::fromLatin1(info.param.label).replace(u'-', u'_').toStdString();
    });

// ---- Sign-in through the platform -----------------------------------------------------------

TEST_F(PlatformLibraryOperationsTest, TheSignInWaitEndsByTheStateThePlatformReports)
{
    struct Case
    {
        const char *label;
        // The answers come in order and the last one repeats: the single pending state below
        // serves all 150 asks.
        QList<FakeResponse> script;
        std::optional<QString> answer;
        McpSignInState last;
        int asks;
    };
    // The wait gives up after 150 asks, one every 2 s, which is 300 s in all. A failed read counts
    // as an ask and does not end the wait, so one 503 followed by signed_in still succeeds.
    const Case cases[] = {
        { "signed in", { FakeMcpOAuthArea::state(u"pending"_s), FakeMcpOAuthArea::state(u"signed_in"_s, u"ana"_s) },
            std::nullopt, McpSignInState::signedIn(u"ana"_s), 2 },
        { "declined", { FakeMcpOAuthArea::state(u"needs_sign_in"_s) },
            u"Didn\u2019t sign in. Choose Sign in to try again."_s, McpSignInState::needsSignIn(), 1 },
        { "pending to the end", { FakeMcpOAuthArea::state(u"pending"_s) },
            u"Didn\u2019t sign in: it took too long. Try again."_s, McpSignInState::needsSignIn(), 150 },
        { "no read answers", { FakeResponse::error(503, u"unavailable"_s) },
            u"Didn\u2019t sign in: it took too long. Try again."_s, McpSignInState::needsSignIn(), 150 },
        { "a failed read, then signed in",
            { FakeResponse::error(503, u"unavailable"_s), FakeMcpOAuthArea::state(u"signed_in"_s) }, std::nullopt,
            McpSignInState::signedIn(), 2 },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        // A new model for each row, so no sign-in state carries over.
        shown();
        fake.clearRequests();
        oauth.scriptStatus(u"linear"_s, item.script);
        // The fakes keep their records across the rows, so each row measures from the counts it
        // began with.
        const qsizetype askedBefore = oauth.asked().size();
        const qsizetype openedBefore = opener->opened().size();
        const qsizetype sleptBefore = sleeps.asked().size();
        std::optional<QUrl> markedWhileWaiting;
        std::optional<McpSignInState> stateWhileWaiting;
        const auto asleep = [&](qsizetype slept) {
            // Looks during the first sleep of this sign-in, when the page is open and no state has
            // been read yet.
            if (slept - sleptBefore != 1)
                return;
            markedWhileWaiting = model->signingIn().value(u"linear"_s);
            stateWhileWaiting = linearState();
        };

        EXPECT_EQ(signIn(signedLinear(), asleep), item.answer);

        EXPECT_EQ(markedWhileWaiting, kLibraryLinearPage);
        EXPECT_EQ(stateWhileWaiting, McpSignInState::pending());
        EXPECT_EQ(linearState(), item.last);
        EXPECT_TRUE(model->signingIn().isEmpty());
        EXPECT_EQ(oauth.asked().size() - askedBefore, item.asks);
        // There are as many sleeps as asks, because the model waits before each ask, the first one
        // included.
        EXPECT_EQ(sleeps.asked().mid(sleptBefore), QList<std::chrono::milliseconds>(item.asks, 2s));
        ASSERT_EQ(opener->opened().size(), openedBefore + 1);
        EXPECT_EQ(opener->opened().last(), kLibraryLinearPage);
        // Named already: nothing saved, nothing refreshed.
        EXPECT_EQ(refreshes(), 0);
    }
}

TEST_F(PlatformLibraryOperationsTest, AConnectionWithoutASignInCredentialIsGivenOneAndRefreshedBeforeTheStart)
{
    oauth.scriptStatus(u"linear"_s, { FakeMcpOAuthArea::state(u"signed_in"_s) });

    EXPECT_EQ(signIn(linear()), std::nullopt);

    const qsizetype saved = indexOf(u"PUT /v1/platform/mcps/linear"_s);
    const qsizetype refreshed = indexOf(u"GET /v1/platform/agents"_s);
    const qsizetype refreshEnd = indexOf(u"GET /v1/platform/teams"_s);
    const qsizetype started = indexOf(u"POST /v1/platform/mcp/oauth/start"_s);
    // The connection is read first, and the save then names the version that the read gave, here
    // 4.
    EXPECT_EQ(indexOf(u"GET /v1/platform/mcps/linear"_s), 0);
    EXPECT_EQ(saved, 1);
    // If this read were missing, its position of -1 would pass the order check below unnoticed.
    ASSERT_GE(refreshEnd, 0);
    EXPECT_LT(saved, refreshed);
    // The whole refresh must be over before the sign-in starts, not merely begun.
    EXPECT_LT(refreshEnd, started);
    // The first request to this path is the read, so the save is the second.
    const QJsonObject sent = bodyOf(requestsTo(u"/v1/platform/mcps/linear"_s).at(1));
    EXPECT_EQ(sent.value(u"version"_s).toInteger(), 4);
    EXPECT_EQ(sent.value(u"mcp"_s).toObject().value(u"run"_s).toObject().value(u"auth"_s).toObject(),
        jsonObject(R"({"kind":"oauth","credential":"mcp-linear"})"));
    EXPECT_EQ(linearState(), McpSignInState::signedIn());
}

TEST_F(PlatformLibraryOperationsTest, ASignInNameAnotherCredentialHoldsIsNotTakenOver)
{
    // What another connection's sign-in left: its credential under the name linear would get.
    library.putCredential(jsonObject(R"({"id":"mcp-linear","kind":"token","provider":"mcp"})"));
    // The model picks a free name from the credentials it knows, so it has to learn of this one
    // first.
    runTask(model->refresh());
    oauth.scriptStatus(u"linear"_s, { FakeMcpOAuthArea::state(u"signed_in"_s) });

    EXPECT_EQ(signIn(linear()), std::nullopt);

    QList<RecordedRequest> saves;
    // The path is also used to read the connection, so the saves are picked out by their method.
    for (const RecordedRequest &request : requestsTo(u"/v1/platform/mcps/linear"_s)) {
        if (request.method == "PUT")
            saves.append(request);
    }
    ASSERT_EQ(saves.size(), 1);
    // mcp-linear is taken, so the name gets a number: mcp-linear-2. Reusing the first name would
    // overwrite the other connection's sign-in.
    EXPECT_EQ(bodyOf(saves.at(0)).value(u"mcp"_s).toObject().value(u"run"_s).toObject().value(u"auth"_s).toObject(),
        jsonObject(R"({"kind":"oauth","credential":"mcp-linear-2"})"));
}

TEST_F(PlatformLibraryOperationsTest, AConnectionThePlatformCannotSignInJoinsTheUnsupportedWithoutASentence)
{
    // That a connection has no sign-in is a fact to remember and not a failure, so it is put in
    // the set and no sentence comes back.
    oauth.refuseSignIn(u"linear"_s);
    EXPECT_EQ(signIn(signedLinear()), std::nullopt);
    EXPECT_EQ(model->signInUnsupported(), QSet<QString> { u"linear"_s });
    EXPECT_TRUE(model->signInStates().isEmpty());
    EXPECT_TRUE(model->signingIn().isEmpty());
    EXPECT_TRUE(opener->opened().isEmpty());

    // Any other refusal of the start is its sentence, and touches no sign-in state.
    oauth.refuse(FakeMcpOAuthArea::Route::start, 409, u"mcp_sign_in_limit"_s);
    PlatformMcp other = signedLinear();
    // Another id, so that a wrong entry in the unsupported set would show up beside linear.
    other.id = u"notes"_s;
    EXPECT_EQ(signIn(other), librarySentence(u"mcp_sign_in_limit"_s));
    EXPECT_EQ(model->signInUnsupported(), QSet<QString> { u"linear"_s });
    EXPECT_TRUE(model->signInStates().isEmpty());
    EXPECT_TRUE(oauth.asked().isEmpty());
    EXPECT_EQ(refreshes(), 0);
}

TEST_F(PlatformLibraryOperationsTest, CancellingEndsTheWaitAtItsNextCheck)
{
    oauth.scriptStatus(u"linear"_s, { FakeMcpOAuthArea::state(u"pending"_s) });
    const auto cancelThird = [this](qsizetype slept) {
        // A new fixture has no sleeps yet, so the count can be used as it is.
        if (slept == 3)
            model->cancelSignIn(u"linear"_s);
    };

    EXPECT_EQ(signIn(signedLinear(), cancelThird), std::nullopt);

    // Two waits each end in an ask. The cancel lands in the third wait, and the check after it
    // ends the sign-in before a third ask.
    EXPECT_EQ(oauth.asked().size(), 2);
    EXPECT_EQ(linearState(), McpSignInState::needsSignIn());
    EXPECT_TRUE(model->signingIn().isEmpty());

    // With no wait under way a state other than pending stays.
    PlatformModel::Context(*model).setSignInStates({ { u"linear"_s, McpSignInState::signedIn() } });
    model->cancelSignIn(u"linear"_s);
    EXPECT_EQ(linearState(), McpSignInState::signedIn());
}

TEST_F(PlatformLibraryOperationsTest, ACallersStopEndsTheWaitAndTakesTheMarkWhoeverSetIt)
{
    oauth.scriptStatus(u"linear"_s, { FakeMcpOAuthArea::state(u"pending"_s) });
    struct Case
    {
        const char *label;
        // A newer sign-in has put its own page in the mark by the time the stop lands.
        std::optional<QUrl> newer;
    };
    const Case cases[] = {
        { "its own mark", std::nullopt },
        { "a newer sign-in's mark", QUrl(u"https://auth.example.test/authorize?server=linear&again=1"_s) },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        // Clears what the row before left, which is at least a pending state for linear.
        PlatformModel::Context(*model).setSigningIn({});
        PlatformModel::Context(*model).setSignInStates({});
        const qsizetype askedBefore = oauth.asked().size();
        const qsizetype sleptBefore = sleeps.asked().size();
        // A stop once requested cannot be taken back, so each row needs its own source.
        std::stop_source stop;
        const auto stopSecond = [&](qsizetype slept) {
            if (slept - sleptBefore != 2)
                return;
            // The newer mark has to be in place before the stop, or the row would test the same
            // thing as the first.
            if (item.newer)
                PlatformModel::Context(*model).setSigningIn({ { u"linear"_s, *item.newer } });
            stop.request_stop();
        };

        EXPECT_EQ(runStepping(model->signIn(signedLinear(), stop.get_token()), McpSignIn::pollEvery, stopSecond),
            std::nullopt);

        // Asked once, then stopped during the second wait: the mark goes, whoever set it, and
        // the state read last stays.
        EXPECT_EQ(oauth.asked().size() - askedBefore, 1);
        EXPECT_TRUE(model->signingIn().isEmpty());
        // Here a stop differs from a cancel, which would have set the state to needing a sign-in.
        EXPECT_EQ(linearState(), McpSignInState::pending());
    }
}

TEST_F(PlatformLibraryOperationsTest, AnotherPersonSigningInStopsTheWaitAndDropsTheStateOnItsWay)
{
    // The platform is not there for anyone here, so the probes that follow end at once.
    library.refuse(FakeLibraryArea::Route::runtimes, 404, u"not_deployed"_s);
    runTask(model->signedIn(u"person-a"_s));
    // The second answer is on its way when person B signs in.
    int asked = 0;
    fake.on("GET", u"/v1/platform/mcp/oauth/status"_s, [this, &asked](const RecordedRequest &) {
        if (++asked == 2) {
            user = AccountUser { u"person-b"_s, std::nullopt, std::nullopt };
            // The call runs up to its first wait at once, so the model already belongs to person B
            // when the answer below goes out.
            QCoro::Task<void> probing = model->signedIn(u"person-b"_s);
            return FakeMcpOAuthArea::state(u"signed_in"_s, u"person-a"_s);
        }
        return FakeMcpOAuthArea::state(u"pending"_s);
    });

    EXPECT_EQ(signIn(signedLinear()), std::nullopt);

    // Two sleeps and two asks: the answer that came too late is dropped and no third wait begins.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(sleeps.asked().size(), 2);
    // Nothing of person A's sign-in reaches person B's model.
    EXPECT_TRUE(model->signInStates().isEmpty());
    EXPECT_TRUE(model->signingIn().isEmpty());
}

TEST_F(PlatformLibraryOperationsTest, WithoutAClientSignInAndTokensAskForLarkwellFirst)
{
    user.reset();
    // Sign-in and pasted tokens have a sentence of their own for this case, while saving and
    // signing out use the one that belongs to the failure code.
    EXPECT_EQ(runTask(model->signIn(linear())), u"Sign in to Larkwell first."_s);
    EXPECT_EQ(runTask(model->useToken(linear(), u"tok"_s)), u"Sign in to Larkwell first."_s);
    EXPECT_EQ(runTask(model->saveMcp(linear(), 4, {})), librarySentence(u"sign_in_required"_s));
    EXPECT_EQ(runTask(model->signOut(signedLinear())), librarySentence(u"sign_in_required"_s));
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(PlatformLibraryOperationsTest, SigningOutDeletesTheSignInCredential)
{
    // Never signed in: nothing to do, not even a refresh.
    EXPECT_EQ(runTask(model->signOut(linear())), std::nullopt);
    EXPECT_EQ(fake.requestCount(), 0);

    library.putCredential(jsonObject(R"({"id":"mcp-linear","kind":"token","provider":"mcp"})"));
    EXPECT_EQ(runTask(model->signOut(signedLinear())), std::nullopt);
    EXPECT_EQ(fake.requests().first().method, "DELETE");
    EXPECT_EQ(fake.requests().first().path, u"/v1/platform/credentials/mcp-linear"_s);
    EXPECT_FALSE(library.credential(u"mcp-linear"_s));
    // The state is set by the sign-out itself, as no status was asked for.
    EXPECT_EQ(linearState(), McpSignInState::needsSignIn());
    EXPECT_EQ(refreshes(), 1);

    // Refused: its sentence, the state as it was, and still a refresh.
    PlatformModel::Context(*model).setSignInStates({ { u"linear"_s, McpSignInState::signedIn(u"ana"_s) } });
    // The credential was deleted just above, so the platform now answers not_found without a
    // forced refusal.
    EXPECT_EQ(runTask(model->signOut(signedLinear())), librarySentence(u"not_found"_s));
    EXPECT_EQ(linearState(), McpSignInState::signedIn(u"ana"_s));
    EXPECT_EQ(refreshes(), 2);
}

TEST_F(PlatformLibraryOperationsTest, APastedTokenTakesThePlaceOfTheSignIn)
{
    oauth.refuseSignIn(u"linear"_s);
    // This puts linear in the unsupported set, so the removal by the token can be seen. It also
    // saves and refreshes, hence the count taken below.
    ASSERT_EQ(signIn(linear()), std::nullopt);
    ASSERT_TRUE(model->signInUnsupported().contains(u"linear"_s));
    // A state set by hand, so that the check for its removal has something to find.
    PlatformModel::Context(*model).setSignInStates({ { u"linear"_s, McpSignInState::needsSignIn() } });
    const int refreshedBefore = refreshes();

    EXPECT_EQ(runTask(model->useToken(linear(), u"  tok-123\n"_s)), std::nullopt);

    // The space around the token is trimmed and "Bearer " put in front, so "  tok-123\n" is stored
    // as "Bearer tok-123".
    EXPECT_EQ(keys.key(u"MCP_LINEAR_AUTHORIZATION"_s)->value, "Bearer tok-123");
    EXPECT_TRUE(library.credential(u"linear-authorization"_s));
    const std::optional<FakeSkillsArea::Versioned> saved = skills.mcp(u"linear"_s);
    // The header holds a reference to the credential; the token itself stays out of the
    // connection.
    EXPECT_EQ(saved->document.value(u"inputs"_s).toObject().value(u"headers"_s).toObject().value(u"Authorization"_s),
        jsonObject(R"({"credential":"linear-authorization"})"));
    EXPECT_FALSE(model->signInUnsupported().contains(u"linear"_s));
    EXPECT_FALSE(linearState());
    EXPECT_EQ(refreshes(), refreshedBefore + 1);
}

TEST_F(PlatformLibraryOperationsTest, ABlankTokenIsRefusedAfterTheConnectionIsRead)
{
    EXPECT_EQ(runTask(model->useToken(linear(), u" \n\t"_s)), u"Paste a token first."_s);
    // Nothing but the read went out: no key was made, no connection saved and no refresh run.
    EXPECT_EQ(sent(), QStringList { u"GET /v1/platform/mcps/linear"_s });
    EXPECT_EQ(skills.mcp(u"linear"_s)->version, 4);
}

// ---- Keys, credentials, connections and skills ---------------------------------------------------

TEST_F(PlatformLibraryOperationsTest, DeletionsRefreshWhetherOrNotTheyWentThrough)
{
    using Call = std::function<QCoro::Task<std::optional<QString>>(PlatformModel &, QString)>;
    struct Case
    {
        const char *label;
        Call call;
        QString good;
        QString sentTo;
        // Takes the answer to force on the row's own route, or no value to lift it again.
        std::function<void(std::optional<FakeResponse>)> refuse;
        std::function<bool(const PlatformModel &)> listed;
    };
    // The fixture stores one item of each kind, so a list that is not empty means that the item is
    // still there.
    const Case cases[] = {
        { "credential", [](PlatformModel &m, QString id) { return m.deleteCredential(std::move(id)); },
            u"github-token"_s, u"DELETE /v1/platform/credentials/github-token"_s,
            [this](std::optional<FakeResponse> answer) {
                library.force(FakeLibraryArea::Route::deleteCredential, answer);
            },
            [](const PlatformModel &m) { return !m.credentials().isEmpty(); } },
        { "key", [](PlatformModel &m, QString name) { return m.deleteValue(std::move(name)); }, u"GITHUB_TOKEN"_s,
            u"DELETE /v1/cloud/keys/GITHUB_TOKEN"_s,
            [this](std::optional<FakeResponse> answer) { keys.force(FakeKeysArea::Route::remove, answer); },
            [](const PlatformModel &m) { return !m.keys().isEmpty(); } },
        { "connection", [](PlatformModel &m, QString id) { return m.deleteMcp(std::move(id)); }, u"linear"_s,
            u"DELETE /v1/platform/mcps/linear"_s,
            [this](std::optional<FakeResponse> answer) { skills.force(FakeSkillsArea::Route::deleteMcp, answer); },
            [](const PlatformModel &m) { return !m.mcps().isEmpty(); } },
        { "skill", [](PlatformModel &m, QString id) { return m.deleteSkill(std::move(id)); }, u"review"_s,
            u"DELETE /v1/platform/skills/review"_s,
            [this](std::optional<FakeResponse> answer) { skills.force(FakeSkillsArea::Route::deleteSkill, answer); },
            [](const PlatformModel &m) { return !m.skills().isEmpty(); } },
    };
    // Fills the model's lists, which the first check of every row needs.
    runTask(model->refresh());
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        ASSERT_TRUE(item.listed(*model));

        // An id the client refuses is sent nowhere.
        fake.clearRequests();
        EXPECT_EQ(runTask(item.call(*model, u"Not an id!"_s)), librarySentence(u"invalid_request"_s));
        // The first request is already the refresh, so no deletion went out for the bad id.
        EXPECT_EQ(sent().first(), u"GET /v1/platform/agents"_s);

        item.refuse(FakeResponse::error(409, u"library_busy"_s));
        EXPECT_EQ(runTask(item.call(*model, item.good)), librarySentence(u"library_busy"_s));
        EXPECT_TRUE(item.listed(*model));
        item.refuse(std::nullopt);

        EXPECT_EQ(runTask(item.call(*model, item.good)), std::nullopt);
        EXPECT_TRUE(sent().contains(item.sentTo));
        // The model takes nothing out itself; the refresh shows it gone.
        EXPECT_FALSE(item.listed(*model));
        // One for each call since the record was cleared: the bad id, the refusal and the
        // deletion.
        EXPECT_EQ(refreshes(), 3);
    }
}

TEST_F(PlatformLibraryOperationsTest, AKeyThePlatformDidNotDeleteIsNoFailure)
{
    EXPECT_EQ(runTask(model->deleteValue(u"NOT_THERE"_s)), std::nullopt);
    // The request does go out, and the platform's word that there was nothing to delete counts as
    // success.
    EXPECT_EQ(sent().first(), u"DELETE /v1/cloud/keys/NOT_THERE"_s);
    EXPECT_EQ(refreshes(), 1);
}

TEST_F(PlatformLibraryOperationsTest, ANewValueReplacesTheOneBehindTheVaultKey)
{
    const PlatformCredential github = vaultCredential(u"github-token"_s, u"GITHUB_TOKEN"_s);

    EXPECT_EQ(runTask(model->setValue(github, u"new"_s, std::nullopt)), std::nullopt);
    const RecordedRequest text = fake.requests().first();
    EXPECT_EQ(text.method, "PUT");
    EXPECT_EQ(text.path, u"/v1/cloud/keys/GITHUB_TOKEN"_s);
    // That header would forbid overwriting. A save of new secrets sends it, while here the old
    // value is meant to be replaced.
    EXPECT_FALSE(text.header("If-None-Match"));
    EXPECT_EQ(keys.key(u"GITHUB_TOKEN"_s)->value, "new");
    EXPECT_EQ(refreshes(), 1);

    // A file wins over the text.
    fake.clearRequests();
    EXPECT_EQ(runTask(model->setValue(github, u"ignored"_s, QByteArray("{\"a\":1}"))), std::nullopt);
    // The file's seven bytes travel as base64 under "file", and the text passed beside it appears
    // nowhere in the body.
    EXPECT_EQ(bodyOf(fake.requests().first()), (QJsonObject { { u"file"_s, u"eyJhIjoxfQ=="_s } }));
    EXPECT_TRUE(keys.key(u"GITHUB_TOKEN"_s)->file);

    // The client refuses an empty file before sending; the model is still refreshed.
    fake.clearRequests();
    // An empty file is still a file. It must not fall back to the text, or "x" would be stored
    // where a file was chosen.
    EXPECT_EQ(runTask(model->setValue(github, u"x"_s, QByteArray())), librarySentence(u"invalid_request"_s));
    EXPECT_EQ(sent().first(), u"GET /v1/platform/agents"_s);

    fake.clearRequests();
    keys.force(FakeKeysArea::Route::replace, FakeResponse::error(409, u"key_busy"_s));
    EXPECT_EQ(runTask(model->setValue(github, u"x"_s, std::nullopt)), librarySentence(u"key_busy"_s));
    EXPECT_EQ(refreshes(), 1);
}

TEST_F(PlatformLibraryOperationsTest, AValueKeptOnThisComputerIsNeverSent)
{
    // Built without a vault key, so there is no place in the account for the value to go.
    const PlatformCredential local(
        u"local-token"_s, std::nullopt, std::nullopt, PlatformCredential::Kind::token, u"other"_s);
    EXPECT_EQ(runTask(model->setValue(local, u"secret"_s, std::nullopt)),
        u"This credential is kept on your computer, so its value is saved there by Larkwell, never in your account."_s);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(PlatformLibraryOperationsTest, SkillFilesComeFromThePlatformOrTheSampleFiles)
{
    EXPECT_EQ(runTask(model->skillFiles(u"review"_s)), (QMap<QString, QString> { { u"SKILL.md"_s, u"# Review"_s } }));

    skills.refuse(FakeSkillsArea::Route::skillFiles, 503, u"unavailable"_s);
    // A read that failed gives no files and no sentence, and since nothing was changed there is no
    // refresh.
    EXPECT_EQ(runTask(model->skillFiles(u"review"_s)), std::nullopt);
    EXPECT_EQ(refreshes(), 0);

    // Without a client a normal model has only its (empty) sample files.
    const qsizetype before = fake.requestCount();
    user.reset();
    EXPECT_EQ(runTask(model->skillFiles(u"review"_s)), std::nullopt);
    EXPECT_EQ(fake.requestCount(), before);
    // Signed in again, so that the seeded model's silence below comes from its being seeded and
    // not from a missing person.
    user = AccountUser { u"person-a"_s, std::nullopt, std::nullopt };

    PlatformModel &seeded = shown(true);
    seeded.setSeededSkillFiles({ { u"pdf"_s, { { u"SKILL.md"_s, u"# PDF"_s } } } });
    fake.clearRequests();
    EXPECT_EQ(runTask(seeded.skillFiles(u"pdf"_s)), (QMap<QString, QString> { { u"SKILL.md"_s, u"# PDF"_s } }));
    // The platform does have a skill called review, but a seeded model looks only at its sample
    // files.
    EXPECT_EQ(runTask(seeded.skillFiles(u"review"_s)), std::nullopt);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(PlatformLibraryOperationsTest, SecretValuesNeverReachTheLog)
{
    // Captures every level from before the first save, so debug lines count too.
    const LogCapture capture({}, LogCapture::everyLevel);
    const QList<McpDraft::SecretCredential> secrets { { vaultCredential(u"linear-token"_s, u"LINEAR_TOKEN"_s),
        u"hush-value-1"_s } };
    EXPECT_EQ(runTask(model->saveMcp(linear(), 4, secrets)), std::nullopt);
    // Refused sends log their refusal; the value stays out of it.
    keys.force(FakeKeysArea::Route::replace, FakeResponse::error(409, u"key_busy"_s));
    // Having a value means that the call was refused, which makes sure the path that logs a
    // failure was really taken.
    EXPECT_TRUE(runTask(
        model->setValue(vaultCredential(u"github-token"_s, u"GITHUB_TOKEN"_s), u"hush-value-2"_s, std::nullopt)));
    keys.force(FakeKeysArea::Route::replace, std::nullopt);
    // A pasted token is stored as a new key, so the refusal has to sit on creating and not on
    // replacing.
    keys.force(FakeKeysArea::Route::create, FakeResponse::error(409, u"key_busy"_s));
    EXPECT_TRUE(runTask(model->useToken(linear(), u"hush-value-3"_s)));

    // Without any lines the loop below would pass having checked nothing.
    ASSERT_FALSE(capture.entries().isEmpty());
    for (const QString &line : capture.tagged())
        EXPECT_FALSE(line.contains(u"hush-value"_s)) << line.toStdString();
}
