/*
 * Runs the profile calls against a fake server and checks both ends: the request that went out and
 * the value or failure that came back. A test puts documents into the fake's library area, runs an
 * endpoint task to its end, then inspects the last request or the stored document. To see how a
 * broken answer is read, a route is made to return a fixed body. Lists are read leniently, item by
 * item, while a single profile or a save must have the expected shape. Ids are checked before
 * anything is sent.
 */
#include "Platform/ProfileEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeLibraryArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"
#include "Support/JsonText.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Ids the id rule refuses; the last one would pass a "$"-anchored pattern.
const QStringList kRefusedIDs { QString(), u"Dev"_s, u"1dev"_s, u"dev_box"_s, u"-dev"_s, u"d"_s + QString(40, u'e'),
    u"dev\n"_s, u"dev/../x"_s };

// Adds the library part of the fake server to the shared endpoint fixture, so tests can prepare
// and inspect stored profiles directly.
class ProfileEndpointsTest : public EndpointTest
{
protected:
    // Bound by reference, so what a test stores here is what the fake answers from. It depends on
    // the base fixture, which C++ constructs before this member.
    FakeLibraryArea &library = fake.area<FakeLibraryArea>();
};

// Items that cannot be used are skipped one at a time, so one bad entry does not cost the person
// the whole list. Only an answer that is not JSON at all is an error.
TEST_F(ProfileEndpointsTest, ListsSummariesOfObjectsWithAStringID)
{
    library.putProfile(jsonObject(R"({"id":"dev","name":"Developer","extends":"base"})"), 4);
    library.putProfile(jsonObject(R"({"id":"base"})"), 1);

    const QList<PlatformProfileSummary> listed = runTask(ProfileEndpoints::profiles(client()));

    // A profile without a name is listed under its id, and one that extends nothing has an empty
    // optional there.
    EXPECT_EQ(listed,
        (QList<PlatformProfileSummary> {
            { u"dev"_s, u"Developer"_s, u"base"_s, 4 }, { u"base"_s, u"base"_s, std::nullopt, 1 } }));
    EXPECT_EQ(fake.lastRequest().method, "GET");
    EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/profiles"_s);
    EXPECT_TRUE(fake.lastRequest().body.isEmpty());

    // Of these six items just the last is an object with a string id. Its version 3.9 is cut to 3.
    library.malform(FakeLibraryArea::Route::profileList,
        R"({"profiles":[1,"dev",null,{"name":"no id"},{"id":7},{"id":"late","version":3.9}]})");
    EXPECT_EQ(runTask(ProfileEndpoints::profiles(client())),
        (QList<PlatformProfileSummary> { { u"late"_s, u"late"_s, std::nullopt, 3 } }));

    // A missing list, a list of the wrong type and an answer that is not an object all read as no
    // profiles.
    for (const QByteArray &body : { QByteArray(R"({"profiles":"dev"})"), QByteArray(R"({})"), QByteArray(R"([])") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeLibraryArea::Route::profileList, body);
        EXPECT_TRUE(runTask(ProfileEndpoints::profiles(client())).isEmpty());
    }
    library.malform(FakeLibraryArea::Route::profileList, "not json");
    EXPECT_THROW(runTask(ProfileEndpoints::profiles(client())), DecodingError);
}

// Fields this client has no use for, such as "future", must survive reading, since the document
// may be edited and saved again.
TEST_F(ProfileEndpointsTest, ReadsOneProfileWholeWithItsVersion)
{
    const QByteArray stored
        = R"({"id":"dev","name":"Developer","runtime":{"type":"codex","version":"1.0"},"future":{"x":[1,2]}})";
    library.putProfile(jsonObject(stored), 7);

    const ProfileEndpoints::VersionedProfile read = runTask(ProfileEndpoints::profile(client(), u"dev"_s));

    EXPECT_EQ(read.document, platformDocument(stored));
    EXPECT_EQ(read.version, 7);
    EXPECT_EQ(fake.lastRequest().method, "GET");
    EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/profiles/dev"_s);
    EXPECT_TRUE(fake.lastRequest().body.isEmpty());
}

