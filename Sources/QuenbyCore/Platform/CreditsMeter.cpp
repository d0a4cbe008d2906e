/*
 * Turns an account's plan record into the texts, buttons and state that show its cloud credits.
 * CreditsMeter::of starts from a meter in the unknown state and returns it early when the plan or
 * a finite share is absent. Otherwise it clamps the share, works out the branch and hands trial
 * credit to trialMeter, while monthly and other credit stay in of. There one action is picked
 * first, and its title then decides which out state and wording apply. Nothing is kept between
 * calls, and fields that a path does not set stay empty.
 */
#include "CreditsMeter.h"

#include "Presentation/PlanUpgrade.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// These titles are compared as well as shown: of tells the upgrade and choose-a-plan cases apart
// by action.title, so the three must stay different from one another.
const QString kChoosePlan = u"Choose a plan"_s;
const QString kUpgrade = u"Upgrade your plan"_s;
const QString kAddCredits = u"Add credits"_s;
const QString kAsleep = u"Cloud agents are asleep"_s;
// The trailing space joins the clause that follows, such as "until Mar 4, or add credits."
const QString kOutOfCredits = u"Out of cloud credits "_s;
const QString kStripOut = u"Out of cloud credits. Asleep "_s;

// Only monthly looks at the renewal and end dates; other takes every kind that is neither of the
// two, "added" among them.
enum class Branch { trial, monthly, other };

// Month and day without a leading zero ("Mar 4"), in English whatever the person's locale.
QString day(const QDateTime &date, const QTimeZone &timeZone)
{
    // The zone is applied before formatting because one instant can fall on two days: 02:00 UTC on
    // 4 March is still "Mar 3" in New York.
    return QLocale::c().toString(date.toTimeZone(timeZone), u"MMM d"_s);
}

QString price(qint64 cents)
{
    // Whole amounts drop the cents: 2000 gives "$20", while 1905 gives "$19.05" with the cents
    // padded to two digits.
    if (cents % 100 == 0)
        return u"$"_s + QString::number(cents / 100);
    return QString::asprintf("$%lld.%02lld", static_cast<long long>(cents / 100), static_cast<long long>(cents % 100));
}

// "pro" becomes "Pro plan", "free" is shown without the word "plan", and an empty name yields no
// label.
std::optional<QString> planLabelOf(const QString &plan)
{
    if (plan == u"free")
        return u"Free"_s;
    if (plan.isEmpty())
        return std::nullopt;
    // The first character may take two UTF-16 units.
    const qsizetype first = plan.size() > 1 && plan.at(0).isHighSurrogate() ? 2 : 1;
    return plan.first(first).toUpper() + plan.sliced(first) + u" plan"_s;
}

// An absent kind is inferred from the plan: trial on the free plan, monthly on any other. A kind
// that is present wins, so "monthly" on the free plan is still monthly.
Branch branchOf(const std::optional<QString> &kind, bool free)
{
    if (!kind)
        return free ? Branch::trial : Branch::monthly;
    if (*kind == u"trial")
        return Branch::trial;
    if (*kind == u"monthly")
        return Branch::monthly;
    return Branch::other;
}

// Completes the meter for trial credit. The caller must have set value, which is read here without
// a check, and passes a share already clamped to 0 to 1.
CreditsMeter trialMeter(CreditsMeter meter, double share, bool out, bool low)
{
    const QString shown = *meter.value;
    if (out) {
        meter.state = CreditsMeter::State::trialOut;
        meter.noteLead = u"Trial credit used."_s;
        meter.button = CreditsMeter::Button { kChoosePlan, BillingLink::plans };
        meter.sheetLine = u"Your trial credit is used up."_s;
        meter.cardStrip = CreditsMeter::CardStrip { u"Trial credit used. Asleep until you choose a plan."_s,
            kChoosePlan, CreditsMeter::composerWithoutCredits.toString() };
        return meter;
    }
    meter.state = CreditsMeter::State::trial;
    meter.fraction = share;
    meter.note = u"One-time trial credit"_s;
    meter.sheetLine = shown + u" of your trial credit left."_s;
    // The state stays trial even when low, so the tone does not change and only the banner fields
    // carry the warning.
    if (low) {
        meter.banner = u"It’s a one-time credit: cloud agents sleep when it runs out; local ones don’t. "
                       u"A plan has cloud credits every month."_s;
        meter.bannerLead = shown + u" of your trial credit left."_s;
        meter.bannerButton = CreditsMeter::Button { kChoosePlan, BillingLink::plans };
    }
    return meter;
}

} // namespace

QString CreditsMeter::percent(double share)
{
    // Not a number counts as nothing left, like a negative share.
    const double bounded = std::isnan(share) ? 0.0 : std::clamp(share, 0.0, 1.0);
    // std::round takes halves away from zero.
    const auto whole = static_cast<qint64>(std::round(bounded * 100.0));
    // A share of 0.004 rounds to 0 but is above 0, so it gives "<1%", while 0.007 gives "1%". The
    // top end has no such rule: 0.996 shows as "100%".
    if (whole == 0 && bounded > 0)
        return u"<1%"_s;
    return QString::number(whole) + u'%';
}

CreditsMeter::Tone CreditsMeter::tone() const
{
    // There is no default label, so a compiler that checks enum switches can point out a state
    // added later; the return after the switch covers values outside the enumerators.
    switch (state) {
    case State::plenty:
    case State::trial:
    case State::unknown:
        return Tone::glow;
    case State::low:
        return Tone::warn;
    case State::out:
    case State::trialOut:
    case State::outNeedsPlan:
    case State::outUpgrade:
        return Tone::bad;
    }
    return Tone::glow;
}

