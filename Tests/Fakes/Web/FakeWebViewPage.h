#pragma once

#include "Shell/AgentWeb/PreviewPage.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace quenby::test {

// A preview's web view without an engine: it records what it is asked to do, and the test
// plays the engine's part (the page arrives at an address, the history moves, a load fails).
// Header only and without its own meta-object: the signals are PreviewPage's.
class FakeWebViewPage final : public PreviewPage
{
public:
    FakeWebViewPage()
        : m_widget(new QWidget)
    { }

    ~FakeWebViewPage() override { delete m_widget.data(); }

    void load(const QUrl &url, std::chrono::milliseconds) override { loads.append(url); }
    void reload() override { ++reloads; }
    void stop() override { ++stops; }
    void back() override { ++backs; }
    void forward() override { ++forwards; }

    [[nodiscard]] std::optional<QUrl> url() const override { return m_url; }
    [[nodiscard]] bool canGoBack() const override { return m_canGoBack; }
    [[nodiscard]] bool canGoForward() const override { return m_canGoForward; }
    [[nodiscard]] bool loading() const override { return false; }
    [[nodiscard]] double zoom() const override { return m_zoom; }
    void setZoom(double zoom) override { m_zoom = zoom; }
    [[nodiscard]] QWidget *widget() const override { return m_widget; }

    // The engine reached `url` (a load, a link or a redirect) and shows its content.
    void arrive(const QUrl &url)
    {
        m_url = url;
        Q_EMIT urlChanged();
        commit();
    }
    void setHistory(bool back, bool forward)
    {
        if (m_canGoBack != back) {
            m_canGoBack = back;
            Q_EMIT canGoBackChanged();
        }
        if (m_canGoForward != forward) {
            m_canGoForward = forward;
            Q_EMIT canGoForwardChanged();
        }
    }
    void failWith(const LoadError &error) { fail(error); }

    QList<QUrl> loads;
    int reloads = 0;
    int stops = 0;
    int backs = 0;
    int forwards = 0;

private:
    QPointer<QWidget> m_widget;
    std::optional<QUrl> m_url;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    double m_zoom = 1;
};

} // namespace quenby::test
