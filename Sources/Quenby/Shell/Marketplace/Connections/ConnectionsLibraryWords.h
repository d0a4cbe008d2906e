/*
 * Compile-time views over UTF-16 literals that live as long as the program, so a view can be
 * copied and kept without allocating; code that needs an owning QString converts one explicitly.
 */
#pragma once

#include <QStringView>

namespace quenby {

// The words of the Connections page's "My library" tab, in one place.
namespace ConnectionsLibraryWords {

inline constexpr QStringView searchPrompt = u"Search your connections";
inline constexpr QStringView sortLabel = u"Sort";
inline constexpr QStringView ownTitle = u"Your own";
inline constexpr QStringView ownNote = u"Not in Explore. Only you can add these.";
inline constexpr QStringView usedBy = u"Used by…";
inline constexpr QStringView reconnect = u"Reconnect";
inline constexpr QStringView pasteKey = u"Paste a key";
inline constexpr QStringView update = u"Update";
inline constexpr QStringView updating = u"Updating…";
// Same text as `update`, under its own name, so either can be reworded without touching the other.
inline constexpr QStringView updateTag = u"Update";
inline constexpr QStringView remote = u"Remote";
inline constexpr QStringView onMachine = u"On the machine";
inline constexpr QStringView separator = u"·";
inline constexpr QStringView registryUnread = u"The registry couldn’t be read. Try again.";
inline constexpr QStringView removeNoun = u"connection";
inline constexpr QStringView removeVerb = u"Remove";
// The two literals are joined at compile time; the space ending the first is what keeps "a" and
// "profile" apart.
inline constexpr QStringView removeMessage = u"It leaves your library. Its keys stay on Credentials. A connection a "
                                             u"profile uses can’t be removed until it’s taken off that profile.";
inline constexpr QStringView hostMoveTitle = u"Send to another host?";

} // namespace ConnectionsLibraryWords
} // namespace quenby
