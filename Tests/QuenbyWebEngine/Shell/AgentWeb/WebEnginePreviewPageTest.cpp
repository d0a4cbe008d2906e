/*
 * Serves a small page with an iframe from a loopback server, loads it in the real web engine, and
 * checks what the page asks its delegate and what reaches the server. The delegate's callbacks
 * write into locals of the test, and the server keeps each request's bytes, so the two records can
 * be compared: a refused frame must show up in the first and be absent from the second. Everything
 * runs on one event loop, so the server answers only while the test spins it.
 */
#include "Shell/AgentWeb/WebEnginePreviewPage.h"

#include "Shell/AgentWeb/PreviewEngine.h"

#include "Support/RunTask.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// A page with a frame, served once per request over plain HTTP on 127.0.0.1.
class FramedSite
{
public:
    FramedSite()
    {
        m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    requests.append(request);
                    const QByteArray body = request.startsWith("GET /frame")
                        ? QByteArray("<p>frame</p>")
                        : "<html><body><p>top</p><iframe src=\"/frame\"></iframe></body></html>";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // Closes only after the pending bytes are written, so the reply is not cut
                    // short.
                    socket->disconnectFromHost();
                });
            }
        });
    }

    [[nodiscard]] QUrl url(const QString &path) const
    {
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
    }

    QList<QByteArray> requests;

private:
    QTcpServer m_server;
};

struct EngineAsked
{
    QUrl url;
    bool mainFrame;
};

// Loads a framed page in the real engine; skips when the engine cannot start here (no GPU,
// no sandbox, no display), within a short limit so a machine without it stays fast.
TEST(WebEnginePreviewPageTest, AFramedPageLoadsThroughThePolicyWithTheApplicationName)
{
    ASSERT_TRUE(PreviewEngine::available());
    // Chromium refuses to run as root with its sandbox on, and the variable has to be set before
    // the engine starts.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    FramedSite site;
    // The delegate captures these locals by reference, so they are declared before the page and
    // outlive it.
    QList<EngineAsked> asked;
    bool committed = false;
    std::optional<PreviewPage::LoadError> failure;
    std::unique_ptr<PreviewPage> page = PreviewEngine::factory()(u"Version/18.0 Safari/605.1.15"_s);
    ASSERT_NE(page, nullptr);
    PreviewPage::Delegate delegate;
    delegate.decide = [&asked](const QUrl &url, bool mainFrame) {
        asked.append({ url, mainFrame });
        // The frame is refused, as the policy refuses frames it must not load.
        return url.path() == u"/frame"_s ? PreviewPage::Policy::cancel : PreviewPage::Policy::allow;
    };
    delegate.committed = [&committed] { committed = true; };
    delegate.fetch = [](const QUrl &, const QUrl &) { return true; };
    delegate.failed = [&failure](const PreviewPage::LoadError &error) { failure = error; };
    page->setDelegate(delegate);
    int urlChanges = 0;
    QObject::connect(page.get(), &PreviewPage::urlChanged, page.get(), [&urlChanges] { ++urlChanges; });

    QWidget host;
    page->widget()->setParent(&host);
    host.resize(400, 300);
    host.show();
    page->setZoom(1.25);
    page->load(site.url(u"/"_s), PreviewPage::loadTimeout);
    // Either outcome ends the wait: silence skips the test, while a reported failure fails it
    // below.
    if (!spinFor([&] { return committed || failure.has_value(); }))
        GTEST_SKIP() << "The web engine did not start on this machine";
    ASSERT_FALSE(failure) << failure->text.toStdString();

    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first().url, site.url(u"/"_s));
    EXPECT_TRUE(asked.first().mainFrame);
    // The frame was asked about as a frame, and never fetched.
    spinFor([&] { return asked.size() >= 2; });
    // Commit can come before the frame is asked about; this check catches a wait that ran out and
    // guards at(1).
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked.at(1).url, site.url(u"/frame"_s));
    EXPECT_FALSE(asked.at(1).mainFrame);
    for (const QByteArray &request : std::as_const(site.requests))
        EXPECT_FALSE(request.startsWith("GET /frame"));

    ASSERT_FALSE(site.requests.isEmpty());
    // The suffix given to the factory must follow a closing parenthesis or end its header line.
    EXPECT_TRUE(site.requests.first().contains(") Version/18.0 Safari/605.1.15")
        || site.requests.first().contains(" Version/18.0 Safari/605.1.15\r\n"));
    EXPECT_EQ(page->url(), site.url(u"/"_s));
    EXPECT_GE(urlChanges, 1);
    EXPECT_FALSE(page->loading());
    // The zoom was set before the load and must survive it.
    EXPECT_DOUBLE_EQ(page->zoom(), 1.25);
    // The host is destroyed before the page and deletes its child widgets, so the page's widget is
    // detached first.
    page->widget()->setParent(nullptr);
}

} // namespace
} // namespace quenby::test
