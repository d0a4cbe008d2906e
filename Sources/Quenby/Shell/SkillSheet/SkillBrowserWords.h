#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The catalog browser's own sentences; the catalog's shared ones (placeholders, lead lines,
// lookup failures) are SkillCatalog's.
namespace SkillBrowserWords {

[[nodiscard]] QString title();
[[nodiscard]] QString recommended();
[[nodiscard]] QString all();
[[nodiscard]] QString write();
[[nodiscard]] QString upload();
[[nodiscard]] QString tryAgain();
// The search field's name for assistive technology, on the All tab and on the shelf.
[[nodiscard]] QString allSearchLabel();
[[nodiscard]] QString shelfSearchLabel();
// "Nothing in the directory matches “w”."
[[nodiscard]] QString noDirectoryMatch(const QString &words);
// "Nothing on the shelf matches “w”. Try All."
[[nodiscard]] QString noShelfMatch(const QString &words);
// "12 FROM SKILLS.SH FOR “GIT”"
[[nodiscard]] QString directoryCount(qsizetype count, const QString &words);
// "owner/name no longer has skill."
[[nodiscard]] QString goneFromRepository(const QString &repo, const QString &skill);
// The tick of a lookup row: "Add " and the skill's name.
[[nodiscard]] QString tickLabel(const QString &name);
// The kind marks of a result row.
[[nodiscard]] QString added();
[[nodiscard]] QString runsCode();
// The foot's buttons.
[[nodiscard]] QString cancel();
[[nodiscard]] QString adding();
// "Add pdf"; "Add" with nothing chosen.
[[nodiscard]] QString addOne(const std::optional<QString> &name);

// The detail column.
[[nodiscard]] QString pickPrompt();
[[nodiscard]] QString reading(const QString &repo);
[[nodiscard]] QString asksForTools();
[[nodiscard]] QString files();
[[nodiscard]] QString source();
[[nodiscard]] QString notText();
[[nodiscard]] QString tooLong();

} // namespace SkillBrowserWords
} // namespace quenby
