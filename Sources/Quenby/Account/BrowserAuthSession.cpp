#include "Account/BrowserAuthSession.h"

#include "Account/CallbackRelay.h"
#include "Desktop/UrlOpener.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QUrlQuery>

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
    const QUrlQuery asked(address);
    m_redirect = asked.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded);
    m_state = asked.queryItemValue(u"state"_s, QUrl::FullyDecoded);
    m_completion = std::move(completion);
    m_takerTicket = m_relay->setTaker([this](const QString &callback) { return onCallback(callback); });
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

bool BrowserAuthSession::onCallback(const QString &address)
{
    if (!running() || !address.startsWith(m_scheme + u':', Qt::CaseInsensitive))
        return false;
    // The redirect address must be followed by the end, the query or the fragment, and the
    // state must be there once, as this attempt's. The sign-in checks the callback it is
    // given again, in full.
    const bool sameAddress = m_redirect.isEmpty()
        || (address.startsWith(m_redirect)
            && (address.size() == m_redirect.size() || address.at(m_redirect.size()) == u'?'
                || address.at(m_redirect.size()) == u'#'));
    const bool sameState = m_state.isEmpty()
        || QUrlQuery(QUrl(address)).allQueryItemValues(u"state"_s, QUrl::FullyDecoded) == QStringList { m_state };
    if (!sameAddress || !sameState) {
        // Without its query: a callback carries an authorization code.
        qCInfo(lcBrowser, "Ignored a sign-in callback that is not this attempt's (%s)",
            qUtf8Printable(QUrl(address).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString()));
        return false;
    }
    finish({ .callback = address });
    return true;
}

void BrowserAuthSession::finish(Result result)
{
    if (m_relay)
        m_relay->dropTaker(m_takerTicket);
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
