#include "Account/BrowserAuthSession.h"

#include "Account/CallbackRelay.h"
#include "UrlOpener.h"

#include <QCoreApplication>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {
Q_LOGGING_CATEGORY(lcBrowser, "account")
}

BrowserAuthSession::BrowserAuthSession()
    : BrowserAuthSession(UrlOpener::system(), &CallbackRelay::shared())
{ }

BrowserAuthSession::BrowserAuthSession(
    std::shared_ptr<UrlOpener> opener, CallbackRelay *relay, std::chrono::milliseconds timeout)
    : m_opener(std::move(opener))
    , m_relay(relay)
    , m_timeout(timeout)
{ }

BrowserAuthSession::~BrowserAuthSession()
{
    if (running())
        finish({ .cancelled = true });
}

WebAuthSessionFactory BrowserAuthSession::factory()
{
    return [] { return std::make_unique<BrowserAuthSession>(); };
}

bool BrowserAuthSession::start(const QUrl &address, const QString &callbackScheme, Completion completion)
{
    if (running() || !completion || callbackScheme.isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != u"https"_s && scheme != u"http"_s))
        return false;
    if (m_relay.isNull() || !m_relay->listen()) {
        qCWarning(lcBrowser) << "Sign-in cannot start: nothing receives the callback";
        return false;
    }
    if (!m_opener || !m_opener->open(address)) {
        qCWarning(lcBrowser) << "Sign-in cannot start: the browser did not open";
        return false;
    }
    m_scheme = callbackScheme;
    m_completion = std::move(completion);
    m_subscription = QObject::connect(m_relay.data(), &CallbackRelay::received, m_relay.data(),
        [this](const QString &callback) { onCallback(callback); });
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
        qCInfo(lcBrowser) << "Sign-in timed out without a callback";
        finish({ .cancelled = true });
    });
    m_timer->start(m_timeout);
    return true;
}

void BrowserAuthSession::cancel()
{
    if (running())
        finish({ .cancelled = true });
}

void BrowserAuthSession::onCallback(const QString &address)
{
    // Another scheme's address is not this session's callback; keep waiting.
    if (!address.startsWith(m_scheme + u':', Qt::CaseInsensitive))
        return;
    finish({ .callback = address });
}

void BrowserAuthSession::finish(Result result)
{
    QObject::disconnect(m_subscription);
    if (m_timer) {
        // This may run inside the timer's own signal, so the timer goes later.
        m_timer->stop();
        m_timer.release()->deleteLater();
    }
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    // At exit, after the application object is gone, nobody is left to tell.
    if (QCoreApplication::instance() == nullptr)
        return;
    // Delivered from the event loop, by the application object rather than this session,
    // so the completion runs exactly once even when its owner drops the session first.
    QTimer::singleShot(0, QCoreApplication::instance(),
        [completion = std::move(completion), result = std::move(result)] { completion(result); });
}

} // namespace quenby
