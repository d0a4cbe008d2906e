/*
 * Pins down how an account plan and its credit figures become the texts, buttons, state and tone
 * of the credits meter. The tests build an AccountPlan, pass it through CreditsMeter::of with a
 * fixed time and zone, and mostly compare the whole resulting meter, so a field that should be
 * absent is checked as strictly as one that is set. PrintTo makes such a mismatch readable.
 * Smaller tests cover the pieces that the large table relies on: percentage rounding, the
 * threshold for low credit, the zone used for dates, and the tone for a state.
 */
#include "Platform/CreditsMeter.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Failures show the whole meter rather than its bytes.
void PrintTo(const CreditsMeter &meter, std::ostream *out)
{
    // The quotes keep an empty string apart from an absent one: the first prints as two quote
    // marks, the second as none.
    const auto text = [](const std::optional<QString> &value) {
        return value ? '"' + value->toStdString() + '"' : std::string("none");
    };
    // The link is printed as the number of its enumerator, as the state is below, so read it
    // against the enum's order.
    const auto button = [](const std::optional<CreditsMeter::Button> &value) {
        return value ? '(' + value->title.toStdString() + ", " + std::to_string(int(value->link)) + ')'
                     : std::string("none");
    };
    *out << "{state " << int(meter.state) << ", planLabel " << text(meter.planLabel) << ", value " << text(meter.value)
         << ", fraction " << meter.fraction << ", note " << text(meter.note) << ", noteLead " << text(meter.noteLead)
         << ", button " << button(meter.button) << ", banner " << text(meter.banner) << ", bannerLead "
         << text(meter.bannerLead) << ", bannerButton " << button(meter.bannerButton) << ", sheetLine "
         << text(meter.sheetLine) << ", cardStrip "
         << (meter.cardStrip ? meter.cardStrip->text.toStdString() + " | " + meter.cardStrip->button.toStdString()
                        + " | " + meter.cardStrip->composer.toStdString()
                             : std::string("none"))
         << ", renews " << (meter.renews ? meter.renews->toString(Qt::ISODate).toStdString() : std::string("none"))
         << '}';
}

