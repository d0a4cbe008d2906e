#pragma once

#include <QStringView>

namespace quenby {

// The words a skill's page says of its own state, in one place.
namespace SkillItemPageWords {

// The reader while the page's reading runs.
inline constexpr QStringView reading = u"Reading…";
// The reader once the reading has ended without a SKILL.md and without a failure (a failure
// shows in its banner over "Reading…").
inline constexpr QStringView unread = u"SKILL.md couldn’t be read.";
// A page of the library whose skill the library no longer holds.
inline constexpr QStringView goneReader = u"This skill isn’t in your library any more.";

} // namespace SkillItemPageWords
} // namespace quenby
