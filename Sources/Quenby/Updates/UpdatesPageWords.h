#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>

namespace quenby {

// The words of the Updates settings page, in one place.
namespace UpdatesPageWords {

inline constexpr QStringView newBadge = u"New";
inline constexpr QStringView reviewUpdate = u"Review update";
inline constexpr QStringView softwareUpdate = u"Software update";
inline constexpr QStringView readyBadge = u"Ready";
inline constexpr QStringView checkForUpdates = u"Check for updates";
inline constexpr QStringView couldNotCheck = u"Couldn’t check for updates.";
inline constexpr QStringView automatic = u"Automatic";
inline constexpr QStringView checkAutomatically = u"Check automatically";
inline constexpr QStringView checkAutomaticallyDetail = u"Daily, and tell you when an update is ready.";
inline constexpr QStringView downloadInBackground = u"Download in background";
inline constexpr QStringView downloadInBackgroundDetail = u"Prepare updates ahead of time.";
inline constexpr QStringView aboutUpdates = u"About updates";
inline constexpr QStringView releaseHistory = u"Release history";
inline constexpr QStringView releaseHistoryDetail = u"Every version and what changed.";
inline constexpr QStringView open = u"Open";

// "Larkwell " followed by `version`, as written (an empty version leaves the name alone).
[[nodiscard]] QString product(const QString &version);

// "You have " the running version ". Installs when dictation and downloads finish; asks
// first if terminals are open."
[[nodiscard]] QString youHave(const QString &runningVersion);

// "Last checked " and the moment in `zone`, as an abbreviated date and a short time in one
// fixed English form whatever the desktop's language: "Last checked Mar 4, 2026 at 9:05 PM".
[[nodiscard]] QString lastChecked(const QDateTime &when, const QTimeZone &zone);

// "Installation waits for dictation and downloads to finish. Signed updates come from "
// the web host " and GitHub; checks never send recordings, transcripts or a system profile."
[[nodiscard]] QString aboutNote(QStringView webHost);

} // namespace UpdatesPageWords
} // namespace quenby
