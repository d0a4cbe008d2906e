/*
 * Runs an HTTP and WebSocket server on the loopback address and answers from handlers that tests
 * and areas register. Connections arrive through a FakeUpgradeGate, which asks upgradeRefusal()
 * about upgrades; requests reach handleRequest(), which records them, applies the owner and bearer
 * checks, picks an answer and writes it, holds it back or breaks the connection. m_lock guards the
 * routes, holds and recorded requests. Route handlers and the bearer check run outside it, because
 * they may use areas with locks of their own.
 */
#include "FakePlatform.h"

#include "FakeUpgradeGate.h"

#include "Ports/LoopbackPeer.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QWebSocket>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// These names are compared byte for byte with the method a route was registered for. A method
// outside the list becomes "UNKNOWN", which a "*" route still matches.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

// A status not listed here still goes out with its number: 405 is sent as "405 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

RecordedRequest recordOf(const QHttpServerRequest &request)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    // The path stays percent-encoded, so an escaped slash inside a segment is not taken for a
    // separator. Routes are compared with this form and must be registered in it.
    recorded.path = request.url().path(QUrl::FullyEncoded);
    recorded.query = request.url().query(QUrl::FullyEncoded).toUtf8();
    recorded.headers = request.headers();
    recorded.body = request.body();
    return recorded;
}

// The platform's answer to a request without a token it issued.
FakeResponse signInRequired()
{
    return FakeResponse::error(401, u"sign_in_required"_s);
}

} // namespace

// Names are compared without regard to case, and the first match wins. None means the header is
// absent, which differs from a header with an empty value.
std::optional<QByteArray> RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// Counts repeats that header() would hide, so a test can tell a header sent twice from one sent
// once.
int RecordedRequest::headerCount(const QByteArray &name) const
{
    int count = 0;
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

FakeResponse FakeResponse::json(int status, QByteArray body)
{
    FakeResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    return response;
}

// Without a detail the member is left out, not sent as null: the body is then just {"error":
// "<code>"}.
FakeResponse FakeResponse::error(int status, const QString &code, const std::optional<QString> &detail)
{
    QJsonObject object { { u"error"_s, code } };
    if (detail)
        object.insert(u"detail"_s, *detail);
    return json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// No Content-Type is set, and write() still states a Content-Length of 0, so the client knows that
// the answer is complete.
FakeResponse FakeResponse::empty(int status)
{
    FakeResponse response;
    response.status = status;
    return response;
}

FakeResponse FakeResponse::html(int status, QByteArray body)
{
    FakeResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "text/html"));
    return response;
}

FakeResponse FakeResponse::redirect(int status, QByteArray location, QByteArray body, QByteArray contentType)
{
    FakeResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers.append(std::pair<QByteArray, QByteArray>("Location", std::move(location)));
    response.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", std::move(contentType)));
    return response;
}

// The body is `size` copies of the letter x, so a test can check a download by its length and
// content.
FakeResponse FakeResponse::bytes(qint64 size, int status)
{
    FakeResponse response;
    response.status = status;
    response.body = QByteArray(size, 'x');
    response.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/octet-stream"));
    return response;
}

// Only the fault matters here: handleRequest looks at it before the status or body and writes
// nothing.
FakeResponse FakeResponse::stall()
{
    FakeResponse response;
    response.fault = Fault::Stall;
    return response;
}

// The connection is aborted without a single byte of an answer, so the client sees a broken
// connection and not an HTTP status.
FakeResponse FakeResponse::close()
{
    FakeResponse response;
    response.fault = Fault::Close;
    return response;
}

// Replaces the value of the first header with this name in any case, keeping the spelling already
// there, and appends one otherwise. A Content-Type set by json() is thus overridden, not doubled.
// Returns the response itself for chaining.
FakeResponse &FakeResponse::withHeader(QByteArray name, QByteArray value)
{
    for (auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = std::move(value);
            return *this;
        }
    }
    headers.append(std::pair<QByteArray, QByteArray>(std::move(name), std::move(value)));
    return *this;
}

