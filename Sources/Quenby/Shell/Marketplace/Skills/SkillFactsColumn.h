#pragma once

class QWidget;

namespace quenby {

class SkillItemPage;

// The facts column of a skill's page: which runtimes the skill works with, whether it runs
// code, its version, licence, files and links, over the library's "share" note. It keeps
// nothing itself: it reads the page, and a click on a file shows that file in the reader.
namespace SkillFactsColumn {

// Made anew by the page whenever what it shows changes.
[[nodiscard]] QWidget *build(SkillItemPage &page);

} // namespace SkillFactsColumn
} // namespace quenby
