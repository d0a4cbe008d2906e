#include "Shell/AgentWeb/AgentWeb.h"

#include "AgentWebFixture.h"

#include "Presentation/PlanRefresh.h"
#include "Support/UntilDone.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

BrowserAddress previewPort(int port, const QString &path = u"/"_s)
{
    return BrowserAddress { BrowserAddress::AgentPort { port, path } };
}

BrowserAddress previewWeb(const QString &url)
{
    return BrowserAddress { BrowserAddress::Web { QUrl(url) } };
}

QStringList previewLoads(const FakePreviewPage &page)
{
    QStringList urls;
    for (const FakePreviewPage::Load &load : page.loads)
        urls.append(load.url.toString());
    return urls;
}

class AgentWebTest : public AgentWebFixture
{
public:
    // The preview shows agent port `port`, its page committed.
    AgentWeb &showing(int port, const QString &path = u"/"_s)
    {
        AgentWeb &web = preview();
        runTask(web.go(previewPort(port, path)));
        EXPECT_NE(page, nullptr);
        if (page)
            page->finish();
        return web;
    }

    // The preview shows an outside page, committed.
    // Has the agent page shown now ask what `names` stand for, and waits for the answers: the
    // policy then decides by them (until a name answers, its requests wait).
    void know(AgentWeb &web, const QStringList &names)
    {
        ASSERT_TRUE(page->url());
        for (const QString &name : names)
            (void)page->request(QUrl(u"https://"_s + name + u"/"_s), *page->url());
        ASSERT_TRUE(answered(web));
    }

    AgentWeb &outside(AgentWeb &web, const QString &url = u"https://example.com/"_s)
    {
        runTask(web.go(BrowserAddress::parse(url)));
        page->finish();
        return web;
    }

    // Opens a connection to the forward's local port, so that the platform's answer for a
    // stream of it arrives.
    void connectTo(const CloudForwardedPort &forward)
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(forward.local));
        ASSERT_TRUE(socket->waitForConnected(quenby::test::untilDoneMs));
        socket->write("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(forward.local) + "\r\n\r\n");
        sockets.push_back(std::move(socket));
    }

    std::vector<std::unique_ptr<QTcpSocket>> sockets;
};

// ---- Start ----------------------------------------------------------------------------------

TEST_F(AgentWebTest, ASavedAddressOpensBeforeThePortsAreListed)
{
    listen({ 5173 });
    const int port = freePort();
    AgentWeb &web = preview(u"web-1"_s, u"localhost:%1/docs"_s.arg(port));
    runTask(web.start());

    EXPECT_EQ(forwarderRemotes, QList<int> { port });
    ASSERT_NE(page, nullptr);
    const std::optional<CloudForwardedPort> forward = forwardOf(web, port);
    ASSERT_TRUE(forward);
    EXPECT_EQ(previewLoads(*page), QStringList { local(*forward, u"/docs"_s).toString() });
    EXPECT_EQ(web.address(), u"localhost:%1/docs"_s.arg(port));
    // The ports were listed after, and no port was chosen from them.
    EXPECT_TRUE(web.listed());
    EXPECT_EQ(web.ports().size(), 1);
    EXPECT_EQ(sentCount(u"GET /v1/platform/agents/%1/ports"_s.arg(agent)), 1);

    // A second start does nothing.
    runTask(web.start());
    EXPECT_EQ(sentCount(u"GET /v1/platform/agents/%1/ports"_s.arg(agent)), 1);
    EXPECT_EQ(page->loads.size(), 1);
}

TEST_F(AgentWebTest, ANewPreviewOpensTheFirstUsualPortOrTheLowest)
{
    const struct {
        QList<int> listening;
        std::optional<int> opened;
    } cases[] = {
        { { 3000, 5173 }, 3000 },
        { { 4001, 9000 }, 4001 },
        { {}, std::nullopt },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(n);
        listen(c.listening);
        forwarderRemotes.clear();
        AgentWeb &web = preview(u"web-%1"_s.arg(++n));
        runTask(web.start());
        EXPECT_TRUE(web.listed());
        EXPECT_FALSE(web.listing());
        EXPECT_EQ(web.ports().size(), c.listening.size());
        EXPECT_EQ(web.opened(), c.opened.has_value());
        if (c.opened) {
            EXPECT_EQ(forwarderRemotes, QList<int> { *c.opened });
            EXPECT_EQ(web.address(), u"localhost:%1"_s.arg(*c.opened));
        } else {
            EXPECT_TRUE(forwarderRemotes.isEmpty());
            EXPECT_EQ(web.address(), QString());
        }
    }
}

TEST_F(AgentWebTest, ListingWithoutAClientChangesNothingAndAFailedListingKeepsThePorts)
{
    user.reset();
    AgentWeb &web = preview();
    runTask(web.refresh());
    EXPECT_FALSE(web.listed());
    EXPECT_TRUE(fake.requests().isEmpty());

    signIn(u"person-a"_s);
    listen({ 3000 });
    runTask(web.refresh());
    ASSERT_EQ(web.ports().size(), 1);

    agents.refuse(FakeAgentsArea::Route::ports, 500, u"internal"_s);
    QSignalSpy listed(&web, &AgentWeb::listingChanged);
    runTask(web.refresh());
    EXPECT_TRUE(web.listed());
    EXPECT_FALSE(web.listing());
    EXPECT_EQ(listed.count(), 2);
    EXPECT_EQ(web.ports().size(), 1);
    EXPECT_EQ(web.problem(), std::nullopt);
}

TEST_F(AgentWebTest, OneListingAtATime)
{
    AgentWeb &web = preview();
    const auto hold = fake.hold("GET", u"/v1/platform/agents/%1/ports"_s.arg(agent));
    QCoro::Task<void> first = web.refresh();
    ASSERT_TRUE(spinFor([&] { return web.listing(); }));
    runTask(web.refresh());
    hold->release();
    runTask(std::move(first));
    EXPECT_EQ(sentCount(u"GET /v1/platform/agents/%1/ports"_s.arg(agent)), 1);
}

// ---- Going ----------------------------------------------------------------------------------

