#pragma once

#include "Runtimes/ImportFinding.h"
#include "Runtimes/SetupItem.h"
#include "Runtimes/SetupProvider.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quenby {

class AgentAdapterRegistry;
class JSONValue;

// Lists what of a runtime's own setup on this computer (Claude Code's ~/.claude and
// ~/.claude.json, Codex's ~/.codex) could be carried into a cloud definition, and what is
// left out and why. It only reads: a file is looked at before it is read, read only up to a
// bound, and never through a link that leads out of the folder it belongs to.
//
// Synchronous, no state of its own; callable from any thread.
namespace SetupScan {

struct Result
{
    QList<SetupItem> items;
    QList<ImportFinding> leftOut;

    friend bool operator==(const Result &, const Result &) = default;
};

// Documents larger than this (settings.json, ~/.claude.json, config.toml) are not read and
// stand as unreadable: ~/.claude.json grows with every project, but never to this size.
inline constexpr qint64 maxDocumentBytes = 16 * 1024 * 1024;
// A folder holding more entries than this is listed only this far.
inline constexpr qsizetype maxFolderEntries = 10'000;

// The top-level keys of Claude Code's settings.json that are imported as settings.
[[nodiscard]] const QSet<QString> &claudeSettings();
// The keys of Codex's config.toml that the cloud sets itself.
[[nodiscard]] const QSet<QString> &codexManaged();
// The runtime's instruction file: "CLAUDE.md", "AGENTS.md".
[[nodiscard]] QString memoryFile(SetupProvider provider);

// The items and the left-out entries of the runtime's setup under `userHome`. Never fails:
// what cannot be read is passed over. The form without a catalogue uses the shared one.
[[nodiscard]] Result scan(SetupProvider provider, const QString &userHome);
[[nodiscard]] Result scan(SetupProvider provider, const QString &userHome, const AgentAdapterRegistry &catalogue);

// Claude Code's settings.json in `home` and ~/.claude.json in `userHome`.
void scanClaudeSettings(
    const QString &home, const QString &userHome, QList<SetupItem> &items, QList<ImportFinding> &leftOut);
// Codex's config.toml in `home`.
void scanCodexConfig(const QString &home, QList<SetupItem> &items, QList<ImportFinding> &leftOut);

// Compact JSON text with every object's members in key order and "/" unescaped; "null" for
// a value that cannot be written.
[[nodiscard]] QString json(const JSONValue &value);

// How a bounded read of one file ended.
enum class ReadStatus { read, missing, outside, notAFile, tooLarge, failed };

struct BoundedRead
{
    ReadStatus status = ReadStatus::failed;
    QByteArray bytes;
    // Where the file read really is, every link resolved; empty unless read.
    QString location;
};

// The bytes of the regular file at `path`, read only when the file it opens lies inside the
// folder `root` once every link is resolved, and only when it holds at most `cap` bytes.
// Opening never waits on a named pipe.
[[nodiscard]] BoundedRead readInside(const QString &path, const QString &root, qint64 cap);
// Whether a file or folder exists at `path` and lies inside `root` once links are resolved.
[[nodiscard]] bool existsInside(const QString &path, const QString &root);
// The names in the folder at `path` ("." and ".." left out) in the order the listing gives
// them, at most `maxFolderEntries`, names not valid in the file-name encoding passed over;
// none when it cannot be listed or leads out of `root`.
[[nodiscard]] QStringList namesInside(const QString &path, const QString &root);

} // namespace SetupScan
} // namespace quenby
