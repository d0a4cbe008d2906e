#pragma once

#include "Pods/CloudFileLocation.h"
#include "Pods/CloudFiles.h"

#include "Support/FilesOrder.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <optional>

// How items travel between pod locations, the breadcrumb of a folder, the short form of a
// path, which directory entries a listing shows, and which names and drops are acceptable.
// All paths are absolute paths on a pod with "/" between folders.
namespace quenby::CloudFiles {

enum class Route {
    // Same location: the item moves on that pod.
    move,
    // Both ends on the same running pod, and copies on the pod are enabled.
    serverCopy,
    // The bytes pass through this computer: read from the source, written to the target.
    throughMac,
};

struct Crumb
{
    enum class Part { home, machine, folder };

    QString title;
    std::optional<QString> path;
    Part part = Part::folder;

    friend bool operator==(const Crumb &, const Crumb &) = default;
};

// A machine id is what `machine(for:records:connected:)` gives a location: its own id while
// its pod runs, else absent.
[[nodiscard]] Route route(const CloudFileLocation &from, const CloudFileLocation &to,
    const std::optional<QUuid> &sourceMachine, const std::optional<QUuid> &targetMachine, bool serverCopies);

// "~" for home, then one crumb per folder below it, each leading to that folder; just "~" for
// a folder outside home. Empty pieces (repeated or trailing slashes) make no crumb.
[[nodiscard]] QList<Crumb> breadcrumb(const QString &directory, const CloudFileLocation &location);

// The path with home written "~"; a path outside home unchanged.
[[nodiscard]] QString displayPath(const QString &path);

// Whether an entry named `name` is listed in `directory`: the pod's own files in home never
// are, other names starting with "." only when hidden files are shown.
[[nodiscard]] bool listed(
    const QString &name, const CloudFileLocation &location, const QString &directory, bool showHidden);

// The entries a listing of `directory` shows: folders first, then by name in the file
// manager's order; names that read exactly alike keep their listing order. A link sorts by
// its `isDirectory` like any other entry. `Entry` is a directory entry of the SFTP client
// with at least `name` and `isDirectory`.
template<typename Entry>
[[nodiscard]] QList<Entry> visible(
    const QList<Entry> &entries, const CloudFileLocation &location, const QString &directory, bool showHidden)
{
    QList<Entry> shown;
    for (const Entry &entry : entries) {
        if (listed(entry.name, location, directory, showHidden))
            shown.append(entry);
    }
    const FilesOrder order;
    std::stable_sort(shown.begin(), shown.end(), [&order](const Entry &a, const Entry &b) {
        if (a.isDirectory != b.isDirectory)
            return a.isDirectory;
        return order.standardCompare(a.name, b.name) < 0;
    });
    return shown;
}

// False when `folder` is the item itself or lies inside it. Plain text; nothing is normalised.
[[nodiscard]] bool canPlace(const QString &path, const QString &folder);

// The pod's trash folder or anything in it, for every location.
[[nodiscard]] bool inTrash(const QString &path, const CloudFileLocation &location);

// The typed name with white space and line breaks trimmed from both ends, or absent when
// nothing is left, when it is "." or "..", or when it holds "/" or NUL.
[[nodiscard]] std::optional<QString> validName(const QString &name);

} // namespace quenby::CloudFiles
