#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

class QHostAddress;

namespace quenby {

struct CloudForwardedPort;

// What is typed into an agent's web preview address bar: a port of the agent's machine with a
// path, an ordinary web address, or a refusal with the sentence to show.
struct BrowserAddress
{
    struct AgentPort
    {
        int port = 0;
        // Percent-encoded path with query and fragment; always begins with "/".
        QString path;
        friend bool operator==(const AgentPort &, const AgentPort &) = default;
    };
    struct Web
    {
        QUrl url;
        friend bool operator==(const Web &, const Web &) = default;
    };
    struct Invalid
    {
        QString sentence;
        friend bool operator==(const Invalid &, const Invalid &) = default;
    };

    // What to do with a navigation a page starts.
    struct Navigation
    {
        // Load: let the web view load it. Refuse: cancel it. AgentPort: the page asks for a
        // port of the agent's machine that is not forwarded to this page.
        enum class Kind { AgentPort, Load, Refuse };
        Kind kind = Kind::Refuse;
        int port = 0;
        QString path;
        friend bool operator==(const Navigation &, const Navigation &) = default;
    };

    // The addresses a host name stands for on this computer (the system's resolver, or a
    // test's table); none when it does not resolve.
    using Resolver = std::function<QList<QHostAddress>(const QString &name)>;

    std::variant<AgentPort, Web, Invalid> value;

    friend bool operator==(const BrowserAddress &, const BrowserAddress &) = default;

    // The bar text of this value; empty for a refusal.
    [[nodiscard]] QString text() const;

    [[nodiscard]] static QString hint();
    [[nodiscard]] static QString notAnAddress();
    [[nodiscard]] static QString onlyWeb();
    [[nodiscard]] static QString notAPort();

    // The submitted bar text: bare digits are a port, anything else is parsed.
    [[nodiscard]] static BrowserAddress typed(const QString &text);
    [[nodiscard]] static BrowserAddress parse(const QString &text);
    // The search page of the web search service for these words.
    [[nodiscard]] static BrowserAddress search(const QString &words);
    // "localhost:" + port + path, as the bar shows it.
    [[nodiscard]] static QString address(int port, const QString &path);
    // The address the web view loads for a port: the forward's own loopback port.
    [[nodiscard]] static std::optional<QUrl> url(const CloudForwardedPort &port,
        const QString &path);
    // The bar text of the web view's current address; forwarded pages show the agent's port.
    [[nodiscard]] static QString display(const QUrl &url, const QList<CloudForwardedPort> &forwards);
    // A forwarded port is loaded only by the address url() gives it; the same port by any
    // other name of this computer asks for the agent's port it forwards. `resolve` tells
    // which further names reach this computer; empty: only their spelling does.
    [[nodiscard]] static Navigation navigation(
        const QUrl &url, const QList<CloudForwardedPort> &forwards, const Resolver &resolve = {});
    // Whether the page starting a navigation is itself a page of the agent's machine.
    [[nodiscard]] static bool pageMayOpenAgentPort(const std::optional<QUrl> &from,
        const QList<CloudForwardedPort> &forwards);
    [[nodiscard]] static QString pageAsked(int port);
    [[nodiscard]] static QString closed(int port);
    // Whether a host names this computer's own loopback interface, in any of the forms a web
    // view would reach it by.
    [[nodiscard]] static bool isLoopback(const std::optional<QString> &host);
    // isLoopback, or a name that `resolve` gives a loopback address for. Addresses written
    // out are judged as written, and an empty resolver knows no names.
    [[nodiscard]] static bool reachesLoopback(const std::optional<QString> &host, const Resolver &resolve);
    // The host url() gives every forward: the address the forwarders listen on.
    [[nodiscard]] static QString forwardHost();
};

} // namespace quenby
