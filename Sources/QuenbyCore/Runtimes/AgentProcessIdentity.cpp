/*
 * Writes and reads a process identity as a JSON object with the same three keys, checking each
 * number's range before it is narrowed or made unsigned.
 */
#include "AgentProcessIdentity.h"

#include "Support/DecodingError.h"
#include "Support/JsonRead.h"

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The sign is tested while the value is still signed, since a cast would turn -1 into
// 18446744073709551615.
quint64 unsignedIdentityMember(const QJsonObject &object, const QString &key)
{
    const qint64 value = JsonRead::requiredInteger(object, key);
    if (value < 0)
        throw DecodingError(key, u"a negative number"_s);
    return quint64(value);
}

} // namespace

QJsonObject AgentProcessIdentity::encode() const
{
    return QJsonObject {
        { u"pid"_s, pid },
        { u"startedSeconds"_s, qint64(startedSeconds) },
        { u"startedMicroseconds"_s, qint64(startedMicroseconds) },
    };
}

AgentProcessIdentity AgentProcessIdentity::decode(const QJsonObject &object)
{
    // Read at 64 bits first, so that 4294967297 is refused here instead of wrapping to process id
    // 1.
    const qint64 pid = JsonRead::requiredInteger(object, u"pid"_s);
    if (pid < std::numeric_limits<qint32>::min() || pid > std::numeric_limits<qint32>::max())
        throw DecodingError(u"pid"_s, u"a number outside 32 bits"_s);
    AgentProcessIdentity identity;
    identity.pid = qint32(pid);
    identity.startedSeconds = unsignedIdentityMember(object, u"startedSeconds"_s);
    identity.startedMicroseconds = unsignedIdentityMember(object, u"startedMicroseconds"_s);
    return identity;
}

} // namespace quenby
