/*
 * Fetches the credentials answer through the given client and turns it into facts, throwing on a
 * wrong shape so the caller gets either a usable list or an exception.
 */
#include "CredentialFactsEndpoints.h"

#include "Cloud/CloudFailure.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CredentialFactsEndpoints {

QCoro::Task<QList<CredentialFacts>> credentialFacts(CloudHTTPClient client)
{
    const QByteArray answer = co_await client.send(u"/v1/platform/credentials"_s, "GET");
    std::optional<QList<CredentialFacts>> facts = CredentialFacts::list(answer);
    if (!facts)
        throw CloudFailure(u"invalid_response"_s, std::nullopt);
    co_return std::move(*facts);
}

} // namespace quenby::CredentialFactsEndpoints