// Reading a version never fails: a fraction is cut toward zero, so -2.5 gives -2, and a value that
// is absent, not a number or out of range gives 0.
TEST_F(ProfileEndpointsTest, ReadsTheVersionWithItsFractionDroppedAndOddVersionsAsZero)
{
    struct Case
    {
        QByteArray version;
        qint64 expected;
    };
    // -1e19 lies below the smallest qint64. The last row is 2^53 + 1, which a double cannot hold,
    // so the version has to be read as an integer and not by way of a floating-point value.
    const QList<Case> cases {
        { "", 0 },
        { R"(,"version":3.9)", 3 },
        { R"(,"version":-2.5)", -2 },
        { R"(,"version":"4")", 0 },
        { R"(,"version":null)", 0 },
        { R"(,"version":1e300)", 0 },
        { R"(,"version":-1e19)", 0 },
        { R"(,"version":9007199254740993)", 9007199254740993 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        // Each version fragment brings its own leading comma, so the empty first row still forms
        // valid JSON.
        library.malform(FakeLibraryArea::Route::profile, R"({"profile":{"id":"dev"})" + c.version + '}');
        const ProfileEndpoints::VersionedProfile read = runTask(ProfileEndpoints::profile(client(), u"dev"_s));
        EXPECT_EQ(read.version, c.expected);
        EXPECT_EQ(read.document, platformDocument(R"({"id":"dev"})"));
    }
}

// Three outcomes are kept apart: JSON without a profile object is refused as "profile_invalid",
// text that is not JSON throws a decoding error, and a failure reported by the server keeps the
// server's code.
TEST_F(ProfileEndpointsTest, AnAnswerWithoutAProfileObjectIsInvalid)
{
    for (const QByteArray &body : { QByteArray(R"({"profile":"dev","version":1})"), QByteArray(R"({"version":1})"),
             QByteArray(R"([{"profile":{}}])"), QByteArray(R"({"profile":null})") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeLibraryArea::Route::profile, body);
        EXPECT_EQ(refusedCode(ProfileEndpoints::profile(client(), u"dev"_s)), u"profile_invalid"_s);
    }
    library.malform(FakeLibraryArea::Route::profile, "<html>");
    EXPECT_THROW(runTask(ProfileEndpoints::profile(client(), u"dev"_s)), DecodingError);

    library.force(FakeLibraryArea::Route::profile, std::nullopt);
    EXPECT_EQ(failureCode(ProfileEndpoints::profile(client(), u"gone"_s)), u"not_found"_s);
}

// The copy sent leaves out the runtime's version but keeps unknown fields. No known version is
// sent as an explicit null, which marks the profile as new.
TEST_F(ProfileEndpointsTest, SavingANewProfileSendsTheSendableCopyAndNullVersion)
{
    const PlatformDocument draft
        = platformDocument(R"({"id":"dev","name":"Developer","runtime":{"type":"codex","version":"1.0"},"future":true})");

    // nullopt says that the caller has not seen a stored version; the returned number is what a
    // later save has to present.
    const qint64 version = runTask(ProfileEndpoints::saveProfile(client(), draft, std::nullopt));

    EXPECT_EQ(version, 1);
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.path, u"/v1/platform/profiles/dev"_s);
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(bodyOf(sent), jsonObject(R"({"profile":{"id":"dev","name":"Developer","runtime":{"type":"codex"},
        "future":true},"version":null})"));
    // The stored document matches what was sent and not the draft, so the runtime version is gone
    // on the server too.
    EXPECT_EQ(library.profile(u"dev"_s)->document, jsonObject(R"({"id":"dev","name":"Developer",
        "runtime":{"type":"codex"},"future":true})"));

    // A runtime holding only its version is not sent at all.
    runTask(
        ProfileEndpoints::saveProfile(client(), platformDocument(R"({"id":"bare","runtime":{"version":"2"}})"), std::nullopt));
    // Once the version is taken out the runtime object is empty, and the key goes with it.
    EXPECT_EQ(bodyOf(fake.lastRequest()), jsonObject(R"({"profile":{"id":"bare"},"version":null})"));
}

// The version passed in must equal the stored one, which then goes up by one: saving against 3
// returns 4. A second save that still says 3 is refused, so it cannot overwrite the newer text.
TEST_F(ProfileEndpointsTest, SavingAgainstAStaleVersionIsAConflict)
{
    library.putProfile(jsonObject(R"({"id":"dev","name":"Old"})"), 3);

    EXPECT_EQ(runTask(ProfileEndpoints::saveProfile(client(), platformDocument(R"({"id":"dev","name":"New"})"), 3)), 4);
    EXPECT_EQ(bodyOf(fake.lastRequest()).value(u"version"_s), QJsonValue(3));
    EXPECT_EQ(library.profile(u"dev"_s)->version, 4);

    EXPECT_EQ(failureCode(ProfileEndpoints::saveProfile(client(), platformDocument(R"({"id":"dev","name":"Stale"})"), 3)),
        u"profile_conflict"_s);
    // Saving as new over an existing id is also a conflict, so null is no way to force an
    // overwrite.
    EXPECT_EQ(failureCode(ProfileEndpoints::saveProfile(client(), platformDocument(R"({"id":"dev"})"), std::nullopt)),
        u"profile_conflict"_s);
    // Both refused saves must have left the document of the successful one in place.
    EXPECT_EQ(library.profile(u"dev"_s)->document, jsonObject(R"({"id":"dev","name":"New"})"));
}

