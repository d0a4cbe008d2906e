#pragma once

#include "Shell/AgentWeb/PreviewPage.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace quenby::test {

// A preview's web view that the test drives as an engine would: every navigation, the
// page's own loads included, asks the delegate first; a load that is allowed shows its address
// at once and is under way until the test ends it with finish() or failLoad(), or, with `fetching` on, until the
// address really answered over the network (redirects asked about one by one, as an engine
// asks). History is a plain list of the committed addresses.
//
// Header only and without a meta-object of its own: the fakes' library does not link the
// application, so only the application's test program includes it.
class FakePreviewPage final : public PreviewPage
{
public:
    struct Load
    {
        QUrl url;
        std::chrono::milliseconds timeout {};
    };

    FakePreviewPage()
        : m_widget(new QWidget())
    {
        m_widget->setObjectName(QStringLiteral("fake-web-view"));
    }
    ~FakePreviewPage() override { delete m_widget.data(); }

    // ---- What the model asks --------------------------------------------------------------

    void load(const QUrl &url, std::chrono::milliseconds timeout) override
    {
        loads.append({ url, timeout });
        start(url);
    }
    // As an engine reloads: the last committed address, not a load still under way (that one
    // is dropped); with nothing committed yet, the address shown.
    void reload() override
    {
        ++reloads;
        if (!m_history.isEmpty())
            start(m_history.last());
        else if (m_url)
            start(*m_url);
    }
    void stop() override
    {
        ++stops;
        m_pending.reset();
        if (m_reply)
            m_reply->abort();
        setLoading(false);
    }
    void back() override { ++backs; }
    void forward() override { ++forwards; }

    [[nodiscard]] std::optional<QUrl> url() const override { return m_url; }
    [[nodiscard]] bool canGoBack() const override { return m_history.size() > 1; }
    [[nodiscard]] bool canGoForward() const override { return false; }
    [[nodiscard]] bool loading() const override { return m_loading; }
    [[nodiscard]] double zoom() const override { return m_zoom; }
    void setZoom(double zoom) override
    {
        m_zoom = zoom;
        zooms.append(zoom);
    }
    [[nodiscard]] QWidget *widget() const override { return m_widget.data(); }

    // ---- What the page itself does ----------------------------------------------------------

    // A navigation of the page (a link, a redirect, a frame): true when the delegate let it
    // through. An allowed main-frame navigation becomes the load under way.
    bool navigate(const QUrl &url, bool isMainFrame = true)
    {
        asked.append(url);
        if (decide(url, isMainFrame) != Policy::allow)
            return false;
        if (isMainFrame)
            begin(url);
        else
            frames.append(url);
        return true;
    }
    // A request of one of the page's resources, for the page at `page`: true when the
    // delegate let it through.
    bool request(const QUrl &url, const QUrl &page) const { return mayFetch(url, page); }
    // A link or script asking for a new window.
    void newWindow(const QUrl &url) { requestWindow(url); }

    // The load under way commits: the address changes, history grows, the load ends.
    void finish()
    {
        if (!m_pending)
            return;
        const QUrl url = *m_pending;
        m_pending.reset();
        const bool couldGoBack = canGoBack();
        m_history.append(url);
        setUrl(url);
        if (couldGoBack != canGoBack())
            Q_EMIT canGoBackChanged();
        commit();
        setLoading(false);
    }
    // The load under way fails.
    void failLoad(const LoadError &error)
    {
        m_pending.reset();
        setLoading(false);
        fail(error);
    }
    [[nodiscard]] const std::optional<QUrl> &pending() const { return m_pending; }

    QList<Load> loads;
    // Every address a navigation of the page asked for, allowed or not.
    QList<QUrl> asked;
    // Sub-frame addresses that were allowed.
    QList<QUrl> frames;
    QList<double> zooms;
    int reloads = 0;
    int stops = 0;
    int backs = 0;
    int forwards = 0;

    // With `fetching`, loads go over the network and `body` keeps what the last one answered.
    bool fetching = false;
    QByteArray body;

private:
    void start(const QUrl &url)
    {
        asked.append(url);
        if (decide(url, true) != Policy::allow)
            return;
        begin(url);
    }

    // The shown address changes as the load starts, before it commits, as in the engines: a
    // redirect of the first load comes from the address being loaded.
    void begin(const QUrl &url)
    {
        m_pending = url;
        setUrl(url);
        setLoading(true);
        if (fetching)
            fetch(url);
    }

    void fetch(const QUrl &url)
    {
        if (m_reply)
            m_reply->abort();
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_network.get(request);
        m_reply = reply;
        QObject::connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            if (m_reply != reply)
                return;
            m_reply = nullptr;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() == QNetworkReply::OperationCanceledError)
                return;
            if (status >= 300 && status < 400 && reply->hasRawHeader("Location")) {
                const QUrl next = reply->url().resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
                m_pending.reset();
                setLoading(false);
                // The engine asks about a redirect as about any navigation.
                navigate(next, true);
                return;
            }
            if (reply->error() != QNetworkReply::NoError && status == 0) {
                failLoad({ QStringLiteral("QNetworkReply"), int(reply->error()), reply->errorString() });
                return;
            }
            body = reply->readAll();
            finish();
        });
    }

    void setUrl(const QUrl &url)
    {
        if (m_url == url)
            return;
        m_url = url;
        Q_EMIT urlChanged();
    }

    void setLoading(bool loading)
    {
        if (m_loading == loading)
            return;
        m_loading = loading;
        Q_EMIT loadingChanged();
    }

    QPointer<QWidget> m_widget;
    std::optional<QUrl> m_url;
    std::optional<QUrl> m_pending;
    QList<QUrl> m_history;
    bool m_loading = false;
    double m_zoom = 1.0;
    QNetworkAccessManager m_network;
    QNetworkReply *m_reply = nullptr;
};

} // namespace quenby::test
