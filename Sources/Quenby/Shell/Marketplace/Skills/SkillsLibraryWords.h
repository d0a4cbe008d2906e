#pragma once

#include <QStringView>

namespace quenby {

// The words of the Skills page's "My library" tab, in one place.
namespace SkillsLibraryWords {

inline constexpr QStringView searchPrompt = u"Search your skills";
inline constexpr QStringView sortLabel = u"Sort";
inline constexpr QStringView ownTitle = u"Your own";
inline constexpr QStringView ownNote = u"Not in Explore. Only you can add these.";
inline constexpr QStringView usedBy = u"Used by…";
inline constexpr QStringView update = u"Update";
inline constexpr QStringView updating = u"Updating…";
inline constexpr QStringView updateTag = u"Update";
inline constexpr QStringView updateAvailable = u"Update available";
inline constexpr QStringView upToDate = u"Up to date";
inline constexpr QStringView yourOwn = u"Your own";
inline constexpr QStringView writtenHere = u"Written here";
// "Uploaded folder · 3 files"; one file reads "1 file".
inline constexpr QStringView uploadedFolder = u"Uploaded folder · %1 file";
inline constexpr QStringView plural = u"s";
// For a failure that carries no sentence of its own.
inline constexpr QStringView updateFailed = u"The skill couldn’t be updated. Try again.";
inline constexpr QStringView removeNoun = u"skill";
inline constexpr QStringView removeVerb = u"Remove";
inline constexpr QStringView removeMessage
    = u"It leaves your library. A skill a profile uses can’t be removed until it’s taken off that profile.";

} // namespace SkillsLibraryWords
} // namespace quenby
