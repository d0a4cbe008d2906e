/*
 * Turns what was typed into the add-credential sheet into a new entry and its secret. The
 * effective key is the shared centre: the overwrite check, the name check, the text form and the
 * final entry all go through it, so they agree on one vault name. It is worked out anew at each
 * call, so a change of kind, provider or existing keys can change a suggested name.
 */
#include "CredentialForm.h"

#include "Credentials/CloudKey.h"
#include "Credentials/CloudKeys.h"
#include "Credentials/CredentialFormKinds.h"
#include "Credentials/VaultKeys.h"
#include "Profiles/ProfileDraft.h"

#include <QDebug>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QSet<QString> CredentialForm::savedKeys(const QList<PlatformCredential> &credentials, const QList<CloudKey> &vaultKeys)
{
    QSet<QString> keys;
    for (const PlatformCredential &credential : credentials) {
        if (credential.key)
            keys.insert(*credential.key);
    }
    for (const CloudKey &key : vaultKeys)
        keys.insert(key.name);
    return keys;
}

QList<PlatformCredential::Kind> CredentialForm::kinds(const QString &provider)
{
    return CredentialFormKinds::kinds(provider);
}

void CredentialForm::choose(const QString &chosen)
{
    provider = chosen;
    // Needs the provider set first, since that decides the offered kinds: a form on an API key
    // that moves to "github" switches to a token.
    kind = CredentialFormKinds::chosen(kind, provider);
}

bool CredentialForm::kindFixed() const
{
    return CredentialFormKinds::kindFixed(provider);
}

QString CredentialForm::effectiveKey() const
{
    if (!key.isEmpty())
        return key;
    return VaultKeys::freeName(PlatformCredential::suggestedKey(kind, provider), existingKeys);
}

bool CredentialForm::replacesSavedValue() const
{
    return existingKeys.contains(effectiveKey());
}

std::optional<QString> CredentialForm::keyProblem() const
{
    return CloudKeys::nameProblem(effectiveKey());
}

bool CredentialForm::canSave(bool onThisComputerOnly) const
{
    return onThisComputerOnly || !keyProblem();
}

CredentialForm::Taken CredentialForm::take(const QSet<QString> &taken)
{
    const QString chosenKey = effectiveKey();
    const QString base = name.isEmpty() ? chosenKey : name;
    PlatformCredential entry(ProfileDraft::newID(base, taken, u"profile"_s),
        name.isEmpty() ? std::nullopt : std::optional<QString>(name), std::nullopt, kind, provider, chosenKey);
    // The value is copied out before the form's own is cleared, so a second take() without new
    // typing hands over an empty secret.
    Taken result { std::move(entry), value };
    value.clear();
    return result;
}

QString CredentialForm::description() const
{
    return u"CredentialForm(name: "_s + name + u", kind: "_s + kind.raw() + u", provider: "_s + provider
        + u", key: "_s + effectiveKey() + u", value: "_s + (value.isEmpty() ? u"none"_s : u"set"_s) + u')';
}

QDebug operator<<(QDebug debug, const CredentialForm &form)
{
    const QDebugStateSaver saver(debug);
    debug.noquote().nospace() << form.description();
    return debug;
}

} // namespace quenby
