#pragma once

#include "Support/JSONValue.h"

#include <QMap>
#include <QString>

namespace quenby {

// Where the local agent daemon's socket and log are. `prefix` is always the installation
// prefix of the running application (`installedPrefix()`); tests pass a folder of their own.
//
// Nothing here fails: a missing or malformed settings file and unusable values lead to the
// defaults. A path the daemon cannot use shows only when the exchange cannot connect.
namespace AgentdLocation {

// Whether environment variables may override built-in addresses (the sign-in address, the
// local daemon's folders). Computed once and never changed; always false in a release build.
[[nodiscard]] bool honoursEnvironment();

// The folder above the running executable's folder.
[[nodiscard]] QString installedPrefix();
// The daemon's settings file under `prefix`.
[[nodiscard]] QString settingsFile(const QString &prefix);
// The daemon's executable under `prefix`.
[[nodiscard]] QString daemonExecutable(const QString &prefix);

// The daemon's settings: the top-level object of the settings file, read anew on every call;
// empty when the file is missing, unreadable, not JSON or not an object.
[[nodiscard]] JSONValue::Object helperInfo(const QString &prefix);

// Whether the environment names the daemon's folders (and `honoursEnvironment` lets it): the
// daemon is then one a developer runs by hand, not the installed one the login item starts.
[[nodiscard]] bool redirected(const QMap<QString, QString> &environment, bool honoursEnvironment);

// The socket's path. The environment counts only when `honoursEnvironment`; `home` is the
// user's home folder (`userHome()` unless a test names one).
[[nodiscard]] QString socket(
    const QString &prefix, const QMap<QString, QString> &environment, bool honoursEnvironment, const QString &home);
[[nodiscard]] QString socket(const QString &prefix, const QMap<QString, QString> &environment, bool honoursEnvironment);

// The daemon's log file. Never reads the environment and ignores the run folder.
[[nodiscard]] QString log(const QString &prefix, const QString &home);
[[nodiscard]] QString log(const QString &prefix);

// The socket's path from an environment alone ("LARKWELL_AGENTD_RUN", then
// "LARKWELL_AGENTD_HOME", then "HOME", then `home`). The credential client shares it.
[[nodiscard]] QString socketPath(const QMap<QString, QString> &environment, const QString &home);

// The home folder of the process's real user in the password database, or the folder the
// system reports when there is no such entry.
[[nodiscard]] QString userHome();

// The current process environment as a map.
[[nodiscard]] QMap<QString, QString> processEnvironment();

} // namespace AgentdLocation
} // namespace quenby
