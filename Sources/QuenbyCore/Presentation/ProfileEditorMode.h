#pragma once

namespace quenby {

// What the profile editor edits: a profile of the library, or one agent's own settings laid
// over its profile.
enum class ProfileEditorMode { profile, agent };

} // namespace quenby
