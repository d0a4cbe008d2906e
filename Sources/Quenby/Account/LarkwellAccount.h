#pragma once

#include "Account/AccountAuthorization.h"
#include "Account/AccountClient.h"
#include "Account/AccountConfiguration.h"
#include "Account/AccountPlan.h"
#include "Account/AccountRenewal.h"
#include "Account/AccountTokens.h"
#include "Account/AccountUser.h"
#include "Account/WebAuthSession.h"
#include "Feedback/FeedbackReceipt.h"
#include "Feedback/FeedbackRequest.h"
#include "Platform/BillingLink.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class AccountCredentials;
class Clock;
class RandomSource;
class SecretStore;
class UrlOpener;

// The one object that knows whether the person is signed in: the signed-in user, the
// account's plan, a busy flag and one sentence for the account views. It runs the browser
// sign-in, restores the stored session at launch, hands out valid access tokens to everything
// that talks to the platform, signs out, and makes the account's own requests (plan, billing
// status, feedback). Outcomes go to `message`; only accessToken() and sendFeedback() fail to
// their callers.
//
// Main thread only. Every change notifies through its signal, and only when the value changes.
class LarkwellAccount final : public QObject
{
    Q_OBJECT

public:
    // How long each of the account's own requests may take.
    struct RequestTimeouts
    {
        std::chrono::milliseconds plan { std::chrono::seconds(10) };
        std::chrono::milliseconds billing { std::chrono::seconds(10) };
        std::chrono::milliseconds feedback { std::chrono::seconds(60) };
    };

    // Suspends the caller for a while; the real one is a timer.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    struct Services
    {
        // None when the build has no (or no safe) platform origin: sign-in is then unavailable.
        std::optional<AccountConfiguration> configuration;
        std::shared_ptr<SecretStore> secrets;
        WebAuthSessionFactory webAuth;
        std::shared_ptr<UrlOpener> opener;
        // Null means the real one.
        std::shared_ptr<Clock> clock;
        std::shared_ptr<RandomSource> random;
        AccountClient::Limits clientLimits;
        // The folder the renewal lock files live under; empty means the user's data folder.
        QString dataFolder;
        // The waits before each restore attempt; the first is normally none.
        QList<std::chrono::milliseconds> restoreDelays = defaultRestoreDelays();
        // Empty means a timer.
        Sleep sleep;
        RequestTimeouts timeouts;
    };

    // 0, 2, 5, 15 and 30 seconds: five attempts spread over 52 s, so a launch without network
    // recovers without the person acting.
    [[nodiscard]] static QList<std::chrono::milliseconds> defaultRestoreDelays();

    // The address the sign-in service sends the browser back to, and its scheme.
    static constexpr QStringView callbackScheme = u"com.ostwyn.quenby";

    // Replies of the account's own requests above this size are refused.
    static constexpr qint64 maxReplyBytes = 2 * 1024 * 1024;

    explicit LarkwellAccount(Services services, QObject *parent = nullptr);
    ~LarkwellAccount() override;

    // The account of this process, made on first use with the real services.
    [[nodiscard]] static LarkwellAccount &shared();

    [[nodiscard]] const std::optional<AccountUser> &user() const { return m_user; }
    // Whether this is the render sample, nobody really signed in.
    [[nodiscard]] bool offline() const { return m_offline; }
    [[nodiscard]] const std::optional<AccountPlan> &plan() const { return m_plan; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString> &message() const { return m_message; }
    [[nodiscard]] bool billingAvailable() const { return m_billingAvailable; }
    [[nodiscard]] bool hasConfiguration() const { return m_configuration.has_value(); }
    // A browser sign-in session is open.
    [[nodiscard]] bool signingIn() const { return m_browser != nullptr; }
    // A restore has started or a sign-in has finished; restore() does nothing while it holds.
    [[nodiscard]] bool restored() const { return m_restored; }

    // A valid bearer token, renewed when it expires within 60 s. Fails with AccountError
    // (Unavailable without configuration or after the render sample; Expired when the grant
    // is gone, which also signs the person out) or passes the renewal's failure on.
    [[nodiscard]] QCoro::Task<QString> accessToken();

    // Restores the stored session: up to five attempts, stopping once a user is known, the
    // account is busy, nothing is stored or the grant is refused. Never fails.
    [[nodiscard]] QCoro::Task<void> restore();

    // Starts the browser sign-in and returns at once; the outcome arrives later.
    void signIn();
    // Ends an open browser session as if the person had closed it.
    void cancelSignIn();

    // Revokes and forgets the session. When revocation fails nothing is removed and the
    // person stays signed in.
    [[nodiscard]] QCoro::Task<void> signOut();

    // Loads `plan`; keeps the old plan when anything goes wrong.
    [[nodiscard]] QCoro::Task<void> refreshPlan();
    // Loads `billingAvailable`; false when anything goes wrong.
    [[nodiscard]] QCoro::Task<void> checkBillingAvailability();
    // Opens the web billing page in the browser when billing is available.
    void openBilling(std::optional<BillingLink> link);
    // Uploads a report. Fails with AccountError(Unavailable), CloudFailure ("sign_in_required",
    // "feedback_invalid", "feedback_too_large", "feedback_rate_limited", "feedback_failed"),
    // or the token, transport or decoding failure unchanged.
    [[nodiscard]] QCoro::Task<FeedbackReceipt> sendFeedback(FeedbackRequest request);

    // Fills the account with a sample for renders and self-checks; access tokens are refused
    // from then on.
    void showRenderSample(std::optional<QString> name, QString email, QByteArray planJSON);

Q_SIGNALS:
    void userChanged();
    void planChanged();
    void busyChanged();
    void messageChanged();
    void billingAvailableChanged();

private:
    enum class Restoration { done, retry, stop };
    using Renewal = AccountRenewal<AccountTokens>;

    void setUser(std::optional<AccountUser> user);
    void setPlan(std::optional<AccountPlan> plan);
    void setBusy(bool busy);
    void setMessage(std::optional<QString> message);
    void setBillingAvailable(bool available);

    [[nodiscard]] Renewal *renewal();
    [[nodiscard]] AccountCredentials credentials() const;
    [[nodiscard]] AccountClient client() const;
    [[nodiscard]] QUrl address(const QString &path) const;

    QCoro::Task<Restoration> attemptRestore();
    QCoro::Task<void> finishSignIn(QUuid generation, AccountAuthorization authorization, WebAuthSession::Result result);
    // The failure rule of restore and sign-in.
    void handle(const std::exception_ptr &failure);

    Services m_services;
    std::optional<AccountConfiguration> m_configuration;
    std::unique_ptr<Renewal> m_renewal;
    std::unique_ptr<WebAuthSession> m_browser;

    std::optional<AccountUser> m_user;
    std::optional<AccountPlan> m_plan;
    bool m_busy = false;
    std::optional<QString> m_message;
    bool m_billingAvailable = false;

    bool m_restored = false;
    QUuid m_generation = QUuid::createUuid();
    bool m_offline = false;
};

} // namespace quenby
