#pragma once

namespace quenby {

// How the dictation shortcut works: press once to start and again to stop, or talk while
// the key is held down.
enum class ActivationMode { toggle, hold };

} // namespace quenby
