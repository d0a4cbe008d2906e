/*
 * Keeps one record, an object holding a device id and the machine id it was stored under, in a
 * single defaults entry. The write function replaces or removes that entry, and read gives the
 * device back only when both ids are well formed and the machine matches.
 */
#include "ThisDeviceRecord.h"

#include "Agentd/PlatformDevice.h"
#include "Support/DefaultsStore.h"
#include "Support/HostFacts.h"
#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::ThisDeviceRecord {
namespace {

const QString kThisDeviceMember = u"device"_s;
const QString kThisMachineMember = u"machine"_s;

bool isMachine(const std::optional<QString> &machine)
{
    // A missing machine id fails here, so write may dereference the machine after this check.
    return machine && HostFacts::isMachineID(*machine);
}

} // namespace

std::optional<QString> read(const DefaultsStore &defaults, const std::optional<QString> &machine)
{
    if (!isMachine(machine))
        return std::nullopt;
    const std::optional<JSONValue::Object> record = defaults.object(key.toString());
    if (!record)
        return std::nullopt;
    const std::optional<QString> device = record->value(kThisDeviceMember).string();
    const std::optional<QString> storedOn = record->value(kThisMachineMember).string();
    // The machine holds a value by now, so a record without a stored machine compares unequal and
    // is refused.
    if (!device || !PlatformDevice::isID(*device) || storedOn != machine)
        return std::nullopt;
    return device;
}

bool write(DefaultsStore &defaults, const QString &device, const std::optional<QString> &machine)
{
    if (!isMachine(machine) || !PlatformDevice::isID(device))
        return defaults.remove(key.toString());
    return defaults.set(key.toString(),
        JSONValue(JSONValue::Object {
            { kThisDeviceMember, JSONValue(device) },
            { kThisMachineMember, JSONValue(*machine) },
        }));
}

bool clear(DefaultsStore &defaults)
{
    return defaults.remove(key.toString());
}

} // namespace quenby::ThisDeviceRecord
