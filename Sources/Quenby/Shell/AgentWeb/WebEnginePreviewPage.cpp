#include "Shell/AgentWeb/WebEnginePreviewPage.h"

#include "Shell/AgentWeb/PreviewEngine.h"

#include <QAction>
#include <QColor>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// The engine's page, which asks the preview's delegate about every navigation of every frame.
class WebEnginePreviewEnginePage final : public QWebEnginePage
{
public:
    WebEnginePreviewEnginePage(QWebEngineProfile *profile, WebEnginePreviewPage &owner)
        : QWebEnginePage(profile)
        , m_owner(owner)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        return m_owner.accepts(url, isMainFrame);
    }

private:
    WebEnginePreviewPage &m_owner;
};

// Asks the preview about every request of its pages; the engine calls it on the main thread.
class WebEnginePreviewRequests final : public QWebEngineUrlRequestInterceptor
{
public:
    explicit WebEnginePreviewRequests(WebEnginePreviewPage &owner)
        : m_owner(owner)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // Pages have no service workers, as they have no shared workers: a service worker's
        // sockets never come before the previews' policy. Its script is never fetched, so
        // registering one fails.
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeServiceWorker) {
            info.block(true);
            return;
        }
        // A part of a page is judged by the frame that asked for it: an outside frame inside
        // an agent's page is no page of the agent's, though the page around it is. A frame
        // with no origin of its own (a sandboxed or data: document) asks without one, and the
        // engine does not tell which frame made it: it is judged as a page of no known maker.
        // The main frame's own load is judged by the page it loads.
        const QUrl asker = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
            ? info.firstPartyUrl()
            : info.initiator();
        if (!m_owner.fetches(info.requestUrl(), asker))
            info.block(true);
    }

private:
    WebEnginePreviewPage &m_owner;
};

namespace {

// Chromium's code for a load that was cancelled, by a new load or by our own policy.
constexpr int engineAborted = -3;

QString engineDomain(QWebEngineLoadingInfo::ErrorDomain domain)
{
    switch (domain) {
    case QWebEngineLoadingInfo::NoErrorDomain:
        return u"NoErrorDomain"_s;
    case QWebEngineLoadingInfo::InternalErrorDomain:
        return u"InternalErrorDomain"_s;
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        return u"ConnectionErrorDomain"_s;
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return u"CertificateErrorDomain"_s;
    case QWebEngineLoadingInfo::HttpErrorDomain:
        return u"HttpErrorDomain"_s;
    case QWebEngineLoadingInfo::FtpErrorDomain:
        return u"FtpErrorDomain"_s;
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return u"DnsErrorDomain"_s;
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return u"HttpStatusCodeDomain"_s;
    }
    return u"UnknownErrorDomain"_s;
}

// Installs the engine for the executable this file is linked into. The engine reads its
// switches once, when its first page is made, after this. It asks the previews' policy about
// the requests of frames and of the workers a frame owns, never about a shared or service
// worker's sockets, which would reach whatever the tunnels let through: pages have no shared
// workers, and no service workers (WebEnginePreviewRequests refuses their scripts).
[[maybe_unused]] const bool engineInstalled = [] {
    const QByteArray noSharedWorkers = "--disable-shared-workers";
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.isEmpty() ? noSharedWorkers : flags + ' ' + noSharedWorkers);
    PreviewEngine::install([](const QString &applicationName) -> std::unique_ptr<PreviewPage> {
        return std::make_unique<WebEnginePreviewPage>(applicationName);
    });
    return true;
}();

} // namespace

