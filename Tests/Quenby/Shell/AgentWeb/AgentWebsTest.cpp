#include "Shell/AgentWeb/AgentWebs.h"

#include "AgentWebFixture.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using AgentWebsTest = AgentWebFixture;

TEST_F(AgentWebsTest, OneModelPerAgentAndKeyUntilThePageCloses)
{
    AgentWeb &first = preview(u"web-1"_s, u"localhost:3000/docs"_s);
    AgentWeb &again = preview(u"web-1"_s, u"localhost:8080"_s);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(first.agent(), agent);
    // The second saved address has no effect.
    EXPECT_EQ(webs().address(first.card()), u"localhost:3000/docs"_s);

    AgentWeb &other = preview(u"web-2"_s);
    EXPECT_NE(&other, &first);
    EXPECT_NE(other.card(), first.card());
    EXPECT_EQ(webs().address(other.card()), QString());

    // Another agent with the same key is another page.
    AgentWeb &elsewhere = *webs().model(agentID(2), u"web-1"_s, *model, std::nullopt);
    EXPECT_NE(elsewhere.card(), first.card());
}

TEST_F(AgentWebsTest, ClosingAPageForgetsItsModelAndAddress)
{
    QPointer<AgentWeb> first = &preview(u"web-1"_s, u"localhost:3000/docs"_s);
    const QUuid card = first->card();
    webs().closePage(agent, u"web-1"_s);
    EXPECT_EQ(webs().card(card), nullptr);
    EXPECT_EQ(webs().address(card), QString());
    // The closed model ends with this turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    AgentWeb &fresh = preview(u"web-1"_s, u"localhost:5173"_s);
    EXPECT_NE(fresh.card(), card);
    EXPECT_EQ(webs().address(fresh.card()), u"localhost:5173"_s);

    // A page that was never opened, or is already closed, changes nothing.
    webs().closePage(agent, u"web-9"_s);
    webs().closePage(agentID(2), u"web-1"_s);
    EXPECT_EQ(webs().card(fresh.card()), &fresh);
}

TEST_F(AgentWebsTest, AnEmptySavedAddressSeedsNothing)
{
    AgentWeb &web = preview(u"web-1"_s, QString());
    EXPECT_EQ(webs().address(web.card()), QString());
}

TEST_F(AgentWebsTest, EveryPreviewClaimsTheSameBrowserVersion)
{
    EXPECT_EQ(AgentWebs::safariName(), u"Version/18.0 Safari/605.1.15"_s);
    AgentWeb &web = preview();
    ASSERT_NE(web.webView(), nullptr);
    EXPECT_EQ(applicationName, u"Version/18.0 Safari/605.1.15"_s);
}

TEST_F(AgentWebsTest, WithoutAnEngineThereIsNoWebView)
{
    make();
    AgentWebs::Services services = webServices();
    services.pages = {};
    AgentWebs without(services);
    AgentWeb &web = *without.model(agent, u"web-1"_s, *model, std::nullopt);
    EXPECT_EQ(web.webView(), nullptr);
    EXPECT_EQ(web.page(), nullptr);
    // Going somewhere still tells the page view what was asked for.
    runTask(web.go(BrowserAddress::parse(u"https://example.com/"_s)));
    EXPECT_TRUE(web.opened());
    EXPECT_EQ(web.address(), u"https://example.com/"_s);
}

} // namespace
} // namespace quenby::test
