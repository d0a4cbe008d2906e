#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <stop_token>

class QNetworkAccessManager;

namespace quenby {

// One HTTP exchange with the platform, shared by every path that talks to it: no redirects
// followed, no cookies kept or sent, no cache, a data-wait limit, a whole-exchange limit,
// a size cap that stops the transfer as soon as it is passed, and bodies asked for without
// compression. A body is handed on only when its transfer ended cleanly.
namespace CloudNetwork {

// The network manager of the calling thread, set up with no cookie storage and no cache.
[[nodiscard]] QNetworkAccessManager &manager();

// Ends every exchange still running on the main thread's manager (each finishes as a failed
// transfer, so whoever awaits it runs on to its end) and lets the manager go; the next
// `manager()` call on the main thread makes a new one. The application object calls it as
// it starts to tear down.
void releaseMainManager();

// Sets the request's policies: manual redirects, no cookies, no cache, the data-wait limit.
void prepare(QNetworkRequest &request, std::chrono::milliseconds dataWait);

enum class Outcome {
    Finished, // a whole reply came back (check `status`: none means it was not HTTP); a
              // refusal (4xx/5xx) whose body was cut or compressed comes with no body
    OverCap, // the body passed the cap; the transfer was stopped
    TransportFailed, // no connection, a time-out, a TLS failure, a body cut short or compressed
    Cancelled, // the stop token was requested
};

struct Exchange
{
    Outcome outcome = Outcome::Finished;
    std::optional<int> status;
    QByteArray body; // empty unless the outcome is Finished
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
};

// Sends `request` with `method` and `body` and waits for the whole reply.
[[nodiscard]] QCoro::Task<Exchange> exchange(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
    std::chrono::milliseconds wholeExchange, qint64 maxBytes, std::stop_token stop);

} // namespace CloudNetwork
} // namespace quenby
