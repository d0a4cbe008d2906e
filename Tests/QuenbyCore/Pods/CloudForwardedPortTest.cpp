/*
 * Checks how a port forwarded from a pod is described, and how web addresses on the loopback are
 * recognised and pointed at the local end of their forward. Recognition comes first: an address is
 * rewritten only if it names a loopback port that has a forward.
 */
#include "Pods/CloudForwardedPort.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(CloudForwardedPortTest, TextsSayWhereThePortIsReached)
{
    const CloudForwardedPort same { 3000, 3000, u"http"_s };
    EXPECT_EQ(same.address(), u"127.0.0.1:3000"_s);
    EXPECT_EQ(same.url(), QUrl(u"http://127.0.0.1:3000"_s));
    EXPECT_EQ(same.label(), u"3000"_s);
    EXPECT_EQ(same.help(), u"Open port 3000 running in the cloud"_s);

    // When the two ends differ, address and url use the local port, while the label shows both.
    const CloudForwardedPort moved { 443, 49152, u"https"_s };
    EXPECT_EQ(moved.address(), u"127.0.0.1:49152"_s);
    EXPECT_EQ(moved.url(), QUrl(u"https://127.0.0.1:49152"_s));
    EXPECT_EQ(moved.label(), u"443 → 49152"_s);
    EXPECT_EQ(moved.help(), u"Port 443 in the cloud, reachable here on 49152"_s);
}

TEST(CloudForwardedPortTest, LoopbackPortIsThePortALoopbackWebAddressNames)
{
    // An address without a port takes its scheme's default, 80 or 443. A scheme other than http or
    // https gives nothing, even with a loopback host and a port, and "localhost" must be the whole
    // host name.
    const struct
    {
        QString url;
        std::optional<int> port;
    } cases[] = {
        { u"http://localhost:3000/app"_s, 3000 },
        { u"HTTP://LocalHost:3000"_s, 3000 },
        { u"https://[::1]/"_s, 443 },
        { u"http://127.0.0.1"_s, 80 },
        { u"ftp://localhost:21"_s, std::nullopt },
        { u"http://example.com:3000"_s, std::nullopt },
        { u"http://0.0.0.0:3000"_s, std::nullopt },
        { u"http://localhost.example.com:3000"_s, std::nullopt },
        { u"http:///path"_s, std::nullopt },
        { u"file:///tmp/x"_s, std::nullopt },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(qPrintable(entry.url));
        EXPECT_EQ(CloudForwardedPort::loopbackPort(QUrl(entry.url)), entry.port);
    }
}

TEST(CloudForwardedPortTest, RewritePointsAnAddressAtItsForwardAndLeavesOthersAlone)
{
    const QList<CloudForwardedPort> forwards { { 3000, 3000, u"http"_s }, { 8080, 51000, u"http"_s },
        { 8080, 52000, u"http"_s }, { 443, 53000, u"https"_s } };
    const struct
    {
        QString url;
        QString rewritten;
    } cases[] = {
        { u"http://localhost:8080/a/b?q=1#top"_s, u"http://127.0.0.1:51000/a/b?q=1#top"_s },
        { u"https://[::1]/login"_s, u"https://127.0.0.1:53000/login"_s },
        { u"http://127.0.0.1:3000/"_s, u"http://127.0.0.1:3000/"_s },
        { u"http://localhost:9000/"_s, u"http://localhost:9000/"_s },
        { u"http://example.com:8080/"_s, u"http://example.com:8080/"_s },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(qPrintable(entry.url));
        EXPECT_EQ(CloudForwardedPort::rewrite(QUrl(entry.url), forwards), QUrl(entry.rewritten));
    }
}
