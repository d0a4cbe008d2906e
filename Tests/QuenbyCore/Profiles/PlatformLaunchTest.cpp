/*
 * Drives PlatformLaunch::run and PlatformLaunch::failureSentence, checking both what the caller
 * gets back and what goes over the wire. A launch is two POSTs in a fixed order, one that makes
 * the agent and one that starts it, and the second needs the id from the reply to the first. The
 * outcome holds an optional agent and an optional failure, so a launch that stops halfway can
 * carry both. The fixture shares one fake platform between the launch, the replies set up on the
 * agents area and the recorded requests, so tests that launch several times clear the record
 * before counting.
 */
#include "Profiles/PlatformLaunch.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kLaunchAgents = u"/v1/platform/agents"_s;
const QString kLaunchDevice = u"dev-00000000000a"_s;

// Gets the expected sentence by feeding the same bytes to the JSON reader and keeping the text of
// its error, so the test follows the reader's wording and holds no copy of it.
QString readerSentenceFor(const QByteArray &notJSON)
{
    try {
        (void)JSONValue::fromJSON(notJSON);
    } catch (const DecodingError &error) {
        return error.userText();
    }
    // Reached only when the reader accepted the text. ADD_FAILURE records the problem without
    // stopping, so a string must still be returned.
    ADD_FAILURE() << "expected the reader to refuse";
    return QString();
}

class PlatformLaunchTest : public EndpointTest
{
protected:
    // The profile is fixed to "reviewer"; an argument left out reaches run as nullopt, which is a
    // different input from an empty string or a cloud placement.
    PlatformLaunch::Outcome launch(std::optional<QString> name = std::nullopt,
        std::optional<PlatformPlacement> placement = std::nullopt, std::optional<QString> board = std::nullopt)
    {
        return runTask(
            PlatformLaunch::run(client(), u"reviewer"_s, std::move(name), std::move(placement), std::move(board)));
    }

    // Bound to the area inside the inherited fake, so replies set here affect the very requests
    // that launch sends. It relies on the base class being constructed first, which C++
    // guarantees.
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
};

TEST_F(PlatformLaunchTest, MakesThenStartsAndGivesTheStartedAgent)
{
    const PlatformLaunch::Outcome outcome = launch(u"Scout"_s, std::nullopt, u"brd-1"_s);

    ASSERT_TRUE(outcome.agent);
    EXPECT_EQ(outcome.failure, std::nullopt);
    // "starting" can only come from the reply to the start request, since the agent is "created"
    // after the first one. This shows that the second record replaces the first.
    EXPECT_EQ(outcome.agent->state, PlatformAgentState::starting);
    EXPECT_EQ(outcome.agent->name, u"Scout"_s);
    EXPECT_EQ(outcome.agent->profileID, u"reviewer"_s);

    const QList<RecordedRequest> sent = fake.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, kLaunchAgents);
    EXPECT_EQ(sent[0].query, QByteArray());
    EXPECT_EQ(sent[0].header("Content-Type"), QByteArray("application/json"));
    // Compared as JSON objects, so key order and spacing in the sent text do not matter.
    EXPECT_EQ(bodyOf(sent[0]), jsonObject(R"({"profile": "reviewer", "name": "Scout", "board": "brd-1"})"));
    EXPECT_EQ(sent[1].method, "POST");
    EXPECT_EQ(sent[1].path, kLaunchAgents + u'/' + outcome.agent->id + u"/start"_s);
    EXPECT_EQ(sent[1].body, QByteArray("{}"));
    ASSERT_TRUE(agents.agent(outcome.agent->id));
    // Looks at the fake's own record too, so the start is seen to have taken effect there and not
    // just in the returned value.
    EXPECT_EQ(agents.agent(outcome.agent->id)->value(u"state"_s), u"starting"_s);
}