CreditsMeter CreditsMeter::of(const std::optional<AccountPlan> &plan, const QDateTime &, const QTimeZone &timeZone)
{
    // The fresh meter's unknown state is the answer for an absent plan, and also for a plan
    // without credits or with a share that is not finite; those last two still carry the plan's
    // label.
    CreditsMeter meter;
    if (!plan)
        return meter;
    meter.planLabel = planLabelOf(plan->plan);
    if (!plan->credits || !std::isfinite(plan->credits->left))
        return meter;

    const AccountPlan::Credits &credits = *plan->credits;
    const double share = std::clamp(credits.left, 0.0, 1.0);
    // After the clamp this holds only at 0: a share of 0.001 is low but not out.
    const bool out = !(share > 0);
    // The record can mark credits as low at a higher share, such as 0.5, but cannot clear the mark
    // below lowBelow. Exactly 0.2 is not low unless marked.
    const bool low = share < lowBelow || credits.low == true;
    const bool free = plan->plan == u"free";
    const bool added = credits.kind == u"added"_s;
    const Branch branch = branchOf(credits.kind, free);
    meter.value = percent(share);

    if (branch == Branch::trial)
        return trialMeter(std::move(meter), share, out, low);

    std::optional<QString> renewDay;
    std::optional<QString> endDay;
    // A renewal date wins over an end date, so at most one of the two days is set, and neither is
    // outside the monthly branch.
    if (branch == Branch::monthly) {
        if (credits.renewsAt)
            renewDay = day(*credits.renewsAt, timeZone);
        else if (credits.endsAt)
            endDay = day(*credits.endsAt, timeZone);
        meter.renews = credits.renewsAt;
    }

    Button action { kAddCredits, BillingLink::buyCredits };
    // The order decides: a monthly plan that can be upgraded gets the upgrade even when a pack is
    // on offer, and a pack wins over choosing a plan, so 1000 cents gives "Add $10 of credits". If
    // no case applies, the plain "Add credits" stays.
    if (branch == Branch::monthly && PlanUpgrade::upgradable().contains(plan->plan))
        action = Button { kUpgrade, BillingLink::plans };
    else if (credits.pack)
        action = Button { u"Add "_s + price(credits.pack->cents) + u" of credits"_s, BillingLink::buyCredits };
    else if (free || added)
        action = Button { kChoosePlan, BillingLink::plans };
    const bool upgrade = action.title == kUpgrade;
    const QString composer = composerWithoutCredits.toString();

    // With nothing left the meter gets a card strip instead of a banner, and fraction keeps its
    // default of 0.
    if (out) {
        meter.noteLead = kAsleep;
        meter.button = action;
        if (upgrade) {
            const QString clause
                = renewDay ? u"until "_s + *renewDay + u", or upgrade your plan."_s : u"until you upgrade your plan."_s;
            const QString shortClause
                = renewDay ? u"until "_s + *renewDay + u", or upgrade."_s : u"until you upgrade."_s;
            meter.state = State::outUpgrade;
            meter.note = clause;
            meter.sheetLine = kOutOfCredits + clause;
            meter.cardStrip = CardStrip { kStripOut + shortClause, kUpgrade, composer };
        } else if (action.title == kChoosePlan) {
            meter.state = State::outNeedsPlan;
            meter.note = u"until you choose a plan."_s;
            meter.sheetLine = u"Out of cloud credits until you choose a plan."_s;
            meter.cardStrip
                = CardStrip { u"Out of cloud credits. Asleep until you choose a plan."_s, kChoosePlan, composer };
            // The texts of this state name no day, so a renewal date set above for monthly credits
            // is dropped to match them.
            meter.renews.reset();
        } else {
            const QString clause
                = renewDay ? u"until "_s + *renewDay + u", or add credits."_s : u"until you add credits."_s;
            meter.state = State::out;
            meter.note = clause;
            meter.sheetLine = kOutOfCredits + clause;
            // The strip is too narrow for a price: its button always reads "Add credits".
            meter.cardStrip = CardStrip { kStripOut + clause, kAddCredits, composer };
        }
        return meter;
    }

    meter.fraction = share;
    meter.sheetLine = *meter.value
        + (branch == Branch::monthly ? u" of this month’s cloud credits left."_s : u" of your cloud credits left."_s);
    if (!low) {
        meter.state = State::plenty;
        if (added)
            meter.note = u"Added credits"_s;
        return meter;
    }

    // The action goes on the banner here; the meter's own button is set only once the credits are
    // out.
    meter.state = State::low;
    if (renewDay)
        meter.note = u"Renews "_s + *renewDay;
    else if (endDay)
        meter.note = u"Plan ends "_s + *endDay;
    else if (added)
        meter.note = u"Added credits"_s;
    meter.bannerLead = *meter.value + u" of your cloud credits left."_s;
    meter.bannerButton = action;
    QString banner;
    if (renewDay)
        banner = u"They renew "_s + *renewDay + u". "_s;
    else if (endDay)
        banner = u"Your plan ends "_s + *endDay + u". "_s;
    // This sentence is added whether or not a day came first, so the banner is never empty: "They
    // renew Mar 4. Cloud agents sleep if they run out; …"
    banner += u"Cloud agents sleep if they run out; local ones don’t."_s;
    // Left out only when the button leads to an upgrade; choosing a plan keeps it.
    if (!upgrade)
        banner += u" Added credits never expire."_s;
    meter.banner = banner;
    return meter;
}

} // namespace quenby
