#include "AccountCredentials.h"

#include "Account/AccountError.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/SecretStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Static coroutines with every input by value: the credentials object that started an
// operation may be gone before the keyring answers.

QCoro::Task<std::optional<AccountTokens>> loadFrom(std::shared_ptr<SecretStore> store, QString origin)
{
    std::optional<QByteArray> stored;
    try {
        stored = co_await store->read(AccountCredentials::service(), origin);
    } catch (const Failure &) {
        throw AccountError(AccountError::Kind::Keychain);
    }
    if (!stored)
        co_return std::nullopt;
    try {
        co_return AccountTokens::fromStoredForm(*stored);
    } catch (const DecodingError &) {
        // The decoder's message may quote the stored text; only the fixed case goes on.
        throw AccountError(AccountError::Kind::Keychain);
    }
}

QCoro::Task<void> saveTo(std::shared_ptr<SecretStore> store, QString origin, AccountTokens tokens)
{
    const QByteArray data = tokens.storedForm();
    try {
        co_await store->write(AccountCredentials::service(), origin, data);
    } catch (const Failure &) {
        throw AccountError(AccountError::Kind::Keychain);
    }
}

QCoro::Task<void> removeFrom(std::shared_ptr<SecretStore> store, QString origin)
{
    try {
        co_await store->remove(AccountCredentials::service(), origin);
    } catch (const Failure &) {
        throw AccountError(AccountError::Kind::Keychain);
    }
}

} // namespace

AccountCredentials::AccountCredentials(QString origin, std::shared_ptr<SecretStore> store)
    : m_origin(std::move(origin))
    , m_store(std::move(store))
{ }

QCoro::Task<std::optional<AccountTokens>> AccountCredentials::load() const
{
    return loadFrom(m_store, m_origin);
}

QCoro::Task<void> AccountCredentials::save(AccountTokens tokens) const
{
    return saveTo(m_store, m_origin, std::move(tokens));
}

QCoro::Task<void> AccountCredentials::remove() const
{
    return removeFrom(m_store, m_origin);
}

AccountRenewalLock AccountCredentials::renewalLock() const
{
    return AccountRenewalLock(lockPath(m_origin, dataFolder()));
}

QString AccountCredentials::service()
{
    return u"com.ostwyn.quenby.authentication"_s;
}

QString AccountCredentials::lockPath(const QString &origin, const QString &dataFolder)
{
    const QByteArray digest = QCryptographicHash::hash(origin.toUtf8(), QCryptographicHash::Sha256);
    const QString name = QString::fromLatin1(digest.toHex()) + u".lock"_s;
    return QDir(dataFolder).filePath(u"Larkwell/AccountLocks/"_s + name);
}

QString AccountCredentials::dataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt falls back to ~/.local/share itself; this only guards against an empty answer, which
    // would otherwise put the lock beside whatever the working folder happens to be.
    if (!folder.isEmpty())
        return folder;
    return QDir::homePath() + u"/.local/share"_s;
}

} // namespace quenby
