#include "CloudNetwork.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <QCoroNetworkReply>

#include <memory>

namespace quenby::CloudNetwork {
namespace {

// A jar that never keeps or gives a cookie: the platform authenticates by bearer token only.
class NoCookies final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

QNetworkAccessManager *makeOwnManager(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    manager->setCookieJar(new NoCookies(manager));
    manager->setCache(nullptr);
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager->setAutoDeleteReplies(false);
    return manager;
}

struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const
    {
        if (!reply)
            return;
        reply->disconnect();
        reply->deleteLater();
    }
};

QPointer<QNetworkAccessManager> mainManager;

// The error Qt gives a reply for its HTTP status alone (a refusal), as opposed to one that
// tells of a transfer that failed.
QNetworkReply::NetworkError statusError(int status)
{
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        if (status >= 400 && status <= 499)
            return QNetworkReply::UnknownContentError;
        if (status >= 500 && status <= 599)
            return QNetworkReply::UnknownServerError;
        return QNetworkReply::NoError;
    }
}

// True when the reply's body comes in an encoding other than the plain one asked for.
bool encoded(const QNetworkReply &reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return !encoding.isEmpty() && encoding != "identity";
}

using ReplyHandle = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Sends the request; a plain GET goes through get() so every scheme Qt knows can answer
// it, any other method is sent as given.
ReplyHandle send(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &method,
    const std::optional<QByteArray> &body)
{
    // Every body is asked for as it stands. Qt would expand a compressed one, but it takes
    // a compressed stream cut short for a whole one, and an expanded body may grow without
    // bound; the cap and the declared length measure what the caller gets. Setting the
    // header keeps Qt from asking for compression on its own.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *sent = nullptr;
    if (body)
        sent = network.sendCustomRequest(request, method, *body);
    else if (method == "GET")
        sent = network.get(request);
    else
        sent = network.sendCustomRequest(request, method);
    ReplyHandle reply(sent);
    // Bound what Qt buffers between two readyRead signals; the body is drained as it comes.
    reply->setReadBufferSize(256 * 1024);
    return reply;
}

// Why the caller itself ended a transfer before its end.
enum class Cut {
    None,
    OverCap, // the body passed the cap
    Unasked, // the body came encoded although a plain one was asked for
    SinkFailed, // the place the body goes refused it
};

// Aborts a reply from wherever a stop is requested. request_stop may come from another
// thread; the abort is queued onto the reply's thread and touches nothing but the reply,
// which guards the call.
struct AbortReplyOnStop
{
    QNetworkReply *reply;
    void operator()() const
    {
        QNetworkReply *raw = reply;
        QMetaObject::invokeMethod(raw, [raw] {
            if (raw->isRunning())
                raw->abort();
        });
    }
};

// The limits every exchange runs under besides Qt's own data-wait: the whole-exchange timer
// and the caller's stop token. Lives on the awaiting frame for as long as the reply runs.
class ReplyLimits
{
public:
    ReplyLimits(QNetworkReply *reply, std::chrono::milliseconds wholeExchange, std::stop_token stop)
        : m_reply(reply)
        , m_onStop(std::move(stop), AbortReplyOnStop { reply })
    {
        m_whole.setSingleShot(true);
        QObject::connect(&m_whole, &QTimer::timeout, reply, [this] {
            m_timedOut = true;
            m_reply->abort();
        });
        m_whole.start(wholeExchange);
    }
    ReplyLimits(const ReplyLimits &) = delete;
    ReplyLimits &operator=(const ReplyLimits &) = delete;

    // Ends the transfer for one of the caller's own reasons, noted in `cut`.
    void cut(Cut &cut, Cut reason)
    {
        cut = reason;
        m_reply->abort();
    }
    void stop() { m_whole.stop(); }
    [[nodiscard]] bool timedOut() const { return m_timedOut; }

private:
    QNetworkReply *m_reply;
    QTimer m_whole;
    bool m_timedOut = false;
    std::stop_callback<AbortReplyOnStop> m_onStop;
};

// Every way a transfer can end, before it is told as an exchange's or a reception's outcome.
enum class EndKind { Finished, OverCap, TransportFailed, Cancelled, SinkFailed };

struct Ending
{
    EndKind outcome = EndKind::Finished;
    std::optional<int> status;
    bool wholeBody = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
};

