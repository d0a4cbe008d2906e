/*
 * Holds fixed texts of the catalog sheet as views over string literals, which live as long as the
 * program. The sheet turns them into a QString where a widget or a longer sentence needs one. Some
 * are fragments, so a trailing space or an absent full stop is part of the value.
 */
#pragma once

#include <QStringView>

namespace quenby {

// The catalog sheet's own words, in one place.
namespace CatalogSheetWords {

inline constexpr QStringView title = u"Add connection";
inline constexpr QStringView addYourOwn = u"Add your own";
inline constexpr QStringView addYourOwnHelp
    = u"A server the registry doesn’t list: by its address, or its npm or PyPI package";
inline constexpr QStringView backToCatalog = u"Back to the catalog";
inline constexpr QStringView recommendedTab = u"Recommended";
inline constexpr QStringView allTab = u"All";
inline constexpr QStringView searchPrompt = u"Search connections";
inline constexpr QStringView unreadable = u"The catalog couldn’t be read. Try again.";
inline constexpr QStringView tryAgain = u"Try again";
inline constexpr QStringView nothingYet = u"Nothing here yet.";
inline constexpr QStringView pickPlaceholder = u"Pick a server to see what it needs.";
// No full stop here: the sheet's foot puts the end of the sentence after it.
inline constexpr QStringView addsToLibrary = u"Adds to your library";
inline constexpr QStringView addedTag = u"Added";
inline constexpr QStringView onMachineTag = u"On the machine";
inline constexpr QStringView deprecated = u"Its publisher marked this version deprecated. It still runs; you decide.";
inline constexpr QStringView repositoryLink = u"Repository";
inline constexpr QStringView howItRuns = u"How it runs";
inline constexpr QStringView remoteWay = u"Remote";
// Ends in the separator because the sheet appends “npm” or “PyPI” straight after it.
inline constexpr QStringView machineWay = u"On the machine · ";
inline constexpr QStringView command = u"Command";
inline constexpr QStringView severalCommands = u"The package installs several. The agent runs this one.";
inline constexpr QStringView pypiCommandHint = u"The command the package installs, usually its name.";
// Stands after “Reaches ” when a remote pick has no host to name.
inline constexpr QStringView ownServer = u"its own server";

} // namespace CatalogSheetWords
} // namespace quenby
