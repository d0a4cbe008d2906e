#pragma once

#include "Placement/PlatformAgentMove.h"
#include "Placement/PlatformLocalBase.h"
#include "Placement/PlatformNotice.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgentState.h"
#include "Platform/PlatformEnvironmentIssue.h"
#include "Platform/PlatformPresync.h"
#include "Presentation/PlatformWaiting.h"
#include "Support/JSONValue.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// An agent as the platform reports it. Read only: the application never sends it back.
// Built field by field in code (an aggregate, so `PlatformAgent{ .id = ..., .state = ... }`);
// read from the platform with fromJSON(), where only "id" and "state" are required and every
// other member falls back to its default.
struct PlatformAgent
{
    QString id;
    QString name;
    QString profileID;
    QString runtimeType;
    QString runtimeVersion;
    PlatformAgentState state = PlatformAgentState::created;
    std::optional<QString> reason;
    std::optional<QDateTime> updatedAt;
    std::optional<PlatformWaiting> waiting;
    // The id of the agent this one was forked from.
    std::optional<QString> forkOf;
    std::optional<QString> unresolvedMerge;
    PlatformPlacement placement = PlatformPlacement::cloud();
    QList<PlatformNotice> notices;
    std::optional<PlatformAgentMove> move;
    std::optional<PlatformLocalBase> localBase;
    std::optional<PlatformPresync> presync;
    // The platform offers presync for this agent: the key was sent, whatever its value.
    bool presyncOffered = false;
    // The id of the board the agent sits on (an empty id stays a present, empty one).
    std::optional<QString> board;
    std::optional<QDateTime> lostAt;
    std::optional<QDateTime> createdAt;
    bool hasOwnSettings = false;
    bool restartToApply = false;
    QList<PlatformEnvironmentIssue> environmentIssues;
    // The id of the started team the agent belongs to.
    std::optional<QString> teamRun;

    // Absent exactly when the value is not an object or its "id" or "state" is missing or
    // not a string.
    [[nodiscard]] static std::optional<PlatformAgent> fromJSON(const std::optional<JSONValue> &json);

    // Where an agent runs from its "placement" member: missing or null is the cloud; a value
    // the placement reader rejects is an unknown placement carrying its string "target", or
    // "?" when there is none.
    [[nodiscard]] static PlatformPlacement placementFrom(const std::optional<JSONValue> &json);

    // The state the interface shows: an agent put to sleep while an approval waits for the
    // person still shows as waiting for them.
    [[nodiscard]] PlatformAgentState shownState() const;

    friend bool operator==(const PlatformAgent &, const PlatformAgent &) = default;
};

} // namespace quenby
