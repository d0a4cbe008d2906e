/*
 * Checks who is offered an upgrade and when the footer flag for it shows. Both tests run a table
 * of plans and billing values through the static functions of PlanUpgrade. The second also passes
 * a CreditsMeter, because a meter whose button already leads to the plans makes the flag
 * redundant.
 */
#include "Presentation/PlanUpgrade.h"

#include "Platform/CreditsMeter.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(PlanUpgradeTest, OfferedOnlyForTheFreePlanWithBilling)
{
    // The empty braces leave the rest of the plan unset, so the name is the one part of it that
    // differs between cases.
    const auto plan = [](const QString &name) { return std::optional<AccountPlan>(AccountPlan { name, {}, {} }); };
    struct Case
    {
        const char *name;
        std::optional<AccountPlan> plan;
        bool billing;
        bool offered;
    };
    // The name is matched exactly: "free" with billing is offered, "Free" is not, and a missing
    // plan is refused even when billing is on.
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
    // This set runs opposite to offered(): it holds the paid names and leaves out "free", so one
    // can't stand in for the other.
    EXPECT_TRUE(PlanUpgrade::upgradable().contains(u"starter"_s));
    EXPECT_TRUE(PlanUpgrade::upgradable().contains(u"pro"_s));
    EXPECT_FALSE(PlanUpgrade::upgradable().contains(u"free"_s));
}

TEST(PlanUpgradeTest, TheFooterFlagStandsBackWhenTheMeterAlreadyOffersThePlans)
{
    const auto plan = [](const QString &name) { return std::optional<AccountPlan>(AccountPlan { name, {}, {} }); };
    const auto meterWith = [](std::optional<CreditsMeter::Button> button) {
        CreditsMeter meter;
        meter.button = std::move(button);
        return meter;
    };
    // Of these two buttons only the one to the plans takes the flag down. Buying credits is a
    // different offer, so a free plan stays flagged beside it.
    const CreditsMeter::Button plans { PlanUpgrade::paidButton.toString(), BillingLink::plans };
    const CreditsMeter::Button buyCredits { u"Add credits"_s, BillingLink::buyCredits };
    struct Case
    {
        const char *name;
        std::optional<AccountPlan> plan;
        bool billing;
        std::optional<CreditsMeter::Button> button;
        bool flagged;
    };
    const QList<Case> cases {
        { "free, meter without a button", plan(u"free"_s), true, std::nullopt, true },
        { "free, meter buys credits", plan(u"free"_s), true, buyCredits, true },
        { "free, meter offers the plans", plan(u"free"_s), true, plans, false },
        { "free without billing", plan(u"free"_s), false, std::nullopt, false },
        { "no plan", std::nullopt, true, buyCredits, false },
        { "capital Free", plan(u"Free"_s), true, std::nullopt, false },
        { "starter", plan(u"starter"_s), true, buyCredits, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanUpgrade::flagged(c.plan, c.billing, meterWith(c.button)), c.flagged);
    }
    EXPECT_EQ(PlanUpgrade::link, BillingLink::plans);
    EXPECT_EQ(PlanUpgrade::menuTitle, u"Upgrade your plan");
    EXPECT_EQ(PlanUpgrade::settingsDetail,
        u"Free. A paid plan has cloud credits every month and more dictation time.");
}
