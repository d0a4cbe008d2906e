#pragma once

#include <QJsonObject>
#include <QString>

namespace quenby {

// Short-lived SSH access to a pod. The host key is pinned for the connection it opens.
struct CloudSSHGrant
{
    QString host;
    qint64 port = 0;
    QString hostKey;
    QString user;
    // When the access ends, as the platform wrote it.
    QString expiresAt;

    // Every key is required; throws DecodingError for one missing, null or of another kind.
    [[nodiscard]] static CloudSSHGrant decode(const QJsonObject &object);
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudSSHGrant &, const CloudSSHGrant &) = default;
};

} // namespace quenby