// Port 0 lets the system choose a free port, so several fakes can run side by side; origin() gives
// the one chosen.
FakePlatform::FakePlatform(QObject *parent)
    : FakePlatform(0, parent)
{ }

FakePlatform::FakePlatform(quint16 port, QObject *parent)
    : QAbstractHttpServer(parent)
{
    // An upgrade the fake does not serve is refused before the HTTP server sees it.
    auto *gate = new FakeUpgradeGate(
        [this](const RecordedRequest &request, const QTcpSocket &socket) { return upgradeRefusal(request, socket); },
        this);
    // The gate has to be listening before bind() takes it over, and only then is the chosen port
    // known. If listening fails, nothing is bound and no error is raised here.
    if (gate->listen(QHostAddress::LocalHost, port)) {
        m_port = gate->serverPort();
        bind(gate);
    }
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &FakePlatform::acceptWebSockets);
}

FakePlatform::~FakePlatform()
{
    // Stalled connections were left open on purpose; aborting them ends the wait of any client
    // still there. The guarded pointer is null for a socket that has already been deleted.
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_stalled)) {
        if (socket)
            socket->abort();
    }
}

QUrl FakePlatform::origin() const
{
    return QUrl(u"http://127.0.0.1:"_s + QString::number(m_port));
}

void FakePlatform::on(QByteArray method, QString path, Handler handler)
{
    QMutexLocker guard(&m_lock);
    // New routes go to the front and the search takes the first match, so a test can override a
    // route an area registered earlier.
    m_routes.prepend(Route { std::move(method), std::move(path), false, std::move(handler) });
}

void FakePlatform::onPrefix(QByteArray method, QString prefix, Handler handler)
{
    QMutexLocker guard(&m_lock);
    // Exact and prefix routes share one list, and only their age decides between them. A wide
    // prefix added later therefore hides an older exact route below it.
    m_routes.prepend(Route { std::move(method), std::move(prefix), true, std::move(handler) });
}

// Takes the place of every route, but the owner and bearer checks still come first, and WebSocket
// upgrades do not look at it.
void FakePlatform::answerAll(FakeResponse response)
{
    QMutexLocker guard(&m_lock);
    m_answerAll = std::move(response);
}

// The open paths are prefixes: "/v1/open" would also open "/v1/opener". An empty function turns
// the check off.
void FakePlatform::requireBearer(std::function<bool(const QString &)> accepted, QStringList open)
{
    QMutexLocker guard(&m_lock);
    m_bearerCheck = std::move(accepted);
    m_openPaths = std::move(open);
}

void FakePlatform::requireOwner(uid_t owner)
{
    QMutexLocker guard(&m_lock);
    m_owner = owner;
}

// The lock covers only the copy of the setting, not the lookup of the connection's owner. Without
// a required owner every connection passes.
bool FakePlatform::ownersOwn(const QTcpSocket &socket) const
{
    std::optional<uid_t> owner;
    {
        QMutexLocker guard(&m_lock);
        owner = m_owner;
    }
    if (!owner)
        return true;
    return quenby::LoopbackPeer::owner(socket.peerAddress(), socket.peerPort(), socket.localAddress(), socket.localPort())
        == owner;
}

// The owner is checked before the token, so a connection of another user gets 403 even with a good
// token. None means that the request may go on.
std::optional<FakeResponse> FakePlatform::refusalFor(const RecordedRequest &request, const QTcpSocket &socket) const
{
    if (!ownersOwn(socket))
        return FakeResponse::error(403, u"forbidden"_s);
    if (!admitted(request))
        return signInRequired();
    return std::nullopt;
}

bool FakePlatform::admitted(const RecordedRequest &request) const
{
    std::function<bool(const QString &)> check;
    {
        QMutexLocker guard(&m_lock);
        if (!m_bearerCheck)
            return true;
        for (const QString &open : m_openPaths) {
            if (request.path.startsWith(open))
                return true;
        }
        check = m_bearerCheck;
    }
    const QByteArray authorization = request.header("Authorization").value_or(QByteArray());
    static constexpr QByteArrayView scheme = "Bearer ";
    // The scheme must be spelled exactly "Bearer " and be followed by something: "Bearer abc"
    // passes "abc" to the check, while a missing header or a bare scheme is refused without asking
    // it.
    if (!authorization.startsWith(scheme) || authorization.size() == scheme.size())
        return false;
    // Checked outside the lock: the check asks another area, which has a lock of its own.
    return check(QString::fromUtf8(authorization.mid(scheme.size())));
}

