/*
 * Reads and writes an SSH grant as JSON. Decoding checks only presence and kind: a port of 70000
 * passes here and is refused when `CloudSSHIdentity` builds a connection from the grant, where
 * host, user and host key are checked too.
 */
#include "CloudSSHGrant.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudSSHGrant CloudSSHGrant::decode(const QJsonObject &object)
{
    CloudSSHGrant grant;
    grant.host = JsonRead::requiredString(object, u"host"_s);
    grant.port = JsonRead::requiredInteger(object, u"port"_s);
    grant.hostKey = JsonRead::requiredString(object, u"hostKey"_s);
    grant.user = JsonRead::requiredString(object, u"user"_s);
    grant.expiresAt = JsonRead::requiredString(object, u"expiresAt"_s);
    return grant;
}

QJsonObject CloudSSHGrant::encode() const
{
    return QJsonObject { { u"host"_s, host }, { u"port"_s, port }, { u"hostKey"_s, hostKey }, { u"user"_s, user },
        { u"expiresAt"_s, expiresAt } };
}

} // namespace quenby
