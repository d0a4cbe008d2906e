#pragma once

#include "Pods/PodWorkspace.h"
#include "Pods/WorkspaceDeletion.h"

#include <QList>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace quenby {

struct CloudSessionRecord;

// Which workspace each pod session belongs to, the list shown when the account has none,
// and the confirmation of deleting one. Pure: nothing is stored here.
namespace PodWorkspaces {

// The id of the workspace shown while the account has none of its own.
[[nodiscard]] QUuid fallbackID();
inline constexpr QStringView firstName = u"My workspace";

// An empty list gives the one fallback workspace; any other list is sorted by position,
// equal positions keeping their order.
[[nodiscard]] QList<PodWorkspace> fallback(const QList<PodWorkspace> &workspaces);
// The workspace the record names when it is in the list, else the list's first one (the
// lowest position, for a list from `fallback`), else none.
[[nodiscard]] std::optional<QUuid> home(const CloudSessionRecord &record, const QList<PodWorkspace> &workspaces);
// The records whose home among `all` is `workspace`, in their order. With a non-empty list
// every record lands in exactly one workspace.
[[nodiscard]] QList<CloudSessionRecord> sessions(
    const QList<CloudSessionRecord> &records, const QUuid &workspace, const QList<PodWorkspace> &all);
// The confirmation of deleting `workspace`. With `exact` only the records that name it
// count; without, also those that belong to it for want of a valid workspace of their own.
[[nodiscard]] WorkspaceDeletion deletion(const PodWorkspace &workspace, const QList<CloudSessionRecord> &records,
    const QList<PodWorkspace> &all, bool exact);

} // namespace PodWorkspaces
} // namespace quenby
