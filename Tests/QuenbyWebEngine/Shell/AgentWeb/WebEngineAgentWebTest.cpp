#include "Shell/AgentWeb/AgentWeb.h"

#include "Shell/AgentWeb/PreviewEngine.h"

#include "Quenby/Shell/AgentWeb/AgentWebFixture.h"
#include "Support/SlowWait.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Foreign names the engine resolves to this computer, as a name server that rebinds a name or
// a line of /etc/hosts makes it: set before the engine starts, which reads them once.
[[maybe_unused]] const bool engineResolvesForeignNames = [] {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " \"--host-resolver-rules=MAP rebind.test 127.0.0.1, MAP outside.test 127.0.0.1\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    return true;
}();

// A page whose script sends each request of `attempts` (JavaScript expressions of promises
// that settle once their request is answered or refused) and then fetches its own "/done",
// which tells the test that every attempt is over. opaque(sandboxed, text) makes a frame of no
// origin of its own, sandboxed or of a data: address, that runs the promise of the expression
// in `text` and settles once that is over.
QByteArray settlingPage(const QList<QByteArray> &attempts, const QByteArray &afterwards = {})
{
    QByteArray script
        = "function opaque(sandboxed, text) { return new Promise(function (done) {"
          " var made = document.createElement('iframe');"
          " window.addEventListener('message', function (event) { if (event.source === made.contentWindow) done(); });"
          " var html = '<script>Promise.resolve(' + text + ').catch(function () {})"
          ".then(function () { parent.postMessage(0, \"*\"); });<' + '/script>';"
          " if (sandboxed) { made.sandbox = 'allow-scripts'; made.srcdoc = html; }"
          " else { made.src = 'data:text/html,' + encodeURIComponent(html); }"
          " document.body.appendChild(made); }); }"
          "function element(tag, address) { return new Promise(function (done) {"
          " var made = document.createElement(tag); made.onload = made.onerror = function () { done(); };"
          " made.src = address; document.body.appendChild(made); }); }"
          "function socket(address) { return new Promise(function (done) {"
          " var made = new WebSocket(address); made.onopen = made.onerror = made.onclose = function () {"
          " made.close(); done(); }; }); }"
          "function ask(address, how) { return fetch(address, Object.assign({ mode: 'no-cors' }, how || {}))"
          ".catch(function () {}); }"
          "Promise.all([";
    script += attempts.join(", ");
    script += "]).then(function () { return fetch('/done'); }).then(function () {" + afterwards + "});";
    return "<html><body><script>" + script + "</script></body></html>";
}

