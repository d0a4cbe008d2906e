#pragma once

#include "Agentd/PlatformDevice.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

namespace quenby {

// The platform's device calls that pairing this computer and disconnecting it use. Fails by
// throwing, as the platform calls do; an implementation must outlive the tasks it hands out.
//
// `register` and `delete` are C++ keywords, so those two calls are registerDevice() and
// deleteDevice(). A class that overrides prepare(device, retry) hides the one-argument
// prepare() of this class from its own callers unless it says `using DeviceAPI::prepare;`.
class DeviceAPI
{
public:
    // A device just registered or given a new token. The token is the device's credential:
    // it is handed to the local agent service only, never stored or shown.
    struct Registration
    {
        PlatformDevice device;
        QString token;

        friend bool operator==(const Registration &, const Registration &) = default;
    };

    virtual ~DeviceAPI() = default;

    // The platform's origin, which the local agent service is told when it is paired.
    [[nodiscard]] virtual QUrl serverOrigin() const = 0;
    // The account's devices.
    [[nodiscard]] virtual QCoro::Task<QList<PlatformDevice>> devices() = 0;
    // Registers this computer under that name and system version.
    [[nodiscard]] virtual QCoro::Task<Registration> registerDevice(QString name, QString osVersion) = 0;
    // A new token for an existing device.
    [[nodiscard]] virtual QCoro::Task<QString> rotate(QString device) = 0;
    // Removes the device from the account.
    [[nodiscard]] virtual QCoro::Task<void> deleteDevice(QString device) = 0;
    // Asks the platform to get the device ready to run agents; `retry` asks for a new attempt
    // after one failed. An implementation without such a call does nothing and succeeds.
    [[nodiscard]] virtual QCoro::Task<void> prepare(QString device, bool retry);

    // prepare(device, false).
    [[nodiscard]] QCoro::Task<void> prepare(QString device);
};

} // namespace quenby
