/*
 * Checks what the profile footer shows for a person, a plan and the billing and credits switches.
 * footerPlan() and footerFor() build the input, and ProfileFooterForm::of() turns it into a form
 * with a title, letter, subline, credits, meter and flag. Where the flag goes is decided later, by
 * calling flag() on that form with the widths at hand. The signed-out case overrides the plan
 * entirely.
 */
#include "Presentation/ProfileFooterForm.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Person = ProfileFooterForm::Person;
using State = CreditsMeter::State;

// Credits are attached only when left is given, so a kind passed without it is dropped. The amount
// is a fraction: 0.8 shows as "80% left".
std::optional<AccountPlan> footerPlan(
    const QString &name, std::optional<double> left = std::nullopt, std::optional<QString> kind = std::nullopt)
{
    AccountPlan plan { name, {}, {} };
    if (left) {
        AccountPlan::Credits credits;
        credits.left = *left;
        credits.kind = std::move(kind);
        plan.credits = credits;
    }
    return plan;
}

ProfileFooterForm footerFor(const std::optional<Person> &person, const std::optional<AccountPlan> &plan,
    bool billing = true, bool showsCredits = true)
{
    // A fixed time in UTC keeps the result independent of the clock and time zone of the machine
    // running the test.
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    return ProfileFooterForm::of(person, plan, billing, showsCredits, now, QTimeZone::utc());
}

const Person ana { u"Ana Lovelace"_s, u"ana@example.com"_s };

} // namespace

TEST(ProfileFooterFormTest, SignedOutAsksToSignInWhateverThePlan)
{
    // The second plan is free with half its credits left, much like the trial case in the next
    // test that gets both the meter and the flag. Signed out, neither may appear.
    for (const std::optional<AccountPlan> &plan : { std::optional<AccountPlan>(), footerPlan(u"free"_s, 0.5) }) {
        const ProfileFooterForm form = footerFor(std::nullopt, plan);
        EXPECT_FALSE(form.signedIn);
        EXPECT_EQ(form.letter, u"?"_s);
        EXPECT_EQ(form.title, u"Not signed in"_s);
        EXPECT_EQ(form.subline, u"Sign in · Settings"_s);
        EXPECT_FALSE(form.flagged);
        EXPECT_FALSE(form.meterShown);
        // 1000 is far more than the widths of 10 and 10 need, so the answer comes from the form
        // not being flagged and not from a lack of room.
        EXPECT_EQ(form.flag(1000, 10, 10), ProfileFooterForm::Flag::none);
    }
}

