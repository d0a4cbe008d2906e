/*
 * Turns the device calls into HTTP requests through a CloudHTTPClient and reads the JSON that
 * comes back. The free coroutines do the work: a call about one device builds its path with
 * devicePath(), which checks the id, before it sends, while registerDevice() and rotate() read
 * their answers with the same registrationFrom(). ClientDeviceAPI, handed out by api(), only
 * forwards to them with the client it holds. The processor table is read in both directions:
 * forwards when registering, backwards when judging whether a record's processor is supported.
 */
#include "DeviceEndpoints.h"

#include <QSysInfo>

#include "Agentd/PairingFlow.h"
#include "Cloud/CloudFailure.h"
#include "Support/HostFacts.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/TextRules.h"

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::DeviceEndpoints {
namespace {

const QString kDevicesPath = u"/v1/platform/devices"_s;

// Qt's names of processors that the platform writes otherwise; every other name is the same
// in both.
constexpr std::array<std::pair<QStringView, QStringView>, 1> platformArchWords { {
    { u"x86_64", u"amd64" },
} };
const QByteArray kNoDeviceFields = "{}";

// The device's own path, once its id passes the rule. Only a well-formed id is put into a
// path, so no text from outside can reach another route.
QString devicePath(const QString &device)
{
    // The callers are coroutines, so this failure reaches whoever awaits their task instead of
    // being thrown at the call itself.
    if (!PlatformDevice::isID(device))
        throw CloudFailure(u"invalid_request"_s, std::nullopt);
    return kDevicesPath + u'/' + device;
}

QByteArray registerBody(const QString &name, const QString &osVersion)
{
    // The version is fitted first and cut afterwards, so one that is still 80 characters long
    // after fitting is sent as its first 64. On a 64-bit Intel machine Qt's "x86_64" goes out as
    // "amd64".
    return JSONValue(
        JSONValue::Object {
            { u"name"_s, JSONValue(PairingFlow::fitted(name)) },
            { u"arch"_s, JSONValue(registeredArch(QSysInfo::currentCpuArchitecture())) },
            { u"os"_s, JSONValue(registeredOS.toString()) },
            { u"osVersion"_s, JSONValue(TextRules::firstCharacters(PairingFlow::fitted(osVersion), osVersionLimit)) },
        })
        .toJSON();
}

// The answer {"device": device, "token": token}. A device that does not read, or a token
// that is missing or empty, leaves nothing the flows could pair with.
DeviceAPI::Registration registrationFrom(const QByteArray &reply)
{
    // An answer that is not JSON throws here with the reader's own error; "unavailable" below is
    // for JSON that lacks the needed members.
    const JSONValue answer = JSONValue::fromJSON(reply);
    std::optional<PlatformDevice> device = PlatformDevice::fromJSON(answer.member(u"device"_s));
    std::optional<QString> token = stringMember(answer, u"token"_s);
    if (!device || !token || token->isEmpty())
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    return DeviceAPI::Registration { std::move(*device), std::move(*token) };
}

class ClientDeviceAPI final : public DeviceAPI
{
public:
    explicit ClientDeviceAPI(CloudHTTPClient client)
        : m_client(std::move(client))
    { }

    using DeviceAPI::prepare;

    // Each task holds its own copy of the client, so it may outlive this object.
    QUrl serverOrigin() const override { return m_client.origin(); }

    // The qualified name is needed: inside this class plain devices would find this member, which
    // takes no client. The same holds for the calls below.
    QCoro::Task<QList<PlatformDevice>> devices() override { return DeviceEndpoints::devices(m_client); }

    QCoro::Task<Registration> registerDevice(QString name, QString osVersion) override
    {
        return DeviceEndpoints::registerDevice(m_client, std::move(name), std::move(osVersion));
    }

    QCoro::Task<QString> rotate(QString device) override
    {
        return DeviceEndpoints::rotate(m_client, std::move(device));
    }

    QCoro::Task<void> deleteDevice(QString device) override
    {
        return DeviceEndpoints::deleteDevice(m_client, std::move(device));
    }

    QCoro::Task<void> prepare(QString device, bool retry) override
    {
        return DeviceEndpoints::prepare(m_client, std::move(device), retry);
    }

private:
    CloudHTTPClient m_client;
};

} // namespace

QString registeredArch(const QString &qtArchitecture)
{
    for (const auto &[qtWord, platformWord] : platformArchWords) {
        if (qtArchitecture == qtWord)
            return platformWord.toString();
    }
    return qtArchitecture;
}

bool supportedProcessor(const PlatformDevice &device)
{
    if (!device.arch)
        return true;
    // Looks the platform's word up backwards: "amd64" is asked about as "x86_64". Qt's own
    // "x86_64" matches no row and is asked about as it stands.
    for (const auto &[qtWord, platformWord] : platformArchWords) {
        if (*device.arch == platformWord)
            return HostFacts::isSupported(qtWord);
    }
    return HostFacts::isSupported(*device.arch);
}

QCoro::Task<QList<PlatformDevice>> devices(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(kDevicesPath, "GET");
    co_return PlatformDevice::list(JSONValue::fromJSON(reply));
}

QCoro::Task<DeviceAPI::Registration> registerDevice(CloudHTTPClient client, QString name, QString osVersion)
{
    const QByteArray reply = co_await client.send(kDevicesPath, "POST", registerBody(name, osVersion));
    co_return registrationFrom(reply);
}

QCoro::Task<QString> rotate(CloudHTTPClient client, QString device)
{
    const QString path = devicePath(device) + u"/rotate"_s;
    const QByteArray reply = co_await client.send(path, "POST", kNoDeviceFields);
    // The answer must hold a readable device as well as the token, although only the token is
    // returned.
    co_return registrationFrom(reply).token;
}

QCoro::Task<void> prepare(CloudHTTPClient client, QString device, bool retry)
{
    const QString path = devicePath(device) + u"/prepare"_s;
    // Without a retry the member is left out and the body is "{}", not a "retry" of false.
    const QByteArray body
        = retry ? JSONValue(JSONValue::Object { { u"retry"_s, JSONValue(true) } }).toJSON() : kNoDeviceFields;
    co_await client.send(path, "POST", body);
}

QCoro::Task<void> deleteDevice(CloudHTTPClient client, QString device)
{
    const QString path = devicePath(device);
    co_await client.send(path, "DELETE", kNoDeviceFields);
}

std::shared_ptr<DeviceAPI> api(CloudHTTPClient client)
{
    return std::make_shared<ClientDeviceAPI>(std::move(client));
}

} // namespace quenby::DeviceEndpoints
