#include "Board/BrowserAddress.h"

#include "Pods/CloudForwardedPort.h"

#include <QHostAddress>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

BrowserAddress agentPortAt(int port, const QString &path)
{
    return { BrowserAddress::AgentPort { port, path } };
}

BrowserAddress refusal(const QString &sentence)
{
    return { BrowserAddress::Invalid { sentence } };
}

BrowserAddress webAt(const QString &url)
{
    return { BrowserAddress::Web { QUrl(url) } };
}

std::string describeAddress(const BrowserAddress &address)
{
    if (const auto *port = std::get_if<BrowserAddress::AgentPort>(&address.value))
        return "agentPort " + std::to_string(port->port) + " " + port->path.toStdString();
    if (const auto *web = std::get_if<BrowserAddress::Web>(&address.value))
        return "web " + web->url.toString(QUrl::FullyEncoded).toStdString();
    return "invalid " + std::get<BrowserAddress::Invalid>(address.value).sentence.toStdString();
}

} // namespace

namespace quenby {
// Readable failures: gtest finds this through the argument's namespace.
void PrintTo(const BrowserAddress &address, std::ostream *out)
{
    *out << describeAddress(address);
}
} // namespace quenby

namespace {

struct AddressCase
{
    QString text;
    BrowserAddress expected;
};

void expectReadings(BrowserAddress (*read)(const QString &), const QList<AddressCase> &cases)
{
    for (const AddressCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const BrowserAddress got = read(c.text);
        EXPECT_EQ(got, c.expected) << describeAddress(got);
    }
}

TEST(BrowserAddressTest, SentencesAreTheBarsOwn)
{
    EXPECT_EQ(BrowserAddress::hint(), u"Search or type an address, e.g. localhost:3000"_s);
    EXPECT_EQ(BrowserAddress::notAnAddress(),
        u"That isn’t an address. Type one, e.g. localhost:3000 or example.com."_s);
    EXPECT_EQ(BrowserAddress::onlyWeb(),
        u"Only web pages open here: an address that starts with http:// or https://."_s);
    EXPECT_EQ(BrowserAddress::notAPort(), u"That isn’t a port. Ports go from 1 to 65535."_s);
    EXPECT_EQ(BrowserAddress::pageAsked(4000),
        u"This page tried to open localhost:4000. Type it in the address bar to open it."_s);
    EXPECT_EQ(BrowserAddress::closed(3000),
        u"Nothing is listening on localhost:3000 in this agent’s machine yet."_s);
}

TEST(BrowserAddressTest, TypedDigitsAreAPortOfTheAgentsMachine)
{
    expectReadings(&BrowserAddress::typed, {
        { u"3000"_s, agentPortAt(3000, u"/"_s) },
        { u"  3000\n"_s, agentPortAt(3000, u"/"_s) },
        { u"000080"_s, agentPortAt(80, u"/"_s) },
        { u"65535"_s, agentPortAt(65535, u"/"_s) },
        { u"0"_s, refusal(BrowserAddress::notAPort()) },
        { u"65536"_s, refusal(BrowserAddress::notAPort()) },
        { u"99999"_s, refusal(BrowserAddress::notAPort()) },
        { u"1234567"_s, BrowserAddress::search(u"1234567"_s) },
        { u""_s, refusal(BrowserAddress::hint()) },
    });
}

TEST(BrowserAddressTest, ParseReadsPortsWebAddressesAndSearches)
{
    expectReadings(&BrowserAddress::parse, {
        { u""_s, refusal(BrowserAddress::hint()) },
        { u"  \n "_s, refusal(BrowserAddress::hint()) },
        { u"hello world"_s, BrowserAddress::search(u"hello world"_s) },
        { u"notes"_s, BrowserAddress::search(u"notes"_s) },
        { u"localhost"_s, agentPortAt(80, u"/"_s) },
        { u"https://localhost"_s, agentPortAt(443, u"/"_s) },
        { u"LOCALHOST:5173"_s, agentPortAt(5173, u"/"_s) },
        { u"localhost:3000/docs"_s, agentPortAt(3000, u"/docs"_s) },
        { u"127.0.0.1:8080/x?y=1"_s, agentPortAt(8080, u"/x?y=1"_s) },
        { u"[::1]:8000/a"_s, agentPortAt(8000, u"/a"_s) },
        { u"0.0.0.0:4000/a#top"_s, agentPortAt(4000, u"/a#top"_s) },
        { u"localhost:3000/a?"_s, agentPortAt(3000, u"/a?"_s) },
        { u"localhost:3000/é"_s, agentPortAt(3000, u"/%C3%A9"_s) },
        { u"localhost:0"_s, refusal(BrowserAddress::notAPort()) },
        { u"localhost:65536"_s, refusal(BrowserAddress::notAPort()) },
        { u"localhost:99999999999999999999999"_s, refusal(BrowserAddress::notAPort()) },
        { u"localhost:"_s, refusal(BrowserAddress::onlyWeb()) },
        { u"mailto:x"_s, refusal(BrowserAddress::onlyWeb()) },
        { u"about:blank"_s, refusal(BrowserAddress::onlyWeb()) },
        { u"javascript:alert(1)"_s, refusal(BrowserAddress::onlyWeb()) },
        { u"ftp://example.com"_s, refusal(BrowserAddress::onlyWeb()) },
        { u"file:///etc/passwd"_s, refusal(BrowserAddress::onlyWeb()) },
        { u"example.com"_s, webAt(u"https://example.com/"_s) },
        { u"example.com/a?b=1#c"_s, webAt(u"https://example.com/a?b=1#c"_s) },
        { u"http://example.com"_s, webAt(u"http://example.com/"_s) },
        { u"HTTP://Example.com:8443/x"_s, webAt(u"http://Example.com:8443/x"_s) },
        { u"someone@example.com"_s, refusal(BrowserAddress::notAnAddress()) },
    });
}

// Whatever reads as a port of the agent's machine is later loaded through its forward; an
// address that reads as the web must never reach this computer's own loopback, and no text may
// dress a foreign host up as a port.
TEST(BrowserAddressTest, HostileAddressesNeverLeaveOrReachLoopbackUnforwarded)
{
    expectReadings(&BrowserAddress::parse, {
        { u"localhost:3000@evil.example"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"http://localhost:3000@evil.example/"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"http://user:pass@localhost:3000/"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"http://evil.example@127.0.0.1/"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"http://127.0.0.1\\@evil.example/"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"http://evil.example\\.localhost/"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"//evil.example"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"http:///evil.example"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"http://[::1"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"http://[::1]evil.example/"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"http://[fe80::1%25eth0]/"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"http://[v1.evil]/"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"http://localhost:3000x/"_s, refusal(BrowserAddress::notAnAddress()) },
        { u"localhost:3000:4000"_s, refusal(BrowserAddress::notAnAddress()) },
        // A foreign host whose name merely starts like loopback is the web, not a port.
        { u"http://127.0.0.1.evil.example"_s, webAt(u"http://127.0.0.1.evil.example/"_s) },
        { u"localhost.evil.example:3000"_s, webAt(u"https://localhost.evil.example:3000/"_s) },
        { u"http://evil.example#@localhost:3000"_s, webAt(u"http://evil.example/#@localhost:3000"_s) },
        // Other spellings of this computer go through the forward like the plain ones.
        { u"http://%6c%6fcalhost:3000/"_s, agentPortAt(3000, u"/"_s) },
        { u"http://LocalHost.:3000/"_s, agentPortAt(3000, u"/"_s) },
        { u"http://app.localhost:3000/"_s, agentPortAt(3000, u"/"_s) },
        { u"http://127.1:3000/"_s, agentPortAt(3000, u"/"_s) },
        { u"http://2130706433:3000/"_s, agentPortAt(3000, u"/"_s) },
        { u"http://0x7f000001:3000/"_s, agentPortAt(3000, u"/"_s) },
        { u"http://127.8.9.10:3000/"_s, agentPortAt(3000, u"/"_s) },
        { u"http://[::ffff:127.0.0.1]:3000/"_s, agentPortAt(3000, u"/"_s) },
        { u"http://[0:0:0:0:0:0:0:1]:3000/"_s, agentPortAt(3000, u"/"_s) },
        { u"http://[::]:3000/"_s, agentPortAt(3000, u"/"_s) },
        { u"http://ｌｏｃａｌｈｏｓｔ:3000/"_s, agentPortAt(3000, u"/"_s) },
        // Dots a web view would map to "." are not host characters here.
        { u"http://127。0。0。1:3000/"_s, refusal(BrowserAddress::notAnAddress()) },
        // A path that reads like an authority or a backslash stays a path.
        { u"localhost:3000//evil.example"_s, agentPortAt(3000, u"//evil.example"_s) },
        { u"localhost:3000/\\evil.example"_s, agentPortAt(3000, u"/%5Cevil.example"_s) },
    });
}

// Only the text before the first ":" can be a scheme, and only when it reads as one: a "://"
// further on belongs to the path, query or fragment.
TEST(BrowserAddressTest, SchemesInsideAPathOrQueryAreNoSchemeOfTheAddress)
{
    expectReadings(&BrowserAddress::parse, {
        { u"localhost:3000/login?next=http://localhost:3000/"_s,
            agentPortAt(3000, u"/login?next=http://localhost:3000/"_s) },
        { u"127.0.0.1:8080/a?u=https://example.com/x"_s, agentPortAt(8080, u"/a?u=https://example.com/x"_s) },
        { u"localhost:3000/go/http://example.com"_s, agentPortAt(3000, u"/go/http://example.com"_s) },
        { u"localhost:3000/#ftp://x"_s, agentPortAt(3000, u"/#ftp://x"_s) },
        { u"[::1]:8000/?u=http://x"_s, agentPortAt(8000, u"/?u=http://x"_s) },
        { u"http://localhost:3000/?u=http://localhost:4000/"_s, agentPortAt(3000, u"/?u=http://localhost:4000/"_s) },
        { u"example.com/redirect?to=https://example.org/"_s,
            webAt(u"https://example.com/redirect?to=https://example.org/"_s) },
        { u"http://example.com/?u=ftp://x"_s, webAt(u"http://example.com/?u=ftp://x"_s) },
        // What stands before the first ":" and reads as a scheme still decides.
        { u"ftp://example.com/?u=http://x"_s, refusal(BrowserAddress::onlyWeb()) },
        { u"javascript:alert('http://x')"_s, refusal(BrowserAddress::onlyWeb()) },
        { u"mailto:a@b.example?body=http://x"_s, refusal(BrowserAddress::onlyWeb()) },
        { u"a+b.c-d://example.com"_s, refusal(BrowserAddress::onlyWeb()) },
        { u"localhost://example.com"_s, refusal(BrowserAddress::onlyWeb()) },
        { u"localhost:3000@evil.example/?u=http://x"_s, refusal(BrowserAddress::notAnAddress()) },
    });
}

// The bar shows text(); submitting that text again must reach the same place.
TEST(BrowserAddressTest, TheBarTextOfAnAddressReadsBackAsTheSameAddress)
{
    const QString texts[] = { u"localhost:3000/login?next=http://localhost:3000/"_s,
        u"127.0.0.1:8080/a?u=https://example.com/x#f"_s, u"localhost:3000/go/http://example.com"_s,
        u"example.com/redirect?to=https://example.org/"_s, u"http://example.com/?u=ftp://x"_s,
        u"localhost"_s, u"https://localhost"_s, u"localhost:3000/docs"_s, u"[::1]:8000/a"_s,
        u"localhost:3000/é"_s, u"localhost:3000//evil.example"_s, u"localhost:3000/\\evil.example"_s,
        u"example.com/a?b=1#c"_s, u"HTTP://Example.com:8443/x"_s, u"http://evil.example#@localhost:3000"_s,
        u"hello world"_s, u"notes"_s };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const BrowserAddress first = BrowserAddress::parse(text);
        ASSERT_FALSE(std::holds_alternative<BrowserAddress::Invalid>(first.value)) << describeAddress(first);
        const BrowserAddress again = BrowserAddress::parse(first.text());
        EXPECT_EQ(again, first) << first.text().toStdString() << " read back as " << describeAddress(again);
    }
}

