#include "Agentd/AgentdLocation.h"

#include <gtest/gtest.h>

using namespace quenby;

// The switch follows the build: the tests are built in the same mode as the library.
TEST(AgentdLocationTest, HonoursEnvironmentOnlyInADebugBuild)
{
#if defined(NDEBUG)
    EXPECT_FALSE(AgentdLocation::honoursEnvironment());
#else
    EXPECT_TRUE(AgentdLocation::honoursEnvironment());
#endif
}