TEST_F(AgentWebTest, TwoVisitsOfAnOpeningPortShareOneForwarderAndLoadOnce)
{
    const int port = freePort();
    AgentWeb &web = preview();
    QCoro::Task<void> first = web.go(previewPort(port, u"/a"_s));
    QCoro::Task<void> second = web.go(previewPort(port, u"/b"_s));
    runTask(std::move(first));
    runTask(std::move(second));

    EXPECT_EQ(forwarderRemotes, QList<int> { port });
    ASSERT_EQ(web.forwards().size(), 1);
    ASSERT_NE(page, nullptr);
    // Only the second, the newer, address is loaded.
    EXPECT_EQ(previewLoads(*page), QStringList { local(web.forwards().first(), u"/b"_s).toString() });
    EXPECT_EQ(web.address(), u"localhost:%1/b"_s.arg(port));

    // A later visit reuses the running forwarder.
    runTask(web.go(previewPort(port, u"/c"_s)));
    EXPECT_EQ(forwarderRemotes.size(), 1);
    EXPECT_EQ(page->loads.size(), 2);
}

TEST_F(AgentWebTest, AWebAddressAskedWhileAForwardOpensWins)
{
    const int port = freePort();
    AgentWeb &web = preview();
    QCoro::Task<void> opening = web.go(previewPort(port));
    runTask(web.go(previewWeb(u"https://example.com/"_s)));
    runTask(std::move(opening));

    ASSERT_NE(page, nullptr);
    EXPECT_EQ(previewLoads(*page), QStringList { u"https://example.com/"_s });
    EXPECT_EQ(web.address(), u"https://example.com/"_s);
    // The forwarder keeps running for the next visit.
    ASSERT_TRUE(forwardOf(web, port));
    EXPECT_TRUE(forwarders.first()->running());
}

TEST_F(AgentWebTest, AnInvalidAddressOnlySetsTheNote)
{
    AgentWeb &web = outside(preview());
    const int loads = page->loads.size();
    QSignalSpy problems(&web, &AgentWeb::problemChanged);
    runTask(web.go(BrowserAddress::typed(u"ftp://example.com"_s)));
    EXPECT_EQ(web.note(), BrowserAddress::onlyWeb());
    EXPECT_EQ(web.address(), u"https://example.com/"_s);
    EXPECT_EQ(page->loads.size(), loads);
    EXPECT_EQ(problems.count(), 0);

    // The next address clears it again; so does the bar while the person types.
    runTask(web.go(BrowserAddress::parse(u"https://example.org/"_s)));
    EXPECT_EQ(web.note(), std::nullopt);
    web.setNote(u"x"_s);
    web.setNote(std::nullopt);
    EXPECT_EQ(web.note(), std::nullopt);
}

TEST_F(AgentWebTest, WithoutAClientAPortShowsThatTheMachineDidNotAnswer)
{
    AgentWeb &web = preview();
    user.reset();
    runTask(web.go(previewPort(3000)));
    ASSERT_TRUE(web.problem());
    EXPECT_EQ(web.problem()->words, u"This agent’s machine didn’t answer. Try again in a moment."_s);
    EXPECT_TRUE(web.problem()->retry);
    EXPECT_TRUE(web.opened());
    EXPECT_EQ(page, nullptr);
    EXPECT_TRUE(forwarderRemotes.isEmpty());
}

// ---- Following the page ---------------------------------------------------------------------

TEST_F(AgentWebTest, TheBarFollowsThePageInTheAgentPortForm)
{
    const int port = freePort();
    AgentWeb &web = showing(port);
    const CloudForwardedPort forward = *forwardOf(web, port);
    EXPECT_EQ(web.address(), u"localhost:%1"_s.arg(port));

    // A link to another page of the same forward.
    ASSERT_TRUE(page->navigate(local(forward, u"/docs?q=1"_s)));
    page->finish();
    EXPECT_EQ(web.address(), u"localhost:%1/docs?q=1"_s.arg(port));
    EXPECT_EQ(webs().address(web.card()), web.address());
    EXPECT_TRUE(web.canGoBack());

    // about: pages leave the bar alone.
    ASSERT_TRUE(page->navigate(QUrl(u"about:blank"_s)));
    page->finish();
    EXPECT_EQ(web.address(), u"localhost:%1/docs?q=1"_s.arg(port));

    // An outside page is shown as it is, and retry then opens it.
    ASSERT_TRUE(page->navigate(QUrl(u"https://example.com/x"_s)));
    page->finish();
    EXPECT_EQ(web.address(), u"https://example.com/x"_s);
    const int loads = page->loads.size();
    runTask(web.retry());
    EXPECT_EQ(page->loads.size(), loads + 1);
    EXPECT_EQ(page->loads.last().url, QUrl(u"https://example.com/x"_s));
}

TEST_F(AgentWebTest, ACommittedNavigationClearsTheProblem)
{
    AgentWeb &web = outside(preview());
    ASSERT_TRUE(page->navigate(QUrl(u"https://example.com/broken"_s)));
    page->failLoad({ u"QNetworkReply"_s, 3, u"Host not found"_s });
    ASSERT_TRUE(web.problem());
    ASSERT_TRUE(page->navigate(QUrl(u"https://example.com/"_s)));
    page->finish();
    EXPECT_EQ(web.problem(), std::nullopt);
}

// ---- Navigation policy ----------------------------------------------------------------------

// A row of the policy: from which page, to which address, in which frame, and what follows.
struct PolicyCase
{
    const char *name;
    bool fromAgentPage;
    // "%L" is the shown agent port's local port, "%O" another agent port's number.
    QString to;
    bool mainFrame;
    bool allowed;
    // The note set, with "%O" and "%S" for the ports; empty: none.
    QString note;
    // The agent port go() opens afterwards, at "/x"; 0: none.
    int follows;
};

class AgentWebPolicyTest : public AgentWebTest
{
};