TEST(BrowserAddressTest, AgentPortsLoadOnlyThroughTheirForward)
{
    const CloudForwardedPort forward { 3000, 52011, u"http"_s };
    const QString hostile[] = { u"/docs"_s, u"//evil.example"_s, u"@evil.example"_s,
        u"\\\\evil.example"_s, u":80@evil.example"_s, u"/a b?c d#e f"_s, u"/100%"_s };
    for (const QString &text : { u"localhost:3000//evil.example"_s, u"localhost:3000/\\x"_s }) {
        const BrowserAddress reading = BrowserAddress::parse(text);
        const auto *port = std::get_if<BrowserAddress::AgentPort>(&reading.value);
        ASSERT_TRUE(port) << text.toStdString();
        const std::optional<QUrl> url = BrowserAddress::url(forward, port->path);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->host(), u"127.0.0.1"_s);
        EXPECT_EQ(url->port(), 52011);
    }
    for (const QString &path : hostile) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<QUrl> url = BrowserAddress::url(forward, path);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->host(), u"127.0.0.1"_s);
        EXPECT_EQ(url->port(), 52011);
        EXPECT_EQ(url->scheme(), u"http"_s);
    }
    EXPECT_EQ(BrowserAddress::url(forward, u""_s)->toString(), u"http://127.0.0.1:52011/"_s);
    EXPECT_EQ(BrowserAddress::url(forward, u"docs?q=1#top"_s)->toString(QUrl::FullyEncoded),
        u"http://127.0.0.1:52011/docs?q=1#top"_s);
    EXPECT_EQ(BrowserAddress::url(forward, u"/a b"_s)->toString(QUrl::FullyEncoded),
        u"http://127.0.0.1:52011/a%20b"_s);
    EXPECT_EQ(BrowserAddress::url({ 443, 52012, u"https"_s }, u"/"_s)->toString(),
        u"https://127.0.0.1:52012/"_s);
}

