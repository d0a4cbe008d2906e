#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

class QNetworkAccessManager;

namespace quenby {

class ActionTimer;
class DictationLanguage;
class DictationLiveSession;

// The one client of the platform's dictation service. It checks the service address and the
// account token before anything goes on the network, answers the connection check, and opens
// live sessions. Its exchanges run on a network manager of its own that follows no redirect
// (a redirect answer is the answer), keeps no cookie and caches nothing. Main thread only;
// `baseURL` and `request` are pure and may be called from any thread.
class DictationClient
{
public:
    using Milliseconds = std::chrono::milliseconds;

    // Every time limit of the client and the sessions it opens, in one place so tests can
    // make them tiny.
    struct Timeouts
    {
        // No data for this long fails an exchange.
        Milliseconds idle { 20'000 };
        // The whole life of one exchange or live socket.
        Milliseconds total { 360'000 };
        // What `request` sets on a request.
        Milliseconds request { 60'000 };
        // The connection check, in place of the request's own.
        Milliseconds check { 15'000 };
        // A live session's connect and start, and its wait for "ready".
        Milliseconds setup { 15'000 };
        // Each audio frame and the finish message, and the wait for "finished" after it.
        Milliseconds operation { 20'000 };
    };

    // Makes the session timers (a finish deadline, each guarded send and receive).
    using TimerFactory = std::function<std::unique_ptr<ActionTimer>()>;

    // The health answer read at most; one byte past the largest that is parsed.
    static constexpr qint64 healthBodyLimit = 16384;

    DictationClient();
    explicit DictationClient(Timeouts timeouts, TimerFactory timers = {});
    ~DictationClient();
    DictationClient(const DictationClient &) = delete;
    DictationClient &operator=(const DictationClient &) = delete;

    [[nodiscard]] const Timeouts &timeouts() const { return m_timeouts; }

    // The service address, trimmed and checked: https, or http on this computer's loopback
    // names; a host; no user, password, query or fragment; a port and a path are kept.
    // Throws DictationClientError `endpoint`.
    [[nodiscard]] static QUrl baseURL(const QString &address);
    // The token (32 to 4096 UTF-8 bytes, no control or format character: else `credentials`),
    // then the address, then the request for `path` under the address's own path, with the
    // bearer token, a JSON content type and `timeouts.request`.
    [[nodiscard]] static QNetworkRequest request(const QString &address, const QString &token, const QString &path,
        Milliseconds timeout = Milliseconds { 60'000 });

    // The live socket's request: `request` for "v1/dictation/live" with the scheme turned to
    // "wss" for https and "ws" for http on this computer.
    [[nodiscard]] static QNetworkRequest liveRequest(
        const QString &address, const QString &token, Milliseconds timeout = Milliseconds { 60'000 });

    // The connection check: the service's health must say it is the ready dictation service of
    // the version this client speaks. Throws DictationClientError, or CancelledError when
    // `stop` is requested.
    [[nodiscard]] QCoro::Task<void> check(QString address, QString token, bool hosted, std::stop_token stop = {});

    // A live session on "v1/dictation/live" (ws, or wss for https), not yet connected. Throws
    // `credentials` or `endpoint` as `request` does; no traffic.
    [[nodiscard]] std::unique_ptr<DictationLiveSession> makeSession(
        const QString &address, const QString &token, const DictationLanguage &language, const QStringList &vocabulary);

private:
    Timeouts m_timeouts;
    TimerFactory m_timers;
    // Shared with the checks still running, which finish on it after the client has gone.
    std::shared_ptr<QNetworkAccessManager> m_network;
};

} // namespace quenby
