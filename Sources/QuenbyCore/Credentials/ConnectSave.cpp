#include "ConnectSave.h"

#include "Agentd/AgentdCredentialStore.h"
#include "Cloud/CloudFailure.h"
#include "Credentials/CloudCredentialDocuments.h"
#include "Credentials/ConnectKeyOption.h"
#include "Credentials/ConnectRuntime.h"
#include "Credentials/CredentialSave.h"
#include "Credentials/LocalCredentials.h"
#include "Credentials/VaultKeys.h"
#include "Library/PlatformMcp.h"
#include "Platform/CredentialEndpoints.h"
#include "Platform/PlatformDocument.h"
#include "Pods/CloudKeyVault.h"
#include "Pods/KeyEndpoints.h"
#include "Profiles/ProfileDraft.h"

#include <QLoggingCategory>
#include <QSet>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

Q_LOGGING_CATEGORY(lcConnectSave, "credentials")

PlatformCredential connectEntry(const QString &name, const PlatformCredential::Kind &kind, const QString &provider,
    const QString &baseKey, bool local, const QList<PlatformCredential> &credentials, const QStringList &keys)
{
    QSet<QString> ids;
    QSet<QString> takenKeys(keys.cbegin(), keys.cend());
    for (const PlatformCredential &credential : credentials) {
        ids.insert(credential.id);
        if (credential.key)
            takenKeys.insert(*credential.key);
    }
    std::optional<QString> key;
    if (!local)
        key = VaultKeys::freeName(baseKey, takenKeys);
    return PlatformCredential(ProfileDraft::newID(name, ids, u"profile"_s), name, std::nullopt, kind, provider, key,
        std::nullopt, std::nullopt, std::nullopt, true);
}

QCoro::Task<PlatformCredential> saveInVault(CloudHTTPClient client, PlatformCredential entry, QByteArray value, bool isFile)
{
    if (!isFile && !VaultKeys::utf8Text(value))
        throw CloudFailure(u"invalid_request"_s, std::nullopt);
    const QList<CloudKey> keys = co_await KeyEndpoints::keys(client);
    QSet<QString> taken;
    for (const CloudKey &key : keys)
        taken.insert(key.name);

    const CloudKey created = co_await VaultKeys::createFree(
        std::make_shared<CloudKeyVault>(client), *entry.key, std::move(taken), std::move(value), isFile);
    PlatformCredential saved = entry;
    saved.key = created.name;
    std::exception_ptr failure;
    try {
        co_await CredentialEndpoints::saveCredential(client, saved, std::nullopt);
        co_return saved;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await KeyEndpoints::deleteKey(client, created.name);
    } catch (...) {
        qCInfo(lcConnectSave, "a new vault key could not be removed after a failed save");
    }
    std::rethrow_exception(failure);
}

// The credential ids that something other than an agent refers to.
QSet<QString> referencedCredentials(const QList<PlatformDocument> &profiles, const QList<PlatformMcp> &connections)
{
    QSet<QString> ids;
    for (const PlatformDocument &profile : profiles) {
        for (const QString &reference : profile.credentials())
            ids.insert(reference.startsWith(u'-') ? reference.sliced(1) : reference);
    }
    for (const PlatformMcp &connection : connections) {
        for (const QString &id : connection.credentials())
            ids.insert(id);
        if (connection.signIn)
            ids.insert(*connection.signIn);
    }
    return ids;
}

// No agent is known to have used it: the facts were read and list none.
bool unusedByAgents(const PlatformCredential &credential)
{
    return credential.usedBy && credential.usedBy->isEmpty();
}

} // namespace

