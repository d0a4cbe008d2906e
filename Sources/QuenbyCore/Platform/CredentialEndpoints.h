#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Platform/PlatformCredential.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The credential documents of the platform's library under "/v1/platform/credentials".
// Credentials are versioned like profiles: a save sends the version last read (none for a
// new credential) and yields the new one, and a refusal reaches the caller unchanged. A
// credential id must match ^[a-z][a-z0-9-]{0,39}$ as a whole, else the call fails with
// CloudFailure "invalid_request" before the token is asked or anything is sent.
namespace CredentialEndpoints {

struct VersionedCredential
{
    PlatformCredential credential;
    qint64 version = 0;
};

// Every listed credential, each fetched on its own, one after another, in list order.
// An entry is left out only for a failure of its own: "credential_invalid",
// "credential_not_found", "invalid_request" (its id refused) or an answer that is not JSON.
// Any other failure - no token, "sign_in_required", a server failure, a dropped connection,
// cancellation - fails the call, so a short list is never passed off as complete.
[[nodiscard]] QCoro::Task<QList<PlatformCredential>> credentials(CloudHTTPClient client);
// Fails with "credential_invalid" when the answer holds no "credential" object that reads.
[[nodiscard]] QCoro::Task<VersionedCredential> credential(CloudHTTPClient client, QString id);
// Yields the new version.
[[nodiscard]] QCoro::Task<qint64> saveCredential(
    CloudHTTPClient client, PlatformCredential credential, std::optional<qint64> version);
[[nodiscard]] QCoro::Task<void> deleteCredential(CloudHTTPClient client, QString id);

} // namespace CredentialEndpoints
} // namespace quenby
