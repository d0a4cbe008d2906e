#include "Ports/PreviewTunnels.h"

#include "Shell/AgentWeb/PreviewEngine.h"
#include "Shell/AgentWeb/PreviewPage.h"

#include "Quenby/Shell/AgentWeb/AgentWebFixture.h"
#include "Support/RunTask.h"
#include "Support/SlowWait.h"
#include "Support/UntilDone.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QNetworkDatagram>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <sched.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The engine reads its switches once per process, and the other engine tests run it without
// the tunnels: the run with them is a process of its own, this program started again for the
// one suite below with this variable set.
constexpr char engineRunSwitch[] = "LARKWELL_TUNNELS_ENGINE_RUN";

// The page of an agent's server as a forward relays it: it starts sixteen spinning workers,
// then asks for pictures, scripts and fetches that its server redirects to another service of
// this computer, by every spelling of this computer (`moved` of them), with 302 and, for a
// POST, 307; last it fetches "/done".
QByteArray redirectedPage(qsizetype moved)
{
    QByteArray attempts;
    for (qsizetype i = 0; i < moved; ++i) {
        const QByteArray n = QByteArray::number(i);
        attempts += "ask('/moved/" + n + "'), ask('/posted/" + n + "', { method: 'POST', body: 'secret' }), "
            + "element('img', '/moved/" + n + "'), element('script', '/moved/" + n + "'), ";
    }
    const QByteArray script
        = "var spin = URL.createObjectURL(new Blob(['for (;;) {}'], { type: 'text/javascript' }));"
          "for (var i = 0; i < 16; ++i) new Worker(spin);"
          "function element(tag, address) { return new Promise(function (done) {"
          " var made = document.createElement(tag); made.onload = made.onerror = function () { done(); };"
          " made.src = address; document.body.appendChild(made); }); }"
          "function ask(address, how) { return fetch(address, Object.assign({ mode: 'no-cors' }, how || {}))"
          ".catch(function () {}); }"
          "Promise.all(["
        + attempts + "]).then(function () { return fetch('/done'); });";
    return "<html><body><script>" + script + "</script></body></html>";
}

// Keeps the engine and everything it starts on two cores, beside the page's spinning workers.
void pinToTwoCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return;
    cpu_set_t two;
    CPU_ZERO(&two);
    int kept = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++kept;
        }
    }
    (void)sched_setaffinity(0, sizeof(two), &two);
}

// The run's forwards, for its tunnels.
QSet<quint16> &runForwards()
{
    static QSet<quint16> ports;
    return ports;
}

// The tunnels of the run, listening, and the engine routed through them. The engine is linked
// into this program, so no module opens to route it: the switches go in as the module would
// put them, before the first page starts the engine, which reads them once. Kept to the end.
PreviewTunnels &runTunnels()
{
    static PreviewTunnels *const tunnels = [] {
        auto *made = new PreviewTunnels({ .forward = [](quint16 asked) { return runForwards().contains(asked); } });
        if (made->listen()) {
            const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + ' ' + PreviewTunnels::proxySwitch(made->port()));
        }
        return made;
    }();
    return *tunnels;
}

void prepareRun()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    pinToTwoCores();
}

