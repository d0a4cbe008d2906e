#pragma once

#include "Account/AccountRenewalLock.h"
#include "Account/AccountTokens.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quenby {

class SecretStore;

// The signed-in person's token set for one platform origin, kept between launches as one
// keyring item, and the name of the lock file under which copies of the application take
// turns renewing it. The tokens of one origin are never read, renewed or removed on
// behalf of another.
//
// A cheap value: copies share the store. The keyring answers asynchronously, so these
// operations suspend their caller without blocking it, on the main thread too.
class AccountCredentials
{
public:
    AccountCredentials(QString origin, std::shared_ptr<SecretStore> store);

    // The textual form of the platform's base address, e.g. "https://larkwell.example".
    [[nodiscard]] const QString &origin() const { return m_origin; }

    // The stored token set, or nothing when none is stored. Any refusal of the keyring,
    // and stored bytes that are not a complete token set, fail with AccountError::Kind::Keychain;
    // such an item stays until it is overwritten or removed.
    [[nodiscard]] QCoro::Task<std::optional<AccountTokens>> load() const;

    // Stores the set, creating or replacing the item; fails with AccountError::Kind::Keychain.
    [[nodiscard]] QCoro::Task<void> save(AccountTokens tokens) const;

    // Removes the item; succeeds also when there is none; fails with AccountError::Kind::Keychain.
    [[nodiscard]] QCoro::Task<void> remove() const;

    // The lock for this origin's renewals, computed afresh on each call. It creates
    // nothing: folder and file are made when the lock is first acquired.
    [[nodiscard]] AccountRenewalLock renewalLock() const;

    // The keyring service under which every origin's item lives; the account is the origin.
    [[nodiscard]] static QString service();

    // "<dataFolder>/Larkwell/AccountLocks/<SHA-256 of the origin's UTF-8, lower-case hex>.lock".
    [[nodiscard]] static QString lockPath(const QString &origin, const QString &dataFolder);

    // The user's data folder the lock files live under (XDG data home).
    [[nodiscard]] static QString dataFolder();

private:
    QString m_origin;
    std::shared_ptr<SecretStore> m_store;
};

} // namespace quenby
