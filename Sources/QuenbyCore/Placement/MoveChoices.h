#pragma once

#include "Placement/MoveRefusal.h"
#include "Placement/PlatformAgentMove.h"
#include "Placement/PlatformMove.h"
#include "Placement/PlatformPlacement.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformDevice;

// The rules of a move under way or just ended: whether it may be cancelled, what to offer
// when it failed, its title and closing sentence, and where to try again.
namespace MoveChoices {

// How a refused or failed move can be tried again.
enum class Retry {
    // Repeat it, stopping the running turn.
    force,
    // Repeat it from the last saved version.
    fromVersion,
};

// "Try again".
extern const QString tryAgainTitle;

// Whether the move may still be cancelled: not once it ended, nor from the pause on.
[[nodiscard]] bool cancellable(const PlatformMove &move);
// The retry a failure code calls for, if any.
[[nodiscard]] std::optional<Retry> retry(const std::optional<QString> &code);
// The title of the retry button.
[[nodiscard]] QString title(Retry retry);
// The name of a place inside a sentence: "the cloud", a computer's name, "elsewhere".
[[nodiscard]] QString placeName(const std::optional<PlatformPlacement> &place, const QList<PlatformDevice> &devices);
// "Moving <agent> to <place>", or "Moved ..." once done.
[[nodiscard]] QString title(
    const QString &agent, const std::optional<PlatformPlacement> &to, const QList<PlatformDevice> &devices, bool done);
// Whether to offer "Try again": a failure no retry choice answers.
[[nodiscard]] bool tryAgain(const PlatformMove &move);
// Whether the sheet's close button is the primary one.
[[nodiscard]] bool closeIsPrimary(const PlatformMove &move);
// The closing sentence of an ended move, or none. `from` and `to` are place names as
// placeName() gives them.
[[nodiscard]] std::optional<QString> ended(
    const PlatformMove &move, const QString &agent, const QString &from, const QString &to);
// Where to move when the move is tried again: the move's destination, else the one of the
// agent's move, else the one of the refusal.
[[nodiscard]] std::optional<PlatformPlacement> retryDestination(const std::optional<PlatformMove> &move,
    const std::optional<PlatformAgentMove> &agentMove, const std::optional<MoveRefusal> &refusal);
// The short line on the agent's row while it moves.
[[nodiscard]] QString rowWords(const PlatformAgentMove &move, const QList<PlatformDevice> &devices);

} // namespace MoveChoices
} // namespace quenby
