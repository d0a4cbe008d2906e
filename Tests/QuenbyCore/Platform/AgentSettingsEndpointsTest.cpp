/*
 * Exercises reading and saving one agent's settings against a fake platform, checking both the
 * request sent and how the answer is decoded. A save carries the revision it was based on, and the
 * platform refuses it if its own has moved on. Failures come in distinct kinds: bad ids are
 * refused before anything is sent, answers of the wrong shape become "unavailable", text that is
 * not JSON throws DecodingError, and the platform's own error codes are passed on.
 */
#include "Platform/AgentSettingsEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeLibraryArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"
#include "Support/JsonText.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kAgent = u"agt-0123456789ab"_s;
const QString kSettingsPath = u"/v1/platform/agents/agt-0123456789ab/settings"_s;

class AgentSettingsEndpointsTest : public EndpointTest
{
protected:
    // Puts the agent in one area of the fake and its settings in the other. A save needs both,
    // because its answer has to contain the agent.
    void plantAgent(qint64 revision = 3, bool restartToApply = false)
    {
        agents.addAgent(kAgent, u"running"_s, u"Builder"_s);
        library.putAgentSettings(
            kAgent, { jsonObject(R"({"instructions":{"system":"Be brief"}})"), revision, {}, restartToApply });
    }

    FakeLibraryArea &library = fake.area<FakeLibraryArea>();
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
};

TEST_F(AgentSettingsEndpointsTest, ReadsTheSettingsAnswer)
{
    // The stored restart flag is false while the extra answer fields say true; the read below
    // expects true, so the extra fields win.
    library.putAgentSettings(kAgent,
        { jsonObject(R"({"model":{"model":"o3"}})"), 6,
            jsonObject(R"({"profile":[{"id":"dev"}],"installed":{"npm":["@a/b"]},
                                                   "problem":{"code":"credential_missing"},"restartToApply":true})"),
            false });

    const PlatformAgentSettings settings = runTask(AgentSettingsEndpoints::agentSettings(client(), kAgent));

    EXPECT_EQ(settings.overrides, platformDocument(R"({"model":{"model":"o3"}})"));
    EXPECT_EQ(settings.revision, 6);
    // The "profile" array of the answer becomes the chain, one document per entry.
    EXPECT_EQ(settings.chain, QList<PlatformDocument> { platformDocument(R"({"id":"dev"})") });
    // Must stop the test when empty, as the next line dereferences it.
    ASSERT_TRUE(settings.installed);
    // The installed part is rearranged on reading: "npm" from the answer is found under
    // "software".
    EXPECT_EQ(settings.installed->value({ u"software"_s, u"npm"_s }), JSONValue::fromJSON(R"(["@a/b"])"));
    // Only the code inside the problem object is kept.
    EXPECT_EQ(settings.problem, u"credential_missing"_s);
    EXPECT_TRUE(settings.restartToApply);

    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, kSettingsPath);
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
}

TEST_F(AgentSettingsEndpointsTest, AReadWithoutOverridesIsUnavailable)
{
    plantAgent();
    // All three are valid JSON of the wrong shape: overrides missing, overrides as a string, and
    // the right object wrapped in an array.
    for (const QByteArray &body :
        { QByteArray(R"({"revision":1})"), QByteArray(R"({"overrides":"x"})"), QByteArray(R"([{"overrides":{}}])") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeLibraryArea::Route::agentSettings, body);
        EXPECT_EQ(refusedCode(AgentSettingsEndpoints::agentSettings(client(), kAgent)), u"unavailable"_s);
    }
    library.malform(FakeLibraryArea::Route::agentSettings, "not json");
    EXPECT_THROW(runTask(AgentSettingsEndpoints::agentSettings(client(), kAgent)), DecodingError);
    // An error from the platform keeps its own code instead of turning into "unavailable".
    library.refuse(FakeLibraryArea::Route::agentSettings, 409, u"agent_state_conflict"_s);
    EXPECT_EQ(failureCode(AgentSettingsEndpoints::agentSettings(client(), kAgent)), u"agent_state_conflict"_s);
}

TEST_F(AgentSettingsEndpointsTest, SavingSendsTheOverridesWithoutTheRuntimeVersion)
{
    plantAgent(3, true);
    // Of these, only the runtime's version is dropped. Its type stays, and so does "future", a key
    // that stands for settings this client does not know.
    const PlatformDocument overrides
        = platformDocument(R"({"runtime":{"type":"codex","version":"1.2"},"instructions":{"system":"Be brief"},"future":[1]})");

    const AgentSettingsEndpoints::SavedSettings saved
        = runTask(AgentSettingsEndpoints::saveAgentSettings(client(), kAgent, overrides, 3));

    EXPECT_EQ(saved.agent.id, kAgent);
    EXPECT_TRUE(saved.agent.hasOwnSettings);
    // The fake raises the stored revision by one on each accepted save, from 3 to 4.
    EXPECT_EQ(saved.revision, 4);
    EXPECT_TRUE(saved.restartToApply);

    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.path, kSettingsPath);
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    const QJsonObject expected = jsonObject(R"({"overrides":{"runtime":{"type":"codex"},
        "instructions":{"system":"Be brief"},"future":[1]},"revision":3})");
    EXPECT_EQ(bodyOf(sent), expected);
    // What the platform stores is exactly what was sent, so the version is missing there as well.
    EXPECT_EQ(library.agentSettings(kAgent)->overrides, expected.value(u"overrides"_s).toObject());

    // A runtime holding only its version is not sent at all.
    runTask(AgentSettingsEndpoints::saveAgentSettings(client(), kAgent, platformDocument(R"({"runtime":{"version":"1"}})"), 4));
    // Based on revision 4, which the first save produced. Dropping the version leaves the runtime
    // empty, so the key goes too and the overrides are {}.
    EXPECT_EQ(bodyOf(fake.lastRequest()), jsonObject(R"({"overrides":{},"revision":4})"));
}

