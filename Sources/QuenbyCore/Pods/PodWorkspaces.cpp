/*
 * Assigns session records to workspaces and words the confirmation for deleting one. `fallback`
 * prepares the list, `home` picks a workspace for a record from that list, and `sessions` and
 * `deletion` build on `home`. List order matters, because `home` falls back to the first entry;
 * pass the list that `fallback` returned to make that the lowest position.
 */
#include "PodWorkspaces.h"

#include "Pods/CloudInstance.h"
#include "Pods/CloudSessionRecord.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PodWorkspaces {
QUuid fallbackID()
{
    static const QUuid id = QUuid::fromString(u"00000000-0000-0000-0000-00000000f1a7"_s);
    return id;
}

QList<PodWorkspace> fallback(const QList<PodWorkspace> &workspaces)
{
    if (workspaces.isEmpty())
        return { PodWorkspace { fallbackID(), firstName.toString(), 0, std::nullopt } };
    QList<PodWorkspace> sorted = workspaces;
    // Positions need not be unique, hence the stable sort: A at 2, B at 0 and C at 0 come out as
    // B, C, A.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const PodWorkspace &a, const PodWorkspace &b) { return a.position < b.position; });
    return sorted;
}

std::optional<QUuid> home(const CloudSessionRecord &record, const QList<PodWorkspace> &workspaces)
{
    if (record.workspace) {
        const bool listed = std::any_of(workspaces.begin(), workspaces.end(),
            [&record](const PodWorkspace &workspace) { return workspace.id == *record.workspace; });
        if (listed)
            return record.workspace;
    }
    if (!workspaces.isEmpty())
        return workspaces.first().id;
    return std::nullopt;
}

QList<CloudSessionRecord> sessions(
    const QList<CloudSessionRecord> &records, const QUuid &workspace, const QList<PodWorkspace> &all)
{
    QList<CloudSessionRecord> kept;
    for (const CloudSessionRecord &record : records) {
        // Compares an optional with an id, so a record without a home matches nothing. With an
        // empty `all` the result is therefore empty, even for the fallback workspace's id.
        if (home(record, all) == workspace)
            kept.append(record);
    }
    return kept;
}

WorkspaceDeletion deletion(
    const PodWorkspace &workspace, const QList<CloudSessionRecord> &records, const QList<PodWorkspace> &all, bool exact)
{
    QList<CloudSessionRecord> going;
    if (exact) {
        for (const CloudSessionRecord &record : records) {
            // A record that names no workspace holds an empty optional, which never equals an id,
            // so it is left out here.
            if (record.workspace == workspace.id)
                going.append(record);
        }
    } else {
        going = sessions(records, workspace.id, all);
    }

    WorkspaceDeletion deletion;
    for (const CloudSessionRecord &record : going) {
        // The same tests as the pod lists: what can be stopped, and what still runs.
        const CloudInstance instance(record);
        deletion.sessions.append(record.id);
        // The two tests are independent: one session may land in both lists, in one or in neither,
        // but its id is in `sessions` regardless.
        if (instance.canStop())
            deletion.toStop.append(record.id);
        if (instance.isRunning())
            deletion.running.append(record.id);
    }
    deletion.title = u"Delete "_s + workspace.name + u'?';
    // Counts every session that goes, running or not, so three sessions with one running still
    // read "Delete workspace and 3 sessions".
    const qsizetype count = going.size();
    if (count == 0) {
        deletion.message = u"It has no sessions."_s;
        deletion.button = u"Delete workspace"_s;
    } else if (count == 1) {
        deletion.message = u"This deletes its session and everything on it: its files, conversations and setup "
                           u"changes. If it's running, it's stopped first. This can't be undone."_s;
        deletion.button = u"Delete workspace and 1 session"_s;
    } else {
        deletion.message = u"This deletes its "_s + QString::number(count)
            + u" sessions and everything on them: their files, conversations and setup changes. Running sessions "
              u"are stopped first. This can't be undone."_s;
        deletion.button = u"Delete workspace and "_s + QString::number(count) + u" sessions"_s;
    }
    return deletion;
}

} // namespace quenby::PodWorkspaces
