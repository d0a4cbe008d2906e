/*
 * Tests when billing trouble makes the app ask for the plan again. Refusal codes and changes in
 * the agent list both lead to note, which calls the handler for a billing reason unless an ask was
 * made within the last ten seconds. That window is shared by both routes and is cleared by reset.
 * A test clock moves time by hand, so no test waits. The last test covers cloudAwake, which looks
 * only at the state and placement of agents.
 */
#include "Presentation/PlanRefresh.h"

#include "Platform/PlatformAgent.h"

#include "Support/TestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The defaults describe a running cloud agent, so the list tests need to name only the id and the
// reason.
PlatformAgent planAgent(const QString &id, std::optional<QString> reason,
    PlatformAgentState state = PlatformAgentState::running, PlatformPlacement placement = PlatformPlacement::cloud())
{
    return PlatformAgent { .id = id, .state = std::move(state), .reason = std::move(reason), .placement = std::move(placement) };
}

class PlanRefreshTest : public ::testing::Test
{
protected:
    PlanRefreshTest()
        : clock(std::make_shared<TestClock>())
        , refresh(clock)
    {
        refresh.setHandler([this] { ++asks; });
    }

    // The clock is declared before refresh because members are built in declaration order and
    // refresh is given the clock.
    std::shared_ptr<TestClock> clock;
    PlanRefresh refresh;
    int asks = 0;
};

TEST_F(PlanRefreshTest, OnlyBillingCodesAsk)
{
    EXPECT_FALSE(refresh.note(std::nullopt));
    for (const QString &code : QStringList { u"not_deployed"_s, u"Credits_exhausted"_s, u""_s })
        EXPECT_FALSE(refresh.note(code)) << code.toStdString();
    EXPECT_EQ(asks, 0);

    for (const QString &code : PlanRefresh::billingCodes) {
        // Without the reset the first code would start the window and hold back the other two. The
        // counter runs on, hence 3 at the end.
        refresh.reset();
        EXPECT_TRUE(refresh.note(code)) << code.toStdString();
    }
    EXPECT_EQ(asks, 3);
}

// The limit is inclusive: 9.9 s is too early, and 9.9 + 0.1 = 10 s is enough. The refused call in
// between does not extend the window, and the window is not kept per code, as the last call uses a
// different one.
TEST_F(PlanRefreshTest, AsksAtMostOncePerTenSeconds)
{
    EXPECT_TRUE(refresh.note(u"credits_exhausted"_s));
    clock->advance(9900ms);
    EXPECT_FALSE(refresh.note(u"credits_exhausted"_s));
    EXPECT_EQ(asks, 1);
    clock->advance(100ms);
    EXPECT_TRUE(refresh.note(u"subscription_required"_s));
    EXPECT_EQ(asks, 2);
}

// If the unrelated code started a window of its own, the billing code noted at the same moment
// would be held back.
TEST_F(PlanRefreshTest, NonBillingCodeLeavesTheWindowAlone)
{
    EXPECT_TRUE(refresh.note(u"credits_exhausted"_s));
    clock->advance(10s);
    EXPECT_FALSE(refresh.note(u"unavailable"_s));
    EXPECT_TRUE(refresh.note(u"credits_exhausted"_s));
}

// The elapsed time is -60 s here, which is less than ten seconds and so counts as inside the
// window.
TEST_F(PlanRefreshTest, ClockGoingBackwardsHoldsTheAskBack)
{
    EXPECT_TRUE(refresh.note(u"credits_exhausted"_s));
    clock->advance(-60s);
    EXPECT_FALSE(refresh.note(u"credits_exhausted"_s));
}

TEST_F(PlanRefreshTest, ResetAsksAtOnce)
{
    EXPECT_TRUE(refresh.note(u"billing_review_required"_s));
    refresh.reset();
    EXPECT_TRUE(refresh.note(u"billing_review_required"_s));
    EXPECT_EQ(asks, 2);
}

// The answer true means that an ask was due, not that somebody heard it. A handler set later does
// not get the missed ask.
TEST_F(PlanRefreshTest, AskWithoutHandlerStillStartsTheWindow)
{
    refresh.setHandler({});
    EXPECT_TRUE(refresh.note(u"credits_exhausted"_s));
    refresh.setHandler([this] { ++asks; });
    EXPECT_FALSE(refresh.note(u"credits_exhausted"_s));
    EXPECT_EQ(asks, 0);
}