TEST_F(PlatformLaunchTest, TheCreateBodyCarriesOnlyWhatWasGiven)
{
    const auto folder = PlatformPlacement::FolderRef { u"fld-1"_s, true };
    struct Case
    {
        const char *label;
        std::optional<QString> name;
        std::optional<PlatformPlacement> placement;
        std::optional<QString> board;
        QByteArray body;
    };
    // An absent name and an empty one give the same body, but an empty board is still sent as "".
    // Name and board therefore follow different rules, and one shared helper for optional text
    // would break one of these cases.
    const Case cases[] = {
        { "nothing but the profile", std::nullopt, std::nullopt, std::nullopt, R"({"profile": "reviewer"})" },
        { "an empty name is left out", u""_s, std::nullopt, std::nullopt, R"({"profile": "reviewer"})" },
        { "a name of one space is sent as it is", u" "_s, std::nullopt, std::nullopt,
            R"({"profile": "reviewer", "name": " "})" },
        { "the cloud is the same as no placement", std::nullopt, PlatformPlacement::cloud(), std::nullopt,
            R"({"profile": "reviewer"})" },
        { "a computer without a folder", std::nullopt, PlatformPlacement::local(kLaunchDevice), std::nullopt,
            R"({"profile": "reviewer", "placement": {"target": "local", "device": "dev-00000000000a"}})" },
        { "a computer with a read-only folder", std::nullopt, PlatformPlacement::local(kLaunchDevice, folder),
            std::nullopt,
            R"({"profile": "reviewer", "placement": {"target": "local", "device": "dev-00000000000a",
                "folder": {"id": "fld-1", "readOnly": true}}})" },
        { "an empty board is sent empty", std::nullopt, std::nullopt, u""_s,
            R"({"profile": "reviewer", "board": ""})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the count below would include earlier cases: the second case would see 4
        // requests, not 2.
        fake.clearRequests();
        const PlatformLaunch::Outcome outcome = launch(c.name, c.placement, c.board);
        EXPECT_TRUE(outcome.agent);
        EXPECT_EQ(outcome.failure, std::nullopt);
        // An ASSERT, because the next line takes the first request and needs one to exist.
        ASSERT_EQ(fake.requestCount(), 2);
        EXPECT_EQ(bodyOf(fake.requests().first()), jsonObject(c.body));
    }
}

