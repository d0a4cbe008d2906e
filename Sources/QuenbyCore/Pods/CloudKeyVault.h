#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Credentials/CredentialVault.h"

namespace quenby {

// The account's vault on the platform: each operation is the key endpoint of the same name.
class CloudKeyVault final : public CredentialVault
{
public:
    explicit CloudKeyVault(CloudHTTPClient client);

    [[nodiscard]] const CloudHTTPClient &client() const { return m_client; }

    [[nodiscard]] QCoro::Task<QList<CloudKey>> keys() override;
    [[nodiscard]] QCoro::Task<CloudKey> createKey(QString name, QString value) override;
    [[nodiscard]] QCoro::Task<CloudKey> createFileKey(QString name, QByteArray file) override;
    [[nodiscard]] QCoro::Task<bool> deleteKey(QString name) override;

private:
    CloudHTTPClient m_client;
};

} // namespace quenby
