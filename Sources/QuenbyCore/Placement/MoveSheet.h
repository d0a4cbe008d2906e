#pragma once

#include "Placement/MoveOption.h"
#include "Placement/PlatformMoveRequest.h"
#include "Placement/PlatformPlacement.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QTimeZone;

namespace quenby {

struct PlatformAgent;
struct PlatformCopy;
struct PlatformDevice;

// What the move sheet shows for an agent: where it is, the places it can go with the reason
// a place cannot be chosen, what to do about a running turn, and, when the agent's machine
// cannot be reached, the offer to move from its last saved version. Computed, never kept.
struct MoveSheet
{
    // The warning that the agent's machine cannot be reached.
    struct Banner
    {
        QString lead;
        QString text;

        friend bool operator==(const Banner &, const Banner &) = default;
    };

    // One place to move to.
    struct Destination
    {
        PlatformPlacement to;
        QString title;
        bool isCloud = false;
        // The second line; says why when the row is disabled.
        QString detail;
        bool disabled = false;

        // The row's identity in a list: the title followed directly by the detail.
        [[nodiscard]] QString identity() const { return title + detail; }

        friend bool operator==(const Destination &, const Destination &) = default;
    };

    struct Choice
    {
        QString title;
        QString detail;

        friend bool operator==(const Choice &, const Choice &) = default;
    };

    // What to do about a running turn: move when it ends, or stop it and move now.
    enum class Turn { wait, stop };

    struct TurnChoice
    {
        Turn turn = Turn::wait;
        Choice choice;

        friend bool operator==(const TurnChoice &, const TurnChoice &) = default;
    };

    // The agent's last saved version: when, and why it was saved.
    struct SavedVersion
    {
        QDateTime at;
        QString reason;

        friend bool operator==(const SavedVersion &, const SavedVersion &) = default;
    };

    QString title;
    // Where the agent is now.
    QString now;
    // Heading of the turn choice; present exactly when `turns` is not empty.
    std::optional<QString> turnLine;
    std::optional<Banner> banner;
    // In the order of the move options.
    QList<Destination> destinations;
    QList<TurnChoice> turns;
    // Present exactly when the agent's machine cannot be reached.
    std::optional<Choice> startingPoint;
    // "HH:mm" of the last saved version, when the machine cannot be reached and one is known.
    std::optional<QString> fromTime;

    static const QString footer;
    static const Choice wait;
    static const Choice stop;

    // The sheet for an agent and its move options. `unreachable` comes from unreachable();
    // clock times are written in `zone`.
    [[nodiscard]] static MoveSheet of(const PlatformAgent &agent, const QList<MoveOption> &options,
        const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice,
        const QList<PlatformCopy> &copies, bool turnRunning, bool unreachable,
        const std::optional<SavedVersion> &lastSaved, const QDateTime &now, const QTimeZone &zone);

    // Whether the agent's machine cannot be reached: the platform refused a move for that
    // reason, or the agent's computer is listed and offline.
    [[nodiscard]] static bool unreachable(
        const PlatformAgent &agent, const QList<PlatformDevice> &devices, const std::optional<QString> &refusal);

    // The text of the sheet's main button for the chosen destination.
    [[nodiscard]] QString button(const PlatformPlacement &to, const QList<PlatformDevice> &devices, bool working) const;

    // The name of the folder a destination goes back into, as the destination's computer
    // lists it; "your folder" when the computer or the folder is not found.
    [[nodiscard]] static QString folderName(const PlatformPlacement &to, const QList<PlatformDevice> &devices);

    // The request that starts the move. A move from an unreachable machine never forces and
    // always starts from the last saved version.
    [[nodiscard]] static PlatformMoveRequest request(const PlatformPlacement &to, Turn turn, bool unreachable);

    friend bool operator==(const MoveSheet &, const MoveSheet &) = default;
};

} // namespace quenby
