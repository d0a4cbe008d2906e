#pragma once

#include "CommandLine/CloudCLIMatch.h"
#include "CommandLine/CloudCLIRemoteHeads.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quenby {

struct CloudSessionRecord;
struct CloudType;

// The texts of the older pod model as the command line words them: a pod's state and cost,
// the pod table and the description of one pod, pod references and short ids, folder
// labels, pod types, the refusals of the pod verbs and the reading of a remote branch
// listing. No verb prints the table or the description any more: the pod verbs answer with
// the retired-verb notice. Pure: the current time is always handed in.
namespace CloudCLI {

using Match = CloudCLIMatch;
using RemoteHeads = CloudCLIRemoteHeads;

// "starting", "running" (with " · shell" or " · idle 5m"), "stopping", "stopped" with its
// cause and archive time, "archived" with its deletion time, "not running", "ended" or
// "unknown"; parts joined with " · ".
[[nodiscard]] QString state(const CloudSessionRecord &session, const QDateTime &now);
// The machine-hours used so far, or what a stopped pod still holds: "snapshot", "40 GiB
// disk", or "—".
[[nodiscard]] QString cost(const CloudSessionRecord &session, const QDateTime &now);
// The time left until `date`: "soon" within a minute, else "in 5m", "in 2h" or "in 3d".
[[nodiscard]] QString until(const QDateTime &date, const QDateTime &now);

// The records of the live pods (CloudInstances::live), in its order; the first record of a
// repeated id stands for it.
[[nodiscard]] QList<CloudSessionRecord> listed(const QList<CloudSessionRecord> &records, const QDateTime &now);

// The pod table: ID, NAME, AGENT, SIZE, STATE, AGE and COST, cells never cut, then a note on
// pods of other computers (`device` is this computer's pod device id) and the estimate note
// while any pod is in the cloud. No final line feed.
[[nodiscard]] QString table(const QList<CloudSessionRecord> &records, const QUuid &device, const QDateTime &now);

// The long description of one pod: one "label  value" line per fact, labels padded to the
// longest. Dates are written in `zone`.
[[nodiscard]] QString describe(const CloudSessionRecord &record, const QUuid &device, const QDateTime &now,
    const QTimeZone &zone = QTimeZone::systemTimeZone());

// "shell" for a pod launched as a shell, else its runtime id.
[[nodiscard]] QString agent(const CloudSessionRecord &record);

// The pods whose id begins with the typed hexadecimal digits (dashes and letter case
// ignored); anything else matches nothing.
[[nodiscard]] Match match(const QString &reference, const QList<CloudSessionRecord> &records);

// Each id's shortest start, at least four hexadecimal digits, that no other id of the list
// shares.
[[nodiscard]] QHash<QUuid, QString> shortIDs(const QList<QUuid> &ids);

// "pod-" and the short id of `id` among the existing ones.
[[nodiscard]] QString podName(const QUuid &id, const QList<QUuid> &existing);

// A label for a pod from the folder it was started in: the folder's name with characters
// other than ASCII letters, digits, ".", "_" and "-" turned into "-", at most 60 of them;
// none for the home folder, the root, or a name that leaves nothing.
[[nodiscard]] std::optional<QString> folderLabel(const QString &directory, const QString &home);

// A pod type's line in a list: its name in a column of 24, then its title and what it
// builds on.
[[nodiscard]] QString typeLine(const CloudType &type);

// Answers the agent a pod type runs, or none; a CloudFailure whose code begins with
// "definition_" skips the type, any other failure passes through.
using AgentOfType = std::function<QCoro::Task<std::optional<QString>>(QString)>;
// The first type that runs `running`, asking `agentOf` type by type in order; none when no
// type does.
[[nodiscard]] QCoro::Task<std::optional<QString>> type(QString running, QList<CloudType> among, AgentOfType agentOf);

// Why a pod verb cannot act on a pod that still runs, naming `id` as typed and saying what to
// do then (`then`).
[[nodiscard]] QString stopFirst(const CloudSessionRecord &record, const QString &id, const QString &then);

// How many pods this copy could not read; none below 1.
[[nodiscard]] std::optional<QString> skippedNote(qint64 count);

// The reading of `git ls-remote --heads`-style output with its exit status.
[[nodiscard]] RemoteHeads heads(qint32 status, const QString &output);

} // namespace CloudCLI
} // namespace quenby