TEST_F(AgentSettingsEndpointsTest, AStaleRevisionIsRefusedUnchanged)
{
    plantAgent(5);

    // Revision 4 is sent while 5 is stored, so the save is based on outdated settings.
    EXPECT_EQ(failureCode(AgentSettingsEndpoints::saveAgentSettings(client(), kAgent, PlatformDocument(), 4)),
        u"agent_settings_conflict"_s);
    EXPECT_EQ(library.agentSettings(kAgent)->revision, 5);
}

TEST_F(AgentSettingsEndpointsTest, TheSaveAnswerDecidesRevisionAndRestart)
{
    plantAgent();
    // Left without its closing brace pair for the whole answer: each row adds its fields after the
    // agent, and the braces are put around both in the loop.
    const QByteArray agent = R"("agent":{"id":"agt-0123456789ab","state":"running"})";
    struct Case
    {
        QByteArray rest;
        qint64 revision;
        bool restartToApply;
    };
    // Each save below sends revision 10. When the answer has no usable revision, the result is 10
    // + 1 = 11. A string, a fraction and a number too large for qint64 all count as missing, and a
    // restart flag that is not a real boolean counts as false.
    const QList<Case> cases {
        { "", 11, false },
        { R"(,"revision":7,"restartToApply":true)", 7, true },
        { R"(,"revision":"7")", 11, false },
        { R"(,"revision":7.5)", 11, false },
        { R"(,"revision":1e300)", 11, false },
        { R"(,"restartToApply":"yes")", 11, false },
        { R"(,"restartToApply":1)", 11, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rest.toStdString());
        library.malform(FakeLibraryArea::Route::saveAgentSettings, '{' + agent + c.rest + '}');
        const AgentSettingsEndpoints::SavedSettings saved
            = runTask(AgentSettingsEndpoints::saveAgentSettings(client(), kAgent, PlatformDocument(), 10));
        EXPECT_EQ(saved.agent.id, kAgent);
        EXPECT_EQ(saved.revision, c.revision);
        EXPECT_EQ(saved.restartToApply, c.restartToApply);
    }

    library.malform(FakeLibraryArea::Route::saveAgentSettings, '{' + agent + '}');
    // Adding one to the largest qint64 would overflow, which is undefined for signed integers, so
    // the revision stays at the maximum.
    EXPECT_EQ(runTask(AgentSettingsEndpoints::saveAgentSettings(
                          client(), kAgent, PlatformDocument(), std::numeric_limits<qint64>::max()))
                  .revision,
        std::numeric_limits<qint64>::max());
}

TEST_F(AgentSettingsEndpointsTest, ASaveAnswerWithoutAnAgentIsUnavailable)
{
    plantAgent();
    // The third body has an agent with an id but no state, which is not enough for an agent; the
    // last has the id in place of the object.
    for (const QByteArray &body : { QByteArray(R"([])"), QByteArray(R"({"revision":4})"),
             QByteArray(R"({"agent":{"id":"agt-0123456789ab"},"revision":4})"),
             QByteArray(R"({"agent":"agt-0123456789ab"})") }) {
        SCOPED_TRACE(body.toStdString());
        library.malform(FakeLibraryArea::Route::saveAgentSettings, body);
        EXPECT_EQ(refusedCode(AgentSettingsEndpoints::saveAgentSettings(client(), kAgent, PlatformDocument(), 3)),
            u"unavailable"_s);
    }
    library.malform(FakeLibraryArea::Route::saveAgentSettings, "not json");
    EXPECT_THROW(
        runTask(AgentSettingsEndpoints::saveAgentSettings(client(), kAgent, PlatformDocument(), 3)), DecodingError);

    // The fake stores the overrides even when it cannot name the agent, as a platform may.
    library.force(FakeLibraryArea::Route::saveAgentSettings, std::nullopt);
    // Only settings are planted here, no agent. They start at revision 0, which is why the save
    // below sends 0.
    library.putAgentSettings(u"agt-00000000000f"_s, {});
    EXPECT_EQ(refusedCode(AgentSettingsEndpoints::saveAgentSettings(
                  client(), u"agt-00000000000f"_s, platformDocument(R"({"a":1})"), 0)),
        u"unavailable"_s);
    // The save took effect although the caller got "unavailable", so that code does not mean
    // nothing was written.
    EXPECT_EQ(library.agentSettings(u"agt-00000000000f"_s)->revision, 1);
}

TEST_F(AgentSettingsEndpointsTest, RefusedAgentIDsSendNothing)
{
    // A valid id is "agt-" and exactly 12 lowercase hex digits. These have a capital, 11 digits,
    // 13 digits, no prefix, a trailing newline, an extra path segment, or nothing. The newline
    // case matters because a pattern ending in $ would accept it.
    for (const QString &id : { u"agt-0123456789AB"_s, u"agt-0123456789a"_s, u"agt-0123456789abc"_s, u"0123456789ab"_s,
             u"agt-0123456789ab\n"_s, u"agt-0123456789ab/x"_s, QString() }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(refusedCode(AgentSettingsEndpoints::agentSettings(client(), id)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(AgentSettingsEndpoints::saveAgentSettings(client(), id, PlatformDocument(), 1)),
            u"invalid_request"_s);
    }
    // Ids are checked before the access token is asked for, so a refusal costs neither a token nor
    // a request.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

} // namespace
