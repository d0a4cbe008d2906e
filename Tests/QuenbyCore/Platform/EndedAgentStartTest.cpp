/*
 * Checks how a terminated agent is offered a start, how a failure code becomes the words of a
 * refusal, and what a run against the fake platform hands back. The table tests call offered and
 * refusal directly on hand-built agents and devices, while the fixture tests go through run and a
 * client. Both kinds use the same agent and device ids, so the agent passed to run matches the
 * record the fixture puts into the fake area. A run is expected to give either an agent or a
 * refusal, and not to throw.
 */
#include "Platform/EndedAgentStart.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Well formed for the id check in run, unlike agt-0000E4D0 further down, which is refused before a
// request is made.
const QString kEndedID = u"agt-00000000e4d0"_s;
const QString kStudioID = u"dev-00000000000a"_s;

// The state defaults to terminated, the one state that offers a start, so a caller names another
// only to see it turned down.
PlatformAgent agentIn(PlatformPlacement placement, PlatformAgentState state = PlatformAgentState::terminated)
{
    return PlatformAgent { .id = kEndedID, .name = u"Scout"_s, .state = state, .placement = std::move(placement) };
}

// Studio comes second on purpose of the lookup: code that took the first device instead of
// matching the id would say Laptop and fail.
QList<PlatformDevice> studioAndLaptop()
{
    return { PlatformDevice { .id = u"dev-00000000000b"_s, .name = u"Laptop"_s },
        PlatformDevice { .id = kStudioID, .name = u"Studio"_s } };
}

TEST(EndedAgentStartTest, OnlyEndedAgentsOfferAStart)
{
    using S = PlatformAgentState;
    // The states are listed by hand, so a state added to PlatformAgentState is covered only once
    // it is added here too.
    for (const PlatformAgentState state : { S::created, S::starting, S::running, S::waitingUser, S::waitingAgent,
             S::idle, S::suspended, S::archived, S::moving, S::failed, S::terminated }) {
        SCOPED_TRACE(state.raw().toStdString());
        // The expected value is worked out per state: true for terminated, false for the ten
        // others.
        EXPECT_EQ(EndedAgentStart::offered(agentIn(PlatformPlacement::cloud(), state)), state == S::terminated);
    }
    // A raw state the platform might add later offers nothing, even when its word sounds like an
    // ended agent.
    EXPECT_FALSE(
        EndedAgentStart::offered(agentIn(PlatformPlacement::cloud(), PlatformAgentState::fromRaw(u"ended"_s))));
    EXPECT_EQ(EndedAgentStart::title, u"Start");
    EXPECT_EQ(EndedAgentStart::cloudTitle, u"Start in the cloud");
}

TEST(EndedAgentStartTest, RefusalsNameTheComputerAndOfferTheCloudOnlyWhenItIsAway)
{
    const PlatformAgent onStudio = agentIn(PlatformPlacement::local(kStudioID));
    // This id is not in studioAndLaptop(), so the placement is local but no name can be found for
    // it.
    const PlatformAgent onGoneDevice = agentIn(PlatformPlacement::local(u"dev-0000000000ff"_s));
    const PlatformAgent inCloud = agentIn(PlatformPlacement::cloud());
    const PlatformAgent elsewhere = agentIn(PlatformPlacement::unknown(u"orbit"_s));
    const QString studioAway = u"Studio isn’t available. Start it in the cloud instead?"_s;
    const QString someComputerAway = u"Its computer isn’t available. Start it in the cloud instead?"_s;
    const QString busy = u"This agent is still being ended or cleaned up. Try again in a moment."_s;
    const QString folderBound = u"This agent works in a folder on its computer, so it can only start there."_s;
    // One row of the table: the inputs of refusal() and the whole refusal expected, its words and
    // whether the cloud is offered.
    struct Case
    {
        const char *label;
        QString code;
        PlatformAgent agent;
        QList<PlatformDevice> devices;
        EndedAgentStart::Refusal refusal;
    };
    // For example, device_offline with onStudio finds dev-00000000000a in the list and gives
    // "Studio isn’t available…" with the offer. The same code with an empty list falls back to
    // "Its computer…", still with the offer. Only the two device codes offer the cloud; busy,
    // folder and table codes do not, and Device_Offline counts as an unknown code.
    const Case cases[] = {
        { "offline, named", u"device_offline"_s, onStudio, studioAndLaptop(), { studioAway, true } },
        { "not found, named", u"device_not_found"_s, onStudio, studioAndLaptop(), { studioAway, true } },
        { "device no longer listed", u"device_offline"_s, onGoneDevice, studioAndLaptop(), { someComputerAway, true } },
        { "no devices at all", u"device_offline"_s, onStudio, {}, { someComputerAway, true } },
        { "placed in the cloud", u"device_offline"_s, inCloud, studioAndLaptop(), { someComputerAway, true } },
        { "unknown placement", u"device_not_found"_s, elsewhere, studioAndLaptop(), { someComputerAway, true } },
        { "busy", u"agent_busy"_s, onStudio, studioAndLaptop(), { busy, false } },
        { "folder pending", u"move_folder_pending"_s, onStudio, studioAndLaptop(), { folderBound, false } },
        { "a code of the table", u"credits_exhausted"_s, onStudio, studioAndLaptop(),
            { CloudWords::sentence(u"credits_exhausted"_s), false } },
        { "an unknown code", u"never_heard_of_it"_s, inCloud, {}, { CloudWords::defaultSentence(), false } },
        { "letter case counts", u"Device_Offline"_s, onStudio, studioAndLaptop(),
            { CloudWords::defaultSentence(), false } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(EndedAgentStart::refusal(c.code, c.agent, c.devices), c.refusal);
    }
    // A computer with an empty name is named as it is.
    EXPECT_EQ(EndedAgentStart::refusal(u"device_offline"_s, onStudio, { PlatformDevice { .id = kStudioID } }).words,
        u" isn’t available. Start it in the cloud instead?"_s);
}

class EndedAgentStartRunTest : public EndpointTest
{
protected:
    void SetUp() override
    {
        // The record is held here by value, so the placement added to it reaches the area only
        // through putAgent.
        QJsonObject ended = agents.addAgent(kEndedID, u"terminated"_s, u"Scout"_s);
        ended.insert(u"placement"_s, QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, kStudioID } });
        agents.putAgent(ended);
        // The record is terminated and the tests expect its start to succeed, so this has to be
        // set before the first request.
        agents.setStartsEnded(true);
    }

    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    // Mirrors the record made in SetUp, and stays terminated and on Studio whatever the area's own
    // record turns into.
    const PlatformAgent ended = agentIn(PlatformPlacement::local(kStudioID));
};

