/*
 * Keeps a list of devices in memory and answers the device routes from it, while the test reads
 * and changes the same list directly. Requests reach collection() for the bare route and one() for
 * paths below it, which pick a handler by method and path. Each handler takes the mutex, looks for
 * a forced answer first and only then touches the list, so a forced route changes nothing.
 * Handlers and setters share the private helpers, which expect the mutex to be held already.
 */
#include "FakeDevicesArea.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Has no trailing slash: the prefix route adds one, and one() skips one character more than this
// length to reach the id.
const QString kDevicesRoute = u"/v1/platform/devices"_s;

FakeResponse deviceAnswer(int status, const QJsonObject &object)
{
    return FakeResponse::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FakeResponse deviceNotFound()
{
    return FakeResponse::error(404, u"device_not_found"_s);
}

// ISO text in UTC with milliseconds, ending in "Z".
QString deviceNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

FakeDevicesArea::FakeDevicesArea(FakePlatform &fake)
{
    // Takes every method, so that collection() itself decides on the 405 for the ones it does not
    // handle.
    fake.on("*", kDevicesRoute, [this](const RecordedRequest &r) { return collection(r); });
    fake.onPrefix("*", kDevicesRoute + u'/', [this](const RecordedRequest &r) { return one(r); });
}

void FakeDevicesArea::putDevice(QJsonObject device, const QString &token)
{
    QMutexLocker guard(&m_lock);
    put(std::move(device), token);
}

QJsonObject FakeDevicesArea::addDevice(const QString &id, const QString &name)
{
    const QJsonObject device {
        { u"id"_s, id },
        { u"name"_s, name },
        { u"arch"_s, u"arm64"_s },
        { u"os"_s, u"macos"_s },
        { u"osVersion"_s, u"14.5.0"_s },
        { u"online"_s, false },
        { u"createdAt"_s, deviceNow() },
        { u"capabilities"_s, QJsonObject() },
        { u"folders"_s, QJsonArray() },
        { u"templates"_s, QJsonArray() },
        { u"diskLow"_s, false },
    };
    QMutexLocker guard(&m_lock);
    // The list gets its own copy, so later changes to the stored device do not show in the object
    // returned here.
    put(device, nextToken());
    return device;
}

// An id that is not in the list is silently ignored. An undefined value removes the member just as
// null does, so a member that must be sent as null has to be planted with putDevice().
void FakeDevicesArea::setMember(const QString &id, const QString &key, const QJsonValue &value)
{
    QMutexLocker guard(&m_lock);
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    if (value.isNull() || value.isUndefined())
        m_devices[index].object.remove(key);
    else
        m_devices[index].object.insert(key, value);
}

void FakeDevicesArea::finishBaseDisk(const QString &id, bool ready)
{
    // Replaces the whole "baseDisk" object, so "step" and "progress" of a running build disappear
    // with it. The lock is left to setMember(): the mutex is not recursive, and taking it here as
    // well would deadlock.
    setMember(id, u"baseDisk"_s, QJsonObject { { u"state"_s, ready ? u"ready"_s : u"failed"_s } });
}

QList<QJsonObject> FakeDevicesArea::devices() const
{
    QMutexLocker guard(&m_lock);
    QList<QJsonObject> objects;
    for (const Device &device : m_devices)
        objects.append(device.object);
    return objects;
}

std::optional<QJsonObject> FakeDevicesArea::device(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    const qsizetype index = indexOf(id);
    return index < 0 ? std::nullopt : std::optional(m_devices.at(index).object);
}

std::optional<QString> FakeDevicesArea::token(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    const qsizetype index = indexOf(id);
    return index < 0 ? std::nullopt : std::optional(m_devices.at(index).token);
}

// A later call for the same route replaces the earlier answer, which otherwise stays in force for
// any number of requests.
void FakeDevicesArea::force(Route route, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

void FakeDevicesArea::refuse(Route route, int status, const QString &code)
{
    force(route, FakeResponse::error(status, code));
}

void FakeDevicesArea::malform(Route route, QByteArray body)
{
    // Sent as a successful answer with the bytes unchanged, so the client meets the problem in the
    // body and not in the status.
    force(route, FakeResponse::ok(std::move(body)));
}

FakeResponse FakeDevicesArea::collection(const RecordedRequest &request)
{
    if (request.method == "GET")
        return list();
    if (request.method == "POST")
        return registerDevice(request);
    return FakeResponse::empty(405);
}

FakeResponse FakeDevicesArea::one(const RecordedRequest &request)
{
    // For "/v1/platform/devices/dev-1/rotate" the tail is "dev-1", "rotate". Splitting an empty
    // rest still gives one empty element, so first() has something to return.
    const QStringList tail = request.path.mid(kDevicesRoute.size() + 1).split(u'/');
    const QString &id = tail.first();
    if (tail.size() == 1 && request.method == "DELETE")
        return deleteDevice(id);
    if (tail.size() == 2 && tail.last() == u"rotate"_s && request.method == "POST")
        return rotate(id);
    if (tail.size() == 2 && tail.last() == u"prepare"_s && request.method == "POST")
        return prepare(id, request);
    // A wrong method on a known path ends here too, with 404 where the bare route gives 405.
    return FakeResponse::empty(404);
}

FakeResponse FakeDevicesArea::list()
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::list))
        return *instead;
    QJsonArray devices;
    for (const Device &device : std::as_const(m_devices))
        devices.append(device.object);
    return deviceAnswer(200, QJsonObject { { u"devices"_s, devices } });
}

