#pragma once

#include "Account/WebAuthSession.h"

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

namespace quenby {

class CallbackRelay;
class UrlOpener;

// The sign-in session on Linux: the authorize address opens in the person's default
// browser, and the callback comes back through the desktop, which starts a second copy of
// the application with the callback address; that copy hands it over through the
// CallbackRelay.
//
// Known difference from an ephemeral browser sheet: the default browser shares its
// cookies and website data with the person's everyday browsing, so a sign-in may reuse a
// session the person already has with the platform, and nothing of it is cleared after.
//
// Only this attempt's own callback ends it: one whose redirect address or "state" differs
// from the authorize address's (a stale tab, a second click on an old link) is ignored and
// its sender told nobody took it, and the attempt keeps waiting for its own.
//
// Nothing tells the application that the person closed the browser tab, so the session
// ends as cancelled on cancel() or after `timeout`, so that a sign-in that never returns
// does not leave the account busy. The completion always runs later on the main thread,
// never inside start(), cancel() or the destructor, so its owner may drop the session
// from inside it.
class BrowserAuthSession final : public WebAuthSession
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout = std::chrono::minutes(10);

    // The desktop's browser opener, the process's relay and the default time-out.
    BrowserAuthSession();
    BrowserAuthSession(
        std::shared_ptr<UrlOpener> opener, CallbackRelay *relay, std::chrono::milliseconds timeout = defaultTimeout);
    // A running session ends as cancelled.
    ~BrowserAuthSession() override;

    BrowserAuthSession(const BrowserAuthSession &) = delete;
    BrowserAuthSession &operator=(const BrowserAuthSession &) = delete;

    // Makes sessions with the defaults, for the account.
    [[nodiscard]] static WebAuthSessionFactory factory();

    // false when a session is already running here, the address is not http or https, the
    // relay cannot listen (another copy receives the callbacks) or the browser does not open.
    bool start(const QUrl &address, const QString &callbackScheme, Completion completion) override;
    void cancel() override;

    [[nodiscard]] bool running() const { return static_cast<bool>(m_completion); }

private:
    // Whether `address` answers this attempt, and if so ends it with it.
    bool onCallback(const QString &address);
    void finish(Result result);

    std::shared_ptr<UrlOpener> m_opener;
    QPointer<CallbackRelay> m_relay;
    std::chrono::milliseconds m_timeout;

    QString m_scheme;
    QString m_redirect; // the authorize address's "redirect_uri", where it has one
    QString m_state; // the authorize address's "state", where it has one
    Completion m_completion;
    quint64 m_takerTicket = 0;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace quenby
