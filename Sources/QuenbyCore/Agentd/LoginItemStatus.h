#pragma once

namespace quenby {

// The state of the daemon's login item (on Linux its systemd user unit), in the order of the
// login-item services' own status values.
enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

} // namespace quenby
