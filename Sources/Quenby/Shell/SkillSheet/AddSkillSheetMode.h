#pragma once

namespace quenby {

// The four tabs of the add-skill sheet, in the order its segments show them: the catalog
// browser's shelf and whole catalog, the writer and the uploader.
enum class AddSkillSheetMode { recommended, all, write, upload };

} // namespace quenby
