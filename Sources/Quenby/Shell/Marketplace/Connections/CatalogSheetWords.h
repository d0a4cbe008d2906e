/*
 * Keeps the catalog sheet's fixed wording as compile-time UTF-16 views, so the drawing code holds
 * few literals of its own. A caller turns one into a QString with toString() or by joining it to
 * other text. Several are fragments rather than whole phrases: their leading or trailing spaces
 * and missing full stops are part of how they are joined, so trimming one changes the sentence
 * built from it.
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
// Also the fallback when a failed read brings no sentence of its own, so it has to make sense for
// any kind of failure.
inline constexpr QStringView unreadable = u"The catalog couldn’t be read. Try again.";
inline constexpr QStringView tryAgain = u"Try again";
inline constexpr QStringView nothingYet = u"Nothing here yet.";
inline constexpr QStringView pickPlaceholder = u"Pick a server to see what it needs.";
// Carries no full stop, because footSentence() adds either "." or the savesSecrets text, which
// starts with a space and brings its own stops.
inline constexpr QStringView addsToLibrary = u"Adds to your library";
inline constexpr QStringView addedTag = u"Added";
inline constexpr QStringView onMachineTag = u"On the machine";
inline constexpr QStringView deprecated = u"Its publisher marked this version deprecated. It still runs; you decide.";
inline constexpr QStringView repositoryLink = u"Repository";
inline constexpr QStringView howItRuns = u"How it runs";
inline constexpr QStringView remoteWay = u"Remote";
// The package source follows directly, giving "On the machine · npm" or "On the machine · PyPI",
// so the separator and its last space must stay.
inline constexpr QStringView machineWay = u"On the machine · ";
inline constexpr QStringView command = u"Command";
inline constexpr QStringView severalCommands = u"The package installs several. The agent runs this one.";
inline constexpr QStringView pypiCommandHint = u"The command the package installs, usually its name.";
inline constexpr QStringView ownServer = u"its own server";

// The inputs and the sign-in box.
inline constexpr QStringView required = u"Required";
inline constexpr QStringView optional = u"Optional";
inline constexpr QStringView pasteIt = u"Paste it here";
inline constexpr QStringView savedWhenAdded = u"Saved when you add";
inline constexpr QStringView savedToCredentials = u"Saved to Credentials as ";
inline constexpr QStringView formatNote = u"Format: ";
inline constexpr QStringView signInTitle = u"Sign-in";
inline constexpr QStringView ifItAsks = u"If it asks";
// Ends in a space because the server's title is appended as it is: the title "Example" gives "Sign
// in with Example".
inline constexpr QStringView signInWith = u"Sign in with ";

// Hosts, tools and facts.
inline constexpr QStringView hostsTitle = u"Hosts it reaches";
inline constexpr QStringView noHosts = u"NO HOSTS";
// Singular and with a leading space, to follow a number as in "1 HOST"; a plural such as "2 HOSTS"
// needs its S added.
inline constexpr QStringView hostWord = u" HOST";
inline constexpr QStringView addHostPrompt = u"Add a host…";
inline constexpr QStringView removeHost = u"Remove ";
inline constexpr QStringView fromWhatYouTyped = u", from what you typed";
inline constexpr QStringView tools = u"Tools";
inline constexpr QStringView limitTools = u"Limit its tools";
inline constexpr QStringView filtered = u"Filtered";
inline constexpr QStringView allTools = u"All tools";
inline constexpr QStringView onlyTheseTools = u"Only these tools";
// Shown as the placeholder of the typed list, so it doubles as the example of the format: names
// parted by commas.
inline constexpr QStringView onlyTheseHolder = u"query, list_tables";
inline constexpr QStringView allButThese = u"All tools but these";
inline constexpr QStringView allButTheseHolder = u"drop_table";
inline constexpr QStringView packageFact = u"PACKAGE";
inline constexpr QStringView fixedTitle = u"Set by the catalog";
inline constexpr QStringView fixedHint = u"Saved with the server exactly as the catalog gives them.";
inline constexpr QStringView fixedJoin = u" = ";

// The foot.
inline constexpr QStringView savesSecrets = u" and saves its secrets as credentials. You won’t see them again.";
inline constexpr QStringView cancel = u"Cancel";
inline constexpr QStringView adding = u"Adding…";
// The chosen server's title follows the space; with nothing chosen the button's text is this
// prefix alone.
inline constexpr QStringView addPrefix = u"Add ";

} // namespace CatalogSheetWords
} // namespace quenby