TEST_F(AgentWebPolicyTest, Navigations)
{
    const int other = freePort();
    const int port = freePort();
    names.insert(u"rebind.test"_s, { QHostAddress(QHostAddress::LocalHost) });
    const QString pageAskedShown = BrowserAddress::pageAsked(port);
    const QList<PolicyCase> cases {
        { "the forwarded page itself", true, u"http://127.0.0.1:%L/next"_s, true, true, {}, 0 },
        // The forwarder answers its own address alone: by any other name the page asks for
        // the agent's port, which opens under that address.
        { "the forwarded port by name", true, u"http://localhost:%L/x"_s, true, false, {}, port },
        { "the forwarded port by a name that resolves here", true, u"http://rebind.test:%L/x"_s, true, false, {},
            port },
        { "the forwarded port by name in a frame of an agent page", true, u"http://localhost:%L/"_s, false, false,
            {}, 0 },
        { "another port by a name that resolves here from an agent page", true, u"http://rebind.test:%O/x"_s, true,
            false, {}, other },
        { "another port by a name that resolves here in a frame of an agent page", true,
            u"http://rebind.test:%O/"_s, false, false, {}, 0 },
        { "a frame of the forwarded page", true, u"http://127.0.0.1:%L/frame"_s, false, true, {}, 0 },
        { "an outside page from an agent page", true, u"https://example.org/"_s, true, true, {}, 0 },
        { "data", true, u"data:text/plain,hi"_s, true, true, {}, 0 },
        { "blob", false, u"blob:https://example.com/1"_s, true, true, {}, 0 },
        { "about", false, u"about:blank"_s, true, true, {}, 0 },
        { "mailto", true, u"mailto:someone@example.com"_s, true, false, {}, 0 },
        { "file", false, u"file:///etc/passwd"_s, true, false, {}, 0 },
        { "custom scheme", false, u"larkwell://open"_s, true, false, {}, 0 },
        { "another agent port from an agent page", true, u"http://localhost:%O/x"_s, true, false, {}, other },
        { "another agent port in a frame of an agent page", true, u"http://localhost:%O/"_s, false, false, {}, 0 },
        { "an agent port from an outside page", false, u"http://localhost:%O"_s, true, false,
            u"This page tried to open localhost:%O. Type it in the address bar to open it."_s, 0 },
        { "an agent port in a frame of an outside page", false, u"http://127.0.0.1:%O/"_s, false, false,
            u"This page tried to open localhost:%O. Type it in the address bar to open it."_s, 0 },
        // An outside page must not frame the agent's forwarded pages.
        { "a forwarded page in a frame of an outside page", false, u"http://127.0.0.1:%L/"_s, false, false, {}, 0 },
        { "a forwarded page by name in a frame of an outside page", false, u"http://localhost:%L/admin"_s, false,
            false, pageAskedShown, 0 },
        { "a forwarded page opened by an outside page", false, u"http://127.0.0.1:%L/"_s, true, true, {}, 0 },
        { "a forwarded page by name opened by an outside page", false, u"http://localhost:%L/"_s, true, false,
            pageAskedShown, 0 },
        { "a forwarded page by a name that resolves here opened by an outside page", false,
            u"http://rebind.test:%L/"_s, true, false, pageAskedShown, 0 },
        { "a forwarded page by a name that resolves here in a frame of an outside page", false,
            u"http://rebind.test:%L/"_s, false, false, pageAskedShown, 0 },
        { "no address", true, QString(), true, false, {}, 0 },
    };

    for (const PolicyCase &c : cases) {
        SCOPED_TRACE(c.name);
        AgentWeb &web = *webs().model(agent, QString::fromLatin1(c.name), *model, std::nullopt);
        runTask(web.go(previewPort(port)));
        ASSERT_NE(page, nullptr);
        page->finish();
        forwarderRemotes.clear();
        const CloudForwardedPort forward = *forwardOf(web, port);
        know(web, { u"example.com"_s, u"example.org"_s, u"rebind.test"_s });
        if (!c.fromAgentPage)
            outside(web);
        const QString expand = QString(c.to)
                                   .replace(u"%L"_s, QString::number(forward.local))
                                   .replace(u"%O"_s, QString::number(other));
        const int loads = page->loads.size();
        const QString before = web.address();

        EXPECT_EQ(page->navigate(QUrl(expand), c.mainFrame), c.allowed);
        // A name is asked of the resolver away from the engine's callback; what its answer
        // decides follows it.
        ASSERT_TRUE(answered(web));
        // The jobs the policy starts run after the engine's callback returned.
        if (c.follows) {
            ASSERT_TRUE(spinFor([&] { return forwardOf(web, c.follows).has_value() && page->loads.size() > loads; }));
            EXPECT_EQ(page->loads.last().url, local(*forwardOf(web, c.follows), u"/x"_s));
            EXPECT_EQ(web.address(), u"localhost:%1/x"_s.arg(c.follows));
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(page->loads.size(), loads);
            if (!c.allowed) {
                EXPECT_EQ(web.address(), before);
            }
            EXPECT_EQ(forwarderRemotes.size(), 0);
        }
        const QString note = QString(c.note).replace(u"%O"_s, QString::number(other));
        EXPECT_EQ(web.note(), note.isEmpty() ? std::nullopt : std::optional(note));
        webs().closePage(agent, QString::fromLatin1(c.name));
    }
}

