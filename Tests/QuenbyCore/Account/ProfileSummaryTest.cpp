/*
 * Checks how account details become the short texts and the fraction a profile display needs: an
 * initial, a plan label and the credits left. The functions under test are static and are called
 * with plain values, so the tests share no state and can run in any order. Absent data gives
 * either a fallback or no value, and each test fixes which of the two applies.
 */
#include "Account/ProfileSummary.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Credits are created empty first, because assigning through plan.credits needs an engaged
// optional.
AccountPlan withCredits(double left)
{
    AccountPlan plan { u"pro"_s, std::nullopt, AccountPlan::Credits {} };
    plan.credits->left = left;
    return plan;
}

TEST(ProfileSummaryTest, InitialTakesTheFirstUsableOfNameAndEmailInCapitals)
{
    struct Case
    {
        std::optional<QString> name;
        std::optional<QString> email;
        QString initial;
    };
    // The name is tried before the email, and white space is trimmed before either counts as
    // usable: "   \n" falls through to the email and gives "G". With neither usable the result is
    // "?", not an empty string.
    const QList<Case> cases {
        { u"ada"_s, u"grace@example.com"_s, u"A"_s },
        { u"   \n"_s, u"grace@example.com"_s, u"G"_s },
        { std::nullopt, u" \tzoe@example.com"_s, u"Z"_s },
        { std::nullopt, std::nullopt, u"?"_s },
        { u""_s, u"  "_s, u"?"_s },
        // Full upper-casing: one letter may become two.
        { u"\u00dfarah"_s, std::nullopt, u"SS"_s },
        // A letter with a combining accent is one character.
        { u"e\u0301mile"_s, std::nullopt, u"E\u0301"_s },
        { u"\U0001F600 smile"_s, std::nullopt, u"\U0001F600"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.initial.toStdString());
        EXPECT_EQ(ProfileSummary::initial(c.name, c.email), c.initial);
    }
}

TEST(ProfileSummaryTest, PlanLabelCapitalisesTheFirstCharacterOnly)
{
    EXPECT_EQ(ProfileSummary::planLabel(u"pro"_s), u"Pro plan"_s);
    EXPECT_EQ(ProfileSummary::planLabel(u"free"_s), u"Free plan"_s);
    EXPECT_EQ(ProfileSummary::planLabel(u"x"_s), u"X plan"_s);
    EXPECT_EQ(ProfileSummary::planLabel(u"team MAX"_s), u"Team MAX plan"_s);
    // An empty plan name counts as no plan, so no label is built rather than a bare " plan".
    EXPECT_EQ(ProfileSummary::planLabel(u""_s), std::nullopt);
    EXPECT_EQ(ProfileSummary::planLabel(std::nullopt), std::nullopt);
}

TEST(ProfileSummaryTest, CreditsLeftIsAClampedRoundedPercentage)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // The rounding edge lies at half a percent: 0.004 is 0.4% and reads "<1%", 0.005 rounds up to
    // "1%", and an exact 0 stays "0%". Finite values are clamped to 0 to 1, so 1.7 reads "100%".
    // Infinity is not clamped to the top but reads "0%", as NaN does.
    const QList<std::pair<double, QString>> cases {
        { 0.004, u"<1%"_s },
        { 0.005, u"1%"_s },
        { 0, u"0%"_s },
        { 0.125, u"13%"_s },
        { 1.7, u"100%"_s },
        { -0.2, u"0%"_s },
        { 1, u"100%"_s },
        { infinity, u"0%"_s },
        { -infinity, u"0%"_s },
        { std::numeric_limits<double>::quiet_NaN(), u"0%"_s },
    };
    for (const auto &[left, text] : cases) {
        SCOPED_TRACE(left);
        EXPECT_EQ(ProfileSummary::creditsLeft(withCredits(left)), text);
    }
    EXPECT_EQ(ProfileSummary::creditsLeft(AccountPlan { u"free"_s, std::nullopt, std::nullopt }), std::nullopt);
}

TEST(ProfileSummaryTest, CreditsLeftFractionIsClampedAndZeroWithoutCredits)
{
    // Without credits the fraction is 0, whereas creditsLeft gives no text at all, so 0 alone does
    // not tell missing credits from spent ones.
    EXPECT_EQ(ProfileSummary::creditsLeftFraction(AccountPlan { u"free"_s, std::nullopt, std::nullopt }), 0);
    EXPECT_EQ(ProfileSummary::creditsLeftFraction(withCredits(1.7)), 1);
    EXPECT_EQ(ProfileSummary::creditsLeftFraction(withCredits(-0.2)), 0);
    EXPECT_EQ(ProfileSummary::creditsLeftFraction(withCredits(0.25)), 0.25);
    EXPECT_EQ(ProfileSummary::creditsLeftFraction(withCredits(std::numeric_limits<double>::infinity())), 0);
    EXPECT_EQ(ProfileSummary::creditsLeftFraction(withCredits(std::numeric_limits<double>::quiet_NaN())), 0);
}

} // namespace
} // namespace quenby