TEST(ProfileFooterFormTest, PlanCreditsFlagAndMeterFollowTheMeterAndBilling)
{
    struct Case
    {
        const char *name;
        std::optional<AccountPlan> plan;
        bool billing;
        bool showsCredits;
        State state;
        std::optional<QString> subline;
        std::optional<QString> credits;
        bool meterShown;
        bool flagged;
    };
    // The kind decides how a free plan is read: 0.6 without one is a trial and shows the meter,
    // while 0.6 with "monthly" is plenty and puts "60% left" in the line. A note such as "added"
    // brings up the meter even at plenty. At 0.0 the trial is used up and the meter itself offers
    // the plans, so the flag stands back.
    const QList<Case> cases {
        { "plenty: credits in the line, no meter", footerPlan(u"pro"_s, 0.8), true, true, State::plenty,
            u"Pro plan · 80% left"_s, u"80% left"_s, false, false },
        { "low: the meter, the line keeps the plan", footerPlan(u"pro"_s, 0.1), true, true, State::low, u"Pro plan"_s,
            std::nullopt, true, false },
        { "plenty with a note: the meter", footerPlan(u"pro"_s, 0.8, u"added"_s), true, true, State::plenty,
            u"Pro plan"_s, std::nullopt, true, false },
        { "free trial: meter shown and flagged", footerPlan(u"free"_s, 0.6), true, true, State::trial, u"Free"_s,
            std::nullopt, true, true },
        { "free monthly plenty: flagged, credits in the line", footerPlan(u"free"_s, 0.6, u"monthly"_s), true, true,
            State::plenty, u"Free · 60% left"_s, u"60% left"_s, false, true },
        { "trial used: the meter offers the plans, so no flag", footerPlan(u"free"_s, 0.0), true, true, State::trialOut,
            u"Free"_s, std::nullopt, true, false },
        { "no billing: never flagged", footerPlan(u"free"_s, 0.6, u"monthly"_s), false, true, State::plenty,
            u"Free · 60% left"_s, u"60% left"_s, false, false },
        { "credits not shown: plan only, no meter", footerPlan(u"pro"_s, 0.8), true, false, State::plenty,
            u"Pro plan"_s, std::nullopt, false, false },
        { "credits not shown while low: still no meter", footerPlan(u"pro"_s, 0.1), true, false, State::low,
            u"Pro plan"_s, std::nullopt, false, false },
        { "plan without credits", footerPlan(u"pro"_s), true, true, State::unknown, u"Pro plan"_s, std::nullopt, false,
            false },
        { "no plan: no line at all", std::nullopt, true, true, State::unknown, std::nullopt, std::nullopt, false,
            false },
        { "plan with no name and no credits: no line", footerPlan(QString()), true, true, State::unknown, std::nullopt,
            std::nullopt, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileFooterForm form = footerFor(ana, c.plan, c.billing, c.showsCredits);
        EXPECT_TRUE(form.signedIn);
        // The state is checked in hidden cases too: with credits not shown, 0.1 is still low, and
        // only the meter's visibility changes.
        EXPECT_EQ(form.meter.state, c.state);
        EXPECT_EQ(form.subline, c.subline);
        EXPECT_EQ(form.credits, c.credits);
        EXPECT_EQ(form.meterShown, c.meterShown);
        EXPECT_EQ(form.flagged, c.flagged);
        // Never both: credits in the line or the meter.
        EXPECT_FALSE(form.credits && form.meterShown);
    }
}

TEST(ProfileFooterFormTest, TitleAndLetterComeFromNameThenEmail)
{
    struct Case
    {
        const char *name;
        Person person;
        QString title;
        QString letter;
    };
    // The letter skips leading blanks and is upper-cased, so "  ada" gives "A" while the title
    // keeps its spaces. A name of blanks alone falls through to the e-mail, and without that to
    // the fixed title and "?".
    const QList<Case> cases {
        { "name", ana, u"Ana Lovelace"_s, u"A"_s },
        { "name with leading spaces stays as it is", Person { u"  ada"_s, std::nullopt }, u"  ada"_s, u"A"_s },
        { "e-mail only", Person { std::nullopt, u"bo@example.com"_s }, u"bo@example.com"_s, u"B"_s },
        { "neither", Person {}, u"Your account"_s, u"?"_s },
        // Blank or empty texts name nobody: the title is never left empty.
        { "blank name, e-mail", Person { u"   "_s, u"bo@example.com"_s }, u"bo@example.com"_s, u"B"_s },
        { "empty name and e-mail", Person { QString(), QString() }, u"Your account"_s, u"?"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileFooterForm form = footerFor(c.person, footerPlan(u"pro"_s, 0.8));
        EXPECT_EQ(form.title, c.title);
        EXPECT_EQ(form.letter, c.letter);
    }
}

TEST(ProfileFooterFormTest, TheFlagGoesBesideWhenItFitsElseOverTheCorner)
{
    // Free with monthly credits is flagged whatever the width; the ASSERT stops here if that
    // changes, since the placements below would then all be none.
    const ProfileFooterForm flagged = footerFor(ana, footerPlan(u"free"_s, 0.6, u"monthly"_s));
    ASSERT_TRUE(flagged.flagged);
    struct Case
    {
        qreal offered;
        ProfileFooterForm::Flag flag;
    };
    // Profile 120 wide, the gap 6, the flag 60: 186 needed.
    const Case cases[] = {
        { 200, ProfileFooterForm::Flag::beside },
        { 186, ProfileFooterForm::Flag::beside },
        { 185.5, ProfileFooterForm::Flag::overCorner },
        { 0, ProfileFooterForm::Flag::overCorner },
    };
    // The fit is inclusive and keeps fractions: 186 offered is enough, 185.5 is half a unit short.
    // With no room at all the flag moves to the corner and is not dropped.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offered);
        EXPECT_EQ(flagged.flag(c.offered, 120, 60), c.flag);
    }
    // A paid plan has no flag to place, however much room there is.
    const ProfileFooterForm plain = footerFor(ana, footerPlan(u"pro"_s, 0.8));
    EXPECT_EQ(plain.flag(1000, 120, 60), ProfileFooterForm::Flag::none);
}

// A used-up trial calls for attention but a running one does not, and an unknown state stays
// quiet, so missing credit data raises no alarm.
TEST(ProfileFooterFormTest, AttentionStatesAreTheLowAndOutOnes)
{
    const struct
    {
        State state;
        bool attention;
    } cases[] = {
        { State::plenty, false },
        { State::low, true },
        { State::out, true },
        { State::trial, false },
        { State::trialOut, true },
        { State::outNeedsPlan, true },
        { State::outUpgrade, true },
        { State::unknown, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.state));
        EXPECT_EQ(ProfileFooterForm::attention(c.state), c.attention);
    }
}
