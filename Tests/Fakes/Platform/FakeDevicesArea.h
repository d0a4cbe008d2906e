#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <optional>

namespace quenby::test {

// The account's devices, kept as device objects exactly as the platform lists them, each
// with its current token:
//
//   GET    /v1/platform/devices                  {"devices": [...]}, in the order added
//   POST   /v1/platform/devices                  registers from {"name", "arch", "os",
//                                                "osVersion"}; 201 {"device": ..., "token": ...}
//   POST   /v1/platform/devices/<id>/rotate      a new token        {"device": ..., "token": ...}
//   POST   /v1/platform/devices/<id>/prepare     starts the base disk (again with {"retry":
//                                                true} after a failure)     {"device": ...}
//   DELETE /v1/platform/devices/<id>             removes the device {"deleted": true}
//
// A registered device has never been seen and is offline until a test says otherwise. An
// unknown device answers 404 "device_not_found"; a registration without text for each of its
// four members answers 400 "invalid_request". Preparing builds the base disk ("building",
// step "downloading", progress 0) when it has none, or when it failed and the request asks
// for a retry; otherwise it leaves it as it is. Every route can be made to answer something
// else instead (a refusal, a malformed body, a dropped connection) with force().
class FakeDevicesArea final : public FakePlatform::Area
{
public:
    enum class Route { list, registerDevice, rotate, prepare, deleteDevice };

    explicit FakeDevicesArea(FakePlatform &fake);

    // Adds a device object as the platform would list it (it needs a string "id") with that
    // token, or replaces the one with that id in place.
    void putDevice(QJsonObject device, const QString &token = QStringLiteral("device-token"));
    // Adds a well-formed, offline, never-seen device with that id and name, and answers it.
    QJsonObject addDevice(const QString &id, const QString &name = QStringLiteral("Studio"));
    // Sets one member of a device's object (a null value removes it), for "online",
    // "lastSeen", "baseDisk" and the like.
    void setMember(const QString &id, const QString &key, const QJsonValue &value);
    // Ends the device's base disk build as "ready" or "failed".
    void finishBaseDisk(const QString &id, bool ready);

    // The device objects, in the order they were added.
    [[nodiscard]] QList<QJsonObject> devices() const;
    [[nodiscard]] std::optional<QJsonObject> device(const QString &id) const;
    // The device's current token; none once the device is gone.
    [[nodiscard]] std::optional<QString> token(const QString &id) const;

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);
    void refuse(Route route, int status, const QString &code);
    void malform(Route route, QByteArray body);

private:
    struct Device
    {
        QJsonObject object;
        QString token;
    };

    FakeResponse collection(const RecordedRequest &request);
    FakeResponse one(const RecordedRequest &request);
    FakeResponse list();
    FakeResponse registerDevice(const RecordedRequest &request);
    FakeResponse rotate(const QString &id);
    FakeResponse prepare(const QString &id, const RecordedRequest &request);
    FakeResponse deleteDevice(const QString &id);

    // The caller holds the lock (for all four).
    [[nodiscard]] std::optional<FakeResponse> forced(Route route) const;
    [[nodiscard]] qsizetype indexOf(const QString &id) const;
    void put(QJsonObject object, QString token);
    QString nextToken();

    mutable QMutex m_lock;
    QList<Device> m_devices;
    QMap<Route, FakeResponse> m_forced;
    int m_serial = 0;
};

} // namespace quenby::test