TEST_F(AgentWebPolicyTest, OnlyTheAgentsOwnPagesFetchFromItsForwardedPages)
{
    const int port = freePort();
    AgentWeb &web = showing(port);
    const CloudForwardedPort forward = *forwardOf(web, port);
    const QUrl agentPage = local(forward, u"/"_s);
    const QUrl outsidePage(u"https://example.com/"_s);
    const int service = freePort();
    names.insert(u"rebind.test"_s, { QHostAddress(QHostAddress::LocalHost) });
    // Until a name has answered its requests wait (ANameIsLookedUpAwayFromTheMainThread...);
    // these rows are about what the answer decides.
    know(web, { u"rebind.test"_s, u"unknown.test"_s, u"cdn.example.com"_s });
    const struct {
        const char *name;
        QUrl url;
        QUrl page;
        bool fetched;
    } cases[] = {
        { "the agent page's own picture", local(forward, u"/logo.png"_s), agentPage, true },
        { "the agent page's own page", agentPage, agentPage, true },
        { "an outside picture on the agent page", QUrl(u"https://cdn.example.com/a.js"_s), agentPage, true },
        { "an outside page's own script", QUrl(u"https://example.com/a.js"_s), QUrl(u"https://example.com/"_s), true },
        { "an outside page fetching a forwarded page", local(forward, u"/api/secrets"_s),
            QUrl(u"https://example.com/"_s), false },
        { "an outside page fetching it by name",
            QUrl(u"http://localhost:%1/api"_s.arg(forward.local)), QUrl(u"https://example.com/"_s), false },
        { "a request with no page", local(forward, u"/api"_s), QUrl(), false },
        // Another port of 127.0.0.1 is no forward of this preview's: another agent's forward,
        // or a local service. No page of the preview reaches it, by socket or fetch.
        { "an outside page fetching a port of this computer that is no forward of its own",
            QUrl(u"http://127.0.0.1:%1/secret-fetch"_s.arg(service)), outsidePage, false },
        { "an outside page's socket to it", QUrl(u"ws://127.0.0.1:%1/secret-ws"_s.arg(service)), outsidePage, false },
        { "an outside page's secure socket to it", QUrl(u"wss://127.0.0.1:%1/secret-ws"_s.arg(service)), outsidePage,
            false },
        // Sockets are requests of their page like any other.
        { "an outside page's socket to a forwarded page", QUrl(u"ws://127.0.0.1:%1/ws"_s.arg(forward.local)),
            outsidePage, false },
        { "the agent page's own socket", QUrl(u"ws://127.0.0.1:%1/ws"_s.arg(forward.local)), agentPage, true },
        // The forwarder answers its own address alone, whichever page asks.
        { "an outside page fetching it by a name that resolves here",
            QUrl(u"http://rebind.test:%1/api"_s.arg(forward.local)), outsidePage, false },
        { "the agent page fetching its own port by name", QUrl(u"http://localhost:%1/api"_s.arg(forward.local)),
            agentPage, false },
        { "the agent page fetching its own port by a name that resolves here",
            QUrl(u"http://rebind.test:%1/api"_s.arg(forward.local)), agentPage, false },
        // The forwarder refuses what the policy cannot see resolve here (AgentPortForwarderTest).
        { "an outside page fetching it by a name the policy cannot resolve",
            QUrl(u"http://unknown.test:%1/api"_s.arg(forward.local)), outsidePage, true },
        // The agent's pages send nothing to the person's other local services.
        { "the agent page fetching another port of this computer", QUrl(u"http://127.0.0.1:%1/"_s.arg(service)),
            agentPage, false },
        { "the agent page posting to it by name", QUrl(u"http://localhost:%1/post"_s.arg(service)), agentPage, false },
        { "the agent page's socket to it", QUrl(u"ws://[::1]:%1/"_s.arg(service)), agentPage, false },
        { "the agent page fetching it by a name that resolves here",
            QUrl(u"http://rebind.test:%1/"_s.arg(service)), agentPage, false },
        { "an outside page fetching it by a name that resolves here", QUrl(u"http://rebind.test:%1/"_s.arg(service)),
            outsidePage, true },
        // A page of no known maker (a frame of no origin of its own) may be an outside frame's
        // or the agent's, and is held to both.
        { "a page of no known maker fetching it by a name that resolves here",
            QUrl(u"http://rebind.test:%1/"_s.arg(service)), QUrl(), false },
        { "a page of no known maker's socket to a forwarded page", QUrl(u"ws://127.0.0.1:%1/ws"_s.arg(forward.local)),
            QUrl(), false },
        { "a page of no known maker's outside picture", QUrl(u"https://cdn.example.com/a.js"_s), QUrl(), true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page->request(c.url, c.page), c.fetched);
    }
    // Names are looked up only where the answer can refuse, and once each.
    EXPECT_FALSE(page->request(QUrl(u"http://rebind.test:%1/again"_s.arg(service)), agentPage));
    EXPECT_EQ(lookups.count(u"rebind.test"_s), 1);
    EXPECT_TRUE(page->request(QUrl(u"https://outside-cdn.test/a.js"_s), outsidePage));
    EXPECT_FALSE(lookups.contains(u"outside-cdn.test"_s));
}

TEST_F(AgentWebPolicyTest, ANameIsLookedUpAwayFromTheMainThreadAndItsRequestsWaitForTheAnswer)
{
    const int port = freePort();
    AgentWeb &web = showing(port);
    const CloudForwardedPort forward = *forwardOf(web, port);
    const QUrl agentPage = local(forward, u"/"_s);
    const int service = freePort();
    names.insert(u"slow.test"_s, { QHostAddress(QHostAddress::LocalHost) });
    names.insert(u"public.test"_s, { QHostAddress(u"93.184.216.34"_s) });
    resolving->slow = true;

    // The engine's hooks return while the resolver is still inside its look-up: the request
    // and the navigation are refused for now, and nothing is answered yet.
    const int loads = page->loads.size();
    EXPECT_FALSE(page->request(QUrl(u"http://slow.test:%1/"_s.arg(service)), agentPage));
    resolving->entered.acquire();
    EXPECT_FALSE(page->request(QUrl(u"https://public.test/app.js"_s), agentPage));
    EXPECT_FALSE(page->navigate(QUrl(u"http://slow.test:%1/x"_s.arg(forward.local))));
    EXPECT_TRUE(web.lookingUp());
    {
        const std::lock_guard<std::mutex> held(resolving->lock);
        EXPECT_TRUE(lookups.isEmpty());
    }
    EXPECT_EQ(page->loads.size(), loads);

    // Once answered, the held navigation is asked again (the forwarded port by a name that
    // resolves here opens the agent's port), and requests follow the answers without asking again.
    resolving->gate.release(2);
    ASSERT_TRUE(answered(web));
    ASSERT_TRUE(spinFor([&] { return page->loads.size() > loads; }));
    EXPECT_EQ(page->loads.last().url, local(forward, u"/x"_s));
    EXPECT_FALSE(page->request(QUrl(u"http://slow.test:%1/"_s.arg(service)), agentPage));
    EXPECT_TRUE(page->request(QUrl(u"https://public.test/app.js"_s), agentPage));
    EXPECT_FALSE(web.lookingUp());
    const std::lock_guard<std::mutex> held(resolving->lock);
    EXPECT_EQ(lookups.count(u"slow.test"_s), 1);
    EXPECT_EQ(lookups.count(u"public.test"_s), 1);
}

