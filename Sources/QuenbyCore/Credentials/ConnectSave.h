#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Platform/PlatformCredential.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quenby {

class AgentdCredentialStore;
class ConnectKeyOption;
class ConnectRuntime;
struct PlatformDocument;
struct PlatformMcp;

// Keeping what a runtime's connection obtained (a sign-in token, a sign-in file, a pasted
// key) as a platform credential: building the entry, storing the value and the entry with
// the right undo when a step fails, and retiring the older credentials the new one makes
// redundant without taking a value anything still needs.
namespace ConnectSave {

// The runtime's name and " (Connect)": "Claude (Connect)".
[[nodiscard]] QString name(const ConnectRuntime &runtime);

// A new default entry for the sign-in result of `claude` (a subscription token of
// "anthropic") or `codex` (a login file of "openai"): id free among the credentials' ids,
// key the first free name from the suggested one among the credentials' keys and `keys`
// (the vault's key names the caller knows), no key when `local`.
[[nodiscard]] PlatformCredential entry(const ConnectRuntime &runtime, bool local,
    const QList<PlatformCredential> &credentials, const QStringList &keys);
// The same for a pasted key of `option`: its credential name, an API key of its provider,
// its key name as the base.
[[nodiscard]] PlatformCredential entry(const ConnectKeyOption &option, bool local,
    const QList<PlatformCredential> &credentials, const QStringList &keys);

// Stores `value` and then the entry; the entry alone decides where. With a key: the value
// (UTF-8 text unless `isFile`, else "invalid_request" before anything is sent) goes into a
// new vault key under the first free name from the entry's key, "key_exists" moving on to
// the next name up to eight creations; then the entry is saved naming that key, and the key
// is deleted again when that save fails. Without a key: the value goes into this computer's
// keyring through `keychain` and the entry is saved naming the item, a new item being
// removed again when that save fails; without a keychain store it fails with
// "local_value_not_sent" and sends nothing. Yields the entry as saved; failures are raised
// as the callee raised them.
[[nodiscard]] QCoro::Task<PlatformCredential> run(CloudHTTPClient client, PlatformCredential entry,
    QByteArray value, std::shared_ptr<AgentdCredentialStore> keychain, bool isFile);

// The older credentials the new entry makes redundant, in the order of `credentials`: same
// name (two absent names are equal), provider and kind, another id, and nothing referring to
// them. Referring are the profile documents' credential lists ("-" and an id still names
// it; agents' own settings may be passed among them), the connections' credential inputs
// and sign-ins, and the agents the credential facts list: a credential whose facts are not
// known (`usedBy` absent) counts as in use.
[[nodiscard]] QList<PlatformCredential> superseded(const PlatformCredential &by,
    const QList<PlatformCredential> &credentials, const QList<PlatformDocument> &profiles,
    const QList<PlatformMcp> &connections);

// What retire() did.
struct Retired
{
    // Credential ids deleted, vault keys deleted, keyring items deleted.
    QStringList entries;
    QStringList keys;
    QStringList items;
    // The sentence of the first failure; the rest went on.
    std::optional<QString> failure;

    friend bool operator==(const Retired &, const Retired &) = default;
};

// Deletes the `superseded` entries, then the vault keys and keyring items that only they
// named: a value that the new entry or any credential left in `credentials` also names is
// kept, and so is the value of an entry whose deletion failed. Items are removed only
// through `keychain`, when there is one. Never raises.
[[nodiscard]] QCoro::Task<Retired> retire(CloudHTTPClient client, std::shared_ptr<AgentdCredentialStore> keychain,
    PlatformCredential by, QList<PlatformCredential> superseded, QList<PlatformCredential> credentials);

} // namespace ConnectSave
} // namespace quenby
