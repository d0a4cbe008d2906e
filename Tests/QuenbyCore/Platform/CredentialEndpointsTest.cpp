/*
 * Drives the credential endpoint functions against a fake platform server and checks both sides of
 * a call: what the client returns or throws, and which request the fake recorded. A test plants
 * records or a forced answer in library, runs the coroutine to its end with runTask, then reads
 * fake for paths, bodies and counts. Listing builds on the single read, because it makes one
 * request for the list and then one per usable entry, so much of the checking is about which entry
 * failures may be swallowed. Planting has to come before the call, and the request log grows
 * through a test unless it is cleared.
 */
#include "Platform/CredentialEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/TransportError.h"

#include "Fakes/Platform/FakeLibraryArea.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Holds only the four keys below, with no name and no cloud key, so a test can rebuild the same
// document from the id and compare it with what the client parsed.
QJsonObject credentialObject(const QString &id)
{
    return QJsonObject { { u"schema"_s, 1 }, { u"id"_s, id }, { u"kind"_s, u"api-key"_s },
        { u"provider"_s, u"openai"_s } };
}

QStringList idsOf(const QList<PlatformCredential> &credentials)
{
    QStringList ids;
    for (const PlatformCredential &credential : credentials)
        ids.append(credential.id);
    return ids;
}

// The token source's own failure, which is neither a refusal nor a transport failure.
class NoCredentialToken final : public Failure
{
public:
    [[nodiscard]] QString code() const override { return u"token_unavailable"_s; }
    [[nodiscard]] QString userText() const override { return u"No token."_s; }
};

class CredentialEndpointsTest : public EndpointTest
{
protected:
    // Three good credentials a, b, c, listed in that order.
    void plantThree()
    {
        for (const QString &id : { u"a"_s, u"b"_s, u"c"_s })
            library.putCredential(credentialObject(id), 2);
    }

    // A client whose token source answers `good` times and then fails with `failure`.
    CloudHTTPClient failingTokenClient(int good, std::function<void()> failure)
    {
        // The counter lives on the heap so that copies of the lambda share one count. With good =
        // 2, asks 0 and 1 get a token and the third ask calls failure.
        auto asks = std::make_shared<int>(0);
        return CloudHTTPClient(fake.origin(), [asks, good, failure]() -> QCoro::Task<QString> {
            // The callback has to throw. If it returned, the coroutine would go on and hand out
            // the token as usual.
            if ((*asks)++ >= good)
                failure();
            co_return u"tok"_s;
        });
    }

    QStringList fetchedPaths() const
    {
        QStringList paths;
        for (const RecordedRequest &request : fake.requests())
            paths.append(request.path);
        return paths;
    }

    // Binding here works because fake belongs to the base class, which is constructed before this
    // member is initialised.
    FakeLibraryArea &library = fake.area<FakeLibraryArea>();
};

TEST_F(CredentialEndpointsTest, ReadsOneCredentialWithItsVersionAndKeepsUnknownKeys)
{
    library.putCredential(jsonObject(R"({"schema":2,"id":"gh","name":"GitHub","kind":"token","provider":"github",
        "cloud":{"key":"GH_TOKEN","region":"eu"},"future":[1]})"),
        5);

    const CredentialEndpoints::VersionedCredential read = runTask(CredentialEndpoints::credential(client(), u"gh"_s));

    EXPECT_EQ(read.version, 5);
    EXPECT_EQ(read.credential.id, u"gh"_s);
    EXPECT_EQ(read.credential.name, u"GitHub"_s);
    EXPECT_EQ(read.credential.key, u"GH_TOKEN"_s);
    // Comparing the whole document shows that schema stays 2 and that cloud.region and future
    // survive, although the typed fields checked above do not include them.
    EXPECT_EQ(read.credential.json(), JSONValue::fromJSON(R"({"schema":2,"id":"gh","name":"GitHub","kind":"token",
        "provider":"github","cloud":{"key":"GH_TOKEN","region":"eu"},"future":[1]})"));
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, u"/v1/platform/credentials/gh"_s);
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
}

