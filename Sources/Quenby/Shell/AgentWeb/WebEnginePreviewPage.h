#pragma once

#include "Shell/AgentWeb/PreviewPage.h"

#include <QPointer>
#include <QTimer>

#include <memory>

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace quenby {

class WebEnginePreviewEnginePage;
class WebEnginePreviewRequests;

// A preview's page in QtWebEngine: its own off-the-record profile (cookies, storage and cache
// in memory only, gone with the page), the engine's user agent with the application name
// appended, and a view that draws no background of its own. Only this file's .cpp includes
// the engine's headers.
class WebEnginePreviewPage final : public PreviewPage
{
    Q_OBJECT

public:
    explicit WebEnginePreviewPage(const QString &applicationName, QObject *parent = nullptr);
    ~WebEnginePreviewPage() override;

    void load(const QUrl &url, std::chrono::milliseconds timeout) override;
    void reload() override;
    void stop() override;
    void back() override;
    void forward() override;

    [[nodiscard]] std::optional<QUrl> url() const override;
    [[nodiscard]] bool canGoBack() const override;
    [[nodiscard]] bool canGoForward() const override;
    [[nodiscard]] bool loading() const override;

    [[nodiscard]] double zoom() const override;
    void setZoom(double zoom) override;

    [[nodiscard]] QWidget *widget() const override;

    // The engine's questions, answered through the delegate.
    [[nodiscard]] bool accepts(const QUrl &url, bool isMainFrame);
    void windowAsked(const QUrl &url) const;
    [[nodiscard]] bool fetches(const QUrl &url, const QUrl &page) const;

private:
    void loadChanged(const QWebEngineLoadingInfo &info);
    void timedOut();
    void show(const QUrl &url);

    std::unique_ptr<WebEnginePreviewRequests> m_requests;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<WebEnginePreviewEnginePage> m_page;
    // Held weakly: a host adopts the view as its child for a while.
    QPointer<QWebEngineView> m_view;
    QTimer m_timeout;
    // What the view shows: the engine's own address, or the address of a main-frame load
    // from the moment it was let through. The engine reports a load's address only once it
    // commits, and a redirect of the first load must come from the page being loaded.
    QUrl m_shown;
    bool m_loading = false;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
};

} // namespace quenby
