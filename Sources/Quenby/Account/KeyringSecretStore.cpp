#include "KeyringSecretStore.h"

#include "Account/AccountError.h"

#include <QLoggingCategory>
#include <QPointer>

#include <QCoroSignal>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcKeyring, "account")

// Owns one keyring job while a coroutine waits for it. A job still running when its
// coroutine is dropped is left to delete itself once it finishes: deleting it mid-flight
// would leave the Secret Service's reply pointing at freed memory.
class JobHolder
{
public:
    explicit JobHolder(QKeychain::Job *job)
        : m_job(job)
        , m_emitted(std::make_shared<bool>(false))
    {
        m_job->setAutoDelete(false);
        // Never the plain settings file: a token written there would sit in the clear.
        m_job->setInsecureFallback(false);
        // Known at once, not only when the queued resumption runs, so the destructor can
        // tell a finished job from a running one.
        QObject::connect(
            m_job, &QKeychain::Job::finished, m_job, [emitted = m_emitted] { *emitted = true; }, Qt::DirectConnection);
    }

    JobHolder(const JobHolder &) = delete;
    JobHolder &operator=(const JobHolder &) = delete;

    ~JobHolder()
    {
        if (!m_job)
            return;
        if (*m_emitted)
            m_job->deleteLater();
        else
            m_job->setAutoDelete(true);
    }

    [[nodiscard]] QKeychain::Job *job() const { return m_job; }

    // Starts the job and waits for it; afterwards error() and the job's data are its outcome.
    QCoro::Task<void> run()
    {
        QKeychain::Job *job = m_job;
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
    }

private:
    QPointer<QKeychain::Job> m_job;
    std::shared_ptr<bool> m_emitted;
};

QString errorName(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return u"no error"_s;
    case QKeychain::EntryNotFound:
        return u"entry not found"_s;
    case QKeychain::CouldNotDeleteEntry:
        return u"could not delete entry"_s;
    case QKeychain::AccessDeniedByUser:
        return u"access denied by user"_s;
    case QKeychain::AccessDenied:
        return u"access denied"_s;
    case QKeychain::NoBackendAvailable:
        return u"no backend available"_s;
    case QKeychain::NotImplemented:
        return u"not implemented"_s;
    case QKeychain::OtherError:
        break;
    }
    return u"other error"_s;
}

// Logs a refusal and gives the failure to throw. The line names the item (service and
// origin, neither of them secret) and the keyring's own error text, never the secret. The hint on how to get a
// working keyring goes out once per process, not on every retry of a restore.
AccountError refusal(const QString &operation, const QKeychain::Job &job)
{
    qCWarning(lcKeyring).noquote() << u"The keyring refused to %1 the item of %2 for %3 (%4: %5)."_s.arg(
        operation, job.service(), job.key(), errorName(job.error()), job.errorString());

    static std::atomic_bool hinted = false;
    if (!hinted.exchange(true)) {
        qCWarning(lcKeyring).noquote()
            << u"Larkwell keeps your session only in a Secret Service keyring and never in a plain file. "
               "Install and unlock gnome-keyring (or another Secret Service provider, such as KeePassXC "
               "or KWallet) in your desktop session, then sign in again."_s;
    }
    return AccountError(AccountError::Kind::Keychain);
}

} // namespace

QCoro::Task<std::optional<QByteArray>> KeyringSecretStore::read(QString service, QString account)
{
    JobHolder holder(new QKeychain::ReadPasswordJob(service));
    auto *job = static_cast<QKeychain::ReadPasswordJob *>(holder.job());
    job->setKey(account);
    co_await holder.run();

    switch (job->error()) {
    case QKeychain::NoError:
        co_return job->binaryData();
    case QKeychain::EntryNotFound:
        co_return std::nullopt;
    default:
        throw refusal(u"read"_s, *job);
    }
}

QCoro::Task<void> KeyringSecretStore::write(QString service, QString account, QByteArray secret)
{
    JobHolder holder(new QKeychain::WritePasswordJob(service));
    auto *job = static_cast<QKeychain::WritePasswordJob *>(holder.job());
    job->setKey(account);
    job->setBinaryData(secret);
    co_await holder.run();

    if (job->error() != QKeychain::NoError)
        throw refusal(u"write"_s, *job);
}

QCoro::Task<void> KeyringSecretStore::remove(QString service, QString account)
{
    JobHolder holder(new QKeychain::DeletePasswordJob(service));
    auto *job = holder.job();
    job->setKey(account);
    co_await holder.run();

    // A missing item is already what the caller asked for.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw refusal(u"remove"_s, *job);
}

} // namespace quenby
