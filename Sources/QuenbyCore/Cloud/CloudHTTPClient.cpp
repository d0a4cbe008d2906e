/*
 * Sends authenticated requests to the platform and turns every outcome into a body or an
 * exception. A call builds its address first, then waits for the token, then runs the exchange
 * through CloudNetwork, and finally sorts the result by outcome, status and error body. Clients
 * share immutable state through a shared pointer, so copies are cheap. The refusal hook is the one
 * mutable value shared by the whole process, and a mutex guards it.
 */
#include "CloudHTTPClient.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudNetwork.h"
#include "Support/Failure.h"
#include "Support/JsonRead.h"
#include "Support/TransportError.h"
#include "Support/WholeMatch.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringEncoder>
#include <QStringList>
#include <QTimer>

#include <QCoroNetworkReply>

#include <mutex>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcCloud, "cloud")

namespace quenby {

// Never changed after construction, so copies of a client and suspended calls can read it without
// a lock.
struct CloudHTTPClient::State
{
    QUrl origin;
    TokenSource token;
    Timeouts ordinary;
    Timeouts slow;
};

namespace {

std::mutex refusalHookLock;
CloudHTTPClient::RefusalHook &refusalHookSlot()
{
    // Built on first use, so it does not depend on the order in which other static objects are
    // initialised.
    static CloudHTTPClient::RefusalHook hook;
    return hook;
}

// The platform's error body: a required string "error" and an optional string "detail".
std::optional<std::pair<QString, std::optional<QString>>> readErrorBody(const QByteArray &body)
{
    // A DecodingError from any of these reads makes the whole body count as no error body, and
    // send then chooses a code from the status alone.
    try {
        const QJsonObject object = JsonRead::object(body);
        QString code = JsonRead::requiredString(object, u"error"_s);
        std::optional<QString> detail = JsonRead::optionalString(object, u"detail"_s);
        return std::pair { std::move(code), std::move(detail) };
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace

CloudHTTPClient::CloudHTTPClient(QUrl origin, TokenSource token)
    : CloudHTTPClient(std::move(origin), std::move(token), ordinaryTimeouts, slowTimeouts)
{ }

CloudHTTPClient::CloudHTTPClient(QUrl origin, TokenSource token, Timeouts ordinary, Timeouts slow)
    : m_state(std::make_shared<const State>(State { std::move(origin), std::move(token), ordinary, slow }))
{ }

const QUrl &CloudHTTPClient::origin() const
{
    return m_state->origin;
}

const CloudHTTPClient::TokenSource &CloudHTTPClient::token() const
{
    return m_state->token;
}

QString CloudHTTPClient::definitionPath(const QString &name)
{
    // The name becomes a path segment, so the pattern keeps out slashes, dots and percent signs:
    // "web-1" passes, while "Web", "1a" and an empty name are refused.
    static const WholeMatch pattern(u"[a-z][a-z0-9-]{0,39}"_s);
    if (!pattern.matches(name))
        throw CloudFailure(u"invalid_request"_s, std::nullopt);
    return u"/v1/pods/definitions/"_s + name;
}

QString CloudHTTPClient::query(const QueryItems &items)
{
    // Beyond the unreserved characters, which QUrl never encodes.
    static const QByteArray kQueryKept = QByteArrayLiteral("!$'()*,;:@");
    QStringList pairs;
    for (const auto &[name, value] : items) {
        QByteArray encoded;
        if (value) {
            // Stateless, so the encoder reports a lone surrogate at the end of the text as an
            // error instead of holding it back for a next call.
            QStringEncoder toUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            const QByteArray bytes = toUtf8.encode(*value);
            if (!toUtf8.hasError())
                encoded = bytes.toPercentEncoding(kQueryKept);
        }
        // Only values are encoded, so a name must already be fit for a query. The items q = "a&b"
        // and cursor without a value give "q=a%26b&cursor=".
        pairs.append(name + u'=' + QString::fromLatin1(encoded));
    }
    return pairs.join(u'&');
}

std::optional<QUrl> CloudHTTPClient::address(const QString &path, const std::optional<QString> &query) const
{
    return address(m_state->origin, path, query);
}

std::optional<QUrl> CloudHTTPClient::address(
    const QUrl &origin, const QString &path, const std::optional<QString> &query)
{
    QUrl url = origin;
    // The origin may have a path of its own: "/api/" with "/v1/x" gives "/api/v1/x", with a single
    // slash at the joint.
    QString base = url.path(QUrl::FullyEncoded);
    while (base.endsWith(u'/'))
        base.chop(1);
    const QString relative = path.startsWith(u'/') ? path.mid(1) : path;
    url.setPath(base + u'/' + relative, QUrl::TolerantMode);
    if (!query)
        return url;
    // The query goes in exactly as given. Tolerant mode would quietly rewrite a bad escape
    // ("%" alone becomes "%25") and change what the request means, so refuse it instead.
    url.setQuery(*query, QUrl::StrictMode);
    // Reading the query back and comparing it catches any rewriting that still left a valid
    // address.
    if (!url.isValid() || url.query(QUrl::FullyEncoded) != *query)
        return std::nullopt;
    return url;
}

QCoro::Task<QByteArray> CloudHTTPClient::send(QString path, QByteArray method, std::optional<QByteArray> body,
    std::optional<QString> query, Headers headers, bool slow, std::stop_token stop) const
{
    // Keep the fixed state alive across suspensions even if this handle goes away.
    const std::shared_ptr<const State> state = m_state;

    if (stop.stop_requested())
        throw CancelledError();

    // Checked before the token is requested, so a bad address ends the call without troubling the
    // token source.
    const std::optional<QUrl> url = address(path, query);
    if (!url)
        throw CloudFailure(u"invalid_request"_s, std::nullopt);

    QNetworkRequest request(*url);
    const Timeouts &timeouts = slow ? state->slow : state->ordinary;
    CloudNetwork::prepare(request, timeouts.dataWait);

    const QString token = co_await state->token();

    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    // Set last, and setRawHeader replaces an earlier value of the same name, so a caller's header
    // wins over the two above.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    // The token source may have suspended for a long time; a stop requested meanwhile ends the
    // call before anything is sent.
    if (stop.stop_requested())
        throw CancelledError();

    CloudNetwork::Exchange exchange
        = co_await CloudNetwork::exchange(request, method, body, timeouts.wholeExchange, maxReplyBytes, stop);

    // The outcome is judged before the status, because an exchange that was cut short may not
    // carry a usable one.
    if (exchange.outcome == CloudNetwork::Outcome::Cancelled)
        throw CancelledError();
    if (exchange.outcome == CloudNetwork::Outcome::OverCap)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    if (exchange.outcome == CloudNetwork::Outcome::TransportFailed)
        throw TransportError(exchange.error, exchange.errorText);
    if (!exchange.status)
        throw CloudFailure(u"unavailable"_s, std::nullopt);

    // Anything outside 200 to 299 is a refusal, including a redirect status.
    const int status = *exchange.status;
    if (status >= 200 && status <= 299)
        co_return exchange.body;

    if (auto failure = readErrorBody(exchange.body)) {
        // Called outside the lock, so the hook may itself send or replace the hook.
        if (const RefusalHook hook = refusalHook())
            hook(failure->first);
        // Logged before the code is moved into the exception below. The line holds the path and
        // code but not the query or the detail.
        qCInfo(lcCloud, "%s %s refused: %d %s", method.constData(), qUtf8Printable(path), status,
            qUtf8Printable(failure->first));
        throw CloudFailure(std::move(failure->first), std::move(failure->second));
    }
    qCInfo(lcCloud, "%s %s refused: %d without an error body", method.constData(), qUtf8Printable(path), status);
    // With no readable error body, 404 becomes "not_deployed", and any other status, such as 502,
    // becomes "unavailable".
    throw CloudFailure(status == 404 ? u"not_deployed"_s : u"unavailable"_s, std::nullopt);
}

void CloudHTTPClient::setRefusalHook(RefusalHook hook)
{
    const std::lock_guard guard(refusalHookLock);
    refusalHookSlot() = std::move(hook);
}

CloudHTTPClient::RefusalHook CloudHTTPClient::refusalHook()
{
    const std::lock_guard guard(refusalHookLock);
    // Returns a copy made under the lock, so a caller can run it after another thread has replaced
    // the hook.
    return refusalHookSlot();
}

} // namespace quenby
