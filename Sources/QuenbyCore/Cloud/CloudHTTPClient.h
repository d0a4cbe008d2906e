#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace quenby {

// The HTTPS client of the platform service's REST interface. Every endpoint ends in `send`,
// which adds the bearer token and JSON content type, applies the time-outs, refuses
// redirects, caps the reply at 2 MiB and turns every refused reply into a CloudFailure.
//
// A client is a cheap handle to fixed state: copy it freely, and a call in flight keeps
// what it needs alive even when every other holder has let go. Endpoint families live in
// their own namespaces of functions over a client (PodEndpoints, KeyEndpoints, ...).
class CloudHTTPClient
{
public:
    // Asked once per call for the access token; its error ends the call unchanged.
    using TokenSource = std::function<QCoro::Task<QString>()>;
    // Hears the error code of every refusal whose body names one, on the thread that sent.
    using RefusalHook = std::function<void(const QString &code)>;
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    struct Timeouts
    {
        // Longest wait for further data.
        std::chrono::milliseconds dataWait;
        // Longest time for the whole exchange.
        std::chrono::milliseconds wholeExchange;
    };

    static constexpr Timeouts ordinaryTimeouts { std::chrono::seconds(30), std::chrono::seconds(40) };
    static constexpr Timeouts slowTimeouts { std::chrono::seconds(160), std::chrono::seconds(170) };
    // The request's own time-out interval. Qt has one data-wait knob per request, which the
    // session values above fill; the interval is kept as the default for callers without one.
    static constexpr std::chrono::seconds requestInterval { 60 };
    static constexpr qint64 maxReplyBytes = 2'097'152;

    CloudHTTPClient(QUrl origin, TokenSource token);
    // For tests: other time-outs for the ordinary and the slow calls.
    CloudHTTPClient(QUrl origin, TokenSource token, Timeouts ordinary, Timeouts slow);

    [[nodiscard]] const QUrl &origin() const;
    // The token source, for callers that authenticate a connection of their own (the
    // platform's WebSocket streams).
    [[nodiscard]] const TokenSource &token() const;

    // The single send path. `path` begins with "/" and is relative to the origin; `query` is
    // already percent-encoded and is kept byte for byte. Yields the body of a 2xx reply.
    // Fails with CancelledError when `stop` is requested, the token source's own error,
    // TransportError, or CloudFailure for every refusal.
    [[nodiscard]] QCoro::Task<QByteArray> send(QString path, QByteArray method,
        std::optional<QByteArray> body = std::nullopt, std::optional<QString> query = std::nullopt,
        Headers headers = {}, bool slow = false, std::stop_token stop = {}) const;

    // "/v1/pods/definitions/" + name, for a pod type name that matches ^[a-z][a-z0-9-]{0,39}$;
    // otherwise throws CloudFailure "invalid_request".
    [[nodiscard]] static QString definitionPath(const QString &name);

    using QueryItems = QList<std::pair<QString, std::optional<QString>>>;
    // A query text for `send`: each name as it stands, "=", and the value (empty for none)
    // percent-encoded as UTF-8, pairs joined with "&". Only letters, digits and
    // - . _ ~ ! $ ' ( ) * , ; : @ stay as they are, so "&", "=", "+", "?", "/" and "#" in a
    // value can never start, split or end an item. A value holding a lone surrogate has no
    // UTF-8 form and is sent empty.
    [[nodiscard]] static QString query(const QueryItems &items);

    // The address `send` uses for a path and query; none when the query cannot stand in an
    // address as given.
    [[nodiscard]] std::optional<QUrl> address(const QString &path, const std::optional<QString> &query) const;
    // The same under any origin, for callers that send on terms of their own.
    [[nodiscard]] static std::optional<QUrl> address(
        const QUrl &origin, const QString &path, const std::optional<QString> &query);

    // The one hook of the process, set when the application starts (it hands the codes to the
    // plan refresher); an empty hook hears nothing. Safe from any thread.
    static void setRefusalHook(RefusalHook hook);
    [[nodiscard]] static RefusalHook refusalHook();

private:
    struct State;
    std::shared_ptr<const State> m_state;
};

} // namespace quenby
