/*
 * Checks how the bytes received so far on a forwarded port are judged: wait for more, let the
 * request pass, or refuse it in one of three ways. The tests hand AgentPortRequestCheck::verdict
 * everything received up to now, not just the newest piece, with the listener's port and, in some,
 * a callback that tells which ports are forwards of ours. The first table covers the shape of the
 * head and its Host, the next three the headers that tell which page is asking. The last two tests
 * cover the size limit and the bytes that answer gives for a verdict.
 */
#include "Ports/AgentPortRequestCheck.h"

#include <QByteArray>
#include <QStringBuilder>

#include <gtest/gtest.h>

using namespace quenby;
using Verdict = AgentPortRequestCheck::Verdict;

namespace {

// Puts a word into the failure message, since a scoped enum has no stream output of its own and a
// bare value would not say which verdict came back.
const char *requestVerdictName(Verdict verdict)
{
    // Leaving out a default case lets compilers that check enum switches point at a verdict added
    // later but not named here. The "?" after the switch serves a value outside the enumerators.
    switch (verdict) {
    case Verdict::more:
        return "more";
    case Verdict::pass:
        return "pass";
    case Verdict::misdirected:
        return "misdirected";
    case Verdict::crossSite:
        return "crossSite";
    case Verdict::malformed:
        return "malformed";
    }
    return "?";
}

TEST(AgentPortRequestCheckTest, OnlyAWholeHeadForTheListenersOwnAddressPasses)
{
    // The rows fix when a verdict may come. A head that is fine so far stays at more until its
    // blank line, even when its Host is already there. Bytes that can't begin a request are
    // malformed at once, with no line end needed, and so is a whole first line that is no request
    // line.
    const struct
    {
        const char *name;
        QByteArray received;
        quint16 port;
        Verdict expected;
    } cases[] = {
        { "nothing yet", "", 52011, Verdict::more },
        { "a method so far", "GE", 52011, Verdict::more },
        { "a request line so far", "GET /a?b=1 HTTP/1.", 52011, Verdict::more },
        { "a line's end so far", "GET / HTTP/1.1\r", 52011, Verdict::more },
        { "a header so far", "GET / HTTP/1.1\r\nHost: 127.0.0.1:52011\r\n", 52011, Verdict::more },
        { "the preview's own request", "GET /a?b=1 HTTP/1.1\r\nHost: 127.0.0.1:52011\r\nAccept: */*\r\n\r\n", 52011,
            Verdict::pass },
        { "with a body after", "POST / HTTP/1.1\r\nHost: 127.0.0.1:52011\r\nContent-Length: 3\r\n\r\nabc", 52011,
            Verdict::pass },
        { "HTTP/1.0", "GET / HTTP/1.0\r\nHost: 127.0.0.1:52011\r\n\r\n", 52011, Verdict::pass },
        { "OPTIONS of the server", "OPTIONS * HTTP/1.1\r\nHost: 127.0.0.1:52011\r\n\r\n", 52011, Verdict::pass },
        { "a socket's upgrade",
            "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:52011\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", 52011,
            Verdict::pass },
        { "the scheme's own port left out", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 80, Verdict::pass },
        { "a port left out that is not the scheme's", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 52011,
            Verdict::misdirected },
        { "another port", "GET / HTTP/1.1\r\nHost: 127.0.0.1:52012\r\n\r\n", 52011, Verdict::misdirected },
        { "a foreign name", "GET / HTTP/1.1\r\nHost: rebind.test:52011\r\n\r\n", 52011, Verdict::misdirected },
        { "localhost", "GET / HTTP/1.1\r\nHost: localhost:52011\r\n\r\n", 52011, Verdict::misdirected },
        { "another spelling of the address", "GET / HTTP/1.1\r\nHost: 127.1:52011\r\n\r\n", 52011,
            Verdict::misdirected },
        { "the IPv6 loopback", "GET / HTTP/1.1\r\nHost: [::1]:52011\r\n\r\n", 52011, Verdict::misdirected },
        { "no host", "GET / HTTP/1.1\r\nAccept: */*\r\n\r\n", 52011, Verdict::misdirected },
        { "an empty host", "GET / HTTP/1.1\r\nHost: \r\n\r\n", 52011, Verdict::misdirected },
        { "two hosts", "GET / HTTP/1.1\r\nHost: 127.0.0.1:52011\r\nHost: 127.0.0.1:52011\r\n\r\n", 52011,
            Verdict::misdirected },
        { "an absolute address", "GET http://rebind.test:52011/ HTTP/1.1\r\nHost: 127.0.0.1:52011\r\n\r\n", 52011,
            Verdict::malformed },
        { "a header name with a space", "GET / HTTP/1.1\r\nHost : 127.0.0.1:52011\r\n\r\n", 52011, Verdict::malformed },
        { "a folded line", "GET / HTTP/1.1\r\nHost: rebind.test\r\n\t127.0.0.1:52011\r\n\r\n", 52011,
            Verdict::malformed },
        { "a bare line feed", "GET / HTTP/1.1\r\nX: a\nHost: 127.0.0.1:52011\r\n\r\n", 52011, Verdict::malformed },
        { "a control character in a value", "GET / HTTP/1.1\r\nHost: 127.0.0.1:52011\x01\r\n\r\n", 52011,
            Verdict::malformed },
        { "HTTP/2 without a handshake", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 52011, Verdict::malformed },
        { "a request line of two words", "GET /\r\nHost: 127.0.0.1:52011\r\n\r\n", 52011, Verdict::malformed },
        { "a whole first line that is no request", "hello there\r\n", 52011, Verdict::malformed },
        { "bytes that begin no request", QByteArray("\x16\x03\x01", 3), 52011, Verdict::malformed },
        { "an empty head", "\r\n\r\n", 52011, Verdict::malformed },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const Verdict got = AgentPortRequestCheck::verdict(each.received, each.port);
        EXPECT_EQ(got, each.expected) << requestVerdictName(got);
    }
}

TEST(AgentPortRequestCheckTest, ARequestFromAnotherSitesPageIsRefused)
{
    // Each field passed in must bring its own line end, because the "\r\n" added last is the blank
    // line that closes the head; without it the verdict would be more. The spelled-out return type
    // turns the sum into a QByteArray even where Qt's + yields a QStringBuilder expression that
    // refers to its operands.
    const auto head = [](const QByteArray &fields) -> QByteArray {
        return "GET /api HTTP/1.1\r\nHost: 127.0.0.1:52011\r\n" + fields + "\r\n";
    };
    const struct
    {
        const char *name;
        QByteArray received;
        // No callback is given here, so Sec-Fetch-Site decides once the Host is right. It passes
        // when absent, none or same-origin, in any case of letters. An unknown word, an empty
        // value or a second copy counts as crossSite, so "cross-site" followed by "none" can't
        // pass on its last value. A wrong Host is reported first, as misdirected.
        Verdict expected;
    } cases[] = {
        { "the preview opening the page", head("Sec-Fetch-Site: none\r\n"), Verdict::pass },
        { "the page asking for its own parts", head("Sec-Fetch-Site: same-origin\r\n"), Verdict::pass },
        { "a client that does not say", head(""), Verdict::pass },
        { "a name and value in other cases", head("sec-fetch-site: Same-Origin\r\n"), Verdict::pass },
        { "an outside page", head("Sec-Fetch-Site: cross-site\r\n"), Verdict::crossSite },
        { "a sibling name's page", head("Sec-Fetch-Site: same-site\r\n"), Verdict::crossSite },
        { "a word no browser sends yet", head("Sec-Fetch-Site: elsewhere\r\n"), Verdict::crossSite },
        { "an empty answer", head("Sec-Fetch-Site: \r\n"), Verdict::crossSite },
        { "two answers", head("Sec-Fetch-Site: cross-site\r\nSec-Fetch-Site: none\r\n"), Verdict::crossSite },
        { "another host still misdirected first",
            "GET / HTTP/1.1\r\nHost: rebind.test:52011\r\nSec-Fetch-Site: cross-site\r\n\r\n", Verdict::misdirected },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const Verdict got = AgentPortRequestCheck::verdict(each.received, 52011);
        EXPECT_EQ(got, each.expected) << requestVerdictName(got);
    }
}

// An agent's app on two ports (its front on one calling its back on another) is one site to
// the browser: a page of another of this application's forwards may ask, no other local
// server's page may.
TEST(AgentPortRequestCheckTest, APageOfAnotherOwnForwardIsTheOnlySameSitePageThatPasses)
{
    const auto head = [](const QByteArray &fields) -> QByteArray {
        // The site is fixed at same-site, so the row about a cross-site page has to write out its
        // whole request: adding a second Sec-Fetch-Site through this helper would test a repeated
        // header instead.
        return "GET /api HTTP/1.1\r\nHost: 127.0.0.1:52011\r\nSec-Fetch-Site: same-site\r\n" + fields + "\r\n";
    };
    // Stands in for the lookup of our own forwards: 52011 is the listener being asked, 52012 its
    // sibling, and a port such as 8080 is unknown.
    const AgentPortRequestCheck::OwnForward ours = [](quint16 port) { return port == 52012 || port == 52011; };
    const struct
    {
        const char *name;
        QByteArray received;
        Verdict expected;
    } cases[] = {
        { "the front of the same agent's app", head("Origin: http://127.0.0.1:52012\r\n"), Verdict::pass },
        { "its picture, named by the page", head("Referer: http://127.0.0.1:52012/cart?x=1\r\n"), Verdict::pass },
        { "another local server's page", head("Origin: http://127.0.0.1:8080\r\n"), Verdict::crossSite },
        { "another name of this computer", head("Origin: http://localhost:52012\r\n"), Verdict::crossSite },
        { "a page that names no origin", head(""), Verdict::crossSite },
        { "an opaque origin", head("Origin: null\r\n"), Verdict::crossSite },
        { "a port of no number", head("Origin: http://127.0.0.1:052012\r\n"), Verdict::crossSite },
        { "a port past the last", head("Origin: http://127.0.0.1:152012\r\n"), Verdict::crossSite },
        { "two origins", head("Origin: http://127.0.0.1:52012\r\nOrigin: http://127.0.0.1:8080\r\n"),
            Verdict::crossSite },
        { "an outside page naming our forward", "GET / HTTP/1.1\r\nHost: 127.0.0.1:52011\r\nSec-Fetch-Site: "
                                                "cross-site\r\nOrigin: http://127.0.0.1:52012\r\n\r\n",
            Verdict::crossSite },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const Verdict got = AgentPortRequestCheck::verdict(each.received, 52011, ours);
        EXPECT_EQ(got, each.expected) << requestVerdictName(got);
    }
    // This is the same request as the table's first row, which passes there; only the callback is
    // left out.
    EXPECT_EQ(AgentPortRequestCheck::verdict(head("Origin: http://127.0.0.1:52012\r\n"), 52011), Verdict::crossSite)
        << "without a way to know its forwards, a forward takes no same-site page";
}

// The engine sends a WebSocket's handshake with no Sec-Fetch-Site, and every handshake names
// its page's Origin: a request that names one passes only from a page of this agent's own
// forwards, whatever else it says or leaves out.
TEST(AgentPortRequestCheckTest, ARequestThatNamesItsOriginPassesOnlyFromThisAgentsForwards)
{
    const auto handshake = [](const QByteArray &fields) -> QByteArray {
        // The handshake carries no Sec-Fetch-Site, which by itself would pass, so the Origin given
        // by each row is what decides.
        return "GET /secret-ws HTTP/1.1\r\nHost: 127.0.0.1:52011\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
            + fields + "\r\n";
    };
    // 52012 is another port of this agent; 52013 is another agent's forward.
    const AgentPortRequestCheck::OwnForward ours = [](quint16 port) { return port == 52012; };
    const struct
    {
        const char *name;
        QByteArray received;
        Verdict expected;
    } cases[] = {
        { "an outside page's socket", handshake("Origin: http://outside.test:8000\r\n"), Verdict::crossSite },
        { "another agent's page", handshake("Origin: http://127.0.0.1:52013\r\n"), Verdict::crossSite },
        { "another local server's page", handshake("Origin: http://127.0.0.1:8080\r\n"), Verdict::crossSite },
        { "this computer by name", handshake("Origin: http://localhost:52011\r\n"), Verdict::crossSite },
        { "the forward's address over another scheme", handshake("Origin: https://127.0.0.1:52011\r\n"),
            Verdict::crossSite },
        { "an origin with more after it", handshake("Origin: http://127.0.0.1:52011.outside.test\r\n"),
            Verdict::crossSite },
        { "an opaque origin", handshake("Origin: null\r\n"), Verdict::crossSite },
        { "an empty origin", handshake("Origin: \r\n"), Verdict::crossSite },
        { "two origins, one ours", handshake("Origin: http://127.0.0.1:52011\r\nOrigin: http://outside.test\r\n"),
            Verdict::crossSite },
        { "a foreign origin that says it was typed",
            handshake("Origin: http://outside.test:8000\r\nSec-Fetch-Site: none\r\n"), Verdict::crossSite },
        { "the agent's own page", handshake("Origin: http://127.0.0.1:52011\r\n"), Verdict::pass },
        { "another port of the agent's app", handshake("Origin: http://127.0.0.1:52012\r\n"), Verdict::pass },
        { "the page posting to itself",
            "POST /api HTTP/1.1\r\nHost: 127.0.0.1:52011\r\nOrigin: http://127.0.0.1:52011\r\nSec-Fetch-Site: "
            "same-origin\r\nContent-Length: 0\r\n\r\n",
            Verdict::pass },
        { "an outside page's form",
            "POST /api HTTP/1.1\r\nHost: 127.0.0.1:52011\r\nOrigin: http://outside.test\r\nContent-Length: "
            "0\r\n\r\n",
            Verdict::crossSite },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const Verdict got = AgentPortRequestCheck::verdict(each.received, 52011, ours);
        EXPECT_EQ(got, each.expected) << requestVerdictName(got);
    }
}

TEST(AgentPortRequestCheckTest, AHeadPastTheLimitIsRefusedWithoutWaitingForItsEnd)
{
    QByteArray head = "GET / HTTP/1.1\r\nHost: 127.0.0.1:52011\r\nX-Long: ";
    // Fills the head to one byte below the limit. The text so far is 47 bytes long, so headLimit -
    // 48 letters are added and the size becomes headLimit - 1. With no blank line yet, that is
    // still more.
    head.append(AgentPortRequestCheck::headLimit - head.size() - 1, 'a');
    EXPECT_EQ(AgentPortRequestCheck::verdict(head, 52011), Verdict::more);
    // One more letter brings the size to headLimit exactly, which is already too much for a head
    // without an end. Without this bound a client could make the receiver keep an endless header.
    head.append('a');
    EXPECT_EQ(AgentPortRequestCheck::verdict(head, 52011), Verdict::malformed);
}

TEST(AgentPortRequestCheckTest, RefusalsAreWholeAnswersThatCloseTheConnection)
{
    // "Content-Length: 0" makes the answer complete without a body, so the client doesn't wait for
    // one before the connection closes.
    EXPECT_EQ(AgentPortRequestCheck::answer(Verdict::misdirected),
        QByteArray("HTTP/1.1 421 Misdirected Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(AgentPortRequestCheck::answer(Verdict::crossSite),
        QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(AgentPortRequestCheck::answer(Verdict::malformed),
        QByteArray("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
    // Pass and more are no refusals, so there is nothing to write back for them and the answer is
    // empty.
    EXPECT_TRUE(AgentPortRequestCheck::answer(Verdict::pass).isEmpty());
    EXPECT_TRUE(AgentPortRequestCheck::answer(Verdict::more).isEmpty());
}

} // namespace
