#pragma once

#include "Credentials/CredentialFacts.h"
#include "Credentials/VaultCopy.h"
#include "Platform/PlatformCredential.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quenby {

class AgentdCredentialStore;
class PlatformModel;
class ThisMacModel;

// The process-wide state of the credentials page: what the platform last said about each
// credential, whether this computer's keyring can hand values to the vault, the copies to the
// vault under way or failed, and the line shown in detail or opened. It outlives the page, so
// leaving and coming back keeps the selection, the copy states and the last facts, and a
// command can open the add form before the page is built. Main thread only; signals fire only
// on a real change.
class CredentialsPageModel final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] static CredentialsPageModel &shared();

    // What the platform last said about each credential; none until the first good read.
    [[nodiscard]] const std::optional<QList<CredentialFacts>> &facts() const { return m_facts; }
    void setFacts(std::optional<QList<CredentialFacts>> facts);
    // The keyring service says it can read values back, so values kept only here may be
    // offered for the vault.
    [[nodiscard]] bool exports() const { return m_exports; }
    void setExports(bool exports);
    // The copy to the vault of each credential id that has one.
    [[nodiscard]] const QMap<QString, VaultCopy> &copies() const { return m_copies; }
    // The line whose side panel shows ("entry:<id>" or "value:<name>").
    [[nodiscard]] const std::optional<QString> &selected() const { return m_selected; }
    void setSelected(std::optional<QString> line);
    // The line opened as the page's current item.
    [[nodiscard]] const std::optional<QString> &opened() const { return m_opened; }
    void setOpened(std::optional<QString> line);
    [[nodiscard]] bool creating() const { return m_creating; }
    void setCreating(bool creating);
    // "Now" for expiry and last-use words when set (renders keep their output repeatable);
    // not observed.
    [[nodiscard]] const std::optional<QDateTime> &fixedNow() const { return m_fixedNow; }
    void setFixedNow(std::optional<QDateTime> now) { m_fixedNow = std::move(now); }
    // Renders force the copies a scene shows; a page copies through copyToVault().
    void forceCopy(const QString &id, std::optional<VaultCopy> copy) { setCopy(id, std::move(copy)); }

    // Refreshes the facts, then the export flag, one after the other. Nothing changes for a
    // seeded platform model; a missing client or a failed read keeps the facts; a missing or
    // failing keyring service turns the flag off. Never fails. Overlapping loads: the last
    // answer to arrive wins.
    [[nodiscard]] QCoro::Task<void> load(QPointer<PlatformModel> platform, QPointer<ThisMacModel> thisMac);
    // Copies the value of a credential kept only in this computer's keyring into the vault,
    // telling its progress and failure through copies(). A second call for a credential whose
    // copy is under way returns at once. `keychain` null: the keyring service is not set up.
    // Never fails.
    [[nodiscard]] QCoro::Task<void> copyToVault(
        PlatformCredential credential, QPointer<PlatformModel> platform, std::shared_ptr<AgentdCredentialStore> keychain);

    // Everything back to its start, for tests of the shared instance.
    void resetForTests();

Q_SIGNALS:
    void factsChanged();
    void exportsChanged();
    void copiesChanged();
    void selectedChanged();
    void openedChanged();
    void creatingChanged();

private:
    void setCopy(const QString &id, std::optional<VaultCopy> copy);

    std::optional<QList<CredentialFacts>> m_facts;
    bool m_exports = false;
    QMap<QString, VaultCopy> m_copies;
    std::optional<QString> m_selected;
    std::optional<QString> m_opened;
    bool m_creating = false;
    std::optional<QDateTime> m_fixedNow;
};

} // namespace quenby