// How a finished reply ended, read the same way for a body kept in memory and one written
// elsewhere; `received` counts the body's bytes taken from the reply.
Ending judge(const QNetworkReply &raw, const QByteArray &method, qint64 received, Cut cut, bool timedOut, bool stopped)
{
    // Qt's file replies fake a 200 status, so the scheme decides what counts as HTTP.
    const QString scheme = raw.url().scheme();
    const bool http = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    const QVariant statusValue = raw.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const std::optional<int> status = http && statusValue.isValid() ? std::optional(statusValue.toInt()) : std::nullopt;
    const bool refusal = status && *status >= 400;
    // Whole only when the transfer ended cleanly; a refusal carries Qt's error for its status.
    // Qt does not always tell a body cut short from a whole one (the error of its status can
    // win over the early close, and a close seen with nothing left to read can pass for the
    // end), so a declared length is held against what arrived too.
    bool declaredOk = false;
    const qint64 declared = raw.header(QNetworkRequest::ContentLengthHeader).toLongLong(&declaredOk);
    const bool bodyless = method == "HEAD" || (status && (*status == 204 || *status == 304));
    const bool lengthHolds = !declaredOk || bodyless || received == declared;
    const bool cleanEnd = cut != Cut::Unasked && lengthHolds
        && (raw.error() == QNetworkReply::NoError || (refusal && raw.error() == statusError(*status)));

    Ending ending;
    if (stopped) {
        ending.outcome = EndKind::Cancelled;
    } else if (cut == Cut::OverCap) {
        ending.outcome = EndKind::OverCap;
    } else if (cut == Cut::SinkFailed) {
        ending.outcome = EndKind::SinkFailed;
    } else if (timedOut) {
        ending.outcome = EndKind::TransportFailed;
        ending.error = QNetworkReply::TimeoutError;
        ending.errorText = QStringLiteral("The whole exchange took too long.");
    } else if (refusal) {
        // A refusal is told by its status even when its body was cut or unreadable; only a
        // whole body may explain it.
        ending.status = status;
        ending.wholeBody = cleanEnd;
    } else if (cut == Cut::Unasked) {
        ending.outcome = EndKind::TransportFailed;
        ending.error = QNetworkReply::ProtocolFailure;
        ending.errorText = QStringLiteral("The reply came compressed although it was asked for plainly.");
    } else if (!cleanEnd) {
        // Cut short after the status arrived, or never an HTTP reply at all: either way,
        // what arrived is not the body that was sent. Nothing here aborted the reply, so a
        // cancellation is Qt's own data-wait limit running out (or the application ending).
        ending.outcome = EndKind::TransportFailed;
        ending.error = raw.error() == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError : raw.error();
        ending.errorText = raw.errorString();
    } else {
        ending.status = status;
        ending.wholeBody = true;
    }
    return ending;
}

} // namespace

QNetworkAccessManager *makeManager(QObject *parent)
{
    return makeOwnManager(parent);
}

void releaseMainManager()
{
    if (!mainManager)
        return;
    // A reply still running would be deleted with the manager without ever finishing, and
    // the exchange awaiting it would stay suspended for good, holding its callers' frames.
    // Ended first, each one finishes as a failed transfer and its callers run to their end.
    const QList<QNetworkReply *> replies = mainManager->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        if (reply->isRunning())
            reply->abort();
    }
    delete mainManager.data();
}

QNetworkAccessManager &manager()
{
    // One manager per thread, so connections are reused across clients. The main thread's
    // belongs to the application object; other threads own theirs.
    auto *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        if (!mainManager) {
            mainManager = makeOwnManager(app);
            // Left to the application object, the manager would go with its children, after
            // the application has already torn down its threads and event dispatcher, while
            // the manager's own connection thread still winds down: a crash at exit now and
            // then. A post routine runs first thing in the application's destructor.
            qAddPostRoutine(releaseMainManager);
        }
        return *mainManager;
    }
    thread_local std::unique_ptr<QNetworkAccessManager> threadManager;
    if (!threadManager)
        threadManager.reset(makeOwnManager(nullptr));
    return *threadManager;
}

void prepare(QNetworkRequest &request, std::chrono::milliseconds dataWait)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(int(dataWait.count()));
}

QCoro::Task<Exchange> exchange(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
    std::chrono::milliseconds wholeExchange, qint64 maxBytes, std::stop_token stop)
{
    co_return co_await exchange(
        manager(), std::move(request), std::move(method), std::move(body), wholeExchange, maxBytes, std::move(stop));
}