// The fake keeps only a weak reference, so the hold lasts as long as the caller keeps the returned
// pointer. Putting it at the front makes the newest hold for a route count.
std::shared_ptr<FakePlatform::Hold> FakePlatform::hold(QByteArray method, QString path)
{
    auto made = std::make_shared<Hold>(std::move(method), std::move(path));
    QMutexLocker guard(&m_lock);
    m_holds.prepend(made);
    return made;
}

void FakePlatform::Hold::release()
{
    // The flag is set first so that later requests pass straight through. Taking the list out
    // before writing means that a second release sends nothing again; answers go out in the order
    // they were kept, skipping sockets that are gone.
    m_released = true;
    const auto kept = std::exchange(m_kept, {});
    for (const auto &[socket, response] : kept) {
        if (socket)
            FakePlatform::write(socket, response);
    }
}

void FakePlatform::onWebSocket(QString path, WebSocketHandler handler)
{
    QMutexLocker guard(&m_lock);
    // A second handler for the same path replaces the first.
    m_webSockets[std::move(path)] = std::move(handler);
}

void FakePlatform::onWebSocketWhere(std::function<bool(const QString &path)> matches, WebSocketHandler handler)
{
    QMutexLocker guard(&m_lock);
    // These are tried in the order they were added, the oldest match winning, unlike HTTP routes.
    // The predicate runs with m_lock held, so it must not call back into the fake.
    m_webSocketsWhere.append({ std::move(matches), std::move(handler) });
}

// The caller holds m_lock. An exact path goes before any predicate, and an empty handler means
// that the path is not served.
FakePlatform::WebSocketHandler FakePlatform::webSocketFor(const QString &path) const
{
    if (const auto exact = m_webSockets.find(path); exact != m_webSockets.end())
        return exact->second;
    for (const auto &[matches, handler] : m_webSocketsWhere) {
        if (matches(path))
            return handler;
    }
    return {};
}

QList<RecordedRequest> FakePlatform::requests() const
{
    QMutexLocker guard(&m_lock);
    // Returns a copy, so a test can go through it while more requests come in.
    return m_requests;
}

qsizetype FakePlatform::requestCount() const
{
    QMutexLocker guard(&m_lock);
    return m_requests.size();
}

RecordedRequest FakePlatform::lastRequest() const
{
    QMutexLocker guard(&m_lock);
    // With nothing recorded this gives a default request, not an error.
    return m_requests.isEmpty() ? RecordedRequest() : m_requests.last();
}

void FakePlatform::clearRequests()
{
    QMutexLocker guard(&m_lock);
    m_requests.clear();
}

std::optional<FakeResponse> FakePlatform::upgradeRefusal(const RecordedRequest &request, const QTcpSocket &socket)
{
    // refusalFor() takes m_lock itself, so it has to run before the guard below. A 403 or 401 from
    // it takes precedence over the 404 for a path without a WebSocket handler.
    std::optional<FakeResponse> refusal = refusalFor(request, socket);
    QMutexLocker guard(&m_lock);
    if (!refusal && !webSocketFor(request.path))
        refusal = FakeResponse::notFound();
    // A refused upgrade is recorded here; one let through, when the HTTP server has read it.
    if (refusal)
        m_requests.append(request);
    return refusal;
}