// Stricter than reading a profile, where an odd version becomes 0 and 2.5 would become 2. The
// number here is the basis of the next save, and an invented one would lead to a conflict.
TEST_F(ProfileEndpointsTest, ASaveAnswerWithoutAWholeVersionIsADecodingError)
{
    for (const QByteArray &body :
        { QByteArray(R"({"version":"2"})"), QByteArray(R"({"version":2.5})"), QByteArray(R"({"version":null})"),
            QByteArray(R"({})"), QByteArray(R"([2])"), QByteArray(R"({"version":1e300})"), QByteArray("") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeLibraryArea::Route::saveProfile, body);
        EXPECT_THROW(runTask(ProfileEndpoints::saveProfile(client(), platformDocument(R"({"id":"dev"})"), 1)), DecodingError);
    }
    // The large whole number must come back to the last digit, which rules out a detour through a
    // double.
    library.malform(FakeLibraryArea::Route::saveProfile, R"({"version":9007199254740993})");
    EXPECT_EQ(runTask(ProfileEndpoints::saveProfile(client(), platformDocument(R"({"id":"dev"})"), 1)), 9007199254740993);
}

// A delete carries "{}" as its body, not an empty one.
TEST_F(ProfileEndpointsTest, DeletingSendsAnEmptyObjectAndPassesRefusalsOn)
{
    library.putProfile(jsonObject(R"({"id":"dev"})"));

    runTask(ProfileEndpoints::deleteProfile(client(), u"dev"_s));

    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "DELETE");
    EXPECT_EQ(sent.path, u"/v1/platform/profiles/dev"_s);
    EXPECT_EQ(sent.body, QByteArray("{}"));
    EXPECT_EQ(library.profile(u"dev"_s), std::nullopt);
    // Deleting twice is not silently accepted: the server's "not_found" reaches the caller.
    EXPECT_EQ(failureCode(ProfileEndpoints::deleteProfile(client(), u"dev"_s)), u"not_found"_s);

    // The answer is not read.
    library.malform(FakeLibraryArea::Route::deleteProfile, "not json");
    // The profile is already gone at this point; the call passes because the fixed answer replaces
    // the fake's own, and its unreadable body is ignored.
    runTask(ProfileEndpoints::deleteProfile(client(), u"dev"_s));
}

// An entry needs a string field to be kept. The reason is optional: when it is missing or not
// text, the setting is still reported with an empty reason.
TEST_F(ProfileEndpointsTest, ReadsUnsupportedSettingsWithAFieldAndAnyReason)
{
    library.putProfile(jsonObject(R"({"id":"dev"})"));
    // The first three entries are kept. The others have no field, a numeric field, or are not
    // objects, and are dropped.
    library.setUnsupported(u"dev"_s,
        QJsonDocument::fromJson(R"([{"field":"network","reason":"not offered"},
        {"field":"mcps"},{"field":"lifecycle","reason":5},{"reason":"no field"},{"field":3},"network"])")
            .array());

    const QList<PlatformUnsupportedSetting> unsupported
        = runTask(ProfileEndpoints::profileUnsupported(client(), u"dev"_s));

    EXPECT_EQ(unsupported,
        (QList<PlatformUnsupportedSetting> {
            { u"network"_s, u"not offered"_s }, { u"mcps"_s, QString() }, { u"lifecycle"_s, QString() } }));
    EXPECT_EQ(fake.lastRequest().method, "GET");
    EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/profiles/dev/resolved"_s);

    // An object in place of the array counts as nothing unsupported, not as an error.
    library.malform(FakeLibraryArea::Route::resolved, R"({"unsupported":{"field":"x"}})");
    EXPECT_TRUE(runTask(ProfileEndpoints::profileUnsupported(client(), u"dev"_s)).isEmpty());
}