TEST_F(CredentialEndpointsTest, AnAnswerWithoutACredentialIsInvalid)
{
    // Each body is well-formed JSON with the wrong shape: a string for the credential, no
    // credential, no kind, a numeric provider, and an array at the top. That is why they give
    // credential_invalid and not a decoding error.
    for (const QByteArray &body : { QByteArray(R"({"credential":"gh","version":1})"), QByteArray(R"({"version":1})"),
             QByteArray(R"({"credential":{"id":"gh","provider":"github"},"version":1})"),
             QByteArray(R"({"credential":{"id":"gh","kind":"token","provider":7}})"), QByteArray(R"([])") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeLibraryArea::Route::credential, body);
        EXPECT_EQ(refusedCode(CredentialEndpoints::credential(client(), u"gh"_s)), u"credential_invalid"_s);
    }

    // The version is read leniently: 2.7 is cut to 2, not rounded to 3, and a missing version
    // becomes 0.
    library.malform(FakeLibraryArea::Route::credential,
        R"({"credential":{"id":"gh","kind":"token","provider":"github"},"version":2.7})");
    EXPECT_EQ(runTask(CredentialEndpoints::credential(client(), u"gh"_s)).version, 2);
    library.malform(
        FakeLibraryArea::Route::credential, R"({"credential":{"id":"gh","kind":"token","provider":"github"}})");
    EXPECT_EQ(runTask(CredentialEndpoints::credential(client(), u"gh"_s)).version, 0);
    // Text that does not parse as JSON at all takes the other path and surfaces as DecodingError.
    library.malform(FakeLibraryArea::Route::credential, "not json");
    EXPECT_THROW(runTask(CredentialEndpoints::credential(client(), u"gh"_s)), DecodingError);
}

TEST_F(CredentialEndpointsTest, SavingSendsTheCredentialAndTheVersionLastRead)
{
    PlatformCredential credential(
        u"gh"_s, u"GitHub"_s, std::nullopt, PlatformCredentialKind::token, u"github"_s, u"GH_TOKEN"_s);

    // No version means that nothing has been read before. The fake accepts that for a new id and
    // stores the record as version 1.
    EXPECT_EQ(runTask(CredentialEndpoints::saveCredential(client(), credential, std::nullopt)), 1);

    RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.path, u"/v1/platform/credentials/gh"_s);
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    // The version has to be present as an explicit null. A body that merely left the key out would
    // not compare equal.
    EXPECT_EQ(bodyOf(sent), jsonObject(R"({"credential":{"schema":1,"id":"gh","name":"GitHub","kind":"token",
        "provider":"github","cloud":{"key":"GH_TOKEN"}},"version":null})"));

    credential.name = u"GitHub (work)"_s;
    // Passing the 1 returned by the first save matches the stored version, so this save succeeds
    // and moves it to 2.
    EXPECT_EQ(runTask(CredentialEndpoints::saveCredential(client(), credential, 1)), 2);
    EXPECT_EQ(bodyOf(fake.lastRequest()).value(u"version"_s), QJsonValue(1));
    EXPECT_EQ(library.credential(u"gh"_s)->document.value(u"name"_s), QJsonValue(u"GitHub (work)"_s));

    // The record is now at version 2, so 1 is stale, and sending no version claims that the record
    // does not exist yet. Both end in a conflict.
    EXPECT_EQ(failureCode(CredentialEndpoints::saveCredential(client(), credential, 1)), u"credential_conflict"_s);
    EXPECT_EQ(
        failureCode(CredentialEndpoints::saveCredential(client(), credential, std::nullopt)), u"credential_conflict"_s);

    // A save is stricter than a read: a missing version or the string "3" throws here, where a
    // read without a version gives 0. The caller needs the real number for its next save.
    for (const QByteArray &body : { QByteArray(R"({"version":"3"})"), QByteArray(R"({})"), QByteArray("{") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeLibraryArea::Route::saveCredential, body);
        EXPECT_THROW(runTask(CredentialEndpoints::saveCredential(client(), credential, 2)), DecodingError);
    }
}

