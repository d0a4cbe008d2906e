#pragma once

namespace quenby {

// The four faces of the add-skill sheet, in the order its toolbar lists them: the catalog's
// recommended shelf, the whole catalog, writing a skill by hand, and uploading skill folders.
enum class AddSkillSheetMode { recommended, all, write, upload };

} // namespace quenby
