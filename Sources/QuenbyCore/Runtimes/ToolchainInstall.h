#pragma once

#include "Runtimes/ToolchainManifest.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

struct AgentAdapter;
class Clock;

// The tool store's operations that run child programs: finding npm, installing a version of
// a runtime's package, asking a program for its version and bringing the manifest in line
// with the program in use. The store itself is Toolchain.h.
namespace Toolchain {

// The first executable "npm" in the folders of `environment`'s PATH (empty entries skipped),
// then in `locations`. The application's own PATH is not searched.
[[nodiscard]] std::optional<QString> npm(const QMap<QString, QString> &environment, const QStringList &locations);

// The folders where Node version managers keep an npm on Linux, under `home` where they are
// the user's: the system folders, Volta, asdf, Bun, pnpm and n, then every nvm and every fnm
// Node version (newest first), each with its "installation/bin" before its "bin".
[[nodiscard]] QStringList versionManagerDirectories(const QString &home);

// Installs `version` of the runtime's npm package into its own folder and makes it the one
// in use. npm gets exactly `environment` and `timeout` seconds; the installed program is
// then asked for its version (15 seconds). The install is built in a hidden folder beside the
// version's and swapped into place only once the program answered, so a failed reinstall
// leaves the working one as it was. Installs of one runtime wait for each other (a lock
// file in its tools folder); `stop` ends npm and the probe, not that wait, which lasts no
// longer than the other install's own time limits.
//
// Throws CloudFailure "toolchain_install_failed" (not a version text, npm failed, was stopped
// or exited with a status other than 0), "npm_unavailable", "toolchain_version_unverified";
// PosixError when a folder, the launcher or the manifest cannot be made.
[[nodiscard]] QCoro::Task<Manifest> install(AgentAdapter adapter, QString version, QString folderRoot,
    QMap<QString, QString> environment, QStringList locations, double timeout, std::stop_token stop = {},
    std::shared_ptr<Clock> clock = {});

// The version `executable` reports with the runtime's version arguments and pattern, run in
// the application's environment. Throws CloudFailure "toolchain_version_unverified" for a
// status other than 0 or no version in the output, and the run's own failure otherwise.
[[nodiscard]] QCoro::Task<QString> probe(
    AgentAdapter adapter, QString executable, double timeout, std::stop_token stop = {});

// Probes the version in use and writes the manifest when it says otherwise. Nothing when
// there is no version in use or the probe fails. Throws PosixError when the manifest cannot
// be written.
[[nodiscard]] QCoro::Task<std::optional<QString>> reconcile(AgentAdapter adapter, QString folderRoot, double timeout,
    std::stop_token stop = {}, std::shared_ptr<Clock> clock = {});

// How long the program of a fresh install has to say its version.
inline constexpr double installProbeTimeout = 15.0;

} // namespace Toolchain
} // namespace quenby
