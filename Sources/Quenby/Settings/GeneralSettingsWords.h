/*
 * Holds the General page's visible words as compile-time string views, which callers turn into a
 * QString with toString() where a widget needs one.
 */
#pragma once

#include <QStringView>

namespace quenby {

// The words of the General settings page, in one place.
namespace GeneralSettingsWords {

inline constexpr QStringView account = u"Account";
// Used twice: as the user row's first title, and in place of the name when the account gives none.
inline constexpr QStringView signedIn = u"Signed in";
inline constexpr QStringView signOut = u"Sign out";
inline constexpr QStringView planAndUsage = u"Plan and usage";
inline constexpr QStringView opensInBrowser = u"Opens in your browser";
inline constexpr QStringView open = u"Open";
inline constexpr QStringView larkwellAccount = u"Larkwell account";
// This and the next are alternatives for the sign-in row's detail: this one without an account
// configuration, the next with one.
inline constexpr QStringView signInUnavailable = u"Sign-in isn’t available in this build.";
inline constexpr QStringView signInNeeded = u"Needed for agents and your plan.";
inline constexpr QStringView signIn = u"Sign in";
// Takes the place of signIn on the button while the account is busy.
inline constexpr QStringView signingIn = u"Signing in…";

inline constexpr QStringView appearance = u"Appearance";
inline constexpr QStringView theme = u"Theme";
inline constexpr QStringView themeDetail = u"Follows Linux when set to System.";
inline constexpr QStringView light = u"Light";
inline constexpr QStringView dark = u"Dark";
inline constexpr QStringView system = u"System";

inline constexpr QStringView startup = u"Startup";
inline constexpr QStringView openAtLogin = u"Open at login";

inline constexpr QStringView about = u"About";
inline constexpr QStringView website = u"Website ↗";

} // namespace GeneralSettingsWords
} // namespace quenby
