#include "CloudKeyVault.h"

#include "Pods/KeyEndpoints.h"

namespace quenby {

// The operations hand over a copy of the client rather than suspending here, so the tasks
// they return do not depend on the vault staying alive.

CloudKeyVault::CloudKeyVault(CloudHTTPClient client)
    : m_client(std::move(client))
{ }

QCoro::Task<QList<CloudKey>> CloudKeyVault::keys()
{
    return KeyEndpoints::keys(m_client);
}

QCoro::Task<CloudKey> CloudKeyVault::createKey(QString name, QString value)
{
    return KeyEndpoints::createKey(m_client, std::move(name), std::move(value));
}

QCoro::Task<CloudKey> CloudKeyVault::createFileKey(QString name, QByteArray file)
{
    return KeyEndpoints::createFileKey(m_client, std::move(name), std::move(file));
}

QCoro::Task<bool> CloudKeyVault::deleteKey(QString name)
{
    return KeyEndpoints::deleteKey(m_client, std::move(name));
}

} // namespace quenby
