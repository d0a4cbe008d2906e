#include "AgentdLocation.h"

namespace quenby::AgentdLocation {

namespace {

#if !defined(NDEBUG)
constexpr bool debugBuild = true;
#else
constexpr bool debugBuild = false;
#endif

} // namespace

bool honoursEnvironment()
{
    // Only a developer's own debug build may be pointed elsewhere through the environment.
    // Linux executables carry no code signature to tell a developer's build from a shipped
    // one, so the debug flag is the whole test here.
    static const bool honours = debugBuild;
    return honours;
}

} // namespace quenby::AgentdLocation
