#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <stop_token>
#include <utility>

class QIODevice;
class QNetworkAccessManager;

namespace quenby {

// One HTTP exchange with the platform, shared by every path that talks to it: no redirects
// followed, no cookies kept or sent, no cache, a data-wait limit, a whole-exchange limit,
// a size cap that stops the transfer as soon as it is passed, and bodies asked for without
// compression. A body is handed on only when its transfer ended cleanly.
namespace CloudNetwork {

// The network manager of the calling thread, set up with no cookie storage and no cache.
[[nodiscard]] QNetworkAccessManager &manager();

// A network manager set up as the threads' own are (no cookie storage, no cache, manual
// redirects), for a client that must keep its exchanges apart from every other's.
[[nodiscard]] QNetworkAccessManager *makeManager(QObject *parent);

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

// The same exchange on a manager of the caller's own.
[[nodiscard]] QCoro::Task<Exchange> exchange(QNetworkAccessManager &network, QNetworkRequest request, QByteArray method,
    std::optional<QByteArray> body, std::chrono::milliseconds wholeExchange, qint64 maxBytes, std::stop_token stop);

// How a received body's transfer ended: as an exchange's, with no cap to pass but a sink
// that may refuse a write.
enum class ReceptionOutcome {
    Finished, // see Outcome::Finished
    TransportFailed, // see Outcome::TransportFailed
    Cancelled, // the stop token was requested
    SinkFailed, // the sink refused a write; the transfer was stopped
};

struct Reception
{
    ReceptionOutcome outcome = ReceptionOutcome::Finished;
    std::optional<int> status;
    // The sink holds the whole body: always so for a Finished answer below 400; a refusal
    // whose body was cut short is told by its status alone, and its partial body explains
    // nothing.
    bool wholeBody = false;
    // The answer's headers as sent, names in their own case; empty unless Finished.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
};

// Sends `request` as a GET and writes the body into `sink` as it arrives, under the same
// policies as `exchange` (a body asked for as it stands, and one sent compressed anyway not
// taken) but with no size cap, for answers too large to hold in memory. `sink` is open for
// writing and outlives the task; a write it refuses ends the transfer with SinkFailed (the
// sink knows why).
[[nodiscard]] QCoro::Task<Reception> receive(
    QNetworkRequest request, QIODevice &sink, std::chrono::milliseconds wholeExchange, std::stop_token stop);

} // namespace CloudNetwork
} // namespace quenby
