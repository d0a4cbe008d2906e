/*
 * Checks the memory that keeps an approval from being announced twice, and the words shown for an
 * agent that sleeps while it waits. claim adds an approval to a capped list, due records what the
 * agents wait on and returns the alerts to raise, and withdrawn compares the remembered entries
 * with the agents now listed. save and load carry the list through a defaults store, so a restart
 * doesn't repeat old alerts. RecordedApproval is separate: it depends on the agent and on whether
 * its conversation has been heard.
 */
#include "Conversation/ConversationState.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/ApprovalAlerts.h"
#include "Presentation/RecordedApproval.h"
#include "Support/JSONValue.h"

#include "Support/MemoryDefaultsStore.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Without an approval the waiting field stays unset, which reads as not waiting. State and
// approval are independent, so an ended agent can still carry one.
PlatformAgent approvalAgent(const QString &id, PlatformAgentState state, const std::optional<QString> &approval)
{
    PlatformAgent agent { .id = id, .name = u"Agent "_s + id, .state = state };
    if (approval)
        agent.waiting = PlatformWaiting { *approval, u"May I run "_s + *approval + u"?"_s };
    return agent;
}

// Repeats the name and question patterns of approvalAgent. Change both together, or no expected
// alert will match.
ApprovalAlert approvalAlertOf(const QString &agent, const QString &approval)
{
    return ApprovalAlert { agent, u"Agent "_s + agent, approval, u"May I run "_s + approval + u"?"_s };
}

TEST(ApprovalAlertsTest, ClaimAnnouncesEachApprovalOnceAndKeepsTheNewest200)
{
    ApprovalAlerts alerts;
    // The approval alone is the key. The next two claims name another agent and no agent, yet both
    // are refused, and the entry keeps the a1 it was first given.
    EXPECT_TRUE(alerts.claim(u"ap1"_s, u"a1"_s));
    EXPECT_FALSE(alerts.claim(u"ap1"_s, u"a2"_s));
    EXPECT_FALSE(alerts.claim(u"ap1"_s, std::nullopt));
    EXPECT_EQ(alerts.entries, (QList<ApprovalAlerts::Entry> { { u"ap1"_s, u"a1"_s } }));

    // Together with ap1 this makes 201 claims for 200 places, so just ap1 falls out and ap2
    // becomes the oldest.
    for (int i = 2; i <= 201; ++i)
        EXPECT_TRUE(alerts.claim(u"ap"_s + QString::number(i), std::nullopt));
    ASSERT_EQ(alerts.count(), ApprovalAlerts::limit);
    EXPECT_EQ(alerts.entries.first().approval, u"ap2"_s);
    EXPECT_EQ(alerts.entries.last().approval, u"ap201"_s);

    // The forgotten first approval counts as new again and pushes out the then oldest.
    EXPECT_TRUE(alerts.claim(u"ap1"_s, u"a1"_s));
    EXPECT_EQ(alerts.count(), 200);
    EXPECT_EQ(alerts.entries.first().approval, u"ap3"_s);
    EXPECT_FALSE(alerts.claim(u"ap201"_s, std::nullopt));
}

