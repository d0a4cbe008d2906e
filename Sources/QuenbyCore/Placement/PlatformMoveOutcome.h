#pragma once

#include "Files/FilesVersionList.h"
#include "Platform/LastSaved.h"
#include "Placement/PlatformMove.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

class QDateTime;
class QTimeZone;

namespace quenby {

// How a move ended, in words: the sentence for a failed or cancelled move (where the agent is
// now and, when saving failed, how recent its last saved version is), the conflicts a finished
// move left in the person's folder, and the words that ask the agent to resolve them. Beside
// the progress lines of a running move, in the same namespace. Every straight apostrophe in a
// failure sentence, names included, becomes the typographic one.
namespace PlatformMoveProgress {

// The conflicts a finished move left: the merge that holds them and how many (at least 1).
struct ConflictsLeft
{
    QString merge;
    qint64 count = 1;

    friend bool operator==(const ConflictsLeft &, const ConflictsLeft &) = default;
};

// The sentence for a failed or cancelled move; none for any other state. `agent` is the
// agent's name, `from` the name of the place the move started from; clock times are written
// in `zone`.
[[nodiscard]] std::optional<QString> failure(const PlatformMove &move, const QString &agent, const QString &from,
    const std::optional<LastSaved> &lastSaved, const QDateTime &now, const QTimeZone &zone);

// What the move was doing at a step, in lower case, to follow "while"; none for a step this
// copy does not know.
[[nodiscard]] std::optional<QString> stopped(const PlatformMove::Step &step);

// How recent the agent's last saved version is, for a move that failed because saving
// failed; none for every other move (without reading the versions) and when the versions
// cannot be read. Never fails.
[[nodiscard]] QCoro::Task<std::optional<LastSaved>> lastSaved(
    PlatformMove move, std::function<QCoro::Task<FilesVersionList>()> versions);

// The conflicts a finished move left for the person to resolve, or none.
[[nodiscard]] std::optional<ConflictsLeft> conflictsLeft(const PlatformMove &move);

// "Your folder changed too: N conflict(s) to resolve".
[[nodiscard]] QString conflictsWords(qint64 count);
// The title of the action that opens the conflict resolution.
[[nodiscard]] QString resolveTitle(qint64 count);
// The title of the action that asks the agent to resolve the conflicts.
[[nodiscard]] QString askToResolveTitle(const QString &agent, qint64 count);
// The message sent to the agent, in the person's voice, naming the conflicting files.
[[nodiscard]] QString askToResolve(const QStringList &paths);

} // namespace PlatformMoveProgress
} // namespace quenby
