#pragma once

#include "Agentd/AgentdLocation.h"

namespace quenby::test {

// Tests that run the executable against the stand-in platform and daemon point it at them
// through the environment (the platform's address, the daemon's folder, the UI probe), and
// only a development build takes those from the environment. In any other build, such as the
// optimised one of the README's run command, such a test skips itself with this sentence,
// which the keyring tests' registration (Keychain.cmake) also reads as a skip.
inline constexpr char developmentBuildOnly[]
    = "needs a development build: this build does not take the platform's address from the environment";

// Whether this build takes the platform's address and the daemon's folder from the environment.
[[nodiscard]] inline bool developmentBuild()
{
    return AgentdLocation::honoursEnvironment();
}

} // namespace quenby::test