FakeResponse FakeDevicesArea::registerDevice(const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::registerDevice))
        return *instead;
    // A body that is not a JSON object becomes an empty object here, so it fails the check of the
    // first member below and gets the 400.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    for (const QString &key : { u"name"_s, u"arch"_s, u"os"_s, u"osVersion"_s }) {
        if (!body.value(key).isString() || body.value(key).toString().isEmpty())
            return FakeResponse::error(400, u"invalid_request"_s);
    }

    QString id;
    // Tests can plant any id, so the serial advances until the id is free. It is also the counter
    // behind the tokens: on a fresh area the first registration uses 1 for the id and gets the
    // token "dvt-2".
    do {
        id = u"dev-"_s + QString::number(0xd0000000000 + ++m_serial, 16).rightJustified(12, u'0');
    } while (indexOf(id) >= 0);
    const QJsonObject device {
        { u"id"_s, id },
        { u"name"_s, body.value(u"name"_s) },
        { u"arch"_s, body.value(u"arch"_s) },
        { u"os"_s, body.value(u"os"_s) },
        { u"osVersion"_s, body.value(u"osVersion"_s) },
        { u"online"_s, false },
        { u"createdAt"_s, deviceNow() },
        { u"capabilities"_s, QJsonObject() },
        { u"folders"_s, QJsonArray() },
        { u"templates"_s, QJsonArray() },
        { u"diskLow"_s, false },
    };
    const QString token = nextToken();
    put(device, token);
    return deviceAnswer(201, QJsonObject { { u"device"_s, device }, { u"token"_s, token } });
}

FakeResponse FakeDevicesArea::rotate(const QString &id)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::rotate))
        return *instead;
    const qsizetype index = indexOf(id);
    if (index < 0)
        return deviceNotFound();
    Device &device = m_devices[index];
    // The previous token is overwritten, so token() knows only the new one from here on.
    device.token = nextToken();
    return deviceAnswer(200, QJsonObject { { u"device"_s, device.object }, { u"token"_s, device.token } });
}

FakeResponse FakeDevicesArea::prepare(const QString &id, const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::prepare))
        return *instead;
    const qsizetype index = indexOf(id);
    if (index < 0)
        return deviceNotFound();
    const QJsonDocument body = QJsonDocument::fromJson(request.body);
    // An empty object passes and counts as no retry; an empty body or an array is refused. An
    // unknown device has already answered 404 by now, whatever the body.
    if (!body.isObject())
        return FakeResponse::error(400, u"invalid_request"_s);
    const bool retry = body.object().value(u"retry"_s).toBool(false);

    // A reference into the list, so the insert below changes the stored device and the answer
    // shows the result.
    QJsonObject &device = m_devices[index].object;
    const QString state = device.value(u"baseDisk"_s).toObject().value(u"state"_s).toString();
    // A missing "baseDisk" reads as an empty state and starts a build with or without "retry".
    // "failed" with {"retry": true} starts again from progress 0, while "failed" without it,
    // "building" and "ready" stay untouched. A "retry" that is not a JSON boolean, such as "true"
    // in quotes, counts as false.
    if (state.isEmpty() || (state == u"failed"_s && retry)) {
        device.insert(u"baseDisk"_s,
            QJsonObject { { u"state"_s, u"building"_s }, { u"step"_s, u"downloading"_s }, { u"progress"_s, 0 } });
    }
    return deviceAnswer(200, QJsonObject { { u"device"_s, device } });
}

FakeResponse FakeDevicesArea::deleteDevice(const QString &id)
{
    QMutexLocker guard(&m_lock);
    if (const std::optional<FakeResponse> instead = forced(Route::deleteDevice))
        return *instead;
    const qsizetype index = indexOf(id);
    if (index < 0)
        return deviceNotFound();
    // The token goes with the entry and the others keep their order; deleting the same id again
    // answers 404.
    m_devices.removeAt(index);
    return deviceAnswer(200, QJsonObject { { u"deleted"_s, true } });
}

std::optional<FakeResponse> FakeDevicesArea::forced(Route route) const
{
    const auto found = m_forced.constFind(route);
    return found == m_forced.cend() ? std::nullopt : std::optional(*found);
}

// Gives -1 when no device has the id. The id is read from the device object itself, so changing
// its "id" member changes what finds it.
qsizetype FakeDevicesArea::indexOf(const QString &id) const
{
    for (qsizetype index = 0; index < m_devices.size(); ++index) {
        if (m_devices.at(index).object.value(u"id"_s).toString() == id)
            return index;
    }
    return -1;
}

void FakeDevicesArea::put(QJsonObject object, QString token)
{
    // The id must be looked up before the object is moved into the list below. A replaced device
    // keeps its place in the order.
    const qsizetype index = indexOf(object.value(u"id"_s).toString());
    if (index >= 0)
        m_devices[index] = Device { std::move(object), std::move(token) };
    else
        m_devices.append(Device { std::move(object), std::move(token) });
}

QString FakeDevicesArea::nextToken()
{
    // The serial only grows, so no two tokens made here are equal, even after a device is deleted.
    return u"dvt-"_s + QString::number(++m_serial);
}

} // namespace quenby::test
