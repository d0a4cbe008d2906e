#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quenby {

// The one web view of a web preview, as its model and its hosts need it. The engine's page
// lives behind this interface so that no header but the engine's own implementation names
// the engine, and tests drive the model with a page of their own.
//
// The page owns its widget. A host adopts the widget as a child for a while and gives it back
// (setParent(nullptr)) before it goes, so the widget and its history outlive every host.
//
// Everything runs on the main thread; the delegate's hooks are called there.
class PreviewPage : public QObject
{
    Q_OBJECT

public:
    enum class Policy { allow, cancel };

    // A load that failed, in the terms the model decides on: the engine's error domain, its
    // code and its own sentence for the error.
    struct LoadError
    {
        QString domain;
        int code = 0;
        QString text;
        friend bool operator==(const LoadError &, const LoadError &) = default;
    };

    // The hooks through which the page asks and tells its model. An empty hook counts as a
    // model that is gone: navigations are cancelled and new windows open nothing.
    struct Delegate
    {
        // Every navigation the page is about to perform, those the model starts included.
        // An empty URL stands for a navigation without one.
        std::function<Policy(const QUrl &url, bool isMainFrame)> decide;
        // A link or a script asked for a new window; no window ever opens.
        std::function<void(const QUrl &url)> open;
        // A navigation committed: the page now shows its content.
        std::function<void()> committed;
        std::function<void(const LoadError &error)> failed;
        // Every request of a page's resources (pictures, scripts, fetches), navigations
        // included, with the address of the page it is for; false blocks it. An empty address
        // stands for a page whose maker is not known (a frame of no origin of its own).
        std::function<bool(const QUrl &url, const QUrl &page)> fetch;
    };

    // The load time-out the model asks for.
    static constexpr std::chrono::seconds loadTimeout { 60 };

    using QObject::QObject;
    ~PreviewPage() override;

    void setDelegate(Delegate delegate);

    virtual void load(const QUrl &url, std::chrono::milliseconds timeout) = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual void back() = 0;
    virtual void forward() = 0;

    // The address the page shows; none before its first load.
    [[nodiscard]] virtual std::optional<QUrl> url() const = 0;
    [[nodiscard]] virtual bool canGoBack() const = 0;
    [[nodiscard]] virtual bool canGoForward() const = 0;
    [[nodiscard]] virtual bool loading() const = 0;

    [[nodiscard]] virtual double zoom() const = 0;
    virtual void setZoom(double zoom) = 0;

    // The widget a host puts inside itself; the page keeps it alive while hosts come and go.
    [[nodiscard]] virtual QWidget *widget() const = 0;

Q_SIGNALS:
    // Sent only on a change, never for the initial values.
    void urlChanged();
    void canGoBackChanged();
    void canGoForwardChanged();
    void loadingChanged();

protected:
    // What implementations call from the engine's callbacks: the delegate's hooks, with a
    // missing hook answered as for a model that is gone.
    [[nodiscard]] Policy decide(const QUrl &url, bool isMainFrame) const;
    void requestWindow(const QUrl &url) const;
    void commit() const;
    void fail(const LoadError &error) const;
    [[nodiscard]] bool mayFetch(const QUrl &url, const QUrl &page) const;

private:
    Delegate m_delegate;
};

// Makes the web view of one preview, whose user agent is the engine's own with
// `applicationName` appended. Answers null when this build has no web engine.
using PreviewPageFactory = std::function<std::unique_ptr<PreviewPage>(const QString &applicationName)>;

} // namespace quenby
