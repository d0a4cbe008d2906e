#pragma once

#include <QString>
#include <QStringView>

namespace quenby {

// The update sentences the person reads, in one place.
namespace UpdateWords {

inline constexpr QStringView initial = u"Check for the latest improvements to Larkwell.";
inline constexpr QStringView checking = u"Checking for updates…";
inline constexpr QStringView upToDate = u"You’re up to date.";
inline constexpr QStringView preparing = u"Preparing the update…";
inline constexpr QStringView waitingForWork = u"Ready to install when your current work finishes.";
inline constexpr QStringView installing = u"Installing and restarting…";
inline constexpr QStringView canceled = u"Update canceled. You can try again whenever you like.";
inline constexpr QStringView failed = u"Couldn’t complete the update. Check your connection and try again.";
inline constexpr QStringView checkAgain = u"You can check again whenever you like.";

// "Updates couldn’t start. Reinstall Larkwell from " the product's web host and a full stop.
[[nodiscard]] QString couldNotStart(QStringView webHost);
// "Larkwell " the version " is available."
[[nodiscard]] QString available(const QString &version);
// "Downloading Larkwell " the version "…"
[[nodiscard]] QString downloading(const QString &version);

} // namespace UpdateWords
} // namespace quenby
