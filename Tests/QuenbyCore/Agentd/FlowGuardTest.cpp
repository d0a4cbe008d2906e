#include "Agentd/FlowGuard.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace quenby;

namespace {

TEST(FlowGuardTest, OneHoldAtATimeReleasedWhenItsLastOwnerGoes)
{
    FlowGuard guard;
    EXPECT_FALSE(guard.busy());
    {
        std::optional<FlowGuard::Hold> first = guard.tryHold();
        ASSERT_TRUE(first);
        EXPECT_TRUE(guard.busy());
        EXPECT_FALSE(guard.tryHold());

        // Handing the hold on keeps the guard held; the moved-from hold releases nothing.
        FlowGuard::Hold moved = std::move(*first);
        first.reset();
        EXPECT_TRUE(guard.busy());
        EXPECT_FALSE(guard.tryHold());
    }
    EXPECT_FALSE(guard.busy());
    EXPECT_TRUE(guard.tryHold());
    EXPECT_FALSE(guard.busy());
}

} // namespace