// Alerting and claiming are separate results. An ended agent's approval gets neither. The approval
// of the agent in front is claimed silently, so that it doesn't raise an alert later, once another
// agent is in front. Agents that are suspended still count as waiting.
TEST(ApprovalAlertsTest, DueAlertsNewApprovalsOfLiveAgentsOutOfFront)
{
    struct Case
    {
        const char *label;
        QList<PlatformAgent> agents;
        std::optional<QString> inFront;
        QList<ApprovalAlert> alerts;
        QStringList claimed;
    };
    const Case cases[] = {
        { "waiting agents in their order, idle ones skipped",
            { approvalAgent(u"a2"_s, PlatformAgentState::waitingUser, u"ap2"_s),
                approvalAgent(u"a3"_s, PlatformAgentState::running, std::nullopt),
                approvalAgent(u"a1"_s, PlatformAgentState::suspended, u"ap1"_s) },
            std::nullopt, { approvalAlertOf(u"a2"_s, u"ap2"_s), approvalAlertOf(u"a1"_s, u"ap1"_s) },
            { u"ap2"_s, u"ap1"_s } },
        { "an ended agent still carrying an approval",
            { approvalAgent(u"a1"_s, PlatformAgentState::terminated, u"ap1"_s) }, std::nullopt, {}, {} },
        { "the agent in front is claimed without an alert",
            { approvalAgent(u"a1"_s, PlatformAgentState::waitingUser, u"ap1"_s),
                approvalAgent(u"a2"_s, PlatformAgentState::waitingUser, u"ap2"_s) },
            u"a1"_s, { approvalAlertOf(u"a2"_s, u"ap2"_s) }, { u"ap1"_s, u"ap2"_s } },
        { "two agents on one approval alert once",
            { approvalAgent(u"a1"_s, PlatformAgentState::waitingUser, u"ap1"_s),
                approvalAgent(u"a2"_s, PlatformAgentState::waitingUser, u"ap1"_s) },
            std::nullopt, { approvalAlertOf(u"a1"_s, u"ap1"_s) }, { u"ap1"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs a fresh memory, because the cases reuse ap1 and ap2 and a claimed
        // approval would raise no alert.
        ApprovalAlerts alerts;
        EXPECT_EQ(alerts.due(c.agents, c.inFront), c.alerts);
        QStringList claimed;
        for (const ApprovalAlerts::Entry &entry : alerts.entries)
            claimed.append(entry.approval);
        EXPECT_EQ(claimed, c.claimed);
        // A second pass, now with nobody in front, finds nothing new.
        EXPECT_EQ(alerts.due(c.agents, std::nullopt), QList<ApprovalAlert> {});
    }
    // The alert's own identifier and the static one must agree, since withdrawn returns strings of
    // this form to say which alerts are out of date.
    EXPECT_EQ(approvalAlertOf(u"a1"_s, u"ap-7"_s).identifier(), u"approval-ap-7"_s);
    EXPECT_EQ(ApprovalAlerts::identifier(u"x"_s), u"approval-x"_s);
}

// An entry is named when its agent is listed and no listed agent waits on the approval any more.
// An agent missing from the list proves nothing, so its entry is left out, and so is ap4, which
// was claimed without an agent.
TEST(ApprovalAlertsTest, WithdrawnNamesApprovalsListedAgentsNoLongerWaitOn)
{
    ApprovalAlerts alerts;
    alerts.claim(u"ap1"_s, u"a1"_s);
    alerts.claim(u"ap2"_s, u"a2"_s);
    alerts.claim(u"ap3"_s, u"a3"_s);
    alerts.claim(u"ap4"_s, std::nullopt);
    alerts.claim(u"ap5"_s, u"a5"_s);
    // withdrawn only reports and leaves the entries in place. The copy proves that, and it is also
    // why all cases can share one memory.
    const ApprovalAlerts before = alerts;

    struct Case
    {
        const char *label;
        QList<PlatformAgent> agents;
        QStringList identifiers;
    };
    // In the second case a1 waits on nothing, a2 has moved on to ap9 and a5 has ended, which gives
    // three identifiers; a3 isn't listed, so ap3 is not among them. In the third, an ended agent
    // that still carries ap3 keeps it from being withdrawn, although due would pass that agent
    // over.
    const Case cases[] = {
        { "everyone still waits",
            { approvalAgent(u"a1"_s, PlatformAgentState::waitingUser, u"ap1"_s),
                approvalAgent(u"a2"_s, PlatformAgentState::waitingUser, u"ap2"_s),
                approvalAgent(u"a3"_s, PlatformAgentState::waitingUser, u"ap3"_s),
                approvalAgent(u"a5"_s, PlatformAgentState::waitingUser, u"ap5"_s) },
            {} },
        { "answered, moved on, ended; a missing agent keeps its own",
            { approvalAgent(u"a1"_s, PlatformAgentState::running, std::nullopt),
                approvalAgent(u"a2"_s, PlatformAgentState::waitingUser, u"ap9"_s),
                approvalAgent(u"a5"_s, PlatformAgentState::terminated, std::nullopt) },
            { u"approval-ap1"_s, u"approval-ap2"_s, u"approval-ap5"_s } },
        { "an ended agent's waiting approval still counts as waiting",
            { approvalAgent(u"a3"_s, PlatformAgentState::terminated, u"ap3"_s) }, {} },
        { "another agent now waits on it",
            { approvalAgent(u"a3"_s, PlatformAgentState::idle, std::nullopt),
                approvalAgent(u"a8"_s, PlatformAgentState::waitingUser, u"ap3"_s) },
            {} },
        { "nobody listed", {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(alerts.withdrawn(c.agents), c.identifiers);
        EXPECT_EQ(alerts, before);
    }
}

TEST(ApprovalAlertsTest, StoredFormRoundTripsAndBadDataStartsEmpty)
{
    ApprovalAlerts alerts;
    alerts.claim(u"ap1"_s, u"a1"_s);
    alerts.claim(u"ap2"_s, std::nullopt);
    // Fixes the stored form to the byte: an entry without an agent leaves the member out instead
    // of writing null.
    EXPECT_EQ(alerts.toJSON().toJSON(), R"({"entries":[{"agent":"a1","approval":"ap1"},{"approval":"ap2"}]})");

    MemoryDefaultsStore store;
    EXPECT_EQ(ApprovalAlerts::load(store), ApprovalAlerts {});
    EXPECT_TRUE(alerts.save(store));
    // The key is spelled out because data already stored depends on it. Under another name the old
    // list would not be found, and approvals still waiting would be announced again.
    EXPECT_EQ(store.value(u"platformApprovalAlerts"_s), alerts.toJSON());
    ApprovalAlerts reloaded = ApprovalAlerts::load(store);
    EXPECT_EQ(reloaded, alerts);
    // Announced before the restart: not announced again.
    EXPECT_FALSE(reloaded.claim(u"ap1"_s, u"a1"_s));

    struct Case
    {
        QByteArray stored;
        QList<ApprovalAlerts::Entry> entries;
    };
    // Reading is all or nothing: one entry with a missing or mistyped approval, or a mistyped
    // agent, empties the whole list, even with a good ap1 beside it. Unknown members are ignored.
    // A repeated approval keeps its first entry, so ap1 stays with a1 and not a9.
    const Case cases[] = {
        { R"({"entries":[]})", {} },
        { R"({"entries":[{"approval":"ap1","extra":1}],"version":2})", { { u"ap1"_s, std::nullopt } } },
        { R"({"entries":[{"approval":"ap1","agent":"a1"},{"approval":"ap2"},{"approval":"ap1","agent":"a9"}]})",
            { { u"ap1"_s, u"a1"_s }, { u"ap2"_s, std::nullopt } } },
        { R"({"entries":[{"approval":"ap1"},{"agent":"a1"}]})", {} },
        // A null agent is an absent one, as an optional member reads anywhere else.
        { R"({"entries":[{"approval":"ap1","agent":null},{"approval":"ap2","agent":"a2"}]})",
            { { u"ap1"_s, std::nullopt }, { u"ap2"_s, u"a2"_s } } },
        { R"({"entries":[{"approval":"ap1","agent":7}]})", {} },
        { R"({"entries":[{"approval":3}]})", {} },
        { R"({"entries":["ap1"]})", {} },
        { R"({"entries":{}})", {} },
        { R"({})", {} },
        { R"([{"approval":"ap1"}])", {} },
        { R"("{\"entries\":[]}")", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        MemoryDefaultsStore planted;
        planted.set(u"platformApprovalAlerts"_s, JSONValue::fromJSON(c.stored));
        EXPECT_EQ(ApprovalAlerts::load(planted).entries, c.entries);
    }
}

// Items are stored oldest first, so 205 of them lose the first five and the list starts at ap6.
TEST(ApprovalAlertsTest, StoredDataBeyondTheLimitKeepsTheNewest)
{
    JSONValue::Array items;
    for (int i = 1; i <= 205; ++i)
        items.append(JSONValue(JSONValue::Object { { u"approval"_s, JSONValue(u"ap"_s + QString::number(i)) } }));
    const std::optional<ApprovalAlerts> alerts
        = ApprovalAlerts::fromJSON(JSONValue(JSONValue::Object { { u"entries"_s, JSONValue(items) } }));
    ASSERT_TRUE(alerts);
    EXPECT_EQ(alerts->count(), 200);
    EXPECT_EQ(alerts->entries.first().approval, u"ap6"_s);
    EXPECT_EQ(alerts->entries.last().approval, u"ap205"_s);
}

TEST(RecordedApprovalTest, ShownOnlyUntilTheConversationIsHeard)
{
    // Both agents are suspended, so only the waiting field can make the difference between them.
    const PlatformAgent waiting = approvalAgent(u"a1"_s, PlatformAgentState::suspended, u"ap1"_s);
    const PlatformAgent idle = approvalAgent(u"a2"_s, PlatformAgentState::suspended, std::nullopt);
    struct Case
    {
        const char *label;
        std::optional<PlatformAgent> agent;
        std::optional<ConversationState> heard;
        std::optional<PlatformWaiting> shown;
    };
    // Hearing anything at all hides the recorded question: the ConversationState in the second
    // case is empty, and its presence is enough.
    const Case cases[] = {
        { "asleep and waiting", waiting, std::nullopt, PlatformWaiting { u"ap1"_s, u"May I run ap1?"_s } },
        { "the conversation spoke", waiting, ConversationState {}, std::nullopt },
        { "not waiting", idle, std::nullopt, std::nullopt },
        { "no agent", std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RecordedApproval::shown(c.agent, c.heard), c.shown);
    }
    EXPECT_EQ(RecordedApproval::note.toString(), u"Asleep while it waits. Wake it to see what it asks and answer."_s);
    EXPECT_EQ(RecordedApproval::wake.toString(), u"Wake to answer"_s);
}

} // namespace
