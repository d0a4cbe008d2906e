#pragma once

#include "Support/Pause.h"

#include <QCoroTask>
#include <QString>
#include <QStringView>

#include <chrono>
#include <memory>
#include <stop_token>

namespace quenby {

class DefaultsStore;
class LoginItems;

// Keeps the application's own login item pointing at the copy of the application that runs.
// The login item is turned on and off only by the person; this only moves an item that is on
// to the running copy when Larkwell was moved or another copy was installed.
namespace LoginRegistration {

// The defaults key holding the executable's path at the last successful registration.
inline constexpr QStringView pathKey = u"registeredLoginBundlePath";
// How long to wait before registering a second time after the first attempt failed.
inline constexpr std::chrono::milliseconds retryPause { 300 };

// The path of the running executable, the one a registration names.
[[nodiscard]] QString currentPath();

// Stores `path` (by default currentPath()) under pathKey. Called after every successful
// registration of the application's login item.
void rememberCurrentPath(DefaultsStore &defaults, const QString &path);
void rememberCurrentPath(DefaultsStore &defaults);

// Registers the application's item again when it is enabled and the stored path is missing
// or differs from `path`: unregisters it, registers it, and when that fails waits retryPause
// (through `pause`, pauseFor when empty) and registers once more. The path is stored only
// after a registration succeeded. Throws the unregistering failure, or the second
// registering failure, and CancelledError when `stop` is stopped during the pause.
//
// A copy that must not be registered at all (LoginItems::checkRegistrable) throws before
// anything is changed, so the registration of the other copy stays.
QCoro::Task<void> refreshIfNeeded(std::shared_ptr<LoginItems> items, std::shared_ptr<DefaultsStore> defaults,
    QString path, Sleep pause = {}, std::stop_token stop = {});

} // namespace LoginRegistration
} // namespace quenby