// The window has to start before the handler runs. Otherwise the nested note would ask again, call
// the handler again and recurse without end.
TEST_F(PlanRefreshTest, HandlerMayReenterWithoutDeadlock)
{
    int nested = 0;
    refresh.setHandler([&] {
        ++nested;
        // Called outside the lock: reading the handler and noting again must not block.
        (void)refresh.handler();
        EXPECT_FALSE(refresh.note(u"credits_exhausted"_s));
    });
    EXPECT_TRUE(refresh.note(u"credits_exhausted"_s));
    EXPECT_EQ(nested, 1);
}

// A reason counts as new when it is a billing code and differs from what the same id had before,
// so credits_exhausted turning into billing_review_required asks, and so does an unseen agent that
// arrives with one. Several new reasons in one list share a single ask.
TEST_F(PlanRefreshTest, AgentListAsksWhenABillingReasonIsNew)
{
    const std::optional<QString> none;
    const QString credits = u"credits_exhausted"_s;
    const QString subscription = u"subscription_required"_s;
    const QString review = u"billing_review_required"_s;
    struct Case
    {
        const char *name;
        QList<PlatformAgent> was;
        QList<PlatformAgent> agents;
        int asks;
    };
    const Case cases[] = {
        { "reason appears", { planAgent(u"a"_s, none) }, { planAgent(u"a"_s, subscription) }, 1 },
        { "reason kept", { planAgent(u"a"_s, subscription) }, { planAgent(u"a"_s, subscription) }, 0 },
        { "billing reason changes", { planAgent(u"a"_s, credits) }, { planAgent(u"a"_s, review) }, 1 },
        { "new agent", {}, { planAgent(u"n"_s, credits) }, 1 },
        { "non-billing reason", { planAgent(u"a"_s, credits) }, { planAgent(u"a"_s, u"not_deployed"_s) }, 0 },
        { "reason gone", { planAgent(u"a"_s, credits) }, { planAgent(u"a"_s, none) }, 0 },
        { "billing reason of another agent", { planAgent(u"a"_s, credits) }, { planAgent(u"b"_s, none) }, 0 },
        // The first entry of a repeated id is the one compared against.
        { "first duplicate wins", { planAgent(u"a"_s, none), planAgent(u"a"_s, credits) },
            { planAgent(u"a"_s, credits) }, 1 },
        { "two new reasons ask once", { planAgent(u"a"_s, none), planAgent(u"b"_s, none) },
            { planAgent(u"a"_s, credits), planAgent(u"b"_s, review) }, 1 },
        { "empty lists", {}, {}, 0 },
    };
    for (const Case &c : cases) {
        // Both forms of note are run on each case and must agree. The window and the counter are
        // cleared before each, or the first ask would hide the second.
        refresh.reset();
        asks = 0;
        refresh.note(c.agents, c.was);
        EXPECT_EQ(asks, c.asks) << c.name;
        // As the model tells it, with what the list changed (an equal list is not told).
        refresh.reset();
        asks = 0;
        if (const std::optional<AgentListChange> change = AgentListChange::between(c.was, c.agents, 1))
            refresh.note(c.agents, c.was, *change);
        EXPECT_EQ(asks, c.asks) << c.name << ", with the change";
    }
}

TEST_F(PlanRefreshTest, AgentListReadsOnlyTheRecordsTheChangeNames)
{
    const QString credits = u"credits_exhausted"_s;
    QList<PlatformAgent> was;
    for (int index = 0; index < 600; ++index)
        was.append(planAgent(u"agt-%1"_s.arg(index), index == 5 ? std::optional(credits) : std::nullopt));
    // A reason kept beside a record renamed asks nothing; a reason new at any named place asks.
    QList<PlatformAgent> renamed = was;
    renamed[5].name = u"Renamed"_s;
    renamed[599].name = u"Renamed"_s;
    for (const qsizetype position : { qsizetype(0), qsizetype(300), qsizetype(599) }) {
        SCOPED_TRACE(position);
        refresh.reset();
        asks = 0;
        // Record 5 is named by the change and has a billing reason, but the reason is the same in
        // both lists. As nothing is asked, no window starts, and the next note can ask without a
        // reset.
        refresh.note(renamed, was, AgentListChange::at(2, { 5, 599 }));
        EXPECT_EQ(asks, 0);
        QList<PlatformAgent> stopped = was;
        stopped[position].reason = u"subscription_required"_s;
        refresh.note(stopped, was, AgentListChange::at(2, { position }));
        EXPECT_EQ(asks, 1);
        // Everything changed: every record is read.
        refresh.reset();
        refresh.note(stopped, was, AgentListChange::everything(2));
        EXPECT_EQ(asks, 2);
    }
}