namespace {

using MeterState = CreditsMeter::State;
using Button = CreditsMeter::Button;
using CardStrip = CreditsMeter::CardStrip;
using Credits = AccountPlan::Credits;

// A fixed moment keeps the results independent of the real clock. It lies before both dates below.
const QDateTime kMeterNow(QDate(2025, 2, 20), QTime(12, 0), QTimeZone::utc());
// Late in the evening of 4 March in UTC, already 5 March nine hours east.
const QDateTime kRenews(QDate(2025, 3, 4), QTime(23, 30), QTimeZone::utc());
const QDateTime kEnds(QDate(2025, 4, 9), QTime(8, 0), QTimeZone::utc());
// The composer text is the same in every card strip expected below, whichever state produced it.
const QString kComposer = u"Messages wait until there are credits"_s;
const QString kAsleep = u"Cloud agents are asleep"_s;
// Shared because the banner uses this text either alone or after a sentence naming the day the
// plan ends.
const QString kNeverExpire = u"Cloud agents sleep if they run out; local ones don’t. Added credits never expire."_s;

// The middle member is left unset throughout. Passing no credits means that the plan is known but
// its figures are not, which is different from having no account at all.
AccountPlan plan(const QString &name, std::optional<Credits> credits)
{
    return AccountPlan { name, std::nullopt, std::move(credits) };
}

// Fixes the zone to UTC, so kRenews is written as Mar 4 wherever the tests run.
CreditsMeter meterOf(const AccountPlan &account)
{
    return CreditsMeter::of(account, kMeterNow, QTimeZone::utc());
}

TEST(CreditsMeterTest, PercentRoundsHalvesAwayFromZeroAndMarksASliver)
{
    // Halves go up: 0.125 is 12.5 percent and gives 13%, where rounding to even would give 12%. A
    // positive share that would round to zero shows as <1%, so 0.004 does not look like an empty
    // balance, while 0.005 already rounds to 1%. Shares outside 0 to 1 are clamped, infinities
    // included, and NaN reads as 0%.
    const QList<std::pair<double, QString>> cases {
        { 0, u"0%"_s },
        { 0.001, u"<1%"_s },
        { 0.004, u"<1%"_s },
        { 0.005, u"1%"_s },
        { 0.125, u"13%"_s },
        { 0.5, u"50%"_s },
        { 0.994, u"99%"_s },
        { 0.995, u"100%"_s },
        { 1, u"100%"_s },
        { 3, u"100%"_s },
        { -0.5, u"0%"_s },
        { std::numeric_limits<double>::quiet_NaN(), u"0%"_s },
        { std::numeric_limits<double>::infinity(), u"100%"_s },
        { -std::numeric_limits<double>::infinity(), u"0%"_s },
    };
    for (const auto &[share, text] : cases) {
        SCOPED_TRACE(share);
        EXPECT_EQ(CreditsMeter::percent(share), text);
    }
}

TEST(CreditsMeterTest, WithoutAUsableFigureTheMeterIsUnknown)
{
    // Without an account even the plan label is absent, so the result equals a default-constructed
    // meter.
    EXPECT_EQ(CreditsMeter::of(std::nullopt, kMeterNow, QTimeZone::utc()), CreditsMeter {});

    // A NaN or infinite amount counts as no figure, although percent alone would turn infinity
    // into 100%. The renew date given with the infinite amount is dropped too. Labels capitalise
    // the first letter, also beyond ASCII, and add the word plan except for free; an empty name
    // gives no label.
    const QList<std::pair<AccountPlan, std::optional<QString>>> cases {
        { plan(u"pro"_s, std::nullopt), u"Pro plan"_s },
        { plan(u"free"_s, std::nullopt), u"Free"_s },
        { plan(u"starter"_s, Credits { .left = std::numeric_limits<double>::quiet_NaN() }), u"Starter plan"_s },
        { plan(u"team"_s, Credits { .left = std::numeric_limits<double>::infinity(), .renewsAt = kRenews }),
            u"Team plan"_s },
        { plan(QString(), std::nullopt), std::nullopt },
        { plan(u"élan"_s, std::nullopt), u"Élan plan"_s },
    };
    for (const auto &[account, label] : cases) {
        SCOPED_TRACE(account.plan.toStdString());
        // Comparing with a meter that sets only the state and the label requires every other field
        // to stay at its default.
        EXPECT_EQ(meterOf(account), (CreditsMeter { .state = MeterState::unknown, .planLabel = label }));
    }
}

// The kind of credit steers the result. When it is missing, free is treated as trial credit and
// the other plans here as monthly, which is why pro with the kind trial gets trial texts and free
// with the kind monthly does not.
TEST(CreditsMeterTest, EachStateHasItsExactTexts)
{
    struct Case
    {
        const char *name;
        // When monthly credit is used up, pro and starter are told to upgrade, even if a pack is
        // on offer, while team is told to add credits. Free has nothing to renew, so it must
        // choose a plan, and so must team when its added credits run out and no pack is offered.
        AccountPlan plan;
        // Fields not named in a case keep their defaults, so leaving out a button, banner or date
        // asserts that the meter has none.
        CreditsMeter expected;
    };
    // Pack amounts are in cents: 1500 gives $15, 1999 gives $19.99 and 505 gives $5.05, with the
    // zero kept. The card strip's button never carries the amount. A renew date counts only for
    // monthly credit on a plan other than free, so the gift and trial cases drop it. An end date
    // appears while credits are low, but not once they are out or while they are plentiful. With
    // plenty left, the renew day is missing from the note but still held in renews. Amounts of
    // -0.2 and 1.7 are clamped to fractions of 0 and 1.
    const QList<Case> cases {
        { "trial used up", plan(u"free"_s, Credits { .left = 0 }),
            { .state = MeterState::trialOut,
                .planLabel = u"Free"_s,
                .value = u"0%"_s,
                .fraction = 0,
                .noteLead = u"Trial credit used."_s,
                .button = Button { u"Choose a plan"_s, BillingLink::plans },
                .sheetLine = u"Your trial credit is used up."_s,
                .cardStrip = CardStrip { u"Trial credit used. Asleep until you choose a plan."_s, u"Choose a plan"_s,
                    kComposer } } },
        { "trial running low", plan(u"free"_s, Credits { .left = 0.1 }),
            { .state = MeterState::trial,
                .planLabel = u"Free"_s,
                .value = u"10%"_s,
                .fraction = 0.1,
                .note = u"One-time trial credit"_s,
                .banner
                = u"It’s a one-time credit: cloud agents sleep when it runs out; local ones don’t. A plan has cloud "
                  u"credits every month."_s,
                .bannerLead = u"10% of your trial credit left."_s,
                .bannerButton = Button { u"Choose a plan"_s, BillingLink::plans },
                .sheetLine = u"10% of your trial credit left."_s } },
        { "trial with plenty left, dates ignored",
            plan(u"pro"_s, Credits { .left = 0.5, .renewsAt = kRenews, .kind = u"trial"_s }),
            { .state = MeterState::trial,
                .planLabel = u"Pro plan"_s,
                .value = u"50%"_s,
                .fraction = 0.5,
                .note = u"One-time trial credit"_s,
                .sheetLine = u"50% of your trial credit left."_s } },
        { "upgradable plan out, with a renew day", plan(u"pro"_s, Credits { .left = 0, .renewsAt = kRenews }),
            { .state = MeterState::outUpgrade,
                .planLabel = u"Pro plan"_s,
                .value = u"0%"_s,
                .fraction = 0,
                .note = u"until Mar 4, or upgrade your plan."_s,
                .noteLead = kAsleep,
                .button = Button { u"Upgrade your plan"_s, BillingLink::plans },
                .sheetLine = u"Out of cloud credits until Mar 4, or upgrade your plan."_s,
                .cardStrip = CardStrip { u"Out of cloud credits. Asleep until Mar 4, or upgrade."_s,
                    u"Upgrade your plan"_s, kComposer },
                .renews = kRenews } },
        { "upgradable plan out, no renew day, a pack on offer",
            plan(u"starter"_s,
                Credits { .left = -0.2, .kind = u"monthly"_s, .pack = Credits::Pack { 1500 }, .endsAt = kEnds }),
            { .state = MeterState::outUpgrade,
                .planLabel = u"Starter plan"_s,
                .value = u"0%"_s,
                .fraction = 0,
                .note = u"until you upgrade your plan."_s,
                .noteLead = kAsleep,
                .button = Button { u"Upgrade your plan"_s, BillingLink::plans },
                .sheetLine = u"Out of cloud credits until you upgrade your plan."_s,
                .cardStrip = CardStrip { u"Out of cloud credits. Asleep until you upgrade."_s, u"Upgrade your plan"_s,
                    kComposer } } },
        { "other plan out with a whole-dollar pack",
            plan(u"team"_s, Credits { .left = 0, .renewsAt = kRenews, .pack = Credits::Pack { 1500 } }),
            { .state = MeterState::out,
                .planLabel = u"Team plan"_s,
                .value = u"0%"_s,
                .fraction = 0,
                .note = u"until Mar 4, or add credits."_s,
                .noteLead = kAsleep,
                .button = Button { u"Add $15 of credits"_s, BillingLink::buyCredits },
                .sheetLine = u"Out of cloud credits until Mar 4, or add credits."_s,
                .cardStrip = CardStrip { u"Out of cloud credits. Asleep until Mar 4, or add credits."_s,
                    u"Add credits"_s, kComposer },
                .renews = kRenews } },
        { "unknown kind out without a pack",
            plan(u"team"_s, Credits { .left = 0, .renewsAt = kRenews, .kind = u"gift"_s }),
            { .state = MeterState::out,
                .planLabel = u"Team plan"_s,
                .value = u"0%"_s,
                .fraction = 0,
                .note = u"until you add credits."_s,
                .noteLead = kAsleep,
                .button = Button { u"Add credits"_s, BillingLink::buyCredits },
                .sheetLine = u"Out of cloud credits until you add credits."_s,
                .cardStrip = CardStrip { u"Out of cloud credits. Asleep until you add credits."_s, u"Add credits"_s,
                    kComposer } } },
        { "added credits out without a pack", plan(u"team"_s, Credits { .left = 0, .kind = u"added"_s }),
            { .state = MeterState::outNeedsPlan,
                .planLabel = u"Team plan"_s,
                .value = u"0%"_s,
                .fraction = 0,
                .note = u"until you choose a plan."_s,
                .noteLead = kAsleep,
                .button = Button { u"Choose a plan"_s, BillingLink::plans },
                .sheetLine = u"Out of cloud credits until you choose a plan."_s,
                .cardStrip = CardStrip { u"Out of cloud credits. Asleep until you choose a plan."_s, u"Choose a plan"_s,
                    kComposer } } },
        { "monthly credits on the free plan out: no renew date",
            plan(u"free"_s, Credits { .left = 0, .renewsAt = kRenews, .kind = u"monthly"_s }),
            { .state = MeterState::outNeedsPlan,
                .planLabel = u"Free"_s,
                .value = u"0%"_s,
                .fraction = 0,
                .note = u"until you choose a plan."_s,
                .noteLead = kAsleep,
                .button = Button { u"Choose a plan"_s, BillingLink::plans },
                .sheetLine = u"Out of cloud credits until you choose a plan."_s,
                .cardStrip = CardStrip { u"Out of cloud credits. Asleep until you choose a plan."_s, u"Choose a plan"_s,
                    kComposer } } },
        { "other plan low without dates", plan(u"team"_s, Credits { .left = 0.1 }),
            { .state = MeterState::low,
                .planLabel = u"Team plan"_s,
                .value = u"10%"_s,
                .fraction = 0.1,
                .banner = kNeverExpire,
                .bannerLead = u"10% of your cloud credits left."_s,
                .bannerButton = Button { u"Add credits"_s, BillingLink::buyCredits },
                .sheetLine = u"10% of this month’s cloud credits left."_s } },
        { "upgradable plan low with a renew day", plan(u"pro"_s, Credits { .left = 0.1, .renewsAt = kRenews }),
            { .state = MeterState::low,
                .planLabel = u"Pro plan"_s,
                .value = u"10%"_s,
                .fraction = 0.1,
                .note = u"Renews Mar 4"_s,
                .banner = u"They renew Mar 4. Cloud agents sleep if they run out; local ones don’t."_s,
                .bannerLead = u"10% of your cloud credits left."_s,
                .bannerButton = Button { u"Upgrade your plan"_s, BillingLink::plans },
                .sheetLine = u"10% of this month’s cloud credits left."_s,
                .renews = kRenews } },
        { "monthly low with only an end day",
            plan(u"team"_s, Credits { .left = 0.15, .pack = Credits::Pack { 1999 }, .endsAt = kEnds }),
            { .state = MeterState::low,
                .planLabel = u"Team plan"_s,
                .value = u"15%"_s,
                .fraction = 0.15,
                .note = u"Plan ends Apr 9"_s,
                .banner = u"Your plan ends Apr 9. "_s + kNeverExpire,
                .bannerLead = u"15% of your cloud credits left."_s,
                .bannerButton = Button { u"Add $19.99 of credits"_s, BillingLink::buyCredits },
                .sheetLine = u"15% of this month’s cloud credits left."_s } },
        { "added credits low, flagged by the platform",
            plan(u"free"_s, Credits { .left = 0.5, .kind = u"added"_s, .low = true, .pack = Credits::Pack { 505 } }),
            { .state = MeterState::low,
                .planLabel = u"Free"_s,
                .value = u"50%"_s,
                .fraction = 0.5,
                .note = u"Added credits"_s,
                .banner = kNeverExpire,
                .bannerLead = u"50% of your cloud credits left."_s,
                .bannerButton = Button { u"Add $5.05 of credits"_s, BillingLink::buyCredits },
                .sheetLine = u"50% of your cloud credits left."_s } },
        { "added credits plenty", plan(u"team"_s, Credits { .left = 0.6, .kind = u"added"_s }),
            { .state = MeterState::plenty,
                .planLabel = u"Team plan"_s,
                .value = u"60%"_s,
                .fraction = 0.6,
                .note = u"Added credits"_s,
                .sheetLine = u"60% of your cloud credits left."_s } },
        { "monthly plenty hides the renew day but keeps the date",
            plan(u"pro"_s, Credits { .left = 1.7, .renewsAt = kRenews, .low = false }),
            { .state = MeterState::plenty,
                .planLabel = u"Pro plan"_s,
                .value = u"100%"_s,
                .fraction = 1,
                .sheetLine = u"100% of this month’s cloud credits left."_s,
                .renews = kRenews } },
        { "monthly plenty with an end day", plan(u"team"_s, Credits { .left = 0.6, .endsAt = kEnds }),
            { .state = MeterState::plenty,
                .planLabel = u"Team plan"_s,
                .value = u"60%"_s,
                .fraction = 0.6,
                .sheetLine = u"60% of this month’s cloud credits left."_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One comparison covers the state, all texts, the buttons and the date, so a wording
        // change in the meter has to be made in the table as well.
        EXPECT_EQ(meterOf(c.plan), c.expected);
    }
}

TEST(CreditsMeterTest, TheLowMarkIsStrict)
{
    // Exactly 0.2 is still plenty and 0.19 is low. The platform's flag can only add to that: true
    // makes 0.5 low, but false does not lift 0.19 out of low. A remainder of 0.004 is low and not
    // out, because out needs an amount of zero or less.
    const QList<std::tuple<double, std::optional<bool>, MeterState>> cases {
        { 0.2, std::nullopt, MeterState::plenty },
        { 0.19, std::nullopt, MeterState::low },
        { 0.5, true, MeterState::low },
        { 0.19, false, MeterState::low },
        { 0.004, std::nullopt, MeterState::low },
        { 0.0, std::nullopt, MeterState::out },
    };
    for (const auto &[left, flag, state] : cases) {
        SCOPED_TRACE(left);
        // The team plan is used because its empty state is plain out; pro or starter would give
        // outUpgrade for the same amount.
        const CreditsMeter meter = meterOf(plan(u"team"_s, Credits { .left = left, .low = flag }));
        EXPECT_EQ(meter.state, state);
    }
    // The text agrees with the state: credit that is low but not gone must not be shown as 0%.
    EXPECT_EQ(meterOf(plan(u"team"_s, Credits { .left = 0.004 })).value, u"<1%"_s);
}

TEST(CreditsMeterTest, DaysAreWrittenInTheGivenZoneAndNowChangesNothing)
{
    const AccountPlan account = plan(u"pro"_s, Credits { .left = 0.1, .renewsAt = kRenews });
    // The offset is in seconds, 9 * 3600 = 32400. It moves 23:30 UTC on 4 March to 08:30 on 5
    // March.
    const CreditsMeter east = CreditsMeter::of(account, kMeterNow, QTimeZone(9 * 3600));

    EXPECT_EQ(east.note, u"Renews Mar 5"_s);
    // Only the written day depends on the zone. The stored date is still the same instant.
    EXPECT_EQ(east.renews, kRenews);
    // Three years on, the renew date lies in the past, yet the whole meter is equal, so the
    // current time has no influence on this account's result.
    EXPECT_EQ(CreditsMeter::of(account, kMeterNow.addYears(3), QTimeZone(9 * 3600)), east);

    // This date is before kMeterNow, and it is still written as a coming renewal, without a year.
    const AccountPlan early = plan(
        u"pro"_s, Credits { .left = 0.1, .renewsAt = QDateTime(QDate(2025, 1, 9), QTime(12, 0), QTimeZone::utc()) });
    EXPECT_EQ(meterOf(early).note, u"Renews Jan 9"_s);
}

TEST(CreditsMeterTest, ToneFollowsTheState)
{
    // Warn belongs to low alone. A trial keeps the glow tone even when little is left, since
    // running low does not change its state, and unknown glows too, so missing figures do not
    // raise an alarm.
    const QList<std::pair<MeterState, CreditsMeter::Tone>> cases {
        { MeterState::plenty, CreditsMeter::Tone::glow },
        { MeterState::low, CreditsMeter::Tone::warn },
        { MeterState::out, CreditsMeter::Tone::bad },
        { MeterState::trial, CreditsMeter::Tone::glow },
        { MeterState::trialOut, CreditsMeter::Tone::bad },
        { MeterState::outNeedsPlan, CreditsMeter::Tone::bad },
        { MeterState::outUpgrade, CreditsMeter::Tone::bad },
        { MeterState::unknown, CreditsMeter::Tone::glow },
    };
    for (const auto &[state, tone] : cases) {
        SCOPED_TRACE(int(state));
        // Everything but the state is at its default here, so the tone must not depend on the
        // fraction or on any text.
        EXPECT_EQ(CreditsMeter { .state = state }.tone(), tone);
    }
}

} // namespace
} // namespace quenby
