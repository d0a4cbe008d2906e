#pragma once

namespace quenby {

// The kind of reviewer a runtime offers: one that looks at the actions the agent takes by
// itself, or one that decides when a command needs to leave the runtime's sandbox. Its own
// header so wording that only names the kind does not pull in the whole profile draft.
enum class ProfileReviewer { actions, sandbox };

} // namespace quenby
