#include "Presentation/PlanUpgrade.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(PlanUpgradeTest, OfferedOnlyForTheFreePlanWithBilling)
{
    const auto plan = [](const QString &name) { return std::optional<AccountPlan>(AccountPlan { name, {}, {} }); };
    struct Case
    {
        const char *name;
        std::optional<AccountPlan> plan;
        bool billing;
        bool offered;
    };
    const QList<Case> cases {
        { "free with billing", plan(u"free"_s), true, true },
        { "free without billing", plan(u"free"_s), false, false },
        { "no plan", std::nullopt, true, false },
        { "capital Free", plan(u"Free"_s), true, false },
        { "starter", plan(u"starter"_s), true, false },
        { "pro", plan(u"pro"_s), true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanUpgrade::offered(c.plan, c.billing), c.offered);
    }
    EXPECT_TRUE(PlanUpgrade::upgradable().contains(u"pro"_s));
    EXPECT_FALSE(PlanUpgrade::upgradable().contains(u"free"_s));
}