TEST_F(CredentialEndpointsTest, DeletingSendsAnEmptyObject)
{
    library.putCredential(credentialObject(u"gh"_s));

    runTask(CredentialEndpoints::deleteCredential(client(), u"gh"_s));

    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "DELETE");
    EXPECT_EQ(sent.path, u"/v1/platform/credentials/gh"_s);
    // The request carries an empty JSON object, not an empty body, although a delete has nothing
    // to say.
    EXPECT_EQ(sent.body, QByteArray("{}"));
    EXPECT_EQ(library.credential(u"gh"_s), std::nullopt);
    // The first delete removed the record, so repeating it is reported as not_found and not
    // treated as success.
    EXPECT_EQ(failureCode(CredentialEndpoints::deleteCredential(client(), u"gh"_s)), u"not_found"_s);
}

TEST_F(CredentialEndpointsTest, RefusedIDsSendNothing)
{
    // In order: empty, upper case, a leading digit, an underscore, 41 characters, and a trailing
    // newline. The last one matters because a dollar sign in a Perl-style pattern also matches
    // just before a final newline.
    for (const QString &id :
        QStringList { QString(), u"GH"_s, u"9gh"_s, u"g_h"_s, u"g"_s + QString(40, u'h'), u"gh\n"_s }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(refusedCode(CredentialEndpoints::credential(client(), id)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(CredentialEndpoints::deleteCredential(client(), id)), u"invalid_request"_s);
        // A save takes its id from the credential itself, so the same check has to run on that
        // field.
        PlatformCredential credential(id, std::nullopt, std::nullopt, PlatformCredentialKind::token, u"github"_s);
        EXPECT_EQ(
            refusedCode(CredentialEndpoints::saveCredential(client(), credential, std::nullopt)), u"invalid_request"_s);
    }
    // These totals cover all 18 calls, six ids times three operations. The zero token asks show
    // that the id is checked before a token is fetched.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(CredentialEndpointsTest, TheListFetchesEachEntryInTurnAndDropsTheirVersions)
{
    plantThree();

    const QList<PlatformCredential> listed = runTask(CredentialEndpoints::credentials(client()));

    EXPECT_EQ(idsOf(listed), (QStringList { u"a"_s, u"b"_s, u"c"_s }));
    // Compares the whole credential, so the entry must equal a full read of the planted document
    // and not just share its id.
    EXPECT_EQ(listed[1], *PlatformCredential::fromJSON(JSONValue::fromQJsonValue(credentialObject(u"b"_s))));
    EXPECT_EQ(fetchedPaths(),
        (QStringList { u"/v1/platform/credentials"_s, u"/v1/platform/credentials/a"_s, u"/v1/platform/credentials/b"_s,
            u"/v1/platform/credentials/c"_s }));

    // A list answer of the wrong shape counts as an empty list, while text that is not JSON still
    // throws.
    for (const QByteArray &body : { QByteArray(R"({"credentials":{}})"), QByteArray(R"({})"), QByteArray(R"([])") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeLibraryArea::Route::credentialList, body);
        EXPECT_TRUE(runTask(CredentialEndpoints::credentials(client())).isEmpty());
    }
    library.malform(FakeLibraryArea::Route::credentialList, "not json");
    EXPECT_THROW(runTask(CredentialEndpoints::credentials(client())), DecodingError);
}

// Only a failure that speaks of the one entry leaves it out; any other would pass off a
// short list as complete, so an expired sign-in or a server failure looks like deletions.
TEST_F(CredentialEndpointsTest, TheListLeavesOutOnlyEntriesWhoseOwnFetchFails)
{
    struct Case
    {
        const char *name;
        FakeResponse answer;
        // Empty when the entry is left out and the list goes on.
        QString failure;
    };
    // The code decides, not the HTTP status: a 404 carrying credential_not_found drops the entry,
    // but a bare 404 becomes not_deployed and fails the list. Answers that arrive but cannot be
    // read as a credential also drop only their entry.
    const QList<Case> cases {
        { "the credential is gone", FakeResponse::error(404, u"credential_not_found"_s), {} },
        { "refused as invalid", FakeResponse::error(422, u"credential_invalid"_s), {} },
        { "refused as a bad request", FakeResponse::error(400, u"invalid_request"_s), {} },
        { "no credential object", FakeResponse::ok(R"({"credential":"b","version":1})"), {} },
        { "a credential that does not read", FakeResponse::ok(R"({"credential":{"id":"b"},"version":1})"), {} },
        { "an answer that is not JSON", FakeResponse::ok("<html>"), {} },
        { "sign-in expired", FakeResponse::error(401, u"sign_in_required"_s), u"sign_in_required"_s },
        { "refused with another code", FakeResponse::error(403, u"forbidden"_s, u"not yours"_s), u"forbidden"_s },
        { "server failure without a body", FakeResponse::empty(500), u"unavailable"_s },
        { "a bare not found", FakeResponse::empty(404), u"not_deployed"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so without clearing, the count of 4 below would fail from
        // the second case on.
        fake.clearRequests();
        plantThree();
        // Entry b sits in the middle, so the result shows both that a is kept and that c is or is
        // not asked for afterwards.
        library.forceCredential(u"b"_s, c.answer);

        if (c.failure.isEmpty()) {
            EXPECT_EQ(idsOf(runTask(CredentialEndpoints::credentials(client()))), (QStringList { u"a"_s, u"c"_s }));
            // One request for the list plus one each for a, b and c: the failed entry is neither
            // retried nor allowed to stop the loop.
            EXPECT_EQ(fake.requestCount(), 4);
        } else {
            EXPECT_EQ(failureCode(CredentialEndpoints::credentials(client())), c.failure);
            // Nothing is asked after the failure.
            EXPECT_EQ(fetchedPaths().last(), u"/v1/platform/credentials/b"_s);
        }
    }
}

TEST_F(CredentialEndpointsTest, TheListSkipsEntriesWithoutAUsableIDWithoutAskingForThem)
{
    // The unusable entries lie between a and d, so finding d proves that the loop carries on past
    // them. The bare string c would be a valid id, but it is skipped because the entry is not an
    // object.
    library.putCredential(credentialObject(u"a"_s));
    library.listExtra(QJsonObject { { u"id"_s, u"Bad_ID"_s } });
    library.listExtra(QJsonObject { { u"id"_s, u"b\n"_s } });
    library.listExtra(QJsonObject { { u"id"_s, 7 } });
    library.listExtra(QJsonObject { { u"kind"_s, u"token"_s } });
    library.listExtra(u"c"_s);
    library.putCredential(credentialObject(u"d"_s));

    EXPECT_EQ(idsOf(runTask(CredentialEndpoints::credentials(client()))), (QStringList { u"a"_s, u"d"_s }));
    EXPECT_EQ(fetchedPaths(),
        (QStringList {
            u"/v1/platform/credentials"_s, u"/v1/platform/credentials/a"_s, u"/v1/platform/credentials/d"_s }));
}

// A failure that concerns the whole list must not pass off the rest as complete.
TEST_F(CredentialEndpointsTest, TheListFailsWhenAFetchFailsForEveryEntry)
{
    plantThree();

    library.forceCredential(u"b"_s, FakeResponse::error(401, u"sign_in_required"_s));
    EXPECT_EQ(failureCode(CredentialEndpoints::credentials(client())), u"sign_in_required"_s);

    fake.clearRequests();
    // The connection closes without an answer, which says nothing about b itself, so the failure
    // has to leave the list call.
    library.forceCredential(u"b"_s, FakeResponse::close());
    EXPECT_THROW(runTask(CredentialEndpoints::credentials(client())), TransportError);
    // Nothing is asked after the failure.
    EXPECT_EQ(fetchedPaths().last(), u"/v1/platform/credentials/b"_s);
    // Lifts the forced answer, so that the failures below can come only from the token source.
    library.forceCredential(u"b"_s, std::nullopt);

    // The token source fails after the list itself was fetched.
    EXPECT_THROW(runTask(CredentialEndpoints::credentials(failingTokenClient(2, [] { throw NoCredentialToken(); }))),
        NoCredentialToken);
    // With one token ask per request, the limits 2, 1 and 3 make the fetch of b, a and c fail in
    // turn, so the first, middle and last entries are all covered.
    EXPECT_THROW(runTask(CredentialEndpoints::credentials(failingTokenClient(1, [] { throw CancelledError(); }))),
        CancelledError);
    // A try block is used because the code is checked as well as the type. ADD_FAILURE catches the
    // case where the call returns normally.
    try {
        runTask(CredentialEndpoints::credentials(
            failingTokenClient(3, [] { throw CloudFailure(u"sign_in_required"_s, std::nullopt); })));
        ADD_FAILURE() << "expected the sign-in failure";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"sign_in_required"_s);
    }
}

} // namespace
