#pragma once

#include "Pods/CloudWorkspaceRecord.h"

#include <QList>
#include <QUuid>

namespace quenby {

struct CloudSessionRecord;

// After a restart: which journalled pod workspaces to open again, which to wait for, and
// which to drop, judged against the pod sessions the cloud lists now.
namespace CloudWorkspaceRestoration {

struct Plan
{
    QList<CloudWorkspaceRecord> reconnect;
    QList<CloudWorkspaceRecord> wait;
    QList<CloudWorkspaceRecord> forget;

    friend bool operator==(const Plan &, const Plan &) = default;
};

// Records opened on another computer go nowhere. Of the rest, those without a session (the
// first of a repeated id counts), with a session of another computer or with a folder on a
// computer, or in the phase local or failed, are forgotten; a session on its way to the cloud
// or in it is reconnected; one stopping, returning or in an unknown phase is waited for.
// Each list keeps the order of `records`.
[[nodiscard]] Plan plan(
    const QList<CloudWorkspaceRecord> &records, const QList<CloudSessionRecord> &sessions, const QUuid &device);

} // namespace CloudWorkspaceRestoration
} // namespace quenby
