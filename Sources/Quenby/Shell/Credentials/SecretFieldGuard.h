#pragma once

class QLineEdit;

namespace quenby {

// Keeps a typed secret in its field: no copying or cutting it out by key, no context menu and
// no dragging, even while the eye shows it. The value goes to the platform or the keyring and
// nowhere else.
namespace SecretFieldGuard {

void guard(QLineEdit &editor);

} // namespace SecretFieldGuard
} // namespace quenby
