#include "CloudNetwork.h"

#include <QCoreApplication>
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

QNetworkAccessManager *makeManager(QObject *parent)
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

} // namespace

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
            mainManager = makeManager(app);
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
        threadManager.reset(makeManager(nullptr));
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
    QNetworkAccessManager &network = manager();
    // The platform's replies are small JSON, so the body is asked for as it stands: nothing
    // to expand, and the cap and the declared length measure what the caller would get.
    // Setting the header also keeps Qt from decompressing on its own.
    request.setRawHeader("Accept-Encoding", "identity");
    // A plain GET goes through get() so every scheme Qt knows can answer it; any other
    // method is sent as given.
    QNetworkReply *sent = nullptr;
    if (body)
        sent = network.sendCustomRequest(request, method, *body);
    else if (method == "GET")
        sent = network.get(request);
    else
        sent = network.sendCustomRequest(request, method);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(sent);
    QNetworkReply *raw = reply.get();
    // Bound what Qt buffers between two readyRead signals; the body is drained as it comes.
    raw->setReadBufferSize(256 * 1024);

    Exchange result;
    bool overCap = false;
    bool timedOut = false;
    bool unasked = false; // the body came encoded although a plain one was asked for

    const auto stopOver = [&](bool &flag) {
        flag = true;
        raw->abort();
    };

    // The cap is enforced while the body arrives, so a hostile reply cannot fill memory:
    // a declared length over the cap stops the transfer before any body is read.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [&] {
        if (overCap || unasked)
            return;
        bool ok = false;
        const qint64 declared = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && declared > maxBytes)
            stopOver(overCap);
        // A peer that compresses anyway sends what could expand without bound; it is not
        // read at all.
        else if (encoded(*raw))
            stopOver(unasked);
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [&] {
        if (overCap || unasked)
            return;
        result.body += raw->readAll();
        if (result.body.size() > maxBytes)
            stopOver(overCap);
    });

    QTimer whole;
    whole.setSingleShot(true);
    QObject::connect(&whole, &QTimer::timeout, raw, [&] { stopOver(timedOut); });
    whole.start(wholeExchange);

    // request_stop may come from another thread; the abort is queued onto the reply's
    // thread and touches nothing but the reply, which guards the call.
    std::stop_callback onStop(stop, [raw] {
        QMetaObject::invokeMethod(raw, [raw] {
            if (raw->isRunning())
                raw->abort();
        });
    });

    if (!raw->isFinished())
        co_await raw;
    whole.stop();

    if (!overCap && !unasked && raw->isOpen()) {
        result.body += raw->readAll();
        overCap = result.body.size() > maxBytes;
    }

    // Qt's file replies fake a 200 status, so the scheme decides what counts as HTTP.
    const QString scheme = raw->url().scheme();
    const bool http = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    const QVariant statusValue = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const std::optional<int> status = http && statusValue.isValid() ? std::optional(statusValue.toInt()) : std::nullopt;
    const bool refusal = status && *status >= 400;
    // Whole only when the transfer ended cleanly; a refusal carries Qt's error for its status.
    // Qt does not always tell a refusal cut short from a whole one (the error of its status
    // can win over the early close), so a declared length is held against what arrived too.
    bool declaredOk = false;
    const qint64 declared = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&declaredOk);
    const bool bodyless = method == "HEAD" || (status && (*status == 204 || *status == 304));
    const bool lengthHolds = !declaredOk || bodyless || result.body.size() == declared;
    const bool cleanEnd = !unasked && lengthHolds
        && (raw->error() == QNetworkReply::NoError || (refusal && raw->error() == statusError(*status)));

    if (stop.stop_requested()) {
        result.outcome = Outcome::Cancelled;
    } else if (overCap) {
        result.outcome = Outcome::OverCap;
    } else if (timedOut) {
        result.outcome = Outcome::TransportFailed;
        result.error = QNetworkReply::TimeoutError;
        result.errorText = QStringLiteral("The whole exchange took too long.");
    } else if (refusal) {
        // A refusal is told by its status even when its body was cut or unreadable; only a
        // whole body may explain it.
        result.status = status;
        if (!cleanEnd)
            result.body.clear();
    } else if (unasked) {
        result.outcome = Outcome::TransportFailed;
        result.error = QNetworkReply::ProtocolFailure;
        result.errorText = QStringLiteral("The reply came compressed although it was asked for plainly.");
    } else if (!cleanEnd) {
        // Cut short after the status arrived, or never an HTTP reply at all: either way,
        // what arrived is not the body that was sent. Nothing here aborted the reply, so a
        // cancellation is Qt's own data-wait limit running out (or the application ending).
        result.outcome = Outcome::TransportFailed;
        result.error
            = raw->error() == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError : raw->error();
        result.errorText = raw->errorString();
    } else {
        result.status = status;
    }
    if (result.outcome != Outcome::Finished)
        result.body.clear();
    co_return result;
}

} // namespace quenby::CloudNetwork
