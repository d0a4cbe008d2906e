#pragma once

#include <QStringView>

namespace quenby {

// The words a skill's page says of its own state, in one place.
namespace SkillItemPageWords {

// The reader while the page's reading runs.
inline constexpr QStringView reading = u"Reading…";
// The reader once the reading has ended without a SKILL.md; a failure, when there was one,
// says why above it.
inline constexpr QStringView unread = u"SKILL.md couldn’t be read.";
// A page of the library whose skill the library no longer holds.
inline constexpr QStringView goneReader = u"This skill isn’t in your library any more.";
inline constexpr QStringView goneTitle = u"Not in your library";
inline constexpr QStringView goneNote = u"It may have been removed, here or on another computer.";

} // namespace SkillItemPageWords
} // namespace quenby