TEST_F(PlatformLaunchTest, AnUnknownPlacementSendsNothing)
{
    const PlatformLaunch::Outcome outcome = launch(u"Scout"_s, PlatformPlacement::unknown(u"orbit"_s));

    EXPECT_EQ(outcome.agent, std::nullopt);
    EXPECT_EQ(outcome.failure, CloudWords::sentence(u"placement_invalid"_s));
    EXPECT_EQ(fake.requestCount(), 0);
    // The refusal comes before any credentials are asked for, not merely before the request is
    // sent.
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(PlatformLaunchTest, FailuresBeforeTheAgentExistsGiveNoAgent)
{
    struct Case
    {
        const char *label;
        FakeResponse reply;
        QString failure;
    };
    // A detail from the platform goes on a second line under the sentence for its code. A reply
    // with status 201 can still fail: an id that is a number, or a missing agent, gives the
    // "unavailable" sentence, while text that is not JSON keeps the reader's own sentence.
    const Case cases[] = {
        { "refused with a detail", FakeResponse::error(402, u"credits_exhausted"_s, u"top up"_s),
            CloudWords::sentence(u"credits_exhausted"_s) + u"\ntop up"_s },
        { "refused with a code the table lacks", FakeResponse::error(400, u"brand_new_code"_s),
            CloudWords::defaultSentence() },
        { "no readable agent record", FakeResponse::json(201, R"({"agent": {"id": 7}})"),
            CloudWords::sentence(u"unavailable"_s) },
        { "no agent at all", FakeResponse::json(201, R"({"made": true})"), CloudWords::sentence(u"unavailable"_s) },
        { "a reply that is not JSON", FakeResponse::json(201, "made it"), readerSentenceFor("made it") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fake.clearRequests();
        agents.force(FakeAgentsArea::Route::create, c.reply);
        const PlatformLaunch::Outcome outcome = launch(u"Scout"_s);
        EXPECT_EQ(outcome.agent, std::nullopt);
        EXPECT_EQ(outcome.failure, c.failure);
        // Nothing is started when nothing was made.
        EXPECT_EQ(fake.requestCount(), 1);
    }
}

TEST_F(PlatformLaunchTest, AStartThatFailsGivesTheAgentAsMadeWithTheStartFailure)
{
    // Only the start route refuses, so the create request before it still succeeds.
    agents.refuse(FakeAgentsArea::Route::start, 409, u"agent_state_conflict"_s);

    const PlatformLaunch::Outcome refused = launch(u"Scout"_s);

    ASSERT_TRUE(refused.agent);
    // The agent comes from the create reply, as the start gave no newer record.
    EXPECT_EQ(refused.agent->state, PlatformAgentState::created);
    EXPECT_EQ(refused.agent->name, u"Scout"_s);
    EXPECT_EQ(refused.failure, CloudWords::sentence(u"agent_state_conflict"_s));
    // The made agent stays on the platform.
    EXPECT_TRUE(agents.agent(refused.agent->id));
    ASSERT_EQ(fake.requestCount(), 2);
    EXPECT_EQ(fake.lastRequest().path, kLaunchAgents + u'/' + refused.agent->id + u"/start"_s);

    // Valid JSON, but "agent" is text where a record is expected, so the start counts as failed
    // although a reply arrived.
    agents.malform(FakeAgentsArea::Route::start, R"({"agent": "started"})");
    const PlatformLaunch::Outcome unreadable = launch();
    ASSERT_TRUE(unreadable.agent);
    EXPECT_EQ(unreadable.agent->state, PlatformAgentState::created);
    EXPECT_EQ(unreadable.failure, CloudWords::sentence(u"unavailable"_s));

    agents.force(FakeAgentsArea::Route::start, FakeResponse::close());
    const PlatformLaunch::Outcome dropped = launch();
    ASSERT_TRUE(dropped.agent);
    ASSERT_TRUE(dropped.failure);
    // The wording of a dropped connection is not fixed here; it only has to be something a user
    // can read.
    EXPECT_FALSE(dropped.failure->trimmed().isEmpty());
}

TEST_F(PlatformLaunchTest, AMadeAgentWithAMalformedIDIsNotStarted)
{
    // The id goes into the start path, so an id the platform should never give is not sent.
    for (const QString &id : { u"agt-00000000000G"_s, u"agt-000000000001\n"_s, u"agt-1/../x"_s }) {
        SCOPED_TRACE(id.toStdString());
        fake.clearRequests();
        // The ids go wrong in different ways: a letter G at the end, a trailing newline, and path
        // separators. The second is caught only if the check covers the whole string, newline
        // included.
        agents.force(FakeAgentsArea::Route::create,
            FakeResponse::json(201,
                QJsonDocument(
                    QJsonObject { { u"agent"_s, QJsonObject { { u"id"_s, id }, { u"state"_s, u"created"_s } } } })
                    .toJson()));
        const PlatformLaunch::Outcome outcome = launch();
        ASSERT_TRUE(outcome.agent);
        // The odd id is handed back unchanged, so the caller still learns which agent was made.
        EXPECT_EQ(outcome.agent->id, id);
        EXPECT_EQ(outcome.failure, CloudWords::sentence(u"invalid_request"_s));
        EXPECT_EQ(fake.requestCount(), 1);
    }
}

TEST(PlatformLaunchFailureTest, EveryKindOfFailureHasASentence)
{
    // The empty detail adds no line break after the sentence.
    EXPECT_EQ(PlatformLaunch::failureSentence(std::make_exception_ptr(CloudFailure(u"unavailable"_s, u""_s))),
        CloudWords::sentence(u"unavailable"_s));
    EXPECT_EQ(
        PlatformLaunch::failureSentence(std::make_exception_ptr(std::runtime_error("socket gone"))), u"socket gone"_s);
    // An exception with no text would leave the user a blank message, so the default sentence
    // takes over, as it does below for a thrown value that is no exception at all.
    EXPECT_EQ(PlatformLaunch::failureSentence(std::make_exception_ptr(std::runtime_error(""))),
        CloudWords::defaultSentence());
    EXPECT_EQ(PlatformLaunch::failureSentence(std::make_exception_ptr(42)), CloudWords::defaultSentence());
    EXPECT_EQ(PlatformLaunch::failureSentence(std::make_exception_ptr(CancelledError())), CancelledError().userText());
}

} // namespace