TEST(BrowserAddressTest, SearchEscapesEverythingButUnreservedCharacters)
{
    const BrowserAddress found = BrowserAddress::search(u"a b&c=d/é~"_s);
    const auto *web = std::get_if<BrowserAddress::Web>(&found.value);
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url.scheme(), u"https"_s);
    EXPECT_EQ(web->url.path(), u"/search"_s);
    EXPECT_EQ(web->url.query(QUrl::FullyEncoded), u"q=a%20b%26c%3Dd%2F%C3%A9~"_s);
}

TEST(BrowserAddressTest, TextIsTheBarFormOfEachReading)
{
    EXPECT_EQ(agentPortAt(3000, u"/"_s).text(), u"localhost:3000"_s);
    EXPECT_EQ(agentPortAt(3000, u"/docs?a=1"_s).text(), u"localhost:3000/docs?a=1"_s);
    EXPECT_EQ(webAt(u"https://example.com/"_s).text(), u"https://example.com/"_s);
    EXPECT_EQ(refusal(BrowserAddress::hint()).text(), u""_s);
    EXPECT_EQ(BrowserAddress::address(8080, u""_s), u"localhost:8080"_s);
    EXPECT_EQ(BrowserAddress::address(8080, u"api/items"_s), u"localhost:8080/api/items"_s);
}

