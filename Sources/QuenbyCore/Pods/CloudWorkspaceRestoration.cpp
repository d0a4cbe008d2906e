/*
 * Sorts this computer's journalled workspaces into three lists by looking up each one's session
 * and then that session's phase. A record is copied into exactly one list or, when another
 * computer opened it, into none. Nothing is opened or deleted here; the plan is only returned.
 */
#include "CloudWorkspaceRestoration.h"

#include "Pods/CloudPhase.h"
#include "Pods/CloudSessionRecord.h"

#include <QHash>

namespace quenby::CloudWorkspaceRestoration {
namespace {

enum class Restoring { reconnect, wait, forget };

Restoring restoringIn(CloudPhase phase)
{
    switch (phase.value()) {
    case CloudPhase::preparing:
    case CloudPhase::ready:
    case CloudPhase::starting:
    case CloudPhase::cloud:
        return Restoring::reconnect;
    case CloudPhase::stopping:
    case CloudPhase::returning:
    case CloudPhase::unknown:
        return Restoring::wait;
    case CloudPhase::local:
    case CloudPhase::failed:
        return Restoring::forget;
    }
    // Reached only by a value outside the listed phases, which waits so that its record is not
    // dropped.
    return Restoring::wait;
}

} // namespace

Plan plan(const QList<CloudWorkspaceRecord> &records, const QList<CloudSessionRecord> &sessions, const QUuid &device)
{
    // Holds pointers into `sessions`, which stay good because that list outlives the map and isn't
    // changed here.
    QHash<QUuid, const CloudSessionRecord *> byID;
    for (const CloudSessionRecord &session : sessions) {
        if (!byID.contains(session.id))
            byID.insert(session.id, &session);
    }
    Plan result;
    for (const CloudWorkspaceRecord &record : records) {
        if (record.device != device)
            continue;
        // A missing id yields a null pointer, so the test below checks it before reading the
        // session.
        const CloudSessionRecord *session = byID.value(record.id);
        Restoring step = Restoring::forget;
        if (session && session->device == device && !session->localPath)
            step = restoringIn(session->phase);
        switch (step) {
        case Restoring::reconnect:
            result.reconnect.append(record);
            break;
        case Restoring::wait:
            result.wait.append(record);
            break;
        case Restoring::forget:
            result.forget.append(record);
            break;
        }
    }
    return result;
}

} // namespace quenby::CloudWorkspaceRestoration
