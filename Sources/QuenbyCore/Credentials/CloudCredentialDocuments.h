#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Credentials/CredentialDocuments.h"

namespace quenby {

// The platform's credential endpoints as the credentials pages' document store.
class CloudCredentialDocuments final : public CredentialDocuments
{
public:
    explicit CloudCredentialDocuments(CloudHTTPClient client);

    [[nodiscard]] QCoro::Task<CredentialEndpoints::VersionedCredential> credential(QString id) override;
    [[nodiscard]] QCoro::Task<qint64> saveCredential(
        PlatformCredential credential, std::optional<qint64> version) override;

private:
    CloudHTTPClient m_client;
};

} // namespace quenby
