#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

class DefaultsStore;

// The account's device id of this computer as the application keeps it between launches,
// for when the daemon cannot say: the device shown as this one, and the earlier device a new
// pairing removes from the account once it is offline.
//
// The id is kept with the machine id of the computer it was stored on (HostFacts::machineID)
// and believed only on that computer. A home folder copied to another computer carries its
// defaults along, and there the kept id names the first computer's live registration: taken
// as this computer's earlier device, a pairing would delete it from the account while that
// computer sleeps. Callers take the earlier device from here alone, never from a device
// they cannot tie to this machine.
namespace ThisDeviceRecord {

inline constexpr QStringView key = u"PlatformThisDevice";

// The kept device id, when it is a device id stored on the computer whose machine id is
// `machine`; none without a machine id, since nothing then shows where the record was made.
[[nodiscard]] std::optional<QString> read(const DefaultsStore &defaults, const std::optional<QString> &machine);

// Keeps `device` for the computer `machine`. Without a machine id, or for a text that is not
// a device id, the record is cleared instead: a record that cannot be tied to this computer
// must not outlive the pairing it came from. Answers as DefaultsStore::set does.
bool write(DefaultsStore &defaults, const QString &device, const std::optional<QString> &machine);

// Forgets the kept device, as disconnecting does.
bool clear(DefaultsStore &defaults);

} // namespace ThisDeviceRecord
} // namespace quenby
