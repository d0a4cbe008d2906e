/*
 * Drives the runtime-list calls through a real client against a fake server and checks three kinds
 * of result: a decoded list, an empty optional and a thrown error. The fixture holds the library
 * area of the fake, which each test primes with a normal list, a forced response, a refusal or a
 * malformed body before it runs a call. Both the call that returns the template and the one that
 * returns the list alone read the same route, so most tests run the two side by side and expect
 * them to agree.
 */
#include "Platform/RuntimeEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeLibraryArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A typo in a fixture does not fail here: QJsonDocument gives a null document for bad JSON, and
// its array is empty, so the mistake shows up later as a missing runtime.
QJsonArray jsonArray(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

class RuntimeEndpointsTest : public EndpointTest
{
protected:
    // The fake lives in the base fixture and is built first, so this reference can be bound in the
    // member initializer.
    FakeLibraryArea &library = fake.area<FakeLibraryArea>();
};

TEST_F(RuntimeEndpointsTest, ReadsTheRuntimesAndTheNewProfileTemplate)
{
    // The two runtimes carry different optional keys, so a mix-up of default and latest version
    // would show. The unknown "extra" key must be ignored, and the web tool set to "never" must
    // drop out while shell stays.
    library.setRuntimes(jsonArray(R"([
            {"type":"codex","name":"Codex","latestVersion":"1.4","capabilities":{"autoReview":true}},
            {"type":"claude-code","name":"Claude Code","defaultVersion":"2.0","extra":1}])"),
        QJsonObject { { u"capabilities"_s,
            QJsonObject { { u"tools"_s, QJsonObject { { u"shell"_s, u"allow"_s }, { u"web"_s, u"never"_s } } },
                { u"autoReview"_s, true } } } });

    const std::optional<RuntimeEndpoints::RuntimesAndTemplate> result
        = runTask(RuntimeEndpoints::platformRuntimesAndTemplate(client()));

    ASSERT_TRUE(result);
    EXPECT_EQ(result->runtimes,
        (QList<PlatformRuntime> { { u"codex"_s, u"Codex"_s, std::nullopt, u"1.4"_s, true, false },
            { u"claude-code"_s, u"Claude Code"_s, u"2.0"_s, std::nullopt, false, false } }));
    EXPECT_EQ(result->newProfile.tools,
        (QMap<PlatformTool, PlatformDecision> { { PlatformTool::shell, PlatformDecision::allow } }));
    EXPECT_TRUE(result->newProfile.autoReview);

    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, u"/v1/platform/runtimes"_s);
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));

    const std::optional<QList<PlatformRuntime>> runtimes = runTask(RuntimeEndpoints::platformRuntimes(client()));
    ASSERT_TRUE(runtimes);
    EXPECT_EQ(*runtimes, result->runtimes);
}

TEST_F(RuntimeEndpointsTest, AnAnswerWithoutATemplateStartsNewProfilesWithNothing)
{
    library.setRuntimes(jsonArray(R"([{"type":"codex","name":"Codex"}])"));

    const std::optional<RuntimeEndpoints::RuntimesAndTemplate> result
        = runTask(RuntimeEndpoints::platformRuntimesAndTemplate(client()));

    ASSERT_TRUE(result);
    EXPECT_EQ(result->runtimes.size(), 1);
    EXPECT_EQ(result->newProfile, NewProfileTemplate::none());
}

TEST_F(RuntimeEndpointsTest, AServerWithoutThePlatformGivesNoList)
{
    // A 404 counts as a missing platform when it has no failure body or the plain text "Not
    // Found"; a 501 does so with the code not_deployed. These give no value instead of an
    // exception.
    const QList<std::pair<const char *, FakeResponse>> cases {
        { "404 without a failure body", FakeResponse::empty(404) },
        { "Not Found", FakeResponse::error(404, u"Not Found"_s) },
        { "not_deployed", FakeResponse::error(501, u"not_deployed"_s) },
    };
    for (const auto &[name, response] : cases) {
        SCOPED_TRACE(name);
        library.force(FakeLibraryArea::Route::runtimes, response);
        EXPECT_EQ(runTask(RuntimeEndpoints::platformRuntimesAndTemplate(client())), std::nullopt);
        EXPECT_EQ(runTask(RuntimeEndpoints::platformRuntimes(client())), std::nullopt);
    }
}

TEST_F(RuntimeEndpointsTest, OtherRefusalsReachTheCaller)
{
    // The status is 404 here as well, so the status alone cannot decide: "Not Found" gives no
    // list, but the code not_found is thrown to the caller.
    for (const QString &code : { u"not_found"_s, u"unavailable"_s, u"sign_in_required"_s }) {
        SCOPED_TRACE(code.toStdString());
        library.refuse(FakeLibraryArea::Route::runtimes, 404, code);
        EXPECT_EQ(failureCode(RuntimeEndpoints::platformRuntimesAndTemplate(client())), code);
        EXPECT_EQ(failureCode(RuntimeEndpoints::platformRuntimes(client())), code);
    }
}

TEST_F(RuntimeEndpointsTest, OneUnreadableRuntimeFailsTheWholeList)
{
    // In the first body the second entry has no name, and the good codex entry before it must not
    // be returned alone. The others cover a version of the wrong type, a list that is an object,
    // null or absent, a top level that is not an object, and text that is not JSON.
    for (const QByteArray &body : { QByteArray(R"({"runtimes":[{"type":"codex","name":"Codex"},{"type":"x"}]})"),
             QByteArray(R"({"runtimes":[{"type":"codex","name":"Codex","defaultVersion":3}]})"),
             QByteArray(R"({"runtimes":{}})"), QByteArray(R"({"runtimes":null})"), QByteArray(R"({"newProfile":{}})"),
             QByteArray(R"([])"), QByteArray("not json") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeLibraryArea::Route::runtimes, body);
        EXPECT_THROW(runTask(RuntimeEndpoints::platformRuntimesAndTemplate(client())), DecodingError);
    }
}

} // namespace
