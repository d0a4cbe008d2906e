/*
 * Checks that PlatformDecision reads its three exact texts and nothing else; other text gives no
 * value, not an unknown case.
 */
#include "Platform/PlatformDecision.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(PlatformDecisionTest, ReadsOnlyTheThreeExactTexts)
{
    // The order counts here, since the lists are compared element by element.
    const QList<PlatformDecision> expected { PlatformDecision::allow, PlatformDecision::ask, PlatformDecision::deny };
    EXPECT_EQ(PlatformDecision::allCases(), expected);
    for (const PlatformDecision decision : PlatformDecision::allCases())
        EXPECT_EQ(PlatformDecision::fromRaw(decision.raw()), decision);
    EXPECT_EQ(PlatformDecision(PlatformDecision::deny).raw(), u"deny"_s);

    // No case folding, trimming or prefix matching takes place.
    for (const QString &text : { u"Allow"_s, u"ALLOW"_s, u"allowed"_s, u""_s, u" ask"_s, u"deny\n"_s }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PlatformDecision::fromRaw(text), std::nullopt);
    }
}

} // namespace
} // namespace quenby