WebEnginePreviewPage::WebEnginePreviewPage(const QString &applicationName, QObject *parent)
    : PreviewPage(parent)
    // A profile made without a storage name is off the record.
    , m_profile(std::make_unique<QWebEngineProfile>())
{
    m_profile->setHttpUserAgent(m_profile->httpUserAgent() + u' ' + applicationName);
    m_requests = std::make_unique<WebEnginePreviewRequests>(*this);
    m_profile->setUrlRequestInterceptor(m_requests.get());
    m_page = std::make_unique<WebEnginePreviewEnginePage>(m_profile.get(), *this);
    // A page that sets no background of its own is drawn on white, as a browser draws it:
    // its text assumes a white page, and would be dark on dark over the window's surface.
    m_page->setBackgroundColor(Qt::white);
    m_view = new QWebEngineView();
    m_view->setPage(m_page.get());

    connect(m_page.get(), &QWebEnginePage::urlChanged, this, [this](const QUrl &url) { show(url); });
    connect(m_page.get(), &QWebEnginePage::loadingChanged, this, &WebEnginePreviewPage::loadChanged);
    connect(m_page.get(), &QWebEnginePage::newWindowRequested, this,
        [this](QWebEngineNewWindowRequest &request) {
            // Never opened: the preview decides what becomes of the address.
            windowAsked(request.requestedUrl());
        });
    const auto follow = [this](QWebEnginePage::WebAction action, bool &flag, void (PreviewPage::*changed)()) {
        QAction *enabled = m_page->action(action);
        connect(enabled, &QAction::enabledChanged, this, [this, &flag, changed](bool now) {
            if (flag == now)
                return;
            flag = now;
            Q_EMIT(this->*changed)();
        });
        flag = enabled->isEnabled();
    };
    follow(QWebEnginePage::Back, m_canGoBack, &PreviewPage::canGoBackChanged);
    follow(QWebEnginePage::Forward, m_canGoForward, &PreviewPage::canGoForwardChanged);

    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &WebEnginePreviewPage::timedOut);
}

WebEnginePreviewPage::~WebEnginePreviewPage()
{
    m_timeout.stop();
    // The view before its page, the page before its profile, as the engine requires.
    delete m_view.data();
    m_page.reset();
    m_profile.reset();
    m_requests.reset();
}

void WebEnginePreviewPage::load(const QUrl &url, std::chrono::milliseconds timeout)
{
    m_timeout.start(timeout);
    m_page->load(url);
}

void WebEnginePreviewPage::reload()
{
    m_timeout.start(std::chrono::milliseconds(loadTimeout));
    m_page->triggerAction(QWebEnginePage::Reload);
}

void WebEnginePreviewPage::stop()
{
    m_timeout.stop();
    m_page->triggerAction(QWebEnginePage::Stop);
}

void WebEnginePreviewPage::back()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

void WebEnginePreviewPage::forward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

std::optional<QUrl> WebEnginePreviewPage::url() const
{
    if (m_shown.isEmpty())
        return std::nullopt;
    return m_shown;
}

void WebEnginePreviewPage::show(const QUrl &url)
{
    if (url.isEmpty() || url == m_shown)
        return;
    m_shown = url;
    Q_EMIT urlChanged();
}

bool WebEnginePreviewPage::canGoBack() const
{
    return m_canGoBack;
}

bool WebEnginePreviewPage::canGoForward() const
{
    return m_canGoForward;
}

bool WebEnginePreviewPage::loading() const
{
    return m_loading;
}

double WebEnginePreviewPage::zoom() const
{
    return m_page->zoomFactor();
}

void WebEnginePreviewPage::setZoom(double zoom)
{
    m_page->setZoomFactor(zoom);
}

QWidget *WebEnginePreviewPage::widget() const
{
    return m_view.data();
}

bool WebEnginePreviewPage::accepts(const QUrl &url, bool isMainFrame)
{
    const bool allowed = decide(url, isMainFrame) == Policy::allow;
    if (allowed && isMainFrame)
        show(url);
    return allowed;
}

bool WebEnginePreviewPage::fetches(const QUrl &url, const QUrl &page) const
{
    return mayFetch(url, page);
}

void WebEnginePreviewPage::windowAsked(const QUrl &url) const
{
    requestWindow(url);
}

void WebEnginePreviewPage::loadChanged(const QWebEngineLoadingInfo &info)
{
    const bool now = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    if (now != m_loading) {
        m_loading = now;
        Q_EMIT loadingChanged();
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_timeout.stop();
        commit();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_timeout.stop();
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_timeout.stop();
        // A load that a newer one or the navigation policy cancelled is no failure.
        if (info.errorCode() == engineAborted)
            return;
        fail({ engineDomain(info.errorDomain()), info.errorCode(), info.errorString() });
        return;
    }
}

void WebEnginePreviewPage::timedOut()
{
    m_page->triggerAction(QWebEnginePage::Stop);
    fail({ u"TimeoutDomain"_s, -1001, u"The request timed out."_s });
}

} // namespace quenby
