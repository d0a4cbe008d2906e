#pragma once

#include "Account/WebAuthSession.h"

#include <QMetaObject>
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
    void onCallback(const QString &address);
    void finish(Result result);

    std::shared_ptr<UrlOpener> m_opener;
    QPointer<CallbackRelay> m_relay;
    std::chrono::milliseconds m_timeout;

    QString m_scheme;
    Completion m_completion;
    QMetaObject::Connection m_subscription;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace quenby