// Unlike a save, the export changes nothing in the documents: the runtime version and unknown
// fields stay. Profiles without a usable id are dropped silently, but a credential that has an id
// and cannot be read is named, so the caller can tell that something is missing.
TEST_F(ProfileEndpointsTest, TheExportKeepsDocumentsWholeAndNamesUnreadableCredentials)
{
    library.putProfile(jsonObject(R"({"id":"dev","runtime":{"type":"codex","version":"1"},"future":1})"));
    library.putProfile(jsonObject(R"({"id":"","name":"no id"})"));
    library.putProfile(jsonObject(R"({"id":"base"})"));
    library.putCredential(jsonObject(R"({"id":"gh","kind":"token","provider":"github","extra":true})"));
    // This one has no kind, which makes it unreadable, though its id is still known.
    library.putCredential(jsonObject(R"({"id":"odd","provider":"openai"})"));
    library.putCredential(jsonObject(R"({"id":"key","kind":"api-key","provider":"openai"})"));

    const ProfileEndpoints::LibraryExport exported = runTask(ProfileEndpoints::platformDocuments(client()));

    EXPECT_EQ(fake.lastRequest().method, "GET");
    EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/export"_s);
    EXPECT_EQ(exported.profiles,
        (QList<PlatformDocument> { platformDocument(R"({"id":"dev","runtime":{"type":"codex","version":"1"},"future":1})"),
            platformDocument(R"({"id":"base"})") }));
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(exported.credentials.size(), 2);
    EXPECT_EQ(exported.credentials[0].id, u"gh"_s);
    EXPECT_EQ(exported.credentials[0].json().member(u"extra"_s), JSONValue(true));
    EXPECT_EQ(exported.credentials[1].id, u"key"_s);
    EXPECT_EQ(exported.unreadable, QStringList { u"odd"_s });

    // Only "x" can be named, since its id is text while its kind is not. The other credentials
    // have no string id to report, and neither profile entry is an object with one.
    library.malform(FakeLibraryArea::Route::exportLibrary,
        R"({"profiles":[{"id":5},"dev"],"credentials":[{"id":3},{"kind":"token"},7,{"id":"x","kind":1,"provider":"p"}]})");
    const ProfileEndpoints::LibraryExport odd = runTask(ProfileEndpoints::platformDocuments(client()));
    EXPECT_TRUE(odd.profiles.isEmpty());
    EXPECT_TRUE(odd.credentials.isEmpty());
    EXPECT_EQ(odd.unreadable, QStringList { u"x"_s });
}

// The id becomes part of the request path, so one like "dev/../x" must be stopped on the client.
// Each of the four calls taking an id has to make the check itself.
TEST_F(ProfileEndpointsTest, RefusedIDsSendNothing)
{
    for (const QString &id : kRefusedIDs) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(refusedCode(ProfileEndpoints::profile(client(), id)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(ProfileEndpoints::deleteProfile(client(), id)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(ProfileEndpoints::profileUnsupported(client(), id)), u"invalid_request"_s);
        // A save has no id argument and takes it from the document, so the bad id is planted
        // there.
        PlatformDocument draft;
        draft.set({ u"id"_s }, JSONValue(id));
        EXPECT_EQ(refusedCode(ProfileEndpoints::saveProfile(client(), draft, 1)), u"invalid_request"_s);
    }
    // A missing id and one that is not text are refused just like a malformed one.
    EXPECT_EQ(refusedCode(ProfileEndpoints::saveProfile(client(), platformDocument(R"({"name":"no id"})"), std::nullopt)),
        u"invalid_request"_s);
    EXPECT_EQ(refusedCode(ProfileEndpoints::saveProfile(client(), platformDocument(R"({"id":5})"), std::nullopt)),
        u"invalid_request"_s);
    // Checked after all the calls: neither a request nor a question for the token was made, so the
    // id check comes before both.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

// The counterpart of the refused ids: a single letter, the full length of 40 characters (one
// letter and 39 digits), and a hyphen at the end are all allowed. A letter followed by 40 more is
// one too long.
TEST_F(ProfileEndpointsTest, IDsAtTheEdgesOfTheRuleAreSent)
{
    for (const QString &id : QStringList { u"a"_s, u"a"_s + QString(39, u'9'), u"z-0-"_s }) {
        SCOPED_TRACE(id.toStdString());
        // Nothing is stored under these ids, so "not_found" shows that the request got past the
        // client's check and was answered by the server.
        EXPECT_EQ(failureCode(ProfileEndpoints::profile(client(), id)), u"not_found"_s);
        EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/profiles/"_s + id);
    }
}

} // namespace
