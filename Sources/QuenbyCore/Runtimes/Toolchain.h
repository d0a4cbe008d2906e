#pragma once

#include "Runtimes/ToolchainLocation.h"
#include "Runtimes/ToolchainManifest.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quenby {

struct AgentAdapter;
class Clock;

// The private store of the agent runtimes' command-line tools under a tools root (the folder
// that holds ".larkwell"): one npm prefix per installed version of a runtime, one launcher
// per runtime that starts the version in use, and a manifest in the runtime's provider home
// that records it. Paths are absolute path texts. Installing and reconciling are in
// ToolchainInstall.h.
//
// Nothing is kept in memory; the state is the folders and the two files.
namespace Toolchain {

// Registry answers and callers' choices are held to ToolVersion::isStrict before any path or
// command is formed, so "../.." cannot lead a removal out of the store and "npm:other"
// cannot install another package.

// Layout. None of them checks its inputs; callers that act on a version check it first.
[[nodiscard]] QString local(const QString &folderRoot);
[[nodiscard]] QString tools(const AgentAdapter &adapter, const QString &folderRoot);
[[nodiscard]] QString directory(const AgentAdapter &adapter, const QString &version, const QString &folderRoot);
[[nodiscard]] QString target(const AgentAdapter &adapter, const QString &version, const QString &folderRoot);
[[nodiscard]] QString bin(const QString &folderRoot);
[[nodiscard]] QString shim(const AgentAdapter &adapter, const QString &folderRoot);
[[nodiscard]] QString cache(const QString &folderRoot);
[[nodiscard]] QString manifestURL(const AgentAdapter &adapter, const QString &folderRoot);

// The managed version a found program lies in: the text before the first
// "/.larkwell/local/tools/" is the root, the next two pieces the id and the version.
[[nodiscard]] std::optional<Location> location(const QString &ofTarget);

// The runtime's manifest; nothing when it is missing or unreadable.
[[nodiscard]] std::optional<Manifest> manifest(const AgentAdapter &adapter, const QString &folderRoot);
// Writes `manifest` (0600, atomically, its folder made first) and gives it back. Throws
// PosixError.
Manifest write(const Manifest &manifest, const AgentAdapter &adapter, const QString &folderRoot);

// `text` with a backslash before every backslash, double quote, dollar sign and backquote,
// for use inside a double-quoted shell word.
[[nodiscard]] QString escaped(const QString &text);
// The launcher that replaces itself with the version's program, the runtime's launch
// arguments first and the caller's after them.
[[nodiscard]] QString shimContent(const AgentAdapter &adapter, const QString &version, const QString &folderRoot);
// Writes the launcher (0755, atomically, the bin folder made first). Throws PosixError, with
// EINVAL for a version text that `isVersion` refuses.
void writeShim(const AgentAdapter &adapter, const QString &version, const QString &folderRoot);

// The installed versions, newest first: the folders of the runtime's tools folder that are
// named by a version text and hold an executable program. Hidden names are work in progress
// of an install and never count.
[[nodiscard]] QStringList installed(const AgentAdapter &adapter, const QString &folderRoot);
// The installed version whose program the launcher names, or nothing.
[[nodiscard]] std::optional<QString> current(const AgentAdapter &adapter, const QString &folderRoot);

// -1, 0 or 1: the versions compared component by component at the dots, by leading number
// and then as text.
[[nodiscard]] int compare(const QString &a, const QString &b);
// The sort predicate for newest first.
[[nodiscard]] bool descending(const QString &a, const QString &b);

// Makes an installed version the one in use (launcher and manifest) without probing it.
// Throws CloudFailure "toolchain_not_installed" when its program is not there (or the text is
// not a version), PosixError when a file cannot be written.
Manifest use(
    const AgentAdapter &adapter, const QString &version, const QString &folderRoot, std::shared_ptr<Clock> clock = {});

// Removes installed versions beyond the `keeping` newest (at least one), never the one in
// use, and gives the removed ones in order. Throws the first removal's PosixError.
QStringList prune(const AgentAdapter &adapter, const QString &folderRoot, int keeping);

} // namespace Toolchain
} // namespace quenby
