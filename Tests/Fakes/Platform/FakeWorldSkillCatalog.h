#pragma once

#include <QString>

namespace quenby::test {

class FakePlatform;

// The skill catalog of the stand-in world: a recommended shelf of two skills, a public
// directory of a few skills in two repositories that can be looked up, every skill with its
// files (its SKILL.md) at the commit listed, and a trending list. A catalog skill added to the library lands in the
// world's library as the platform would keep it, so My library lists it after a refresh.
namespace FakeWorldSkillCatalog {

// The repository and name of the directory skill that opens on its own page.
inline constexpr QStringView repository = u"acme/release-kit";
inline constexpr QStringView skill = u"changelog";

// Fills the fake's skill catalog area (which must not have been made yet) and ties its adds
// to the world's library.
void seed(FakePlatform &fake);

} // namespace FakeWorldSkillCatalog
} // namespace quenby::test
