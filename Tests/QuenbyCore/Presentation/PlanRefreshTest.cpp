#include "Presentation/PlanRefresh.h"

#include "Support/TestClock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

class PlanRefreshTest : public ::testing::Test
{
protected:
    PlanRefreshTest()
        : clock(std::make_shared<TestClock>())
        , refresh(clock)
    {
        refresh.setHandler([this] { ++asks; });
    }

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
        refresh.reset();
        EXPECT_TRUE(refresh.note(code)) << code.toStdString();
    }
    EXPECT_EQ(asks, 3);
}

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

TEST_F(PlanRefreshTest, NonBillingCodeLeavesTheWindowAlone)
{
    EXPECT_TRUE(refresh.note(u"credits_exhausted"_s));
    clock->advance(10s);
    EXPECT_FALSE(refresh.note(u"unavailable"_s));
    EXPECT_TRUE(refresh.note(u"credits_exhausted"_s));
}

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

TEST_F(PlanRefreshTest, AskWithoutHandlerStillStartsTheWindow)
{
    refresh.setHandler({});
    EXPECT_TRUE(refresh.note(u"credits_exhausted"_s));
    refresh.setHandler([this] { ++asks; });
    EXPECT_FALSE(refresh.note(u"credits_exhausted"_s));
    EXPECT_EQ(asks, 0);
}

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

} // namespace