TEST_F(EndedAgentStartRunTest, AStartInPlaceAndThenInTheCloudGiveTheNewRecord)
{
    const EndedAgentStart::Outcome inPlace = runTask(EndedAgentStart::run(client(), ended, false, studioAndLaptop()));
    ASSERT_TRUE(inPlace.agent);
    EXPECT_FALSE(inPlace.refusal);
    EXPECT_EQ(inPlace.agent->state, PlatformAgentState::starting);
    EXPECT_EQ(inPlace.agent->placement, PlatformPlacement::local(kStudioID));
    // A start in place names no placement at all; the agent comes back on Studio because its
    // record already says so.
    EXPECT_EQ(fake.lastRequest().body, QByteArray("{}"));

    // The same value is started a second time, now with the cloud asked for, although the area's
    // record is already starting.
    const EndedAgentStart::Outcome inCloud = runTask(EndedAgentStart::run(client(), ended, true, studioAndLaptop()));
    ASSERT_TRUE(inCloud.agent);
    EXPECT_FALSE(inCloud.refusal);
    EXPECT_EQ(inCloud.agent->placement, PlatformPlacement::cloud());
    // The method, path and body are read from one copy of the request, so the three checks speak
    // of the same one.
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, u"/v1/platform/agents/"_s + kEndedID + u"/start"_s);
    EXPECT_EQ(sent.body, QByteArray(R"({"placement":{"target":"cloud"}})"));
}

TEST_F(EndedAgentStartRunTest, EveryFailureComesBackAsOneRefusal)
{
    // The message "asleep" must not show up: the words come from the code, the agent's placement
    // and the device list.
    agents.force(FakeAgentsArea::Route::start, FakeResponse::error(409, u"device_offline"_s, u"asleep"_s));
    EndedAgentStart::Outcome outcome = runTask(EndedAgentStart::run(client(), ended, false, studioAndLaptop()));
    EXPECT_FALSE(outcome.agent);
    EXPECT_EQ(outcome.refusal,
        (EndedAgentStart::Refusal { u"Studio isn’t available. Start it in the cloud instead?"_s, true }));

    // Asking for the cloud this time changes nothing about an unknown code: the default sentence,
    // and no offer.
    agents.force(FakeAgentsArea::Route::start, FakeResponse::error(500, u"something_new"_s));
    outcome = runTask(EndedAgentStart::run(client(), ended, true, studioAndLaptop()));
    EXPECT_FALSE(outcome.agent);
    EXPECT_EQ(outcome.refusal, (EndedAgentStart::Refusal { CloudWords::defaultSentence(), false }));

    // An answer that is not JSON: the reader's own sentence.
    agents.malform(FakeAgentsArea::Route::start, "started");
    outcome = runTask(EndedAgentStart::run(client(), ended, false, {}));
    EXPECT_FALSE(outcome.agent);
    ASSERT_TRUE(outcome.refusal);
    EXPECT_FALSE(outcome.refusal->offersCloud);
    // The expected words are taken from the reader itself, fed the same text the fake answered
    // with. If it accepted that text, ADD_FAILURE keeps the comparison from being skipped
    // unnoticed.
    try {
        (void)JSONValue::fromJSON("started");
        ADD_FAILURE() << "expected the reader to refuse";
    } catch (const DecodingError &error) {
        EXPECT_EQ(outcome.refusal->words, error.userText());
    }

    // A malformed id is refused before anything is sent, in the table's words.
    fake.clearRequests();
    PlatformAgent badID = ended;
    badID.id = u"agt-0000E4D0"_s;
    outcome = runTask(EndedAgentStart::run(client(), badID, true, studioAndLaptop()));
    EXPECT_EQ(outcome.refusal, (EndedAgentStart::Refusal { CloudWords::sentence(u"invalid_request"_s), false }));
    // The count was cleared just before, so zero shows that this run sent nothing.
    EXPECT_EQ(fake.requestCount(), 0);

    // Nobody answers at all: the transport's sentence, never a throw.
    const CloudHTTPClient nowhere(QUrl(u"http://127.0.0.1:1"_s), []() -> QCoro::Task<QString> { co_return u"t"_s; });
    outcome = runTask(EndedAgentStart::run(nowhere, ended, false, studioAndLaptop()));
    EXPECT_FALSE(outcome.agent);
    ASSERT_TRUE(outcome.refusal);
    // Only the presence of words is checked, since the sentence depends on how the transport
    // failed.
    EXPECT_FALSE(outcome.refusal->words.isEmpty());
    EXPECT_FALSE(outcome.refusal->offersCloud);
}

} // namespace
