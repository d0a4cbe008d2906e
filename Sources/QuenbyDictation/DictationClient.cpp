/*
 * Checks the dictation service's address and token, asks for its health, and builds live sessions.
 * All traffic starts from request(), which refuses a bad token or address by throwing before a
 * request exists; check() sends the result over HTTP, while liveRequest() turns it into a
 * WebSocket request for makeSession(). The address rules compare the text as written next to what
 * QUrl parsed, because QUrl normalizes some of the differences away. Failures surface as
 * DictationClientError, and a stopped check as CancelledError.
 */
#include "DictationClient.h"

#include "DictationClientError.h"
#include "DictationLanguage.h"
#include "DictationLiveSession.h"
#include "NativeDictationSocket.h"

#include "Cloud/CloudNetwork.h"
#include "Support/ActionTimer.h"
#include "Support/Failure.h"
#include "Support/LaterDeleter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

using ClientFailureKind = DictationClientError::Kind;

// Unicode's separators, the C0 blanks and breaks, and NEL: what an address loses at both ends.
[[nodiscard]] bool isAddressBlank(QChar c)
{
    // Tab to carriage return and NEL are control characters in Unicode, so the separator
    // categories below would miss them.
    const char16_t u = c.unicode();
    if ((u >= 0x09 && u <= 0x0D) || u == 0x85)
        return true;
    const QChar::Category category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

// The result is a view into the caller's text, valid only as long as that text; input made only of
// blanks gives an empty view.
[[nodiscard]] QStringView trimmedAddress(QStringView text)
{
    while (!text.isEmpty() && isAddressBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isAddressBlank(text.back()))
        text.chop(1);
    return text;
}

// The host as the address writes it: QUrl folds its case and drops the brackets of an IPv6
// host, but the loopback names are compared as written.
[[nodiscard]] QStringView writtenHost(QStringView address)
{
    const qsizetype start = address.indexOf(u"://");
    if (start < 0)
        return {};
    QStringView authority = address.sliced(start + 3);
    for (qsizetype at = 0; at < authority.size(); ++at) {
        if (authority[at] == u'/' || authority[at] == u'?' || authority[at] == u'#') {
            authority.truncate(at);
            break;
        }
    }
    // An IPv6 host has colons of its own, so it ends at the bracket: "[::1]:8080" gives "[::1]".
    // Without a closing bracket the empty result matches no loopback name.
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        return close < 0 ? QStringView() : authority.first(close + 1);
    }
    const qsizetype colon = authority.lastIndexOf(u':');
    return colon < 0 ? authority : authority.first(colon);
}

