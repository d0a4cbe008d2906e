/*
 * Reads and writes a listening port as JSON, and tells from the text of its address whether it can
 * be forwarded.
 */
#include "CloudListeningPort.h"

#include "Support/JsonRead.h"

#include <QHashFunctions>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

bool CloudListeningPort::isReachable() const
{
    return std::ranges::any_of(reachableAddresses, [this](QStringView reachable) { return address == reachable; });
}

CloudListeningPort CloudListeningPort::decode(const QJsonObject &object)
{
    CloudListeningPort listening;
    listening.port = JsonRead::requiredInteger(object, u"port"_s);
    listening.address = JsonRead::requiredString(object, u"address"_s);
    return listening;
}

QJsonObject CloudListeningPort::encode() const
{
    return QJsonObject { { u"port"_s, port }, { u"address"_s, address } };
}

size_t qHash(const CloudListeningPort &port, size_t seed) noexcept
{
    // Covers the same two fields as operator==, so equal ports hash alike.
    return qHashMulti(seed, port.port, port.address);
}

} // namespace quenby
