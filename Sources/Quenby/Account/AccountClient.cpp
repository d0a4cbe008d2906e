/*
 * Sends form-encoded POSTs and one bearer-authorised GET to the sign-in service and turns the
 * replies into token sets, a user record or an error. Token requests go through tokens(), then
 * post(), then send(); revocation joins at post(), and the user lookup goes straight to send().
 * send() alone judges transport outcomes and HTTP statuses, so its callers receive a 2xx body and
 * check only its content. All calls share one constant State, and each running call holds its own
 * reference to it.
 */
#include "AccountClient.h"

#include "Account/AccountAuthorization.h"
#include "Account/AccountError.h"
#include "Cloud/CloudNetwork.h"
#include "Support/Clock.h"
#include "Support/Failure.h"
#include "Support/JsonRead.h"
#include "Support/TransportError.h"

#include <QJsonObject>
#include <QNetworkRequest>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Never changed once built, so copies of the client and calls in flight can read it together
// without a lock.
struct AccountClient::State
{
    AccountConfiguration configuration;
    Limits limits;
    std::shared_ptr<Clock> clock;
};

namespace {

[[noreturn]] void fail(AccountError::Kind kind)
{
    throw AccountError(kind);
}

// The token endpoint's reply, before its checks.
struct TokenReply
{
    QString accessToken;
    QString refreshToken;
    QString tokenType;
    double expiresIn = 0;

    // Checks only that the four fields are there with the right types. Empty strings and
    // out-of-range lifetimes pass through here and are refused in tokens().
    static TokenReply decode(const QByteArray &body)
    {
        const QJsonObject object = JsonRead::object(body);
        TokenReply reply;
        reply.accessToken = JsonRead::requiredString(object, u"access_token"_s);
        reply.refreshToken = JsonRead::requiredString(object, u"refresh_token"_s);
        reply.tokenType = JsonRead::requiredString(object, u"token_type"_s);
        reply.expiresIn = JsonRead::requiredDouble(object, u"expires_in"_s);
        return reply;
    }
};

// A 400 or 401 names a dead grant only with the exact reason "invalid_grant"; anything
// else (another reason, none, a body that is not JSON) says nothing about the grant.
AccountError::Kind oauthFailure(const QByteArray &body)
{
    // A body that does not decode must not escape as DecodingError, which is kept for 2xx replies.
    // Swallowing it leads to Temporary, so a 401 with an HTML page does not end the session as
    // Expired.
    try {
        const QJsonObject object = JsonRead::object(body);
        if (JsonRead::optionalString(object, u"error"_s) == u"invalid_grant"_s)
            return AccountError::Kind::Expired;
    } catch (const DecodingError &) { }
    return AccountError::Kind::Temporary;
}

} // namespace

AccountClient::AccountClient(AccountConfiguration configuration)
    : AccountClient(std::move(configuration), Limits {}, Clock::system())
{ }

AccountClient::AccountClient(AccountConfiguration configuration, Limits limits, std::shared_ptr<Clock> clock)
    : m_state(std::make_shared<const State>(State { std::move(configuration), limits, std::move(clock) }))
{ }

const AccountConfiguration &AccountClient::configuration() const
{
    return m_state->configuration;
}

