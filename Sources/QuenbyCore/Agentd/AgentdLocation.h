#pragma once

namespace quenby {

namespace AgentdLocation {

// Whether environment variables may override built-in addresses (the sign-in address, the
// local daemon's folders). Computed once and never changed; always false in a release build.
[[nodiscard]] bool honoursEnvironment();

} // namespace AgentdLocation
} // namespace quenby