TEST(BrowserAddressTest, DisplayShowsForwardedPagesUnderTheAgentsPort)
{
    const QList<CloudForwardedPort> forwards { { 3000, 52011, u"http"_s }, { 4000, 52011, u"http"_s },
        { 443, 52020, u"https"_s } };
    struct Case { QString url; QString expected; };
    const Case cases[] = {
        { u"about:blank"_s, u""_s },
        { u"ABOUT:blank"_s, u""_s },
        { u"http://127.0.0.1:52011/docs?a=1#top"_s, u"localhost:3000/docs?a=1#top"_s },
        { u"http://localhost:52011"_s, u"localhost:3000"_s },
        { u"http://[::1]:52020/"_s, u"localhost:443"_s },
        { u"http://127.0.0.1:7000/x"_s, u"localhost:7000/x"_s },
        { u"http://localhost/"_s, u"localhost:80"_s },
        { u"https://example.com/a"_s, u"https://example.com/a"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(BrowserAddress::display(QUrl(c.url), forwards), c.expected);
    }
    // What the bar shows reads back as the agent's port.
    EXPECT_EQ(BrowserAddress::parse(BrowserAddress::display(QUrl(u"http://127.0.0.1:52011/d"_s), forwards)),
        agentPortAt(3000, u"/d"_s));
}

TEST(BrowserAddressTest, NavigationLoadsRefusesOrAsksForAPort)
{
    using Kind = BrowserAddress::Navigation::Kind;
    const QList<CloudForwardedPort> forwards { { 3000, 52011, u"http"_s } };
    struct Case { QString url; BrowserAddress::Navigation expected; };
    const Case cases[] = {
        { u"data:text/html,hi"_s, { Kind::Load, 0, {} } },
        { u"about:blank"_s, { Kind::Load, 0, {} } },
        { u"blob:http://127.0.0.1:52011/1"_s, { Kind::Load, 0, {} } },
        { u"file:///etc/passwd"_s, { Kind::Refuse, 0, {} } },
        { u"javascript:alert(1)"_s, { Kind::Refuse, 0, {} } },
        { u"custom://x"_s, { Kind::Refuse, 0, {} } },
        { u"/relative"_s, { Kind::Refuse, 0, {} } },
        { u"http://127.0.0.1:52011/next"_s, { Kind::Load, 0, {} } },
        { u"http://localhost:4000"_s, { Kind::AgentPort, 4000, u"/"_s } },
        { u"https://localhost/a?b#c"_s, { Kind::AgentPort, 443, u"/a?b#c"_s } },
        { u"http://127.1:5000/"_s, { Kind::AgentPort, 5000, u"/"_s } },
        { u"http://[::1]:6000/"_s, { Kind::AgentPort, 6000, u"/"_s } },
        { u"https://example.com/"_s, { Kind::Load, 0, {} } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(BrowserAddress::navigation(QUrl(c.url), forwards), c.expected);
    }
}

// The forwarder answers only its own address: a forwarded port by any other name of this
// computer, spelled or resolved, asks for the agent's port behind it instead of loading.
TEST(BrowserAddressTest, AForwardedPortByAnotherNameAsksForTheAgentsPortBehindIt)
{
    using Kind = BrowserAddress::Navigation::Kind;
    const QList<CloudForwardedPort> forwards { { 3000, 52011, u"http"_s } };
    const BrowserAddress::Resolver resolve = [](const QString &name) {
        if (name == u"rebind.test"_s)
            return QList<QHostAddress> { QHostAddress(u"127.0.0.1"_s) };
        if (name == u"six.test"_s)
            return QList<QHostAddress> { QHostAddress(u"2001:db8::1"_s), QHostAddress(u"::1"_s) };
        if (name == u"outside.test"_s)
            return QList<QHostAddress> { QHostAddress(u"192.0.2.1"_s) };
        return QList<QHostAddress> {};
    };
    struct Case { QString url; bool resolving; BrowserAddress::Navigation expected; };
    const Case cases[] = {
        { u"http://127.0.0.1:52011/next"_s, true, { Kind::Load, 0, {} } },
        { u"http://localhost:52011/login?a=1"_s, false, { Kind::AgentPort, 3000, u"/login?a=1"_s } },
        { u"http://[::1]:52011/"_s, false, { Kind::AgentPort, 3000, u"/"_s } },
        { u"http://app.localhost:52011/"_s, false, { Kind::AgentPort, 3000, u"/"_s } },
        // Names that resolve to this computer are this computer, when a resolver is asked.
        { u"http://rebind.test:52011/x"_s, true, { Kind::AgentPort, 3000, u"/x"_s } },
        { u"http://six.test:52011/"_s, true, { Kind::AgentPort, 3000, u"/"_s } },
        { u"http://rebind.test:4000/"_s, true, { Kind::AgentPort, 4000, u"/"_s } },
        { u"http://rebind.test:52011/x"_s, false, { Kind::Load, 0, {} } },
        { u"http://outside.test:52011/"_s, true, { Kind::Load, 0, {} } },
        { u"http://unknown.test:52011/"_s, true, { Kind::Load, 0, {} } },
        { u"https://192.0.2.1:52011/"_s, true, { Kind::Load, 0, {} } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString() + (c.resolving ? " resolving" : ""));
        EXPECT_EQ(BrowserAddress::navigation(QUrl(c.url), forwards, c.resolving ? resolve : BrowserAddress::Resolver {}),
            c.expected);
    }
}

TEST(BrowserAddressTest, ANameReachesLoopbackWhenItIsSpelledSoOrResolvesSo)
{
    QStringList asked;
    const BrowserAddress::Resolver resolve = [&asked](const QString &name) {
        asked.append(name);
        if (name == u"rebind.test"_s || name == u"hosts-line"_s)
            return QList<QHostAddress> { QHostAddress(u"127.0.0.1"_s) };
        if (name == u"mapped.test"_s)
            return QList<QHostAddress> { QHostAddress(u"::ffff:127.0.0.1"_s) };
        if (name == u"any.test"_s)
            return QList<QHostAddress> { QHostAddress(u"0.0.0.0"_s) };
        return QList<QHostAddress> { QHostAddress(u"192.0.2.1"_s) };
    };
    for (const QString &host : { u"rebind.test"_s, u"REBIND.test."_s, u"hosts-line"_s, u"mapped.test"_s,
             u"any.test"_s, u"localhost"_s, u"127.0.0.1"_s }) {
        EXPECT_TRUE(BrowserAddress::reachesLoopback(host, resolve)) << host.toStdString();
    }
    for (const QString &host : { u"example.com"_s, u"192.0.2.1"_s, u""_s }) {
        EXPECT_FALSE(BrowserAddress::reachesLoopback(host, resolve)) << host.toStdString();
    }
    EXPECT_FALSE(BrowserAddress::reachesLoopback(u"rebind.test"_s, {}));
    EXPECT_FALSE(BrowserAddress::reachesLoopback(std::nullopt, resolve));
    // Spelled addresses and names under "localhost" are never looked up.
    EXPECT_FALSE(asked.contains(u"192.0.2.1"_s));
    EXPECT_FALSE(asked.contains(u"localhost"_s));
    EXPECT_TRUE(asked.contains(u"rebind.test"_s));
}

TEST(BrowserAddressTest, OnlyAPageOfTheAgentsMachineMayOpenAnotherPort)
{
    const QList<CloudForwardedPort> forwards { { 3000, 52011, u"http"_s } };
    EXPECT_TRUE(BrowserAddress::pageMayOpenAgentPort(QUrl(u"http://127.0.0.1:52011/"_s), forwards));
    EXPECT_TRUE(BrowserAddress::pageMayOpenAgentPort(QUrl(u"http://localhost:52011/a"_s), forwards));
    EXPECT_FALSE(BrowserAddress::pageMayOpenAgentPort(std::nullopt, forwards));
    EXPECT_FALSE(BrowserAddress::pageMayOpenAgentPort(QUrl(u"http://127.0.0.1/"_s), forwards));
    EXPECT_FALSE(BrowserAddress::pageMayOpenAgentPort(QUrl(u"http://127.0.0.1:52012/"_s), forwards));
    EXPECT_FALSE(BrowserAddress::pageMayOpenAgentPort(QUrl(u"https://example.com:52011/"_s), forwards));
}

TEST(BrowserAddressTest, LoopbackHostsInTheirUsualAndDisguisedForms)
{
    for (const QString &host : { u"localhost"_s, u"LOCALHOST"_s, u"127.0.0.1"_s, u"0.0.0.0"_s,
             u"::1"_s, u"[::1]"_s, u"localhost."_s, u"a.localhost"_s, u"127.0.0.2"_s,
             u"::ffff:127.0.0.1"_s, u"%6C%6Fcalhost"_s }) {
        EXPECT_TRUE(BrowserAddress::isLoopback(host)) << host.toStdString();
    }
    for (const QString &host : { u""_s, u"example.com"_s, u"127.0.0.1.evil.example"_s,
             u"localhost.evil.example"_s, u"10.0.0.1"_s, u"::2"_s, u"notlocalhost"_s }) {
        EXPECT_FALSE(BrowserAddress::isLoopback(host)) << host.toStdString();
    }
    EXPECT_FALSE(BrowserAddress::isLoopback(std::nullopt));
}

} // namespace