TEST_F(PlanRefreshTest, AgentListSharesTheTenSecondWindow)
{
    const QList<PlatformAgent> was { planAgent(u"a"_s, std::nullopt) };
    const QList<PlatformAgent> agents { planAgent(u"a"_s, u"credits_exhausted"_s) };

    EXPECT_TRUE(refresh.note(u"credits_exhausted"_s));
    // The reason is new to the list, but the refused request just before has already started the
    // window. The lists are compared as given, so passing the same pair again after ten seconds
    // does ask.
    refresh.note(agents, was);
    EXPECT_EQ(asks, 1);

    clock->advance(10s);
    refresh.note(agents, was);
    EXPECT_EQ(asks, 2);
    // The list's ask started a new window for refused requests too.
    EXPECT_FALSE(refresh.note(u"credits_exhausted"_s));
}

// Checking the window and starting it must be one step under the lock, or two threads could both
// find it open. The clock stands still, so the window cannot run out midway. The counters are
// atomic because the handler and the lambdas run on the worker threads.
TEST_F(PlanRefreshTest, ConcurrentRefusalsAskOnce)
{
    std::atomic<int> handled = 0;
    std::atomic<int> answeredTrue = 0;
    refresh.setHandler([&] { ++handled; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (refresh.note(u"credits_exhausted"_s))
                ++answeredTrue;
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(answeredTrue, 1);
    EXPECT_EQ(handled, 1);
}

// An agent counts when it is placed in the cloud and is starting, running, waiting or idle. Moving
// does not count, nor does a state the app does not know, such as hibernating. A local or unknown
// placement rules an agent out whatever it is doing.
TEST(PlanRefreshCloudAwakeTest, OnlyCloudAgentsAtWorkCount)
{
    using S = PlatformAgentState;
    const PlatformPlacement cloud = PlatformPlacement::cloud();
    const PlatformPlacement local = PlatformPlacement::local(u"device-1"_s);
    const PlatformPlacement unknown = PlatformPlacement::unknown(u"moon"_s);
    struct Case
    {
        PlatformAgentState state;
        PlatformPlacement placement;
        bool awake;
    };
    const Case cases[] = {
        { S::starting, cloud, true },
        { S::running, cloud, true },
        { S::waitingUser, cloud, true },
        { S::waitingAgent, cloud, true },
        { S::idle, cloud, true },
        { S::created, cloud, false },
        { S::suspended, cloud, false },
        { S::archived, cloud, false },
        { S::moving, cloud, false },
        { S::failed, cloud, false },
        { S::terminated, cloud, false },
        { S::fromRaw(u"hibernating"_s), cloud, false },
        { S::running, local, false },
        { S::idle, unknown, false },
    };
    for (const Case &c : cases) {
        const PlatformAgent agent = planAgent(u"a"_s, std::nullopt, c.state, c.placement);
        EXPECT_EQ(PlanRefresh::cloudAwake({ agent }), c.awake) << c.state.raw().toStdString() << " kind "
                                                               << int(c.placement.kind());
    }

    EXPECT_FALSE(PlanRefresh::cloudAwake({}));
    // Both agents are in the cloud by default, so only the state differs, and one awake agent
    // anywhere in the list is enough.
    const PlatformAgent asleep = planAgent(u"a"_s, std::nullopt, S::suspended);
    const PlatformAgent working = planAgent(u"b"_s, std::nullopt, S::idle);
    EXPECT_TRUE(PlanRefresh::cloudAwake({ asleep, working }));
}

} // namespace
