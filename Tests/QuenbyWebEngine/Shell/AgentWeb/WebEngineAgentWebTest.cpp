#include "Shell/AgentWeb/AgentWeb.h"

#include "Shell/AgentWeb/PreviewEngine.h"

#include "Quenby/Shell/AgentWeb/AgentWebFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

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

    static bool settled(const AgentWeb &web, const std::function<bool()> &condition)
    {
        QTimer look;
        look.start(20);
        return spinFor([&] { return condition() && !web.loading(); }, std::chrono::seconds(15));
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
    const bool done = settled(web, [&] { return server.paths().contains("/login"); });
    if (server.paths().isEmpty())
        GTEST_SKIP() << "The web engine did not start on this machine";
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
    settled(web, [&] { return server.paths().contains("/frame") && server.paths().contains("/logo"); });
    if (server.paths().isEmpty())
        GTEST_SKIP() << "The web engine did not start on this machine";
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
    ASSERT_TRUE(settled(web, [&] { return web.page()->url() && web.page()->url()->scheme() == u"data"_s; }));
    // Time for frames that would have loaded.
    QTimer grace;
    grace.start(500);
    bool over = false;
    QObject::connect(&grace, &QTimer::timeout, &grace, [&over] { over = true; });
    spinFor([&] { return over; });
    EXPECT_EQ(pages(server).mid(before), QList<QByteArray> {});
    EXPECT_EQ(web.note(), std::nullopt);
    EXPECT_EQ(web.problem(), std::nullopt);
}

} // namespace
} // namespace quenby::test
