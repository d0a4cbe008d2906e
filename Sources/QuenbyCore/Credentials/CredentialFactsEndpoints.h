#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Credentials/CredentialFacts.h"

#include <QList>

#include <QCoroTask>

namespace quenby {

// The read of the credentials' facts (expiry and agents' uses), "/v1/platform/credentials".
namespace CredentialFactsEndpoints {

// GET on the ordinary session, no body, query or extra headers. Refusals and transport
// failures reach the caller unchanged. An answer that is not an object holding a
// "credentials" array fails with CloudFailure "invalid_response" rather than yielding an
// empty list, so a caller that treats a failed read as "nothing new" keeps the facts it
// held; an empty "credentials" array is an empty list.
[[nodiscard]] QCoro::Task<QList<CredentialFacts>> credentialFacts(CloudHTTPClient client);

} // namespace CredentialFactsEndpoints
} // namespace quenby
