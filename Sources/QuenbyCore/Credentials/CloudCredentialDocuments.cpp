#include "CloudCredentialDocuments.h"

namespace quenby {

CloudCredentialDocuments::CloudCredentialDocuments(CloudHTTPClient client)
    : m_client(std::move(client))
{ }

QCoro::Task<CredentialEndpoints::VersionedCredential> CloudCredentialDocuments::credential(QString id)
{
    return CredentialEndpoints::credential(m_client, std::move(id));
}

QCoro::Task<qint64> CloudCredentialDocuments::saveCredential(
    PlatformCredential credential, std::optional<qint64> version)
{
    return CredentialEndpoints::saveCredential(m_client, std::move(credential), version);
}

} // namespace quenby
