/*
 * Checks the three cases of platform support, present, absent and unknown, through their accessors
 * and through equality. Only the present case is built from a list of runtimes, and whether
 * support is shown depends on the case and not on that list.
 */
#include "Placement/PlatformSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformSupportTest, OnlyPresentCarriesRuntimesAndIsShown)
{
    const QList<PlatformRuntime> runtimes { PlatformRuntime { .type = u"codex"_s, .name = u"Codex"_s } };
    const PlatformSupport present = PlatformSupport::present(runtimes);
    EXPECT_EQ(present.value(), PlatformSupport::Case::present);
    EXPECT_EQ(present.runtimes(), runtimes);
    EXPECT_TRUE(present.shown());
    // Present with no runtimes is still shown; an empty list must not be mistaken for absent or
    // unknown.
    EXPECT_TRUE(PlatformSupport::present({}).shown());

    // The default is unknown, so support that was never determined does not read as absent.
    EXPECT_EQ(PlatformSupport().value(), PlatformSupport::Case::unknown);
    EXPECT_EQ(PlatformSupport::absent().value(), PlatformSupport::Case::absent);
    EXPECT_FALSE(PlatformSupport::unknown().shown());
    EXPECT_FALSE(PlatformSupport::absent().shown());
    EXPECT_TRUE(PlatformSupport::absent().runtimes().isEmpty());
}

TEST(PlatformSupportTest, EqualByCaseAndRuntimes)
{
    const PlatformRuntime codex { .type = u"codex"_s, .name = u"Codex"_s };
    const PlatformRuntime claude { .type = u"claude-code"_s, .name = u"Claude Code"_s };
    EXPECT_EQ(PlatformSupport::present({ codex, claude }), PlatformSupport::present({ codex, claude }));
    // Order is part of equality: the same two runtimes swapped make a different value.
    EXPECT_NE(PlatformSupport::present({ codex, claude }), PlatformSupport::present({ claude, codex }));
    EXPECT_NE(PlatformSupport::present({}), PlatformSupport::unknown());
    EXPECT_NE(PlatformSupport::unknown(), PlatformSupport::absent());
    EXPECT_EQ(PlatformSupport(), PlatformSupport::unknown());
}

} // namespace
