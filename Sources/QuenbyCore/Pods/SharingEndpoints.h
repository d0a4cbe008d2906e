#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Pods/CloudIncomingShare.h"
#include "Pods/CloudSharedType.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

namespace quenby {

// Handing copies of pod types to other accounts, by link or directly. A type name that
// breaks the name rule fails with CloudFailure "invalid_request", and link text that holds
// no share token with "share_not_found", before anything is sent.
namespace SharingEndpoints {

// The owner's side.
[[nodiscard]] QCoro::Task<QString> shareLink(CloudHTTPClient client, QString name);
// None when the type has no link, also when the platform refuses with "Not Found".
[[nodiscard]] QCoro::Task<std::optional<QString>> currentShareLink(CloudHTTPClient client, QString name);
// Yields the recipient as the platform recorded it.
[[nodiscard]] QCoro::Task<QString> share(CloudHTTPClient client, QString name, QString recipient);
[[nodiscard]] QCoro::Task<void> stopSharing(CloudHTTPClient client, QString name);

// The receiving side of a link; `text` is the pasted token or link, unchanged.
[[nodiscard]] QCoro::Task<CloudSharedType> sharedType(CloudHTTPClient client, QString text);
// Yields the name of the type added to the library.
[[nodiscard]] QCoro::Task<QString> acceptSharedLink(CloudHTTPClient client, QString text);

// The receiving side of a direct share.
[[nodiscard]] QCoro::Task<QList<CloudIncomingShare>> incomingShares(CloudHTTPClient client);
// Yields the name of the type added to the library.
[[nodiscard]] QCoro::Task<QString> acceptShare(CloudHTTPClient client, QUuid id);
[[nodiscard]] QCoro::Task<void> rejectShare(CloudHTTPClient client, QUuid id);

} // namespace SharingEndpoints
} // namespace quenby
