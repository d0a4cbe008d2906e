/*
 * Lists, reads, saves and deletes the platform's credentials. The listing supplies only ids; each
 * credential then comes from its own single read, so a list costs one request plus one for each
 * usable id. A read returns the version beside the credential, and a save sends the version its
 * caller passes.
 */
#include "CredentialEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/PlatformVersion.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"


using namespace Qt::Literals::StringLiterals;

namespace quenby::CredentialEndpoints {
namespace {

const QString kCredentialsPath = u"/v1/platform/credentials"_s;

QString credentialPath(const QString &id)
{
    return AgentEndpoints::platformPath(u"credentials"_s, id);
}

} // namespace

QCoro::Task<QList<PlatformCredential>> credentials(CloudHTTPClient client)
{
    const QByteArray reply = co_await client.send(kCredentialsPath, "GET");
    const QList<JSONValue> listed = AgentEndpoints::objects(reply, u"credentials"_s);

    QList<PlatformCredential> fetched;
    for (const JSONValue &object : listed) {
        const std::optional<JSONValue> id = object.member(u"id"_s);
        if (!id || !id->string())
            continue;
        // Only the entry's own refusal or unreadable answer leaves it out. Every other
        // refusal, transport failures, cancellation and the token source's own errors end
        // the whole call.
        try {
            // Reads run one after another, which keeps the listing's order. An id that fails the
            // path pattern throws "invalid_request" here and costs only its own entry.
            VersionedCredential entry = co_await credential(client, *id->string());
            fetched.append(std::move(entry.credential));
        } catch (const CloudFailure &failure) {
            if (!AgentEndpoints::leavesOnlyThatEntryOut(failure, u"credential"))
                throw;
        } catch (const DecodingError &) { }
    }
    co_return fetched;
}

QCoro::Task<VersionedCredential> credential(CloudHTTPClient client, QString id)
{
    const QString path = credentialPath(id);
    const QByteArray reply = co_await client.send(path, "GET");
    const JSONValue answer = JSONValue::fromJSON(reply);
    const std::optional<JSONValue> document = answer.member(u"credential"_s);
    // Anything but an object counts as no credential. The code thrown below is one the listing
    // skips, so an unreadable document fails a direct read but merely shortens a list.
    std::optional<PlatformCredential> read
        = document && document->object() ? PlatformCredential::fromJSON(document) : std::nullopt;
    if (!read)
        throw CloudFailure(u"credential_invalid"_s, std::nullopt);
    co_return VersionedCredential { std::move(*read), PlatformVersion::truncated(answer.member(u"version"_s)) };
}

QCoro::Task<qint64> saveCredential(CloudHTTPClient client, PlatformCredential credential, std::optional<qint64> version)
{
    const QString path = credentialPath(credential.id);
    // "version" is present in every save, as null when the caller has none, rather than left out.
    const JSONValue::Object body {
        { u"credential"_s, credential.json() },
        { u"version"_s, version ? JSONValue(*version) : JSONValue(nullptr) },
    };
    const QByteArray reply = co_await client.send(path, "PUT", JSONValue(body).toJSON());
    co_return PlatformVersion::saved(JSONValue::fromJSON(reply));
}

QCoro::Task<void> deleteCredential(CloudHTTPClient client, QString id)
{
    const QString path = credentialPath(id);
    // The answer is not read: returning without an exception is the only sign of success.
    co_await client.send(path, "DELETE", QByteArray("{}"));
}

} // namespace quenby::CredentialEndpoints