TEST_F(AgentWebPolicyTest, APageWhoseRequestsWaitedForNamesLoadsOnceMoreWhenTheyAnswered)
{
    const int port = freePort();
    AgentWeb &web = showing(port);
    const QUrl agentPage = local(*forwardOf(web, port), u"/"_s);
    names.insert(u"cdn.test"_s, { QHostAddress(u"93.184.216.34"_s) });
    runTask(web.reload());
    ASSERT_TRUE(page->loading());
    qsizetype loads = page->loads.size();
    EXPECT_FALSE(page->request(QUrl(u"https://cdn.test/style.css"_s), agentPage));
    ASSERT_TRUE(answered(web));
    ASSERT_EQ(page->loads.size(), loads + 1);
    EXPECT_EQ(page->loads.last().url, agentPage);
    EXPECT_TRUE(page->request(QUrl(u"https://cdn.test/style.css"_s), agentPage));
    // A page that had finished loading is left as it is: its script asks again itself.
    page->finish();
    ASSERT_FALSE(page->loading());
    loads = page->loads.size();
    EXPECT_FALSE(page->request(QUrl(u"https://late.test/api"_s), agentPage));
    ASSERT_TRUE(answered(web));
    EXPECT_EQ(page->loads.size(), loads);

    // So does a page whose frame waited for a name: a frame refused fires nothing its page
    // could wait on.
    names.insert(u"embed.test"_s, { QHostAddress(u"93.184.216.34"_s) });
    runTask(web.reload());
    ASSERT_TRUE(page->loading());
    loads = page->loads.size();
    EXPECT_FALSE(page->navigate(QUrl(u"https://embed.test/video"_s), false));
    ASSERT_TRUE(answered(web));
    ASSERT_EQ(page->loads.size(), loads + 1);
    EXPECT_EQ(page->loads.last().url, agentPage);
    EXPECT_TRUE(page->navigate(QUrl(u"https://embed.test/video"_s), false));
    page->finish();

    // The next page sends its first requests while its load has not committed yet, the agent's
    // page still the last in history: the page that loads again is the one that asked. (An
    // outside page waits for a name only when it asks for a forwarded port by it.)
    const int forwarded = forwardOf(web, port)->local;
    const QUrl next(u"https://next.test/"_s);
    know(web, { u"next.test"_s, u"later.test"_s });
    runTask(web.go(BrowserAddress::parse(next.toString())));
    ASSERT_TRUE(page->loading());
    loads = page->loads.size();
    EXPECT_FALSE(page->request(QUrl(u"http://next-name.test:%1/"_s.arg(forwarded)), next));
    ASSERT_TRUE(answered(web));
    ASSERT_EQ(page->loads.size(), loads + 1);
    EXPECT_EQ(page->loads.last().url, next);
    EXPECT_EQ(page->url(), next);

    // Nor is a page the person has left brought back when its requests' names answer.
    EXPECT_FALSE(page->request(QUrl(u"http://left-name.test:%1/"_s.arg(forwarded)), next));
    const QUrl later(u"https://later.test/"_s);
    runTask(web.go(BrowserAddress::parse(later.toString())));
    loads = page->loads.size();
    ASSERT_TRUE(answered(web));
    EXPECT_EQ(page->loads.size(), loads);
    EXPECT_EQ(page->url(), later);
}

// A page that asks for a fresh name each time it loads is loaded again once for what the
// person did, not once for each of its own loads.
TEST_F(AgentWebPolicyTest, APageAskingFreshNamesAsItLoadsLoadsAgainOncePerNavigationOfThePerson)
{
    const int port = freePort();
    AgentWeb &web = showing(port);
    const QUrl agentPage = local(*forwardOf(web, port), u"/"_s);
    runTask(web.reload());
    const qsizetype loads = page->loads.size();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(page->loading());
        EXPECT_FALSE(page->request(QUrl(u"https://fresh-%1.test/app.js"_s.arg(round)), agentPage));
        ASSERT_TRUE(answered(web));
    }
    EXPECT_EQ(page->loads.size(), loads + 1);

    // The person's next reload earns the page one more.
    runTask(web.reload());
    ASSERT_TRUE(page->loading());
    EXPECT_FALSE(page->request(QUrl(u"https://fresh-after.test/app.js"_s), agentPage));
    ASSERT_TRUE(answered(web));
    EXPECT_EQ(page->loads.size(), loads + 2);
    EXPECT_EQ(page->loads.last().url, agentPage);
}

// An outside page sends itself to a forwarded port by a name not answered yet; the person
// goes back to the agent's page before it answers. The navigation was the outside page's, and
// that page is gone: nothing opens, least of all as a request of the agent's own page.
TEST_F(AgentWebPolicyTest, AHeldNavigationIsAskedAgainAsThePageThatAskedItAndOnlyWhileItIsInView)
{
    const int port = freePort();
    AgentWeb &web = showing(port);
    const CloudForwardedPort forward = *forwardOf(web, port);
    know(web, { u"example.com"_s });
    names.insert(u"slow-rebind.test"_s, { QHostAddress(QHostAddress::LocalHost) });
    names.insert(u"slow-again.test"_s, { QHostAddress(QHostAddress::LocalHost) });
    outside(web);
    resolving->slow = true;

    EXPECT_FALSE(page->navigate(QUrl(u"http://slow-rebind.test:%1/steal?from=outside"_s.arg(forward.local))));
    resolving->entered.acquire();
    runTask(web.go(previewPort(port)));
    page->finish();
    const qsizetype loads = page->loads.size();
    resolving->gate.release();
    ASSERT_TRUE(answered(web));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->loads.size(), loads);
    EXPECT_EQ(page->url(), local(forward, u"/"_s));
    EXPECT_EQ(web.address(), u"localhost:%1"_s.arg(port));
    EXPECT_EQ(web.note(), std::nullopt);

    // Answered while the outside page is still in view, it is judged as that page: an outside
    // page does not open the agent's port, it is only said that it tried.
    outside(web);
    EXPECT_FALSE(page->navigate(QUrl(u"http://slow-again.test:%1/steal"_s.arg(forward.local))));
    resolving->entered.acquire();
    const qsizetype before = page->loads.size();
    resolving->gate.release();
    ASSERT_TRUE(answered(web));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->loads.size(), before);
    EXPECT_EQ(web.note(), BrowserAddress::pageAsked(port));
}