// The preview model with the real engine's web view, over the fake platform and real
// forwarders. A machine where the engine cannot start skips: nothing reaches the agent's
// server within the limit.
class WebEngineAgentWebTest : public AgentWebFixture
{
public:
    WebEngineAgentWebTest()
    {
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    AgentWeb &engineWeb()
    {
        make();
        AgentWebs::Services services = webServices();
        services.pages = PreviewEngine::factory();
        engineWebs = std::make_unique<AgentWebs>(services);
        return *engineWebs->model(agent, u"web-1"_s, *model, std::nullopt);
    }

    // The pages and frames the agent's server was asked for; the engine's own icon fetch is
    // no navigation.
    static QList<QByteArray> pages(const AgentWebServer &server)
    {
        QList<QByteArray> asked = server.paths();
        asked.removeAll("/favicon.ico");
        return asked;
    }

    // Waits as long as the engine takes; a wait that lasts says each minute what it waits for
    // and where the page stands, so a load that never ends is named in the output.
    static bool settled(const AgentWeb &web, const QString &what, const std::function<bool()> &condition,
        const std::function<QString()> &seen = {})
    {
        QTimer look;
        look.start(20);
        SlowWait slow(what);
        return spinFor([&] {
            if (condition() && !web.loading())
                return true;
            slow.still([&] {
                QString line = standing(web);
                if (seen)
                    line += u"; "_s + seen();
                return line;
            });
            return false;
        });
    }

    // A test's first load, which ends once `condition()` holds or the page could not be shown:
    // an engine that cannot start on this machine ends so, having asked the agent for nothing.
    // True when the condition held.
    static bool opened(const AgentWeb &web, const QString &what, const std::function<bool()> &condition,
        const std::function<QString()> &seen)
    {
        settled(
            web, what, [&] { return condition() || web.problem().has_value(); }, seen);
        return condition();
    }

    static QString notStarted(const AgentWeb &web)
    {
        return u"The web engine did not start on this machine: %1"_s.arg(
            web.problem() ? web.problem()->words : u"no page"_s);
    }

    static QString standing(const AgentWeb &web)
    {
        const PreviewPage *page = web.page();
        const QString url = page && page->url() ? page->url()->toString() : u"no page"_s;
        return u"page %1, %2, problem %3"_s.arg(
            url, web.loading() ? u"loading"_s : u"not loading"_s, web.problem() ? u"yes"_s : u"none"_s);
    }

    static QString askedOf(const char *who, const AgentWebServer &server)
    {
        QStringList paths;
        for (const QByteArray &path : server.paths())
            paths.append(QString::fromUtf8(path));
        return u"%1 asked for [%2]"_s.arg(QLatin1StringView(who), paths.join(u", "_s));
    }

    // Before the platform model and the fixture's own previews.
    std::unique_ptr<AgentWebs> engineWebs;
};

TEST_F(WebEngineAgentWebTest, ARedirectToTheAgentPortOfABusyLocalPortComesThroughItsForwarder)
{
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const int port = busy.serverPort();
    AgentWebServer server;
    server.answer("/", AgentWebServer::redirect("http://localhost:" + QByteArray::number(port) + "/login"));
    server.answer("/login", AgentWebServer::ok("<html><body>sign in</body></html>"));
    streams.serve(agent, port, server.port());

    AgentWeb &web = engineWeb();
    runTask(web.go(BrowserAddress { BrowserAddress::AgentPort { port, u"/"_s } }));
    const bool done = opened(
        web, u"the agent's sign-in page"_s, [&] { return server.paths().contains("/login"); },
        [&] { return askedOf("the agent", server); });
    if (server.paths().isEmpty())
        GTEST_SKIP() << notStarted(web).toStdString();
    ASSERT_TRUE(done);

    const CloudForwardedPort forward = *forwardOf(web, port);
    ASSERT_NE(forward.local, port);
    EXPECT_EQ(pages(server), (QList<QByteArray> { "/", "/login" }));
    ASSERT_NE(web.page(), nullptr);
    EXPECT_EQ(web.page()->url(), local(forward, u"/login"_s));
    EXPECT_EQ(web.address(), u"localhost:%1/login"_s.arg(port));
    EXPECT_EQ(forwarderRemotes.size(), 1);
    EXPECT_EQ(web.problem(), std::nullopt);
}

TEST_F(WebEngineAgentWebTest, OnlyTheAgentsOwnPagesFrameOrFetchItsForwardedPages)
{
    AgentWebServer server;
    server.answer("/", AgentWebServer::ok("<html><body><iframe src=\"/frame\"></iframe><img src=\"/logo\"></body></html>"));
    server.answer("/frame", AgentWebServer::ok("<p>frame</p>"));
    server.answer("/logo", AgentWebServer::ok("x"));
    const int port = freePort();
    streams.serve(agent, port, server.port());

    AgentWeb &web = engineWeb();
    runTask(web.go(BrowserAddress { BrowserAddress::AgentPort { port, u"/"_s } }));
    const bool done = opened(
        web, u"the agent's frame and picture"_s,
        [&] { return server.paths().contains("/frame") && server.paths().contains("/logo"); },
        [&] { return askedOf("the agent", server); });
    if (server.paths().isEmpty())
        GTEST_SKIP() << notStarted(web).toStdString();
    ASSERT_TRUE(done);
    // The agent's page frames its own forwarded page and shows its pictures.
    QList<QByteArray> asked = pages(server);
    std::sort(asked.begin(), asked.end());
    ASSERT_EQ(asked, (QList<QByteArray> { "/", "/frame", "/logo" }));

    // A page of no forward frames the same forwarded port, shows a picture of it and fetches
    // from it: nothing reaches the agent.
    const CloudForwardedPort forward = *forwardOf(web, port);
    const QUrl outside(u"data:text/html,<iframe src=\"http://127.0.0.1:%1/framed\"></iframe>"
                       "<iframe src=\"http://localhost:%1/framed-by-name\"></iframe>"
                       "<img src=\"http://127.0.0.1:%1/picture\">"
                       "<script>fetch('http://127.0.0.1:%1/fetched').catch(function () {})</script>"_s.arg(forward.local));
    const qsizetype before = pages(server).size();
    web.page()->load(outside, PreviewPage::loadTimeout);
    ASSERT_TRUE(settled(
        web, u"the outside page"_s, [&] { return web.page()->url() && web.page()->url()->scheme() == u"data"_s; }));
    // Time for frames that would have loaded.
    QTimer grace;
    grace.start(500);
    bool over = false;
    QObject::connect(&grace, &QTimer::timeout, &grace, [&over] { over = true; });
    spinFor([&] { return over; });
    EXPECT_EQ(pages(server).mid(before), QList<QByteArray> {});
    // The frame that names the forwarded port "localhost" asked for the agent's port.
    EXPECT_EQ(web.note(), BrowserAddress::pageAsked(port));
    EXPECT_EQ(web.problem(), std::nullopt);
}

// An outside frame inside the agent's own page asks for the agent's forwarded port: its request
// is judged by the frame that asked, not by the agent's page around it, and never leaves. So
// are the requests of the frames of no origin of their own (sandboxed, data:) that it makes.
TEST_F(WebEngineAgentWebTest, AnOutsideFrameInsideTheAgentsPageReachesNoForwardedPort)
{
    AgentWebServer outside;
    AgentWebServer server;
    server.answer("/",
        AgentWebServer::ok("<html><body><iframe src=\"http://outside.test:" + QByteArray::number(outside.port())
            + "/\"></iframe></body></html>"));
    const int port = freePort();
    streams.serve(agent, port, server.port());
    AgentWeb &web = engineWeb();
    // The forward's own port is known once the preview opened it; the frame is served after.
    outside.answer("/", AgentWebServer::ok("<html><body>not yet</body></html>"));
    runTask(web.go(BrowserAddress { BrowserAddress::AgentPort { port, u"/"_s } }));
    // The frame's name is looked up first, and the page loaded again once it has answered: the
    // frame is in once the outside server was asked for it.
    const bool done = opened(
        web, u"the agent's page with its outside frame"_s,
        [&] { return server.paths().contains("/") && outside.paths().contains("/"); },
        [&] { return QStringList { askedOf("the agent", server), askedOf("the outside server", outside) }.join(u"; "_s); });
    if (server.paths().isEmpty())
        GTEST_SKIP() << notStarted(web).toStdString();
    ASSERT_TRUE(done);
    const QByteArray target = "http://127.0.0.1:" + QByteArray::number(forwardOf(web, port)->local);
    const QByteArray outsideOrigin = "http://outside.test:" + QByteArray::number(outside.port());
    // Where each attempt says whether it was answered or refused before it left.
    const auto attempt = [&](const QByteArray &path, const QByteArray &asker) -> QByteArray {
        const QByteArray told = "', { mode: 'no-cors' }); }";
        return "fetch('" + target + path + "', { mode: 'no-cors' }).then(function () { return fetch('" + outsideOrigin
            + "/answered-" + asker + told + ", function () { return fetch('" + outsideOrigin + "/blocked-" + asker + told + ")";
    };
    outside.answer("/",
        AgentWebServer::ok(settlingPage({
            attempt("/from-frame", "frame"),
            "opaque(true, \"" + attempt("/from-sandboxed", "sandboxed") + "\")",
            "opaque(false, \"" + attempt("/from-data", "data") + "\")",
        })));
    for (const QByteArray asker : { "frame", "sandboxed", "data" }) {
        outside.answer("/blocked-" + asker, AgentWebServer::ok("blocked"));
        outside.answer("/answered-" + asker, AgentWebServer::ok("answered"));
    }
    outside.answer("/done", AgentWebServer::ok("done"));
    const qsizetype before = pages(server).size();
    web.page()->reload();
    ASSERT_TRUE(settled(
        web, u"the outside frame's fetches to end"_s, [&] { return outside.paths().contains("/done"); },
        [&] { return QStringList { askedOf("the outside server", outside), askedOf("the agent", server) }.join(u"; "_s); }));
    for (const QByteArray asker : { "frame", "sandboxed", "data" }) {
        SCOPED_TRACE(asker.toStdString());
        EXPECT_TRUE(outside.paths().contains("/blocked-" + asker)) << askedOf("the outside server", outside).toStdString();
        EXPECT_FALSE(outside.paths().contains("/answered-" + asker));
    }
    EXPECT_EQ(pages(server).mid(before), QList<QByteArray> { "/" });
}

// The agent's page registers a service worker, whose sockets would never come before the
// previews' policy: it gets none, and the worker's socket to another service of this
// computer never opens.
TEST_F(WebEngineAgentWebTest, TheAgentsPageGetsNoServiceWorker)
{
    QTcpServer service;
    ASSERT_TRUE(service.listen(QHostAddress(QHostAddress::LocalHost), 0));
    int reached = 0;
    QObject::connect(&service, &QTcpServer::newConnection, &service, [&] {
        while (QTcpSocket *socket = service.nextPendingConnection()) {
            ++reached;
            // Closed at once, so that the worker's socket ends and the worker says so.
            socket->abort();
            socket->deleteLater();
        }
    });
    const QByteArray worker = "var socket = new WebSocket('ws://127.0.0.1:" + QByteArray::number(service.serverPort())
        + "/'); socket.onerror = socket.onclose = function () { fetch('/worker-over'); };";
    AgentWebServer server;
    server.answer("/",
        AgentWebServer::ok("<html><body><script>"
                           "if (!navigator.serviceWorker) { fetch('/refused'); } else {"
                           " navigator.serviceWorker.register('/worker.js').catch(function () { fetch('/refused'); }); }"
                           "</script></body></html>"));
    server.answer("/worker.js",
        "HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\nContent-Length: " + QByteArray::number(worker.size())
            + "\r\nConnection: close\r\n\r\n" + worker);
    server.answer("/refused", AgentWebServer::ok("refused"));
    server.answer("/worker-over", AgentWebServer::ok("over"));
    const int port = freePort();
    streams.serve(agent, port, server.port());

    AgentWeb &web = engineWeb();
    runTask(web.go(BrowserAddress { BrowserAddress::AgentPort { port, u"/"_s } }));
    const bool done = opened(
        web, u"the agent page's worker to be refused or to end"_s,
        [&] { return server.paths().contains("/refused") || server.paths().contains("/worker-over"); },
        [&] { return askedOf("the agent", server); });
    if (server.paths().isEmpty())
        GTEST_SKIP() << notStarted(web).toStdString();
    ASSERT_TRUE(done);
    EXPECT_TRUE(server.paths().contains("/refused")) << askedOf("the agent", server).toStdString();
    EXPECT_FALSE(server.paths().contains("/worker.js"));
    EXPECT_EQ(reached, 0);
}

// A shared worker's sockets never come before the previews' policy: an outside page's worker
// that opens a socket to another service of this computer reaches nothing, as the page's own
// socket would not.
TEST_F(WebEngineAgentWebTest, AnOutsidePagesSharedWorkerOpensNoSocket)
{
    QTcpServer service;
    ASSERT_TRUE(service.listen(QHostAddress(QHostAddress::LocalHost), 0));
    int reached = 0;
    QObject::connect(&service, &QTcpServer::newConnection, &service, [&] {
        while (QTcpSocket *socket = service.nextPendingConnection()) {
            ++reached;
            // Closed at once, so that the worker's socket ends and the page says so.
            socket->abort();
            socket->deleteLater();
        }
    });
    AgentWebServer outside;
    outside.answer("/",
        AgentWebServer::ok("<html><body><script>"
                           "if (typeof SharedWorker === 'undefined') { fetch('/done'); } else {"
                           " var worker = new SharedWorker('/worker.js');"
                           " worker.port.onmessage = function () { fetch('/done'); }; worker.port.start(); }"
                           "</script></body></html>"));
    outside.answer("/worker.js",
        "HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\nConnection: close\r\n\r\n"
        "onconnect = function (event) { var port = event.ports[0];"
        " var socket = new WebSocket('ws://127.0.0.1:"
            + QByteArray::number(service.serverPort())
            + "/');"
              " socket.onerror = socket.onclose = function () { port.postMessage('over'); }; };");
    outside.answer("/done", AgentWebServer::ok("done"));
    AgentWeb &web = engineWeb();
    runTask(web.go(BrowserAddress::parse(u"http://outside.test:%1/"_s.arg(outside.port()))));
    const bool done = opened(
        web, u"the outside page"_s, [&] { return outside.paths().contains("/done"); },
        [&] { return askedOf("the outside server", outside); });
    if (outside.paths().isEmpty())
        GTEST_SKIP() << notStarted(web).toStdString();
    ASSERT_TRUE(done);
    EXPECT_EQ(reached, 0);
}

// An outside page reaches the forwarded port by a foreign name that this computer resolves
// to itself, which the policy cannot see resolve: the forwarder refuses every such request,
// the page's own navigation to that name too, and the policy refuses the forward's address
// and "localhost", sockets included. Nothing reaches the agent.
TEST_F(WebEngineAgentWebTest, AnOutsidePageReachesNoForwardedPortByAnyNameOfThisComputer)
{
    AgentWebServer server;
    server.answer("/", AgentWebServer::ok("<html><body>the agent's page</body></html>"));
    const int port = freePort();
    streams.serve(agent, port, server.port());

    AgentWeb &web = engineWeb();
    runTask(web.go(BrowserAddress { BrowserAddress::AgentPort { port, u"/"_s } }));
    const bool done = opened(
        web, u"the agent's page"_s, [&] { return server.paths().contains("/"); },
        [&] { return askedOf("the agent", server); });
    if (server.paths().isEmpty())
        GTEST_SKIP() << notStarted(web).toStdString();
    ASSERT_TRUE(done);
    const CloudForwardedPort forward = *forwardOf(web, port);
    const QByteArray local = QByteArray::number(forward.local);
    const QByteArray named = "rebind.test:" + local;
    const qsizetype before = pages(server).size();

    AgentWebServer outside;
    outside.answer("/",
        AgentWebServer::ok(settlingPage(
            {
                "ask('http://" + named + "/fetched')",
                "ask('http://" + named + "/posted', { method: 'POST', body: 'x' })",
                "element('img', 'http://" + named + "/picture')",
                "element('iframe', 'http://" + named + "/framed')",
                "socket('ws://" + named + "/socket-by-name')",
                "socket('ws://127.0.0.1:" + local + "/socket')",
                "ask('http://localhost:" + local + "/fetched-by-localhost')",
                "ask('http://127.0.0.1:" + local + "/fetched')",
            },
            "location.href = 'http://" + named + "/top';")));
    outside.answer("/done", AgentWebServer::ok("done"));
    runTask(web.go(BrowserAddress::parse(u"http://outside.test:%1/"_s.arg(outside.port()))));
    ASSERT_TRUE(settled(
        web, u"the outside page's attempts to end"_s, [&] { return outside.paths().contains("/done"); },
        [&] {
            return QStringList { askedOf("the outside server", outside), askedOf("the agent", server) }.join(u"; "_s);
        }));
    // The page's own navigation to the name ends in an answer that is no page: the
    // forwarder's refusal (or, were the agent reached, its "not found").
    ASSERT_TRUE(settled(web, u"the refused navigation to the foreign name"_s,
        [&] { return web.page()->url() && web.page()->url()->path() == u"/top"_s && web.problem().has_value(); }));

    EXPECT_EQ(pages(server).mid(before), QList<QByteArray> {});
    EXPECT_EQ(web.page()->url()->host(), u"rebind.test"_s);
}

// Two agents each shown in a preview; an outside page in the first preview opens a socket
// into the second agent's forward, fetches from it and posts a form to it. The second agent's
// server hears nothing but its own page.
TEST_F(WebEngineAgentWebTest, AnOutsidePageInOnePreviewReachesNoOtherAgentsForward)
{
    const QString second = agentID(2);
    agents.addAgent(second);
    AgentWebServer secondServer;
    secondServer.answer("/", AgentWebServer::ok("<html><body>the second agent's page</body></html>"));
    const int secondPort = freePort();
    streams.serve(second, secondPort, secondServer.port());

    AgentWeb &first = engineWeb();
    AgentWeb &secondWeb = *engineWebs->model(second, u"web-2"_s, *model, std::nullopt);
    runTask(secondWeb.go(BrowserAddress { BrowserAddress::AgentPort { secondPort, u"/"_s } }));
    const bool done = opened(
        secondWeb, u"the second agent's page"_s, [&] { return secondServer.paths().contains("/"); },
        [&] { return askedOf("the second agent", secondServer); });
    if (secondServer.paths().isEmpty())
        GTEST_SKIP() << notStarted(secondWeb).toStdString();
    ASSERT_TRUE(done);
    const QByteArray target = "127.0.0.1:" + QByteArray::number(forwardOf(secondWeb, secondPort)->local);
    const qsizetype before = pages(secondServer).size();

    AgentWebServer outside;
    outside.answer("/",
        AgentWebServer::ok(settlingPage(
            {
                "socket('ws://" + target + "/secret-ws')",
                "ask('http://" + target + "/secret-fetch')",
                "ask('http://" + target + "/secret-post', { method: 'POST', body: 'x' })",
            },
            "var form = document.createElement('form'); form.method = 'POST';"
            " form.action = 'http://" + target + "/secret-form'; document.body.appendChild(form); form.submit();")));
    outside.answer("/done", AgentWebServer::ok("done"));
    runTask(first.go(BrowserAddress::parse(u"http://outside.test:%1/"_s.arg(outside.port()))));
    ASSERT_TRUE(settled(
        first, u"the outside page's attempts to end"_s, [&] { return outside.paths().contains("/done"); },
        [&] {
            return QStringList { askedOf("the outside server", outside), askedOf("the second agent", secondServer) }
                .join(u"; "_s);
        }));
    // The form is a navigation of the outside page to a port of this computer: it opens
    // nothing, and the preview says the page tried.
    ASSERT_TRUE(settled(first, u"the outside page's form to be refused"_s, [&] { return first.note().has_value(); }));
    EXPECT_EQ(first.note(), BrowserAddress::pageAsked(forwardOf(secondWeb, secondPort)->local));
    EXPECT_EQ(pages(secondServer).mid(before), QList<QByteArray> {});
    EXPECT_EQ(first.page()->url()->host(), u"outside.test"_s);
}

// The agent's page sends requests, sockets included, to another service of this computer:
// by its address, by "localhost" and by a foreign name that resolves here, itself and from
// frames of no origin of their own that it makes. None arrives.
// (Frames to it are refused before they start, and fire no event a page could wait for;
// AgentWebPolicyTest covers them.)
TEST_F(WebEngineAgentWebTest, TheAgentsPagesSendNothingToThisComputersOtherServices)
{
    names.insert(u"rebind.test"_s, { QHostAddress(QHostAddress::LocalHost) });
    AgentWebServer service;
    const QByteArray other = QByteArray::number(service.port());
    AgentWebServer server;
    server.answer("/",
        AgentWebServer::ok(settlingPage({
            "ask('http://127.0.0.1:" + other + "/get')",
            "ask('http://127.0.0.1:" + other + "/post', { method: 'POST', body: 'x' })",
            "ask('http://localhost:" + other + "/by-name')",
            "ask('http://rebind.test:" + other + "/by-foreign-name', { method: 'POST', body: 'x' })",
            "element('img', 'http://127.0.0.1:" + other + "/picture')",
            "socket('ws://127.0.0.1:" + other + "/socket')",
            // Frames of no origin of their own that the page makes are held to its rules.
            "opaque(true, \"fetch('http://rebind.test:" + other + "/by-sandboxed-frame', { mode: 'no-cors' })\")",
            "opaque(false, \"fetch('http://127.0.0.1:" + other + "/by-data-frame', { mode: 'no-cors' })\")",
        })));
    server.answer("/done", AgentWebServer::ok("done"));
    const int port = freePort();
    streams.serve(agent, port, server.port());

    AgentWeb &web = engineWeb();
    runTask(web.go(BrowserAddress { BrowserAddress::AgentPort { port, u"/"_s } }));
    const bool done = opened(
        web, u"the agent page's attempts to end"_s, [&] { return server.paths().contains("/done"); },
        [&] {
            return QStringList { askedOf("the agent", server), askedOf("the other service", service) }.join(u"; "_s);
        });
    if (server.paths().isEmpty())
        GTEST_SKIP() << notStarted(web).toStdString();
    ASSERT_TRUE(done);
    EXPECT_EQ(service.paths(), QList<QByteArray> {});
    EXPECT_EQ(web.problem(), std::nullopt);
}

} // namespace
} // namespace quenby::test
