/*
 * Checks how PlatformAgent::fromJSON turns a JSON object into an agent record, and how shownState
 * combines two of its fields. A string id and a string state are required and their lack refuses
 * the whole record; a bad value elsewhere costs that one member and leaves the rest readable. Most
 * tests go through readAgent, or through with, which adds members to a minimal valid agent.
 * Equality with a default-built record then shows that nothing unexpected was set.
 */
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Runs both steps, text to JSON value and JSON value to agent, so an empty result means that no
// record could be made.
std::optional<PlatformAgent> readAgent(const QByteArray &text)
{
    return PlatformAgent::fromJSON(JSONValue::fromJSON(text));
}

// A minimal agent with one member added; fails the test when it makes no record.
PlatformAgent with(const QByteArray &member)
{
    // The minimal text ends in a comma, so the argument must hold at least one complete member and
    // no comma at its end. It may hold several: "name":"","board":"" works as well.
    const QByteArray text = R"({"id":"ag1","state":"idle",)" + member + "}";
    const std::optional<PlatformAgent> agent = readAgent(text);
    if (!agent) {
        // The ASSERT macros need a function returning void, so the failure is recorded here and an
        // empty agent is returned; the calling test goes on and may report further mismatches.
        ADD_FAILURE() << "no agent for " << text.toStdString();
        return {};
    }
    return *agent;
}

TEST(PlatformAgentTest, NeedsAStringIdAndState)
{
    // Covers a required member that is missing, null or of another type, and then whole values
    // that are not objects. An array around a valid agent is refused as well, not unwrapped.
    const std::vector<QByteArray> refused {
        R"({"id":1,"state":"idle"})",
        R"({"id":"ag1"})",
        R"({"state":"idle"})",
        R"({"id":"ag1","state":null})",
        R"({"id":null,"state":"idle"})",
        R"({"id":"ag1","state":{"raw":"idle"}})",
        R"([{"id":"ag1","state":"idle"}])",
        R"("ag1")",
        R"(null)",
    };
    for (const QByteArray &text : refused) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(readAgent(text), std::nullopt);
    }
    // An absent value is refused like a bad one, so callers can pass on the result of an optional
    // lookup unchecked.
    EXPECT_EQ(PlatformAgent::fromJSON(std::nullopt), std::nullopt);
}

TEST(PlatformAgentTest, OnlyIdAndStateGiveEveryDefault)
{
    const std::optional<PlatformAgent> agent = readAgent(R"({"id":"ag1","state":"idle"})");
    ASSERT_TRUE(agent);
    PlatformAgent expected;
    expected.id = u"ag1"_s;
    // Without a "name" the id stands in, so the expected name is "ag1" and not empty.
    expected.name = u"ag1"_s;
    expected.state = PlatformAgentState::idle;
    EXPECT_EQ(*agent, expected);
    // The comparison above uses a default-built record, so it would still pass if a default
    // changed. These checks pin the default values themselves.
    EXPECT_TRUE(agent->profileID.isEmpty());
    EXPECT_TRUE(agent->runtimeType.isEmpty());
    EXPECT_TRUE(agent->runtimeVersion.isEmpty());
    EXPECT_EQ(agent->placement, PlatformPlacement::cloud());
    EXPECT_TRUE(agent->notices.isEmpty());
    EXPECT_TRUE(agent->environmentIssues.isEmpty());
    EXPECT_FALSE(agent->presyncOffered);
    EXPECT_FALSE(agent->hasOwnSettings);
    EXPECT_FALSE(agent->restartToApply);
    EXPECT_EQ(agent->waiting, std::nullopt);
    EXPECT_EQ(agent->board, std::nullopt);
    EXPECT_EQ(agent->teamRun, std::nullopt);
}