TEST_F(AgentWebPolicyTest, HeldNavigationsAreTheLatestFew)
{
    const int port = freePort();
    AgentWeb &web = showing(port);
    names.insert(u"many.test"_s, { QHostAddress(u"93.184.216.34"_s) });
    resolving->slow = true;
    constexpr int asked = 20;
    for (int i = 0; i < asked; ++i)
        EXPECT_FALSE(page->navigate(QUrl(u"https://many.test/%1"_s.arg(i))));
    resolving->entered.acquire();
    const qsizetype loads = page->loads.size();
    resolving->gate.release();
    ASSERT_TRUE(answered(web));
    ASSERT_TRUE(spinFor([&] { return page->loads.size() >= loads + AgentWeb::heldNavigations; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(page->loads.size(), loads + AgentWeb::heldNavigations);
    EXPECT_EQ(page->loads.at(loads).url, QUrl(u"https://many.test/%1"_s.arg(asked - AgentWeb::heldNavigations)));
    EXPECT_EQ(page->loads.last().url, QUrl(u"https://many.test/%1"_s.arg(asked - 1)));
}

// A page that asks for a fresh name with every request does not make the preview keep
// answers for as long as it is open: the oldest go, and are asked again when needed.
TEST_F(AgentWebPolicyTest, TheAnswersKeptAreTheLatestNames)
{
    const int port = freePort();
    AgentWeb &web = showing(port);
    know(web, { u"first.test"_s });
    QStringList later;
    for (int i = 0; i < AgentWeb::namesKept; ++i)
        later.append(u"later-%1.test"_s.arg(i));
    for (qsizetype from = 0; from < later.size(); from += AgentWeb::namesOutstanding)
        know(web, later.mid(from, AgentWeb::namesOutstanding));
    know(web, { u"first.test"_s, later.last() });
    const std::lock_guard<std::mutex> held(resolving->lock);
    EXPECT_EQ(lookups.count(u"first.test"_s), 2);
    EXPECT_EQ(lookups.count(later.last()), 1);
}

// One preview's page asks for fifty names its name server never answers; another preview's
// look-up is answered all the same.
TEST_F(AgentWebPolicyTest, APreviewsNamesThatNeverAnswerHoldNoOtherPreviewsLookUp)
{
    resolving->heldPrefix = u"held-"_s;
    names.insert(u"free.test"_s, { QHostAddress(u"93.184.216.34"_s) });
    const int port = freePort();
    AgentWeb &first = showing(port);
    const QUrl firstPage = local(*forwardOf(first, port), u"/"_s);
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(page->request(QUrl(u"https://held-%1.test/"_s.arg(i)), firstPage));
    resolving->entered.acquire(AgentWeb::namesRunning);

    AgentWeb &second = preview(u"web-2"_s);
    runTask(second.go(previewPort(port)));
    page->finish();
    const QUrl secondPage = local(*forwardOf(second, port), u"/"_s);
    EXPECT_FALSE(page->request(QUrl(u"https://free.test/app.js"_s), secondPage));
    ASSERT_TRUE(answered(second));
    EXPECT_TRUE(page->request(QUrl(u"https://free.test/app.js"_s), secondPage));
    EXPECT_TRUE(first.lookingUp());
}

// The agent's page uses up its preview's whole share with names that never answer; the person
// then types an outside address. Its name is looked up at once and the address opens.
TEST_F(AgentWebPolicyTest, TheAddressThePersonTypedIsLookedUpBeforeThePagesNames)
{
    resolving->heldPrefix = u"held-"_s;
    names.insert(u"typed.test"_s, { QHostAddress(u"93.184.216.34"_s) });
    const int port = freePort();
    AgentWeb &web = showing(port);
    const QUrl agentPage = local(*forwardOf(web, port), u"/"_s);
    for (int i = 0; i < AgentWeb::namesOutstanding + 8; ++i)
        EXPECT_FALSE(page->request(QUrl(u"https://held-%1.test/"_s.arg(i)), agentPage));
    resolving->entered.acquire(AgentWeb::namesRunning);

    const QUrl typed(u"https://typed.test/docs"_s);
    runTask(web.go(previewWeb(typed.toString())));
    ASSERT_EQ(page->loads.last().url, typed);
    // The engine asks about the load while the agent's page is still the one in view.
    EXPECT_FALSE(page->navigate(typed));
    ASSERT_TRUE(spinFor([&] { return page->loads.size() >= 2 && page->loads.last().url == typed && page->loading(); }));
    EXPECT_TRUE(page->navigate(typed));
    page->finish();
    EXPECT_EQ(page->url(), typed);
    {
        const std::lock_guard<std::mutex> held(resolving->lock);
        EXPECT_TRUE(lookups.contains(u"typed.test"_s));
    }
    // The page's own names still wait.
    EXPECT_TRUE(web.lookingUp());
}

TEST_F(AgentWebPolicyTest, ARedirectToTheAgentPortOfABusyLocalPortReopensThroughItsForwarder)
{
    // The agent's port is taken on this computer, so its forward listens elsewhere.
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const int port = busy.serverPort();
    AgentWeb &web = showing(port);
    const CloudForwardedPort forward = *forwardOf(web, port);
    ASSERT_NE(forward.local, port);
    EXPECT_EQ(web.address(), u"localhost:%1"_s.arg(port));

    EXPECT_FALSE(page->navigate(QUrl(u"http://localhost:%1/login"_s.arg(port))));
    ASSERT_TRUE(spinFor([&] { return page->loads.size() == 2; }));
    EXPECT_EQ(page->loads.last().url, local(forward, u"/login"_s));
    EXPECT_EQ(forwarderRemotes.size(), 1);
    page->finish();
    EXPECT_EQ(web.address(), u"localhost:%1/login"_s.arg(port));
}

TEST_F(AgentWebPolicyTest, NewWindowsOpenInThePreviewOrNowhere)
{
    const int port = freePort();
    const int other = freePort();
    AgentWeb &web = showing(port);

    // On the agent page: another of its ports opens through go().
    page->newWindow(QUrl(u"http://localhost:%1/x"_s.arg(other)));
    ASSERT_TRUE(spinFor([&] { return forwardOf(web, other).has_value() && page->loads.size() == 2; }));
    EXPECT_EQ(page->loads.last().url, local(*forwardOf(web, other), u"/x"_s));
    page->finish();

    // An outside page opens in the same web view.
    page->newWindow(QUrl(u"https://example.com/help"_s));
    ASSERT_TRUE(spinFor([&] { return page->loads.size() == 3; }));
    EXPECT_EQ(page->loads.last().url, QUrl(u"https://example.com/help"_s));
    page->finish();

    page->newWindow(QUrl(u"mailto:someone@example.com"_s));
    page->newWindow(QUrl());
    QCoreApplication::processEvents();
    EXPECT_EQ(page->loads.size(), 3);

    outside(web);
    const int third = freePort();
    page->newWindow(QUrl(u"http://localhost:%1/"_s.arg(third)));
    EXPECT_EQ(web.note(), BrowserAddress::pageAsked(third));
}

TEST_F(AgentWebPolicyTest, AModelThatIsGoneCancelsEverything)
{
    AgentWeb &web = preview();
    ASSERT_NE(web.webView(), nullptr);
    const QPointer<FakePreviewPage> kept = page;
    // The page outlives nothing here, but a delegate without a model answers cancel.
    PreviewPage::Delegate none;
    kept->setDelegate(none);
    EXPECT_FALSE(kept->navigate(QUrl(u"https://example.com/"_s)));
    kept->newWindow(QUrl(u"https://example.com/"_s));
    QCoreApplication::processEvents();
    EXPECT_TRUE(kept->loads.isEmpty());
}

// ---- Refusals and failures ------------------------------------------------------------------

TEST_F(AgentWebTest, ARefusalOfTheShownPortBecomesItsProblemAndAStaleOneOnlyReachesThePlan)
{
    AgentWebServer server;
    const int port = freePort();
    streams.serve(agent, port, server.port());
    streams.plan({ FakePortStreamArea::Plan::refuse(u"port_closed"_s),
        FakePortStreamArea::Plan::refuse(u"credits_exhausted"_s) });
    AgentWeb &web = showing(port);
    const CloudForwardedPort forward = *forwardOf(web, port);

    connectTo(forward);
    ASSERT_TRUE(spinFor([&] { return web.problem().has_value(); }));
    EXPECT_EQ(web.problem()->words, u"Nothing is listening on localhost:%1 in this agent’s machine yet."_s.arg(port));
    EXPECT_TRUE(web.problem()->retry);

    // The page's own failure a moment later does not replace the refusal's sentence.
    page->failLoad({ u"QNetworkReply"_s, 2, u"Connection closed"_s });
    sleeps.advance(AgentWeb::failureGrace);
    QCoreApplication::processEvents();
    EXPECT_EQ(web.problem()->words, u"Nothing is listening on localhost:%1 in this agent’s machine yet."_s.arg(port));

    // The person went elsewhere: a later refusal of that port shows nothing.
    outside(web);
    EXPECT_EQ(web.problem(), std::nullopt);
    connectTo(forward);
    ASSERT_TRUE(spinFor([&] { return planAsks == 1; }));
    EXPECT_EQ(web.problem(), std::nullopt);
}

// The tunnels look each page's names up within its own preview's share: every name a page
// asks for is told with its preview, and a preview that closes is told too.
TEST_F(AgentWebTest, TheTunnelsHearWhichPreviewAskedForEachName)
{
    QList<std::pair<QString, QString>> asked;
    QStringList gone;
    QStringList person;
    make();
    AgentWebs::Services services = webServices();
    services.pageAsked = [&](const QString &preview, const QString &host) { asked.append({ preview, host }); };
    services.previewGone = [&](const QString &preview) { gone.append(preview); };
    services.personAsked = [&](const QString &host) { person.append(host); };
    AgentWebs registry(services);
    AgentWeb &web = *registry.model(agent, u"web-1"_s, *model, std::nullopt);
    const QString card = web.card().toString(QUuid::WithoutBraces);
    runTask(web.go(previewWeb(u"https://typed.test/"_s)));
    EXPECT_EQ(person, QStringList { u"typed.test"_s });
    page->finish();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last(), std::make_pair(card, u"typed.test"_s));
    asked.clear();

    EXPECT_TRUE(page->request(QUrl(u"https://cdn.test/app.js"_s), QUrl(u"https://typed.test/"_s)));
    EXPECT_TRUE(page->navigate(QUrl(u"https://next.test/"_s)));
    EXPECT_EQ(asked, (QList<std::pair<QString, QString>> { { card, u"cdn.test"_s }, { card, u"next.test"_s } }));
    registry.closePage(agent, u"web-1"_s);
    EXPECT_EQ(gone, QStringList { card });
}

TEST_F(AgentWebTest, LoadFailures)
{
    const struct {
        const char *name;
        bool agentPage;
        PreviewPage::LoadError error;
        std::optional<QString> words;
    } cases[] = {
        { "an outside page", false, { u"QNetworkReply"_s, 3, u"Host not found"_s }, u"Host not found"_s },
        { "a cancelled load", false, { u"NSURLErrorDomain"_s, -999, u"cancelled"_s }, std::nullopt },
        { "a load the policy stopped", false, { u"WKErrorDomain"_s, 102, u"Frame load interrupted"_s }, std::nullopt },
        { "an outside page the engine failed", false, { u"ConnectionErrorDomain"_s, -324, u"net::ERR_EMPTY_RESPONSE"_s },
            u"The server sent nothing back."_s },
        // A server the person started in the agent's shell that the platform does not reach.
        { "an agent page", true, { u"ConnectionErrorDomain"_s, -324, u"net::ERR_EMPTY_RESPONSE"_s },
            u"Nothing answered on localhost:%1 in this agent’s machine."_s },
        { "an agent page's cancelled load", true, { u"NSURLErrorDomain"_s, -999, u"cancelled"_s }, std::nullopt },
    };
    const int port = freePort();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AgentWeb &web = *webs().model(agent, QString::fromLatin1(c.name), *model, std::nullopt);
        if (c.agentPage) {
            runTask(web.go(previewPort(port)));
        } else {
            runTask(web.go(BrowserAddress::parse(u"https://example.com/"_s)));
        }
        page->failLoad(c.error);
        const std::optional<AgentWeb::Problem> expected = c.words
            ? std::optional(AgentWeb::Problem {
                u"This page didn’t load: "_s + (c.words->contains(u"%1"_s) ? c.words->arg(port) : *c.words), true })
            : std::nullopt;
        if (c.agentPage) {
            // An agent page waits a moment for the forwarder to explain the failure.
            QCoreApplication::processEvents();
            EXPECT_EQ(web.problem(), std::nullopt);
            sleeps.advance(AgentWeb::failureGrace);
            if (c.words) {
                EXPECT_TRUE(spinFor([&] { return web.problem().has_value(); }));
            }
        }
        EXPECT_EQ(web.problem(), expected);
        webs().closePage(agent, QString::fromLatin1(c.name));
    }
}

// ---- Reload, retry and stop -----------------------------------------------------------------

TEST_F(AgentWebTest, ReloadOpensTheAskedAddressAfterAProblemAndBeforeAnyLoad)
{
    AgentWeb &web = preview();
    // Nothing asked, nothing loaded: nothing to do.
    runTask(web.reload());
    EXPECT_EQ(pagesMade, 0);

    // Asked for but never loaded (no client at the time): reload asks again.
    user.reset();
    const int port = freePort();
    runTask(web.go(previewPort(port, u"/app"_s)));
    ASSERT_TRUE(web.problem());
    signIn(u"person-a"_s);
    runTask(web.reload());
    EXPECT_EQ(web.problem(), std::nullopt);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(previewLoads(*page), QStringList { local(*forwardOf(web, port), u"/app"_s).toString() });
    page->finish();

    // A page shown without a problem is reloaded by the web view itself.
    runTask(web.reload());
    EXPECT_EQ(page->reloads, 1);
    EXPECT_EQ(page->loads.size(), 1);

    // With a problem the asked address opens anew instead.
    page->failLoad({ u"QNetworkReply"_s, 3, u"gone"_s });
    sleeps.advance(AgentWeb::failureGrace);
    ASSERT_TRUE(spinFor([&] { return web.problem().has_value(); }));
    runTask(web.reload());
    EXPECT_EQ(page->reloads, 1);
    EXPECT_EQ(page->loads.size(), 2);
    EXPECT_EQ(web.problem(), std::nullopt);
}

TEST_F(AgentWebTest, StopEndsTheForwardersAndStopsFollowingThePage)
{
    const int port = freePort();
    AgentWeb &web = showing(port);
    ASSERT_EQ(forwarders.size(), 1);
    web.stop();
    EXPECT_TRUE(web.forwards().isEmpty());
    EXPECT_TRUE(ended(*forwarders.first()));
    EXPECT_EQ(page->stops, 1);

    const QString shown = web.address();
    ASSERT_TRUE(page->navigate(QUrl(u"https://example.com/"_s)));
    page->finish();
    EXPECT_EQ(web.address(), shown);
}

TEST_F(AgentWebTest, AnOpeningThatEndsAfterStopStopsItsForwarder)
{
    const int port = freePort();
    AgentWeb &web = preview();
    QCoro::Task<void> going = web.go(previewPort(port));
    ASSERT_EQ(forwarders.size(), 1);
    web.stop();
    runTask(std::move(going));
    EXPECT_TRUE(web.forwards().isEmpty());
    EXPECT_TRUE(ended(*forwarders.first()));
    EXPECT_EQ(pagesMade, 0);
}

TEST_F(AgentWebTest, PublishedValuesSignalOnlyOnChange)
{
    AgentWeb &web = preview();
    QSignalSpy notes(&web, &AgentWeb::noteChanged);
    QSignalSpy changes(&web, &AgentWeb::changed);
    web.setNote(u"a"_s);
    web.setNote(u"a"_s);
    web.setNote(std::nullopt);
    EXPECT_EQ(notes.count(), 2);
    EXPECT_EQ(changes.count(), 2);
}

// ---- Over real sockets ----------------------------------------------------------------------

TEST_F(AgentWebTest, TheAgentsBytesArriveThroughTheForwarderAndARedirectFollowsItsPort)
{
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const int port = busy.serverPort();
    AgentWebServer server;
    server.answer("/", AgentWebServer::redirect("http://localhost:" + QByteArray::number(port) + "/login"));
    server.answer("/login", AgentWebServer::ok("the agent's sign-in page"));
    streams.serve(agent, port, server.port());
    listen({ port });
    fetching = true;

    AgentWeb &web = preview();
    runTask(web.start());
    ASSERT_NE(page, nullptr);
    const bool arrived = spinFor([&] { return page->body == "the agent's sign-in page"; });
    ASSERT_TRUE(arrived);

    const CloudForwardedPort forward = *forwardOf(web, port);
    EXPECT_NE(forward.local, port);
    EXPECT_EQ(previewLoads(*page), (QStringList { local(forward, u"/"_s).toString(), local(forward, u"/login"_s).toString() }));
    EXPECT_EQ(web.address(), u"localhost:%1/login"_s.arg(port));
    EXPECT_EQ(server.paths(), (QList<QByteArray> { "/", "/login" }));
    EXPECT_EQ(forwarderRemotes.size(), 1);
    // Each connection went over its own stream of the agent's port, with the bearer token.
    const QList<FakePortStreamArea::Connection> connections = streams.connections();
    ASSERT_EQ(connections.size(), 2);
    EXPECT_EQ(connections.first().port, port);
    EXPECT_TRUE(connections.first().input.startsWith("GET / HTTP/1.1"));
    EXPECT_EQ(web.problem(), std::nullopt);
}

} // namespace
} // namespace quenby::test
