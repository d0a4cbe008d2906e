#pragma once

#include "Pods/CloudFileLocation.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <optional>

namespace quenby {

struct CloudSessionRecord;

// The model behind the file browser over the person's pods: where things live on a pod, which
// pods the browser offers, what names new or restored items get and how a paste is taken. It
// keeps no state, touches no file and opens no connection; the file operations themselves are
// the SFTP client's. Everything here may be used from any thread.
namespace CloudFiles {

// The pod user's home folder, the root of every location.
[[nodiscard]] const QString &home();
// The folder that holds the pod's projects.
[[nodiscard]] const QString &machineRoot();
// The folder dropped and pasted files land in.
[[nodiscard]] const QString &drops();
// The all-zero id that stands for no pod at all.
[[nodiscard]] const QUuid &noPod();
// Copies made on the pod itself are enabled.
inline constexpr bool serverCopy = true;

enum class LocationState { running, starting, stopped };
enum class PasteDecision { text, image, passthrough };

// One pod in the browser's sidebar; it is identified by its location.
struct SidebarEntry
{
    CloudFileLocation location;
    // The pod's project.
    QString title;
    // Always "~".
    QString subtitle;
    LocationState state = LocationState::starting;

    [[nodiscard]] const CloudFileLocation &id() const { return location; }
    friend bool operator==(const SidebarEntry &, const SidebarEntry &) = default;
};

[[nodiscard]] QString root(const CloudFileLocation &location);
[[nodiscard]] QString trashRoot(const CloudFileLocation &location);

// The names never listed in `directory`: the pod's own work folder and snapshot in home
// (exactly home; "/home/larkwell/" is another text), nothing anywhere else.
[[nodiscard]] QSet<QString> hidden(const CloudFileLocation &location, const QString &directory);

// "2024-05-06T07-08-09Z": the time in UTC with no colon, fit for a file name.
[[nodiscard]] QString trashStamp(const QDateTime &date);

// `name` when it is free, else the first of "stem 2.ext", "stem 3.ext", ... that is. The
// extension starts at the last "."; a name whose only "." leads it (".profile") has none.
// Names that differ only in their Unicode composition count as the same name.
[[nodiscard]] QString numberedName(const QString &name, const QSet<QString> &taken);
// numberedName for each name in turn, each result taken before the next, so no two match.
[[nodiscard]] QStringList numberedNames(const QStringList &names, const QSet<QString> &taken);
// The name to put a restored item back under: numberedName of its old name.
[[nodiscard]] QString undoDestination(const QString &original, const QSet<QString> &taken);

// "paste-20240506-070809.png" for a pasted image, in the computer's time zone (`zone`).
[[nodiscard]] QString pasteName(const QDateTime &date, const QTimeZone &zone = QTimeZone::systemTimeZone());

// The paths as text to type at a shell prompt: each single-quoted, joined by a space, and one
// more space at the end so the next word does not run into the last path. A path holding a
// control character (U+0000-U+001F, U+007F, U+0080-U+009F) is left out: the line editor acts
// on it before any quoting counts, so a pod file's name could run a command.
[[nodiscard]] QString typedPaths(const QStringList &paths);

// Text wins over an image; without a running pod the paste is left to the view.
[[nodiscard]] PasteDecision paste(bool hasText, bool hasImage, bool cloudRunning);

// The workspace pods that are running or parked, sorted by project in the file manager's
// order (ties keep their order).
[[nodiscard]] QList<CloudSessionRecord> browsable(const QList<CloudSessionRecord> &records);
[[nodiscard]] QList<SidebarEntry> sidebar(const QList<CloudSessionRecord> &records);

// The location's own id while its pod is browsable and in the cloud; `connected` is not read.
[[nodiscard]] std::optional<QUuid> machine(
    const CloudFileLocation &location, const QList<CloudSessionRecord> &records, const QSet<QUuid> &connected);
// The first browsable pod in the cloud that is connected, else the first in the cloud.
[[nodiscard]] std::optional<QUuid> anyRunning(const QList<CloudSessionRecord> &records, const QSet<QUuid> &connected);

} // namespace CloudFiles
} // namespace quenby
