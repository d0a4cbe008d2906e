#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>

#include <sys/types.h>

class QTcpSocket;
class QWebSocket;

namespace quenby::test {

// One request as the fake received it, byte for byte.
struct RecordedRequest
{
    QByteArray method;
    QString path;
    QByteArray query; // the raw query, without "?"
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (case-insensitive), or none.
    [[nodiscard]] std::optional<QByteArray> header(const QByteArray &name) const;
    // How many headers of that name were sent.
    [[nodiscard]] int headerCount(const QByteArray &name) const;
};

// What the fake answers. Built through the named makers below.
struct FakeResponse
{
    enum class Fault {
        None,
        Stall, // read the request, never answer
        Close, // close the connection without answering
    };

    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Fault fault = Fault::None;
    // Declared length when it should differ from the body's (to test a lying server).
    std::optional<qint64> declaredLength;

    static FakeResponse json(int status, QByteArray body);
    static FakeResponse ok(QByteArray jsonBody) { return json(200, std::move(jsonBody)); }
    static FakeResponse error(int status, const QString &code, const std::optional<QString> &detail = std::nullopt);
    // The platform's answer for a record that does not exist: 404 "not_found".
    static FakeResponse notFound() { return error(404, QStringLiteral("not_found")); }
    static FakeResponse empty(int status);
    static FakeResponse html(int status, QByteArray body);
    static FakeResponse redirect(int status, QByteArray location, QByteArray body, QByteArray contentType);
    // A body of exactly `size` bytes of JSON-ish filler.
    static FakeResponse bytes(qint64 size, int status = 200);
    static FakeResponse stall();
    static FakeResponse close();

    FakeResponse &withHeader(QByteArray name, QByteArray value);
};

// A stand-in for the platform service on 127.0.0.1 with a random port: a real HTTP server
// (and WebSocket endpoint) that serves routes tests register, records every request, and
// answers anything from a plain JSON body to a stall or a dropped connection.
//
// Areas of the platform (sign-in, agents, boards...) are route sets over shared in-memory
// state: an area is a class derived from FakePlatform::Area, made once per fake by area<T>().
class FakePlatform final : public QAbstractHttpServer
{
    Q_OBJECT

public:
    using Handler = std::function<FakeResponse(const RecordedRequest &)>;
    using WebSocketHandler = std::function<void(std::unique_ptr<QWebSocket>)>;

    class Area
    {
    public:
        virtual ~Area() = default;
    };

    // Answers kept back until the test lets them go: each request is recorded and answered
    // as usual when it comes, but the answer is written only on release().
    class Hold
    {
    public:
        Hold(QByteArray method, QString path)
            : m_method(std::move(method))
            , m_path(std::move(path))
        { }

        // Writes every answer kept so far, in order, and keeps no more.
        void release();
        // How many answers are kept back now.
        [[nodiscard]] qsizetype waiting() const { return m_kept.size(); }

    private:
        friend class FakePlatform;

        QByteArray m_method;
        QString m_path;
        bool m_released = false;
        QList<std::pair<QPointer<QTcpSocket>, FakeResponse>> m_kept;
    };

    explicit FakePlatform(QObject *parent = nullptr);
    // Listens on that loopback port (0: a free one); port() is 0 when the port was taken.
    explicit FakePlatform(quint16 port, QObject *parent = nullptr);
    ~FakePlatform() override;

    // "http://127.0.0.1:<port>".
    [[nodiscard]] QUrl origin() const;
    [[nodiscard]] quint16 port() const { return m_port; }

    // Routes: the newest registration for a method and path wins. `path` is matched exactly;
    // a prefix route matches any path that begins with it. A method of "*" matches any.
    void on(QByteArray method, QString path, Handler handler);
    void onPrefix(QByteArray method, QString prefix, Handler handler);
    // Answers every request the same way, whatever its path.
    void answerAll(FakeResponse response);
    // Answers to `method` requests of exactly `path` are kept back until the hold is released
    // (or dropped); a later hold of the same route takes the requests that come after it.
    [[nodiscard]] std::shared_ptr<Hold> hold(QByteArray method, QString path);
    // WebSocket upgrades to `path` are accepted and the socket handed to `handler`.
    void onWebSocket(QString path, WebSocketHandler handler);
    // Upgrades to a path no exact route takes and that `matches` are accepted and handed to
    // `handler`; of several, the first registered that matches.
    void onWebSocketWhere(std::function<bool(const QString &path)> matches, WebSocketHandler handler);
    // From now on every request, WebSocket upgrades too, must carry "Authorization: Bearer
    // <token>" with a token `accepted` takes, as the platform's own routes do; any other is
    // answered 401 {"error": "sign_in_required"} and goes no further. Paths that begin with
    // one of `open` (the sign-in flow, which has no token yet) are served as before. Off at
    // first: most tests hand the client any token they like.
    void requireBearer(std::function<bool(const QString &token)> accepted, QStringList open);
    // From now on only connections that the user `owner` made are served, whatever they
    // carry; any other is answered 403 {"error": "forbidden"}. For a fake that anyone on this
    // computer could reach, where the sign-in asks for no password. Off at first.
    void requireOwner(uid_t owner);

    [[nodiscard]] QList<RecordedRequest> requests() const;
    [[nodiscard]] qsizetype requestCount() const;
    [[nodiscard]] RecordedRequest lastRequest() const;
    void clearRequests();

    template<typename T> T &area()
    {
        auto &slot = m_areas[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_unique<T>(*this);
        return static_cast<T &>(*slot);
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QByteArray method;
        QString path;
        bool prefix = false;
        Handler handler;
    };

    friend class FakeUpgradeGate;

    void acceptWebSockets();
    // The answer to a WebSocket upgrade the fake does not serve: its refusal when it may not
    // reach its route, else 404 "not_found" when no route takes it; none for one it serves.
    [[nodiscard]] std::optional<FakeResponse> upgradeRefusal(const RecordedRequest &request, const QTcpSocket &socket);
    // Writes the response; the connection is kept alive unless it says "Connection: close".
    static void write(QTcpSocket *socket, const FakeResponse &response);
    [[nodiscard]] std::shared_ptr<Hold> holdFor(const RecordedRequest &request);
    // Whether the request may reach its route; the caller does not hold the lock.
    [[nodiscard]] bool admitted(const RecordedRequest &request) const;
    // Whether the connection is one the owner made, when an owner is required.
    [[nodiscard]] bool ownersOwn(const QTcpSocket &socket) const;
    // The refusal for a request that may not reach its route, if it may not.
    [[nodiscard]] std::optional<FakeResponse> refusalFor(
        const RecordedRequest &request, const QTcpSocket &socket) const;

    quint16 m_port = 0;
    mutable QMutex m_lock;
    QList<RecordedRequest> m_requests;
    QList<Route> m_routes;
    std::optional<FakeResponse> m_answerAll;
    QList<std::weak_ptr<Hold>> m_holds;
    std::map<QString, WebSocketHandler> m_webSockets;
    QList<std::pair<std::function<bool(const QString &)>, WebSocketHandler>> m_webSocketsWhere;
    // The handler of an upgrade to `path`, none when no route takes it; m_lock is held.
    [[nodiscard]] WebSocketHandler webSocketFor(const QString &path) const;
    // Guarded: the server deletes a socket whose client went away while it stalled.
    QList<QPointer<QTcpSocket>> m_stalled;
    std::map<std::type_index, std::unique_ptr<Area>> m_areas;
    std::function<bool(const QString &)> m_bearerCheck;
    std::optional<uid_t> m_owner;
    QStringList m_openPaths;
};

} // namespace quenby::test
