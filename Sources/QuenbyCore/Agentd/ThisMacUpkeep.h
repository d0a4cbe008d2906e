#pragma once

#include "Agentd/AgentdStatus.h"
#include "Agentd/LoginItemStatus.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// The small decisions the This Computer model takes on every poll of the daemon: since when
// the daemon has been silent, which device id to trust, which of the account's devices is
// this computer, and whether to act by itself. The model keeps the times these read (when it
// last asked, repaired or prepared) and performs what they decide.
namespace ThisMac {

// The start of the daemon's silence to keep for the next poll: none once the daemon
// answered or while its login item is not enabled (it is not meant to run); otherwise the
// start kept so far, or `now` for the first silent poll.
[[nodiscard]] std::optional<QDateTime> silentSince(
    const std::optional<QDateTime> &since, LoginItemStatus loginItem, bool answered, const QDateTime &now);

// The device id to trust: the daemon's own while it answers (even when it has none), else
// the one the application keeps for this computer.
[[nodiscard]] std::optional<QString> knownDevice(
    bool answered, const std::optional<QString> &paired, const std::optional<QString> &stored);

// This computer among the account's devices: the first with the paired id, or with the known
// id when there is no paired one.
[[nodiscard]] std::optional<PlatformDevice> device(
    const QList<PlatformDevice> &devices, const std::optional<QString> &paired, const std::optional<QString> &known);

// Whether to ask the daemon to install the guest image now. `asked` is true when the person
// asked for it; the automatic poll asks at most every `installEvery` while no image is
// known, never while one is being fetched or unpacked, and never after a failure.
[[nodiscard]] bool installsImage(const std::optional<AgentdStatus::Image> &image, bool asked,
    const std::optional<QDateTime> &lastAsked, const QDateTime &now);

// Whether to register the login item again so the daemon shipped with this application
// replaces an older one: once per shipped version, while the daemon is too old and its item
// is enabled.
[[nodiscard]] bool reregisters(const ThisMacStatus &status, LoginItemStatus loginItem,
    const std::optional<QString> &bundledVersion, const std::optional<QString> &alreadyFor);

// Whether to repair a refused pairing by itself: not while another This Computer operation
// runs, and not within 60 s of the last repair.
[[nodiscard]] bool repairsBySelf(
    const ThisMacStatus &status, bool busy, const std::optional<QDateTime> &lastRepair, const QDateTime &now);

// Whether to ask the platform to prepare this computer's base disk: when ready, at most every
// `prepareEvery`.
[[nodiscard]] bool preparesBaseDisk(
    const ThisMacStatus &status, const std::optional<QDateTime> &lastPrepared, const QDateTime &now);

} // namespace ThisMac
} // namespace quenby