// Control characters include carriage return and line feed, which would break the Authorization
// header line; format characters are invisible in a pasted token.
[[nodiscard]] bool isTokenScalarRefused(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

void checkToken(const QString &token)
{
    // The limits count UTF-8 bytes, the form the header sends, and both ends are allowed: 16
    // two-byte letters already make 32.
    const qsizetype bytes = token.toUtf8().size();
    if (bytes < 32 || bytes > 4096)
        throw DictationClientError(ClientFailureKind::credentials);
    for (qsizetype at = 0; at < token.size(); ++at) {
        const char16_t unit = token[at].unicode();
        char32_t scalar = unit;
        // Pairs are joined before the category test, because format characters above U+FFFF would
        // otherwise show up only as surrogates. The extra step of the index skips the low half.
        if (QChar::isHighSurrogate(unit) && at + 1 < token.size() && QChar::isLowSurrogate(token[at + 1].unicode())) {
            scalar = QChar::surrogateToUcs4(unit, token[at + 1].unicode());
            ++at;
        } else if (QChar::isSurrogate(unit)) {
            // A lone half of a pair: no UTF-8 carries it faithfully, so the header would send
            // another token than the one given.
            throw DictationClientError(ClientFailureKind::credentials);
        }
        if (isTokenScalarRefused(scalar))
            throw DictationClientError(ClientFailureKind::credentials);
    }
}

// The health answer: exactly the ready dictation service this client speaks.
[[nodiscard]] bool healthy(const QByteArray &body)
{
    QJsonParseError parse {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    const QJsonValue status = object.value(u"status"_s);
    const QJsonValue service = object.value(u"service"_s);
    const QJsonValue version = object.value(u"version"_s);
    // Types are checked first, so a version sent as the string "2" is refused, while the JSON
    // numbers 2 and 2.0 both pass. Other keys in the object are ignored.
    if (!status.isString() || !service.isString() || !version.isDouble())
        return false;
    return status.toString() == u"ready"_s && service.toString() == u"dictation"_s && version.toDouble() == 2.0;
}

// A free function that holds its own share of the network manager, so the exchange can finish
// after the DictationClient is gone.
QCoro::Task<void> runCheck(std::shared_ptr<QNetworkAccessManager> network, QNetworkRequest request,
    DictationClient::Timeouts timeouts, std::stop_token stop)
{
    // The tighter limit wins: with a check limit of 10 s and a total of 60 s, the exchange gets 10
    // s. The idle limit is capped by the check limit in the same way.
    const DictationClient::Milliseconds whole = std::min(timeouts.check, timeouts.total);
    CloudNetwork::prepare(request, std::min(timeouts.check, timeouts.idle));
    const CloudNetwork::Exchange exchange = co_await CloudNetwork::exchange(
        *network, std::move(request), "GET", std::nullopt, whole, DictationClient::healthBodyLimit, stop);

    // A requested stop wins over any outcome, even a finished and healthy answer, so a caller that
    // gave up sees only the cancellation.
    if (stop.stop_requested() || exchange.outcome == CloudNetwork::Outcome::Cancelled)
        throw CancelledError();
    switch (exchange.outcome) {
    case CloudNetwork::Outcome::Cancelled:
        throw CancelledError();
    case CloudNetwork::Outcome::TransportFailed:
        throw DictationClientError(ClientFailureKind::unavailable);
    // The service did answer, but with more than healthBodyLimit allows, so this counts as a bad
    // response and not as an unreachable service.
    case CloudNetwork::Outcome::OverCap:
        throw DictationClientError(ClientFailureKind::response);
    case CloudNetwork::Outcome::Finished:
        break;
    }
    if (!exchange.status)
        throw DictationClientError(ClientFailureKind::response);
    // Any other status, including the rest of the 2xx range, is a rejection that carries the
    // status; the body is read only for 200.
    if (*exchange.status != 200)
        throw DictationClientError::rejected(*exchange.status);
    if (!healthy(exchange.body))
        throw DictationClientError(ClientFailureKind::response);
}

} // namespace

DictationClient::DictationClient()
    : DictationClient(Timeouts())
{ }

// makeSession() calls the timer factory, so an empty one is replaced here with event loop timers.
DictationClient::DictationClient(Timeouts timeouts, TimerFactory timers)
    : m_timeouts(timeouts)
    , m_timers(timers ? std::move(timers) : TimerFactory(&ActionTimer::eventLoop))
    , m_network(CloudNetwork::makeManager(nullptr), LaterDeleter())
{ }

DictationClient::~DictationClient() = default;

QUrl DictationClient::baseURL(const QString &address)
{
    const DictationClientError refused(ClientFailureKind::endpoint);
    const QStringView text = trimmedAddress(address);
    // StrictMode reports malformed text as invalid where the tolerant mode would try to repair it.
    const QUrl url(text.toString(), QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty())
        throw refused;
    // request() replaces only the path, so a query or fragment left in the address would end up on
    // every request built from it.
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.hasQuery() || url.hasFragment())
        throw refused;
    // An "@" that QUrl read as an empty user still names user information.
    if (writtenHost(text).contains(u'@') || text.indexOf(u':') <= 0)
        throw refused;
    // The scheme as written: QUrl folds it to lower case.
    const QStringView scheme = text.first(text.indexOf(u':'));
    static const std::array<QStringView, 4> loopback { u"localhost", u"127.0.0.1", u"[::1]", u"::1" };
    // Compared with case and brackets as written, so "LOCALHOST" over http is refused, and so is
    // an "HTTPS" scheme. Plain http would carry the bearer token unencrypted, hence it passes only
    // for the loopback names.
    const QStringView host = writtenHost(text);
    const bool local = std::find(loopback.begin(), loopback.end(), host) != loopback.end();
    if (!(scheme == u"https" || (scheme == u"http" && local)))
        throw refused;
    const QUrl rebuilt = url.adjusted(QUrl::None);
    if (!rebuilt.isValid())
        throw refused;
    return rebuilt;
}

QNetworkRequest DictationClient::request(
    const QString &address, const QString &token, const QString &path, Milliseconds timeout)
{
    // The token is checked before the address, so when both are bad the caller gets the
    // credentials failure.
    checkToken(token);
    QUrl url = baseURL(address);
    QString base = url.path();
    // Slashes are stripped on both sides so that exactly one joins the parts: "/api/" and
    // "/health" give "/api/health", and an empty base gives "/health".
    while (base.endsWith(u'/'))
        base.chop(1);
    QString tail = path;
    while (tail.startsWith(u'/'))
        tail.remove(0, 1);
    url.setPath(base + u'/' + tail);

    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeout.count()));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    return request;
}

QCoro::Task<void> DictationClient::check(QString address, QString token, bool hosted, std::stop_token stop)
{
    // Refusals of the token and the address come before any traffic.
    QNetworkRequest health
        = request(address, token, hosted ? u"v1/dictation/health"_s : u"health"_s, m_timeouts.request);
    // Only the shared manager and the limits are taken along: the client may go meanwhile.
    co_await runCheck(m_network, std::move(health), m_timeouts, std::move(stop));
}

QNetworkRequest DictationClient::liveRequest(const QString &address, const QString &token, Milliseconds timeout)
{
    QNetworkRequest live = request(address, token, u"v1/dictation/live"_s, timeout);
    QUrl url = live.url();
    // The scheme changes only after request() has run, since baseURL() accepts nothing but http
    // and https. Plain ws can therefore come only from a loopback address.
    url.setScheme(url.scheme() == u"https"_s ? u"wss"_s : u"ws"_s);
    live.setUrl(url);
    return live;
}

std::unique_ptr<DictationLiveSession> DictationClient::makeSession(
    const QString &address, const QString &token, const DictationLanguage &language, const QStringList &vocabulary)
{
    // Throws for a bad token or address before any socket is made.
    const QNetworkRequest live = liveRequest(address, token, m_timeouts.request);
    // The socket gets a timer of its own from the factory, while the session below receives the
    // factory itself and can make as many as it needs.
    auto socket = std::make_shared<NativeDictationSocket>(live, m_timeouts.total, m_timers());
    return std::make_unique<DictationLiveSession>(
        std::move(socket), language, vocabulary, m_timeouts.setup, m_timeouts.operation, m_timers);
}

} // namespace quenby
