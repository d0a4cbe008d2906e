#pragma once

#include "Agentd/DeviceAPI.h"
#include "Agentd/PlatformDevice.h"
#include "Cloud/CloudHTTPClient.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <memory>

namespace quenby {

// The account's devices under "/v1/platform/devices": listing them, registering this
// computer, a new token for a device, getting a device ready, removing one.
//
// Device ids are held to PlatformDevice::isID before the token is asked or anything is sent;
// a mismatch fails with CloudFailure "invalid_request" and no detail. Failures of the send
// path reach the caller unchanged, and an answer that is not JSON fails with the JSON
// reader's DecodingError. Nothing is retried.
namespace DeviceEndpoints {

// What registerDevice() says about this computer besides its name and version: its own
// system and processor, so the account's other computers show it as it is.
inline constexpr QStringView registeredOS = u"linux";
// The processor in the platform's words ("amd64", "arm64"), from Qt's name for it
// (QSysInfo::currentCpuArchitecture()); other names pass unchanged.
[[nodiscard]] QString registeredArch(const QString &qtArchitecture);
// The agents' machine image is built for the device's processor, whichever word its record
// uses for it: the platform's, as registeredArch() writes it, or Qt's. A record that names
// no processor is taken as able.
[[nodiscard]] bool supportedProcessor(const PlatformDevice &device);
// The longest system version registered, in characters.
inline constexpr qsizetype osVersionLimit = 64;

// The devices of the answer that read; an answer of another shape gives none.
[[nodiscard]] QCoro::Task<QList<PlatformDevice>> devices(CloudHTTPClient client);
// Registers this computer; the name and version are fitted by PairingFlow::fitted() first.
// An answer without a readable "device" or a non-empty "token" fails with "unavailable".
[[nodiscard]] QCoro::Task<DeviceAPI::Registration> registerDevice(
    CloudHTTPClient client, QString name, QString osVersion);
// The device's new token, read from an answer as for registerDevice().
[[nodiscard]] QCoro::Task<QString> rotate(CloudHTTPClient client, QString device);
// Succeeds on any 2xx answer, whatever its body.
[[nodiscard]] QCoro::Task<void> prepare(CloudHTTPClient client, QString device, bool retry);
// Succeeds on any 2xx answer, whatever its body.
[[nodiscard]] QCoro::Task<void> deleteDevice(CloudHTTPClient client, QString device);

// The pairing and disconnect flows' way to these calls; its server origin is the client's.
[[nodiscard]] std::shared_ptr<DeviceAPI> api(CloudHTTPClient client);

} // namespace DeviceEndpoints
} // namespace quenby
