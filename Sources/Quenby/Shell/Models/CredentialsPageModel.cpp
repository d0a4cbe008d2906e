/*
 * Keeps the credentials page's state and runs its two background jobs, reading the facts and
 * copying a keyring value into the vault. Both jobs are coroutines on this object that write their
 * results through the setters, so views hear of them by signal. A copy moves its credential's
 * entry from saving to either failed or removed, then reads the facts again. As the model may be
 * deleted while a job waits, each job holds a guarded pointer to it and checks that before
 * touching members after a wait.
 */
#include "CredentialsPageModel.h"

#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/AgentdCredentialsClient.h"
#include "Credentials/CloudCredentialDocuments.h"
#include "Credentials/CredentialFactsEndpoints.h"
#include "Credentials/LocalCredentials.h"
#include "Pods/CloudKeyVault.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"

#include <QCoreApplication>

#include <exception>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CredentialsPageModel &CredentialsPageModel::shared()
{
    // The application object is the parent and deletes the model, so the first call must come
    // after that object is made and none may follow its end.
    static CredentialsPageModel *const model = new CredentialsPageModel(QCoreApplication::instance());
    return *model;
}

void CredentialsPageModel::setFacts(std::optional<QList<CredentialFacts>> facts)
{
    if (m_facts == facts)
        return;
    m_facts = std::move(facts);
    Q_EMIT factsChanged();
}

void CredentialsPageModel::setExports(bool exports)
{
    if (m_exports == exports)
        return;
    m_exports = exports;
    Q_EMIT exportsChanged();
}

void CredentialsPageModel::setSelected(std::optional<QString> line)
{
    if (m_selected == line)
        return;
    m_selected = std::move(line);
    Q_EMIT selectedChanged();
}

void CredentialsPageModel::setOpened(std::optional<QString> line)
{
    if (m_opened == line)
        return;
    m_opened = std::move(line);
    Q_EMIT openedChanged();
}

void CredentialsPageModel::setCreating(bool creating)
{
    if (m_creating == creating)
        return;
    m_creating = creating;
    Q_EMIT creatingChanged();
}

// No value removes the entry, a value adds or replaces it. Clearing an id without an entry signals
// nothing; replacing failed with saving signals once.
void CredentialsPageModel::setCopy(const QString &id, std::optional<VaultCopy> copy)
{
    const auto found = m_copies.constFind(id);
    const bool present = found != m_copies.constEnd();
    if (!copy) {
        if (!present)
            return;
        m_copies.remove(id);
    } else {
        if (present && *found == *copy)
            return;
        m_copies.insert(id, std::move(*copy));
    }
    Q_EMIT copiesChanged();
}

void CredentialsPageModel::resetForTests()
{
    setFacts(std::nullopt);
    setExports(false);
    // The map is emptied in one step, so several entries give one signal.
    if (!m_copies.isEmpty()) {
        m_copies.clear();
        Q_EMIT copiesChanged();
    }
    setSelected(std::nullopt);
    setOpened(std::nullopt);
    setCreating(false);
    m_fixedNow.reset();
}

QCoro::Task<void> CredentialsPageModel::load(QPointer<PlatformModel> platform, QPointer<ThisMacModel> thisMac)
{
    const QPointer<CredentialsPageModel> self(this);
    if (!platform || platform->seeded())
        co_return;

    std::optional<CloudHTTPClient> client;
    try {
        client = platform->client();
    } catch (const std::exception &) {
        // Nobody signed in or no platform: the facts stay as they were.
    }
    // Without a client only the facts are skipped; the keyring is still asked below, so the export
    // flag stays current.
    if (client) {
        try {
            QList<CredentialFacts> read = co_await CredentialFactsEndpoints::credentialFacts(*client);
            if (!self)
                co_return;
            setFacts(std::move(read));
        } catch (const std::exception &) {
            // A failed read says nothing new about the credentials.
        }
        // A failed read also arrives here after a wait, so the model must be checked again before
        // the export flag is set.
        if (!self)
            co_return;
    }

    // The client is copied out first: the model may go while the listing runs.
    const std::optional<AgentdCredentialsClient> keyring
        = thisMac ? thisMac->services().credentials : std::optional<AgentdCredentialsClient>();
    if (!keyring) {
        setExports(false);
        co_return;
    }
    bool exports = false;
    try {
        // This copy lives in the coroutine until the listing has answered.
        AgentdCredentialsClient listing = *keyring;
        exports = (co_await listing.listing()).exports;
    } catch (const std::exception &) {
        exports = false;
    }
    if (self)
        setExports(exports);
}

QCoro::Task<void> CredentialsPageModel::copyToVault(
    PlatformCredential credential, QPointer<PlatformModel> platform, std::shared_ptr<AgentdCredentialStore> keychain)
{
    const QPointer<CredentialsPageModel> self(this);
    // The credential is moved into the copy below, while its id is still needed to record the
    // outcome.
    const QString id = credential.id;
    // The saving entry, written before the first suspension, is what keeps a second press
    // from starting a second export of the same value.
    const auto current = m_copies.constFind(id);
    // Only a saving entry blocks; a failed one lets the person try again.
    if (current != m_copies.constEnd() && current->kind == VaultCopy::Kind::saving)
        co_return;
    if (!keychain) {
        setCopy(id, VaultCopy::failed(AgentdCredentialFailure(u"agentd_unreachable"_s).userText()));
        co_return;
    }
    setCopy(id, VaultCopy::saving());
    if (!platform) {
        setCopy(id, VaultCopy::failed(AgentdCredentialFailure(u"agentd_unreachable"_s).userText()));
        co_return;
    }

    std::optional<CloudHTTPClient> client;
    try {
        client = platform->client();
    } catch (const std::exception &failure) {
        setCopy(id, VaultCopy::failed(PlatformModel::sentence(failure)));
        co_return;
    }

    // The exception is held rather than handled in the catch, so success and failure both pass the
    // check that the model still exists before an entry is written.
    std::exception_ptr failure;
    try {
        co_await LocalCredentials::copyToVault(std::move(credential), keychain,
            std::make_shared<CloudCredentialDocuments>(*client), std::make_shared<CloudKeyVault>(*client));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        setCopy(id, VaultCopy::failed(PlatformModel::sentence(failure)));
        co_return;
    }
    // Success is shown by having no entry. It is removed before the refresh, so the copy does not
    // look under way while the platform is read.
    setCopy(id, std::nullopt);

    // The platform model may have gone during the copy; the client held here still serves the
    // facts read below.
    if (platform)
        co_await platform->refresh();
    if (!self)
        co_return;
    try {
        QList<CredentialFacts> read = co_await CredentialFactsEndpoints::credentialFacts(*client);
        if (self)
            setFacts(std::move(read));
    } catch (const std::exception &) {
        // The copy is done all the same; the facts stay as they were.
    }
}

} // namespace quenby