QByteArray AccountClient::formBody(const QList<std::pair<QString, QString>> &fields)
{
    // Only the unreserved characters stay as they are, so "+" goes out as "%2B" and a form
    // decoder cannot read it as a space.
    QByteArray body;
    // An empty body marks the first pair, since each pair adds at least "=". For example, (a, "x
    // y") and (b, "1+2") give "a=x%20y&b=1%2B2".
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

QCoro::Task<AccountTokens> AccountClient::exchange(QString code, QString verifier, std::stop_token stop) const
{
    // Not a coroutine itself: it hands a copy of m_state to a static one, so nothing that runs
    // later depends on this object.
    return tokens(m_state,
        {
            { u"grant_type"_s, u"authorization_code"_s },
            { u"code"_s, std::move(code) },
            { u"code_verifier"_s, std::move(verifier) },
            { u"redirect_uri"_s, AccountAuthorization::redirectAddress.toString() },
        },
        std::move(stop));
}

QCoro::Task<AccountTokens> AccountClient::refresh(QString refreshToken, std::stop_token stop) const
{
    return tokens(m_state,
        {
            { u"grant_type"_s, u"refresh_token"_s },
            { u"refresh_token"_s, std::move(refreshToken) },
        },
        std::move(stop));
}

QCoro::Task<AccountUser> AccountClient::user(QString accessToken, std::stop_token stop) const
{
    // This member coroutine's frame holds only a pointer to the client, which may be gone after a
    // suspension. The copy is taken before the first co_await, and m_state is not touched again.
    const std::shared_ptr<const State> state = m_state;
    // Arguments are built in statements of their own: GCC rejects initializer lists inside
    // a co_await expression.
    QList<std::pair<QByteArray, QByteArray>> headers;
    headers.append({ QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + accessToken.toUtf8() });
    const QByteArray body = co_await send(state, state->configuration.userInformationURL(), QByteArrayLiteral("GET"),
        std::nullopt, std::move(headers), std::move(stop));
    AccountUser user = AccountUser::decode(JsonRead::object(body));
    // A reply can decode and still carry an empty identifier, which would name nobody.
    if (user.sub.isEmpty())
        fail(AccountError::Kind::InvalidResponse);
    co_return user;
}

QCoro::Task<void> AccountClient::revoke(AccountTokens tokens, std::stop_token stop) const
{
    const std::shared_ptr<const State> state = m_state;
    // Only the refresh token is sent; the access token in the set is not used. The reply's body is
    // dropped, while a refusal reaches the caller with the same classification as any other call.
    Fields fields;
    fields.append({ u"token"_s, tokens.refreshToken });
    fields.append({ u"token_type_hint"_s, u"refresh_token"_s });
    co_await post(state, state->configuration.revocationURL(), std::move(fields), std::move(stop));
}

QCoro::Task<AccountTokens> AccountClient::tokens(
    std::shared_ptr<const State> state, Fields fields, std::stop_token stop)
{
    const QByteArray body = co_await post(state, state->configuration.tokenURL(), std::move(fields), std::move(stop));
    // The lifetime is relative, so it is counted from the moment the reply arrived, read before
    // any decoding.
    const QDateTime arrived = state->clock->now();

    const TokenReply reply = TokenReply::decode(body);
    // The token type is compared without regard to case, so "Bearer" passes. A lifetime of 0 fails
    // and exactly 86400 passes; NaN fails both comparisons. The upper bound also keeps the
    // milliseconds below at 86,400,000 or less, well within what llround can return.
    const bool valid = reply.tokenType.toLower() == u"bearer"_s && !reply.accessToken.isEmpty()
        && !reply.refreshToken.isEmpty() && reply.expiresIn > 0 && reply.expiresIn <= maxLifetime;
    if (!valid)
        fail(AccountError::Kind::InvalidResponse);

    // Fractions of a second survive to the millisecond: 1.5 becomes 1500 ms after arrival.
    co_return AccountTokens {
        reply.accessToken,
        reply.refreshToken,
        arrived.addMSecs(qint64(std::llround(reply.expiresIn * 1000.0))),
    };
}

QCoro::Task<QByteArray> AccountClient::post(
    std::shared_ptr<const State> state, QUrl address, Fields fields, std::stop_token stop)
{
    // The client identifier is fixed: it replaces any field of the same name.
    fields.removeIf([](const auto &field) { return field.first == u"client_id"_s; });
    // Added after the removal above, so the body carries the name exactly once, as its last field.
    fields.append({ u"client_id"_s, AccountAuthorization::clientID.toString() });
    return send(std::move(state), std::move(address), "POST", formBody(fields),
        { { "Content-Type", "application/x-www-form-urlencoded" } }, std::move(stop));
}

// Every parameter is taken by value because the coroutine's frame outlives the expressions that
// built the arguments.
QCoro::Task<QByteArray> AccountClient::send(std::shared_ptr<const State> state, QUrl address, QByteArray method,
    std::optional<QByteArray> body, QList<std::pair<QByteArray, QByteArray>> headers, std::stop_token stop)
{
    // A call that was already cancelled ends here, before a request is built.
    if (stop.stop_requested())
        throw CancelledError();

    QNetworkRequest request(address);
    CloudNetwork::prepare(request, state->limits.dataWait);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    const CloudNetwork::Exchange exchange
        = co_await CloudNetwork::exchange(request, method, body, state->limits.wholeTransfer, maxReplyBytes, stop);

    if (exchange.outcome == CloudNetwork::Outcome::Cancelled)
        throw CancelledError();
    if (exchange.outcome == CloudNetwork::Outcome::TransportFailed)
        throw TransportError(exchange.error, exchange.errorText);
    // The size limit is judged before the status, so an oversized 503 is InvalidResponse and not
    // Temporary. Testing for a missing status here is also what allows the dereference below.
    if (exchange.outcome == CloudNetwork::Outcome::OverCap || !exchange.status)
        fail(AccountError::Kind::InvalidResponse);

    const int status = *exchange.status;
    if (status >= 200 && status <= 299)
        co_return exchange.body;
    // Only these two statuses have their body read for a reason; a 500 or above is Temporary
    // whatever it says. What is left, such as 302, 403 or 404, falls to InvalidResponse at the
    // end.
    if (status == 400 || status == 401)
        fail(oauthFailure(exchange.body));
    if (status >= 500)
        fail(AccountError::Kind::Temporary);
    fail(AccountError::Kind::InvalidResponse);
}

} // namespace quenby