TEST(PlatformAgentTest, ReadsAFullRecord)
{
    // Sets the members together, with two things a reader must tolerate: an entry of another type
    // in "environmentIssues" and a key it does not know, "somethingNew".
    const std::optional<PlatformAgent> agent = readAgent(R"({
        "id":"ag1","name":"Builder","profile":{"id":"pr-1","name":"x"},
        "runtime":{"type":"codex","version":"1.2.3"},"state":"suspended","reason":"idle_timeout",
        "updatedAt":"2024-05-01T10:00:00.125Z","waiting":{"approvalId":"ap1","title":"Run tests?"},
        "forkOf":"ag0","unresolvedMerge":"mg1",
        "placement":{"target":"local","device":"mac-1","folder":{"id":"g1","readOnly":false}},
        "notices":[{"code":"path_skipped","path":"/a"}],
        "move":{"id":"mv1","to":{"target":"cloud"},"state":"running","step":"saved"},
        "localBase":{"device":"mac-1","folder":{"id":"g1"}},
        "presync":{"state":"ready","version":3},
        "board":"bd1","lostAt":"2024-05-02T10:00:00Z","createdAt":"2024-04-30T09:00:00Z",
        "hasOwnSettings":true,"restartToApply":true,
        "environmentIssues":[{"manager":"apt","code":"not_found","package":"jq"},5],
        "teamRun":"tr1","somethingNew":{"a":1}})");
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->id, u"ag1"_s);
    EXPECT_EQ(agent->name, u"Builder"_s);
    EXPECT_EQ(agent->profileID, u"pr-1"_s);
    EXPECT_EQ(agent->runtimeType, u"codex"_s);
    EXPECT_EQ(agent->runtimeVersion, u"1.2.3"_s);
    EXPECT_EQ(agent->state, PlatformAgentState::suspended);
    EXPECT_EQ(agent->reason, u"idle_timeout"_s);
    EXPECT_EQ(agent->updatedAt, QDateTime::fromString(u"2024-05-01T10:00:00.125Z"_s, Qt::ISODateWithMs));
    // The extra parentheses are needed because the commas inside the braces would otherwise split
    // the macro's arguments.
    EXPECT_EQ(agent->waiting, (PlatformWaiting { u"ap1"_s, u"Run tests?"_s }));
    EXPECT_EQ(agent->forkOf, u"ag0"_s);
    EXPECT_EQ(agent->unresolvedMerge, u"mg1"_s);
    EXPECT_EQ(agent->placement, PlatformPlacement::local(u"mac-1"_s, PlatformPlacement::FolderRef { u"g1"_s, false }));
    // Stops the test when the size is wrong, because the next line indexes the list.
    ASSERT_EQ(agent->notices.size(), 1);
    EXPECT_EQ(agent->notices[0].path, u"/a"_s);
    EXPECT_EQ(agent->move,
        (PlatformAgentMove {
            u"mv1"_s, PlatformPlacement::cloud(), PlatformMove::State(u"running"_s), PlatformMove::Step(u"saved"_s) }));
    // This folder has no "readOnly" and reads as true, while the placement's folder above says
    // false outright. Read-only is thus the value when nothing is said.
    EXPECT_EQ(agent->localBase, (PlatformLocalBase { u"mac-1"_s, { u"g1"_s, true } }));
    ASSERT_TRUE(agent->presync);
    EXPECT_EQ(agent->presync->state, PlatformPresync::State::ready);
    EXPECT_EQ(agent->presync->version, 3);
    EXPECT_TRUE(agent->presyncOffered);
    EXPECT_EQ(agent->board, u"bd1"_s);
    EXPECT_EQ(agent->lostAt, QDateTime::fromString(u"2024-05-02T10:00:00Z"_s, Qt::ISODate));
    EXPECT_EQ(agent->createdAt, QDateTime::fromString(u"2024-04-30T09:00:00Z"_s, Qt::ISODate));
    EXPECT_TRUE(agent->hasOwnSettings);
    EXPECT_TRUE(agent->restartToApply);
    // The input list has two entries; the bare 5 is dropped and the valid one before it is kept.
    ASSERT_EQ(agent->environmentIssues.size(), 1);
    EXPECT_EQ(agent->environmentIssues[0].code, u"not_found"_s);
    EXPECT_EQ(agent->teamRun, u"tr1"_s);
    // The stored state is still suspended. The approval in "waiting" is what makes the shown state
    // waitingUser.
    EXPECT_EQ(agent->shownState(), PlatformAgentState::waitingUser);
}

TEST(PlatformAgentTest, MembersOfAnotherTypeFallBackToTheirDefaults)
{
    // Some members have the wrong type, while others are objects missing something they need:
    // "waiting" has no title, "localBase" no folder and "move" an empty id. A date without a time
    // is refused too. "presync" and "placement" are left out because a mistyped value there does
    // not give the default; the tests for those two show what it gives.
    const PlatformAgent agent = with(R"("name":5,"profile":"pr-1","runtime":["codex"],"reason":null,
        "updatedAt":1714557600,"waiting":{"approvalId":"ap1"},"forkOf":7,"unresolvedMerge":false,
        "notices":{"code":"x"},"move":{"id":""},"localBase":{"device":"mac-1"},"board":3,
        "lostAt":"2024-05-02","createdAt":"not a date","hasOwnSettings":"true","restartToApply":1,
        "environmentIssues":{"manager":"apt"},"teamRun":null)");
    PlatformAgent expected;
    expected.id = u"ag1"_s;
    expected.name = u"ag1"_s;
    expected.state = PlatformAgentState::idle;
    EXPECT_EQ(agent, expected);
}

TEST(PlatformAgentTest, NestedStringsMustBeStrings)
{
    EXPECT_TRUE(with(R"("profile":{"id":3})").profileID.isEmpty());
    // Members of a nested object are judged one by one: the numeric type is dropped, while the
    // version beside it is kept.
    const PlatformAgent agent = with(R"("runtime":{"type":1,"version":"2"})");
    EXPECT_TRUE(agent.runtimeType.isEmpty());
    EXPECT_EQ(agent.runtimeVersion, u"2"_s);
}

