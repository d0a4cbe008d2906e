#pragma once

#include "Account/AccountConfiguration.h"
#include "Account/AccountTokens.h"
#include "Account/AccountUser.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <stop_token>
#include <utility>

namespace quenby {

class Clock;

// The form-encoded client of the sign-in service's token, revocation and user-information
// endpoints. Its exchanges refuse redirects, keep no cookies and no cache, and are bounded
// in time and size. A cheap copyable handle; a running call keeps what it needs alive.
//
// Every call fails with AccountError as classified below, with TransportError or
// CancelledError from the network unchanged, or with DecodingError for a 2xx reply that
// does not have the expected shape.
class AccountClient
{
public:
    struct Limits
    {
        std::chrono::milliseconds dataWait { std::chrono::seconds(20) };
        std::chrono::milliseconds wholeTransfer { std::chrono::seconds(30) };
    };

    // A reply body larger than this is refused whatever its status.
    static constexpr qint64 maxReplyBytes = 256 * 1024;
    // The bounds of an access token's lifetime, in seconds: more than 0, at most a day.
    static constexpr double maxLifetime = 86400;

    explicit AccountClient(AccountConfiguration configuration);
    AccountClient(AccountConfiguration configuration, Limits limits, std::shared_ptr<Clock> clock);

    [[nodiscard]] const AccountConfiguration &configuration() const;

    // Trades an authorization code and its verifier for a token set.
    [[nodiscard]] QCoro::Task<AccountTokens> exchange(QString code, QString verifier, std::stop_token stop = {}) const;
    // Trades a refresh token for a whole new set (the refresh token rotates too).
    [[nodiscard]] QCoro::Task<AccountTokens> refresh(QString refreshToken, std::stop_token stop = {}) const;
    // The person the access token belongs to.
    [[nodiscard]] QCoro::Task<AccountUser> user(QString accessToken, std::stop_token stop = {}) const;
    // Gives up the set's refresh token; any 2xx reply counts as done.
    [[nodiscard]] QCoro::Task<void> revoke(AccountTokens tokens, std::stop_token stop = {}) const;

    // The form body of a POST: every name and value percent-encoded, "+" as "%2B".
    [[nodiscard]] static QByteArray formBody(const QList<std::pair<QString, QString>> &fields);

private:
    struct State;
    using Fields = QList<std::pair<QString, QString>>;

    [[nodiscard]] static QCoro::Task<AccountTokens> tokens(
        std::shared_ptr<const State> state, Fields fields, std::stop_token stop);
    [[nodiscard]] static QCoro::Task<QByteArray> post(
        std::shared_ptr<const State> state, QUrl address, Fields fields, std::stop_token stop);
    [[nodiscard]] static QCoro::Task<QByteArray> send(std::shared_ptr<const State> state, QUrl address,
        QByteArray method, std::optional<QByteArray> body, QList<std::pair<QByteArray, QByteArray>> headers,
        std::stop_token stop);

    std::shared_ptr<const State> m_state;
};

} // namespace quenby