QCoro::Task<Exchange> exchange(QNetworkAccessManager &network, QNetworkRequest request, QByteArray method,
    std::optional<QByteArray> body, std::chrono::milliseconds wholeExchange, qint64 maxBytes, std::stop_token stop)
{
    const ReplyHandle reply = send(network, request, method, body);
    QNetworkReply *raw = reply.get();

    Exchange result;
    Cut cut = Cut::None;
    ReplyLimits limits(raw, wholeExchange, stop);

    // The cap is enforced while the body arrives, so a hostile reply cannot fill memory:
    // a declared length over the cap stops the transfer before any body is read.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [&] {
        if (cut != Cut::None)
            return;
        bool ok = false;
        const qint64 declared = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && declared > maxBytes)
            limits.cut(cut, Cut::OverCap);
        // A peer that compresses anyway sends what could expand without bound; it is not
        // read at all.
        else if (encoded(*raw))
            limits.cut(cut, Cut::Unasked);
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [&] {
        if (cut != Cut::None)
            return;
        result.body += raw->readAll();
        if (result.body.size() > maxBytes)
            limits.cut(cut, Cut::OverCap);
    });

    if (!raw->isFinished())
        co_await raw;
    limits.stop();

    if (cut == Cut::None && raw->isOpen()) {
        result.body += raw->readAll();
        if (result.body.size() > maxBytes)
            cut = Cut::OverCap;
    }

    const Ending ending = judge(*raw, method, result.body.size(), cut, limits.timedOut(), stop.stop_requested());
    switch (ending.outcome) {
    case EndKind::Finished:
        result.outcome = Outcome::Finished;
        break;
    case EndKind::OverCap:
        result.outcome = Outcome::OverCap;
        break;
    case EndKind::TransportFailed:
    case EndKind::SinkFailed: // no sink here
        result.outcome = Outcome::TransportFailed;
        break;
    case EndKind::Cancelled:
        result.outcome = Outcome::Cancelled;
        break;
    }
    result.status = ending.status;
    result.error = ending.error;
    result.errorText = ending.errorText;
    if (result.outcome != Outcome::Finished || !ending.wholeBody)
        result.body.clear();
    co_return result;
}

QCoro::Task<Reception> receive(
    QNetworkRequest request, QIODevice &sink, std::chrono::milliseconds wholeExchange, std::stop_token stop)
{
    const ReplyHandle reply = send(manager(), request, "GET", std::nullopt);
    QNetworkReply *raw = reply.get();

    Cut cut = Cut::None;
    qint64 received = 0;
    ReplyLimits limits(raw, wholeExchange, stop);

    // A peer that compresses anyway would have its compressed bytes written out under a
    // plain name; it is not read at all.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [&] {
        if (cut == Cut::None && encoded(*raw))
            limits.cut(cut, Cut::Unasked);
    });
    const auto drain = [&] {
        if (cut != Cut::None)
            return;
        const QByteArray piece = raw->readAll();
        if (piece.isEmpty())
            return;
        if (sink.write(piece) != piece.size()) {
            limits.cut(cut, Cut::SinkFailed);
            return;
        }
        received += piece.size();
    };
    QObject::connect(raw, &QNetworkReply::readyRead, raw, drain);

    if (!raw->isFinished())
        co_await raw;
    limits.stop();
    if (raw->isOpen())
        drain();

    const Ending ending = judge(*raw, "GET", received, cut, limits.timedOut(), stop.stop_requested());
    Reception result;
    switch (ending.outcome) {
    case EndKind::Finished:
        result.outcome = ReceptionOutcome::Finished;
        break;
    case EndKind::OverCap: // nothing caps a received body
    case EndKind::TransportFailed:
        result.outcome = ReceptionOutcome::TransportFailed;
        break;
    case EndKind::SinkFailed:
        result.outcome = ReceptionOutcome::SinkFailed;
        break;
    case EndKind::Cancelled:
        result.outcome = ReceptionOutcome::Cancelled;
        break;
    }
    result.status = ending.status;
    result.wholeBody = ending.wholeBody;
    result.error = ending.error;
    result.errorText = ending.outcome == EndKind::SinkFailed ? sink.errorString() : ending.errorText;
    if (result.outcome == ReceptionOutcome::Finished)
        result.headers = raw->rawHeaderPairs();
    co_return result;
}

} // namespace quenby::CloudNetwork