namespace ConnectSave {

QString name(const ConnectRuntime &runtime)
{
    return runtime.name() + u" (Connect)"_s;
}

PlatformCredential entry(
    const ConnectRuntime &runtime, bool local, const QList<PlatformCredential> &credentials, const QStringList &keys)
{
    const bool claude = runtime == ConnectRuntime::claude;
    const PlatformCredential::Kind kind = claude ? PlatformCredential::Kind::subscriptionToken
                                                 : PlatformCredential::Kind::loginFile;
    const QString provider = claude ? u"anthropic"_s : u"openai"_s;
    return connectEntry(
        name(runtime), kind, provider, PlatformCredential::suggestedKey(kind, provider), local, credentials, keys);
}

PlatformCredential entry(const ConnectKeyOption &option, bool local, const QList<PlatformCredential> &credentials,
    const QStringList &keys)
{
    return connectEntry(option.credentialName(), PlatformCredential::Kind::apiKey, option.provider(), option.keyName(),
        local, credentials, keys);
}

QCoro::Task<PlatformCredential> run(CloudHTTPClient client, PlatformCredential entry, QByteArray value,
    std::shared_ptr<AgentdCredentialStore> keychain, bool isFile)
{
    if (entry.key)
        co_return co_await saveInVault(std::move(client), std::move(entry), std::move(value), isFile);
    if (!keychain)
        throw CloudFailure(u"local_value_not_sent"_s, std::nullopt);
    co_return co_await LocalCredentials::save(std::move(entry), std::move(value), false, std::move(keychain),
        std::make_shared<CloudCredentialDocuments>(std::move(client)));
}

QList<PlatformCredential> superseded(const PlatformCredential &by, const QList<PlatformCredential> &credentials,
    const QList<PlatformDocument> &profiles, const QList<PlatformMcp> &connections)
{
    const QSet<QString> referenced = referencedCredentials(profiles, connections);
    QList<PlatformCredential> kept;
    for (const PlatformCredential &credential : credentials) {
        if (credential.id != by.id && credential.name == by.name && credential.provider == by.provider
            && credential.kind == by.kind && !referenced.contains(credential.id) && unusedByAgents(credential))
            kept.append(credential);
    }
    return kept;
}

QCoro::Task<Retired> retire(CloudHTTPClient client, std::shared_ptr<AgentdCredentialStore> keychain,
    PlatformCredential by, QList<PlatformCredential> superseded, QList<PlatformCredential> credentials)
{
    Retired retired;
    const auto noteFailure = [&retired](const std::exception_ptr &error) {
        if (!retired.failure)
            retired.failure = CredentialSave::failureText(error);
    };

    QList<PlatformCredential> deleted;
    for (const PlatformCredential &credential : superseded) {
        try {
            co_await CredentialEndpoints::deleteCredential(client, credential.id);
            retired.entries.append(credential.id);
            deleted.append(credential);
        } catch (...) {
            noteFailure(std::current_exception());
        }
    }

    // Values still named by anything that stays: the new entry and every credential not
    // deleted above (those whose deletion failed included).
    QSet<QString> keptKeys;
    QSet<QString> keptItems;
    credentials.append(by);
    for (const PlatformCredential &credential : credentials) {
        if (retired.entries.contains(credential.id))
            continue;
        if (credential.key)
            keptKeys.insert(*credential.key);
        if (credential.keychainItem)
            keptItems.insert(*credential.keychainItem);
    }

    for (const PlatformCredential &credential : deleted) {
        if (credential.key && !keptKeys.contains(*credential.key)) {
            try {
                const bool deleted = co_await KeyEndpoints::deleteKey(client, *credential.key);
                if (deleted)
                    retired.keys.append(*credential.key);
            } catch (...) {
                noteFailure(std::current_exception());
            }
            keptKeys.insert(*credential.key);
        }
        if (keychain && credential.keychainItem && !keptItems.contains(*credential.keychainItem)) {
            try {
                const bool deleted = co_await keychain->deleteItem(*credential.keychainItem);
                if (deleted)
                    retired.items.append(*credential.keychainItem);
            } catch (...) {
                noteFailure(std::current_exception());
            }
            keptItems.insert(*credential.keychainItem);
        }
    }
    co_return retired;
}

} // namespace ConnectSave
} // namespace quenby
