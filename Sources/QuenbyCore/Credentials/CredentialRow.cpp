/*
 * Pairs each credential with the profiles that can use it and decides whether its value exists,
 * then words where that value is kept. It also works out which vault names are left over.
 */
#include "CredentialRow.h"

#include "Credentials/CredentialUsage.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformDocument.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString CredentialRow::words(Status status)
{
    return status == Status::ready ? u"OK"_s : u"No value yet"_s;
}

QList<CredentialRow> CredentialRow::rows(const QList<PlatformCredential> &credentials,
    const QList<PlatformDocument> &profiles, const QSet<QString> &keys, const QList<PlatformMcp> &mcps)
{
    const CredentialUsage usage(profiles, mcps);
    QList<CredentialRow> rows;
    rows.reserve(credentials.size());
    for (const PlatformCredential &credential : credentials) {
        QStringList names;
        for (const PlatformDocument &profile : usage.profiles(credential.id))
            names.append(profile.name());
        // A vault key decides alone when there is one: a credential with both a key and a keyring
        // item is noValue while the vault lacks the key.
        const bool ready = credential.key ? keys.contains(*credential.key) : credential.keychainItem.has_value();
        rows.append(CredentialRow { credential, names, ready ? Status::ready : Status::noValue });
    }
    return rows;
}

QStringList CredentialRow::unusedValues(
    const QStringList &keys, const QList<PlatformCredential> &credentials, int unreadable)
{
    if (unreadable != 0)
        return {};
    // Example: vault names b, a, b, c with one credential naming c give a, b.
    QSet<QString> named;
    for (const PlatformCredential &credential : credentials) {
        if (credential.key)
            named.insert(*credential.key);
    }
    QStringList unused;
    for (const QString &key : keys) {
        if (!named.contains(key) && !unused.contains(key))
            unused.append(key);
    }
    std::sort(unused.begin(), unused.end());
    return unused;
}

QString CredentialRow::kept(std::optional<bool> onThisMac) const
{
    // A credential with neither a keyring item nor a key also lands here.
    if (!credential.keychainItem)
        return u"Vault"_s;
    // Only a known absence says another computer; found and unknown both read Keyring.
    if (!credential.key)
        return onThisMac == false ? u"Another computer"_s : u"Keyring"_s;
    if (!onThisMac)
        return u"Vault + keyring"_s;
    return *onThisMac ? u"Vault + this computer"_s : u"Vault + another computer"_s;
}

QString CredentialRow::keptIn() const
{
    return kept(std::nullopt);
}

} // namespace quenby