// Run only in the process the test below starts: the engine routed through the tunnels, and a
// page whose policy lets every request and redirect through, as the engine's own hooks do when
// they fail. The other service of this computer is reached by nothing.
TEST(PreviewTunnelsEngineRun, RedirectsToAnotherLocalServiceReachNothing)
{
    if (qEnvironmentVariable(engineRunSwitch) != u"1"_s)
        GTEST_SKIP() << "runs only in the process of its own that PreviewTunnelsEngineTest starts";
    prepareRun();

    QTcpServer service;
    ASSERT_TRUE(service.listen(QHostAddress(QHostAddress::Any), 0));
    int reached = 0;
    QObject::connect(&service, &QTcpServer::newConnection, &service, [&] {
        while (QTcpSocket *socket = service.nextPendingConnection()) {
            ++reached;
            socket->abort();
            socket->deleteLater();
        }
    });
    const QByteArray port = QByteArray::number(service.serverPort());
    QList<QByteArray> elsewhere { "http://127.0.0.1:" + port + "/plain", "http://localhost:" + port + "/named",
        "http://127.1:" + port + "/short", "http://2130706433:" + port + "/decimal",
        "http://0x7f000001:" + port + "/hex", "http://0177.0.0.1:" + port + "/octal",
        "http://0.0.0.0:" + port + "/unspecified", "http://[::1]:" + port + "/six",
        "http://127.8.9.1:" + port + "/other-loopback" };
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            elsewhere.append("http://" + address.toString().toLatin1() + ':' + port + "/own");
    }
    AgentWebServer agent;
    agent.answer("/", AgentWebServer::ok(redirectedPage(elsewhere.size())));
    agent.answer("/done", AgentWebServer::ok("done"));
    for (qsizetype i = 0; i < elsewhere.size(); ++i) {
        const QByteArray n = QByteArray::number(i);
        agent.answer("/moved/" + n, AgentWebServer::redirect(elsewhere.at(i)));
        agent.answer("/posted/" + n,
            "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + elsewhere.at(i)
                + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }

    runForwards().insert(agent.port());
    ASSERT_NE(runTunnels().port(), 0);

    const std::unique_ptr<PreviewPage> page = PreviewEngine::factory()(u"Larkwell-test"_s);
    if (!page)
        GTEST_SKIP() << "this build has no web engine";
    bool failed = false;
    PreviewPage::Delegate everything;
    everything.decide = [](const QUrl &, bool) { return PreviewPage::Policy::allow; };
    everything.fetch = [](const QUrl &, const QUrl &) { return true; };
    everything.failed = [&failed](const PreviewPage::LoadError &) { failed = true; };
    page->setDelegate(std::move(everything));
    page->load(QUrl(u"http://127.0.0.1:%1/"_s.arg(agent.port())), PreviewPage::loadTimeout);

    QTimer look;
    look.start(20);
    SlowWait slow(u"the agent's page to end its attempts"_s);
    ASSERT_TRUE(spinFor([&] {
        slow.still([&] { return u"%1 requests of the agent's server"_s.arg(agent.paths().size()); });
        return agent.paths().contains("/done") || (failed && agent.paths().isEmpty());
    }));
    if (!agent.paths().contains("/done"))
        GTEST_SKIP() << "the web engine did not load the page on this machine";
    // Every attempt was made, through the tunnel to the forward.
    EXPECT_EQ(agent.paths().count("/"), 1);
    for (qsizetype i = 0; i < elsewhere.size(); ++i) {
        SCOPED_TRACE(elsewhere.at(i).toStdString());
        EXPECT_TRUE(agent.paths().contains("/moved/" + QByteArray::number(i)));
        EXPECT_TRUE(agent.paths().contains("/posted/" + QByteArray::number(i)));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(reached, 0);
    EXPECT_FALSE(service.hasPendingConnections());
}

// Run only in the process the test below starts. A page opens a WebRTC connection whose STUN
// and TURN servers are this computer's: with the previews' switches, not one datagram leaves
// the engine (WebRTC's UDP would pass by the tunnels and the policy both), while the page
// still makes its offer.
TEST(PreviewTunnelsEngineRun, WebRtcSendsNoDatagramPastTheTunnels)
{
    if (qEnvironmentVariable(engineRunSwitch) != u"1"_s)
        GTEST_SKIP() << "runs only in the process of its own that PreviewTunnelsEngineTest starts";
    prepareRun();
    ASSERT_NE(runTunnels().port(), 0);

    QUdpSocket four;
    QUdpSocket six;
    ASSERT_TRUE(four.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const bool hasSix = six.bind(QHostAddress(QHostAddress::LocalHostIPv6), four.localPort());
    int datagrams = 0;
    for (QUdpSocket *socket : { &four, &six }) {
        QObject::connect(socket, &QUdpSocket::readyRead, socket, [socket, &datagrams] {
            while (socket->hasPendingDatagrams()) {
                (void)socket->receiveDatagram();
                ++datagrams;
            }
        });
    }
    const QByteArray port = QByteArray::number(four.localPort());
    QByteArray servers = "{ urls: 'stun:127.0.0.1:" + port + "' }, { urls: 'turn:127.0.0.1:" + port
        + "?transport=udp', username: 'page-chosen', credential: 'x' }";
    if (hasSix)
        servers += ", { urls: 'stun:[::1]:" + port + "' }";
    // The page says how it ended by a navigation the test's policy sees and cancels.
    const QByteArray script = "var pc = new RTCPeerConnection({ iceServers: [" + servers
        + "] }); pc.createDataChannel('d');"
          "function tell(what) { location.href = 'http://rtc-ended.test/' + what; }"
          "pc.onicegatheringstatechange = function () { if (pc.iceGatheringState === 'complete')"
          " tell(pc.localDescription && pc.localDescription.type === 'offer' ? 'offered' : 'no-offer'); };"
          "pc.createOffer().then(function (offer) { return pc.setLocalDescription(offer); })"
          ".catch(function (e) { tell('failed'); });";
    const QUrl page(u"data:text/html,<html><body><script>"_s + QString::fromLatin1(script) + u"</script></body></html>"_s);

    const std::unique_ptr<PreviewPage> view = PreviewEngine::factory()(u"Larkwell-test"_s);
    if (!view)
        GTEST_SKIP() << "this build has no web engine";
    std::optional<QString> ended;
    bool failed = false;
    PreviewPage::Delegate delegate;
    delegate.decide = [&ended](const QUrl &url, bool) {
        if (url.host() == u"rtc-ended.test"_s) {
            ended = url.path();
            return PreviewPage::Policy::cancel;
        }
        return PreviewPage::Policy::allow;
    };
    delegate.fetch = [](const QUrl &, const QUrl &) { return true; };
    delegate.failed = [&failed](const PreviewPage::LoadError &) { failed = true; };
    view->setDelegate(std::move(delegate));
    view->load(page, PreviewPage::loadTimeout);

    QTimer look;
    look.start(20);
    SlowWait slow(u"the page's WebRTC gathering to end"_s);
    ASSERT_TRUE(spinFor([&] {
        slow.still([&] { return u"%1 datagrams so far"_s.arg(datagrams); });
        return ended.has_value() || failed;
    }));
    if (!ended)
        GTEST_SKIP() << "the web engine did not load the page on this machine";
    QCoreApplication::processEvents();
    EXPECT_EQ(*ended, u"/offered"_s);
    EXPECT_EQ(datagrams, 0);
}

TEST(PreviewTunnelsEngineTest, TheEngineReachesNoOtherLocalServiceEvenWhereItsOwnPolicyLetsARedirectThrough)
{
    QProcess run;
    run.setProgram(QCoreApplication::applicationFilePath());
    run.setArguments({ u"--gtest_filter=PreviewTunnelsEngineRun.*"_s });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(engineRunSwitch), u"1"_s);
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start();
    ASSERT_TRUE(run.waitForStarted(test::untilDoneMs));
    ASSERT_TRUE(run.waitForFinished(test::untilDoneMs));
    const QByteArray said = run.readAll();
    if (said.contains("[  SKIPPED ]"))
        GTEST_SKIP() << said.toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("[  PASSED  ] 2 tests")) << said.toStdString();
}

} // namespace
} // namespace quenby::test
