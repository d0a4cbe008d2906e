#pragma once

class QWidget;

namespace quenby {

class SkillItemPage;

// The reader column of a skill's page: the failure banner, the "SKILL.MD" caption and the
// reader box, which shows the chosen file as plain text with a way back, and SKILL.md as
// formatted text in every other case ("Reading…" until its text is known).
namespace SkillReader {

// Made anew by the page whenever what it shows changes.
[[nodiscard]] QWidget *build(SkillItemPage &page);

} // namespace SkillReader
} // namespace quenby
