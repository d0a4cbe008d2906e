#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Pods/CloudOperation.h"
#include "Pods/CloudPodList.h"
#include "Pods/CloudRepository.h"
#include "Pods/CloudSSHGrant.h"
#include "Pods/CloudSessionRecord.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The pods of the older pod model under "/v1/pods". Nothing is checked before sending:
// every argument is a UUID or text that goes out unchanged. Ids in paths and in the bodies
// built here are lower case; the operation and rebuild bodies are records and write their
// UUIDs in upper case. Every failure of the send path, and the decoder's error for a reply
// that does not fit, reaches the caller unchanged; nothing is retried.
namespace PodEndpoints {

[[nodiscard]] QCoro::Task<CloudSessionRecord> get(CloudHTTPClient client, QUuid id);
// The readable pods; entries that do not read are dropped without a trace (see page()).
[[nodiscard]] QCoro::Task<QList<CloudSessionRecord>> list(CloudHTTPClient client);
// The whole listing: the readable pods and how many entries could not be read.
[[nodiscard]] QCoro::Task<CloudPodList> page(CloudHTTPClient client);
// An absent name, workspace or repository leaves its key out of the body.
[[nodiscard]] QCoro::Task<CloudSessionRecord> createPod(CloudHTTPClient client, QUuid id, QUuid device,
    QString definition, std::optional<QString> name, std::optional<QUuid> workspace,
    std::optional<CloudRepository> repository);
[[nodiscard]] QCoro::Task<CloudSessionRecord> stop(CloudHTTPClient client, QUuid id, CloudOperation operation);
[[nodiscard]] QCoro::Task<CloudSessionRecord> start(CloudHTTPClient client, QUuid id, CloudOperation operation);
// "DELETE" with the operation record as its body.
[[nodiscard]] QCoro::Task<CloudSessionRecord> remove(CloudHTTPClient client, QUuid id, CloudOperation operation);
// Rebuilds the pod; `newVersion` also brings its runtime to a new version.
[[nodiscard]] QCoro::Task<CloudSessionRecord> update(
    CloudHTTPClient client, QUuid id, CloudOperation operation, bool newVersion);
// Short-lived SSH access for this computer's public key.
[[nodiscard]] QCoro::Task<CloudSSHGrant> connect(CloudHTTPClient client, QUuid id, QString publicKey);
// Saves a sign-in the pod offers under a key name.
[[nodiscard]] QCoro::Task<CloudSessionRecord> saveLogin(CloudHTTPClient client, QUuid id, QString path, QString key);
[[nodiscard]] QCoro::Task<CloudSessionRecord> dismissLogin(CloudHTTPClient client, QUuid id, QString path);
// Moves the pod into another workspace.
[[nodiscard]] QCoro::Task<CloudSessionRecord> moveSession(CloudHTTPClient client, QUuid id, QUuid to);

} // namespace PodEndpoints
} // namespace quenby
