#pragma once

#include "Placement/MoveOption.h"
#include "Placement/PresyncToggle.h"

#include <QList>
#include <QString>

#include <optional>

class QDateTime;

namespace quenby {

struct FolderGrant;
struct MoveCapability;
struct PlatformAgent;
struct PlatformCredential;
struct PlatformDevice;
struct PlatformDocument;
struct PlatformPresync;
struct ThisMacStatus;

// Where an agent runs, where it may go and whether a copy of it can be kept ready at the
// other place: pure answers over the agent record, the account's computers, this computer's
// state, the platform's move capability and the agent's credentials. Refusals are failure
// codes; their sentences come from the failure vocabulary where they are shown. Device names
// are the platform's own text, unchanged: whoever prints them to a terminal makes them safe.
namespace PlatformLocation {

// The places the agent may be moved to, each with the code that refuses it (if any): empty
// without a capability, during a move, for a moving, starting or ended agent and for an
// unknown placement. `credentials` are the agent's granted ones (granted()).
[[nodiscard]] QList<MoveOption> moves(const PlatformAgent &agent, const std::optional<MoveCapability> &capability,
    const QList<PlatformDevice> &devices, const ThisMacStatus &thisMac, const QList<PlatformCredential> &credentials);

// The keep-a-copy-ready switch, or none where the platform offers no copy for the agent.
// `thisDevice` is this computer's device id when it is paired.
[[nodiscard]] std::optional<PresyncToggle> presync(const PlatformAgent &agent,
    const std::optional<MoveCapability> &capability, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice, const QList<PlatformCredential> &credentials, const QDateTime &now);

// The account's credentials that the agent's profile grants it, through the profiles it
// inherits from, in grant order.
[[nodiscard]] QList<PlatformCredential> granted(
    const PlatformAgent &agent, const QList<PlatformDocument> &profiles, const QList<PlatformCredential> &credentials);

// The computer that would keep a copy of an agent in the cloud.
[[nodiscard]] std::optional<QString> presyncDevice(
    const PlatformAgent &agent, const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice);

// One line on the state of a kept copy; `cloudCopy` when the copy is in the cloud.
[[nodiscard]] QString presyncState(
    const PlatformPresync &presync, bool cloudCopy, const QList<PlatformDevice> &devices, const QDateTime &now);

// One line on the copy's share of this month's cloud credits; none without a finite share.
[[nodiscard]] std::optional<QString> presyncShare(std::optional<double> share);

// The computer's name; "your computer" when the id is absent or not among the devices.
[[nodiscard]] QString macName(const std::optional<QString> &device, const QList<PlatformDevice> &devices);
// The computer's name; "This Computer" for this one when the account does not list it;
// "a computer no longer connected" otherwise.
[[nodiscard]] QString macWords(
    const QString &device, const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice);

// The short place line of the agent page.
[[nodiscard]] QString line(
    const PlatformAgent &agent, const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice);
// Where the agent is, or where it goes from and to while it moves.
[[nodiscard]] QString whereWords(
    const PlatformAgent &agent, const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice);
// The folder an agent on a computer works in; none for any other agent. A grant's path
// inside the person's home folder is written from "~".
[[nodiscard]] std::optional<QString> folderLine(
    const PlatformAgent &agent, const QList<PlatformDevice> &devices, const QList<FolderGrant> &grants);
// The same with the home folder given.
[[nodiscard]] std::optional<QString> folderLine(const PlatformAgent &agent, const QList<PlatformDevice> &devices,
    const QList<FolderGrant> &grants, const QString &home);
// The hint under the reply box: how Return works and whether the agent keeps going while its
// computer sleeps.
[[nodiscard]] QString replyHint(const std::optional<PlatformAgent> &agent, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice);
// The failure sentence for an agent whose computer is nearly out of disk space; none otherwise.
[[nodiscard]] std::optional<QString> diskLow(const PlatformAgent &agent, const QList<PlatformDevice> &devices);

} // namespace PlatformLocation
} // namespace quenby