// Returning true means the request has been dealt with, even when nothing was written yet; false
// passes it on to missingHandler().
bool FakePlatform::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const RecordedRequest recorded = recordOf(request);
    const std::optional<FakeResponse> refusal = refusalFor(recorded, *socket);

    // A WebSocket upgrade is accepted by answering true without writing anything; the
    // server then hands the socket over through newWebSocketConnection. Answering false
    // leaves it to missingHandler(), which refuses it.
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        QMutexLocker guard(&m_lock);
        m_requests.append(recorded);
        return !refusal && webSocketFor(recorded.path);
    }
    if (refusal) {
        {
            // Refused requests are recorded too, so a test can count attempts that were turned
            // away.
            QMutexLocker guard(&m_lock);
            m_requests.append(recorded);
        }
        write(socket, *refusal);
        return true;
    }

    Handler handler;
    std::optional<FakeResponse> fixed;
    {
        QMutexLocker guard(&m_lock);
        // Recording comes before the handler runs, so a handler that asks for lastRequest() finds
        // its own request there.
        m_requests.append(recorded);
        fixed = m_answerAll;
        if (!fixed) {
            for (const Route &route : std::as_const(m_routes)) {
                const bool methodMatches = route.method == "*" || route.method == recorded.method;
                const bool pathMatches
                    = route.prefix ? recorded.path.startsWith(route.path) : recorded.path == route.path;
                if (methodMatches && pathMatches) {
                    handler = route.handler;
                    break;
                }
            }
        }
    }

    // The handler is a copy called without the lock, so it may register routes or read the
    // recorded requests. A fixed answer wins over it, and a request no route matches gets an empty
    // 404.
    const FakeResponse response = fixed ? *fixed : handler ? handler(recorded) : FakeResponse::empty(404);
    switch (response.fault) {
    case FakeResponse::Fault::Stall:
        // Nothing is written and the connection stays open until the client gives up or the fake
        // is destroyed.
        m_stalled.append(socket);
        break;
    case FakeResponse::Fault::Close:
        socket->abort();
        break;
    case FakeResponse::Fault::None:
        // The handler has already run by now: a hold delays only the answer, and any change the
        // request made is in effect. Stalled and closed answers never reach a hold.
        if (const std::shared_ptr<Hold> holding = holdFor(recorded)) {
            holding->m_kept.append({ QPointer<QTcpSocket>(socket), response });
            break;
        }
        write(socket, response);
        break;
    }
    return true;
}

std::shared_ptr<FakePlatform::Hold> FakePlatform::holdFor(const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    // Holds whose owners have dropped them are cleared out here, on the next request that looks
    // for one.
    m_holds.removeIf([](const std::weak_ptr<Hold> &held) { return held.expired(); });
    // The newest hold of the route takes the request: released, it lets it through, even past
    // an older hold still keeping answers back.
    for (const std::weak_ptr<Hold> &held : std::as_const(m_holds)) {
        // The pointer is taken again because a hold can expire after the clearing above. Method
        // and path must both match exactly; "*" has no special meaning for a hold.
        const std::shared_ptr<Hold> holding = held.lock();
        if (holding && holding->m_method == request.method && holding->m_path == request.path)
            return holding->m_released ? nullptr : holding;
    }
    return nullptr;
}

void FakePlatform::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Gives the reason for a refused upgrade, or 404 when the request itself was allowed. It is
    // not recorded here because handleRequest has already done so.
    write(socket, refusalFor(recordOf(request), *socket).value_or(FakeResponse::empty(404)));
}

void FakePlatform::write(QTcpSocket *socket, const FakeResponse &response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // A declared length can differ from the real one: with 10 bytes of body and 100 declared, the
    // client goes on waiting for 90 that never come, as in a cut-off download.
    const qint64 length = response.declaredLength.value_or(response.body.size());
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    // Only the exact pair "Connection" and "close" stops the keep-alive header, so the client
    // never gets both.
    if (!response.headers.contains(std::pair<QByteArray, QByteArray>("Connection", "close")))
        head += "Connection: keep-alive\r\n";
    head += "\r\n";
    socket->write(head);
    socket->write(response.body);
}

void FakePlatform::acceptWebSockets()
{
    // One signal can stand for several waiting connections, so the loop drains them all.
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket)
            continue;
        WebSocketHandler handler;
        {
            QMutexLocker guard(&m_lock);
            handler = webSocketFor(socket->requestUrl().path());
        }
        // The handler takes ownership of the socket and runs without the lock. With no handler,
        // the socket is destroyed at the end of this round, which drops the connection.
        if (handler)
            handler(std::move(socket));
    }
}

} // namespace quenby::test