TEST(PlatformAgentTest, EmptyStringsStayPresent)
{
    // Present but empty differs from absent. An absent name falls back to the id, yet "" stays
    // empty, and board and reason hold an empty string instead of no value.
    const PlatformAgent agent = with(R"("name":"","board":"","reason":"")");
    EXPECT_EQ(agent.name, QString());
    EXPECT_EQ(agent.board, QString());
    EXPECT_EQ(agent.reason, QString());
}

TEST(PlatformAgentTest, PresyncIsOfferedWhenTheKeyIsPresentAtAll)
{
    struct Case
    {
        QByteArray member;
        bool hasPresync;
        bool offered;
    };
    // The two answers are separate. Offered depends on the key alone, while a presync value needs
    // an object: null gives offered without a value, and {} gives both.
    const std::vector<Case> cases {
        { R"("presync":{"state":"ready"})", true, true },
        { R"("presync":{})", true, true },
        { R"("presync":null)", false, true },
        { R"("presync":"ready")", false, true },
        { R"("x":1)", false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member.toStdString());
        const PlatformAgent agent = with(c.member);
        EXPECT_EQ(agent.presync.has_value(), c.hasPresync);
        EXPECT_EQ(agent.presyncOffered, c.offered);
    }
}

TEST(PlatformAgentTest, PlacementRule)
{
    // A missing or null placement means cloud. Anything present that cannot be read becomes
    // unknown and not cloud, so it is not mistaken for the default. The unknown value keeps the
    // target text when that is a string, as in "local" without a usable device, and otherwise
    // holds "?".
    const std::vector<std::pair<QByteArray, PlatformPlacement>> cases {
        { R"("x":1)", PlatformPlacement::cloud() },
        { R"("placement":null)", PlatformPlacement::cloud() },
        { R"("placement":{"target":"cloud"})", PlatformPlacement::cloud() },
        { R"("placement":{"target":"local","device":"mac-1"})", PlatformPlacement::local(u"mac-1"_s) },
        { R"("placement":{"target":"local"})", PlatformPlacement::unknown(u"local"_s) },
        { R"("placement":{"target":"local","device":2})", PlatformPlacement::unknown(u"local"_s) },
        { R"("placement":{"target":"orbit"})", PlatformPlacement::unknown(u"orbit"_s) },
        { R"("placement":5)", PlatformPlacement::unknown(u"?"_s) },
        { R"("placement":{})", PlatformPlacement::unknown(u"?"_s) },
        { R"("placement":{"target":4})", PlatformPlacement::unknown(u"?"_s) },
        { R"("placement":"cloud")", PlatformPlacement::unknown(u"?"_s) },
    };
    for (const auto &[member, placement] : cases) {
        SCOPED_TRACE(member.toStdString());
        EXPECT_EQ(with(member).placement, placement);
    }
}

TEST(PlatformAgentTest, StatesReadThroughTheStateVocabulary)
{
    // Goes through the whole agent reader to show that "state" follows the same rules as
    // PlatformAgentState::fromRaw, unknown text included.
    EXPECT_EQ(readAgent(R"({"id":"a","state":"waiting-user"})")->state.words(), u"Waiting for you"_s);
    const PlatformAgentState archived = readAgent(R"({"id":"a","state":"archived"})")->state;
    EXPECT_EQ(archived.words(), u"Asleep"_s);
    EXPECT_EQ(archived.startWords(), u"Restore"_s);
    const PlatformAgentState unknown = readAgent(R"({"id":"a","state":"Needs_Review"})")->state;
    EXPECT_EQ(unknown.value(), PlatformAgentState::unknown);
    EXPECT_EQ(unknown.raw(), u"Needs_Review"_s);
}

TEST(PlatformAgentTest, ShownStateTurnsAsleepWithAnApprovalIntoWaiting)
{
    const PlatformWaiting approval { u"ap1"_s, u"Run tests?"_s };
    struct Case
    {
        PlatformAgentState state;
        std::optional<PlatformWaiting> waiting;
        PlatformAgentState shown;
    };
    // An approval changes the shown state for suspended and for no other state listed here.
    // Running and idle show themselves even with one pending, and so does unknown text that merely
    // begins with "suspended".
    const std::vector<Case> cases {
        { PlatformAgentState::suspended, approval, PlatformAgentState::waitingUser },
        { PlatformAgentState::suspended, std::nullopt, PlatformAgentState::suspended },
        { PlatformAgentState::running, approval, PlatformAgentState::running },
        { PlatformAgentState::idle, approval, PlatformAgentState::idle },
        { PlatformAgentState::fromRaw(u"suspended-ish"_s), approval, PlatformAgentState::fromRaw(u"suspended-ish"_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString());
        // Built directly, without JSON, so that state and waiting can be paired freely. Designated
        // initialisers must follow the order in which the members are declared.
        const PlatformAgent agent { .id = u"a"_s, .state = c.state, .waiting = c.waiting };
        EXPECT_EQ(agent.shownState(), c.shown);
    }
}

} // namespace
