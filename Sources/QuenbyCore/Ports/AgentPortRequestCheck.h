#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace quenby {

// What a forwarder makes of a request head on a connection before any of it reaches the
// agent. Its ports exist for the web preview, which loads them as http://127.0.0.1:<port>/
// and nothing else: a browser that reaches the same port by another name (a name server that
// answers 127.0.0.1 for a foreign name, a line of /etc/hosts, "localhost") still sends that
// name in its Host header, and a page of that name must not read the agent's pages. So the
// request must be HTTP/1.x in origin form with exactly one Host header naming the
// listener's own address and port; anything else is refused with a short HTTP answer. A
// browser also says whose page asked (Sec-Fetch-Site): an outside page in the person's own
// browser that reaches 127.0.0.1 by address passes the Host check, so a request that says it
// comes from another site is refused too. The preview's own loads say "none" (typed or opened
// by the application) or "same-origin" (the agent's page asking for its own parts). A request
// that names its page's Origin (a WebSocket's handshake always does, with no Sec-Fetch-Site)
// passes only when that origin is one of this agent's own forwards.
//
// Every request of a connection is judged so (AgentPortLink, AgentPortRequestStream finding
// where each begins): a browser sends a page's later requests, those of an outside frame
// inside it too, over the connections the page's earlier loads opened.
namespace AgentPortRequestCheck {

enum class Verdict {
    // The head is not whole yet and nothing in it is wrong so far.
    more,
    pass,
    // HTTP, but for another host (or none, or several).
    misdirected,
    // HTTP for this host, asked for by a page of another site (or of a sibling name).
    crossSite,
    // Not an HTTP/1.x request this forwarder serves, or a head past the limit.
    malformed,
};

// The longest head that is waited for; what the forwarder holds of it goes to the agent as
// one message, so it is no longer than one.
inline constexpr qsizetype headLimit = 65'536;

// The host the preview loads a forward by: the address the listener listens on.
inline constexpr QByteArrayView ownHost = "127.0.0.1";

// Whether a port of this computer's loopback is one of the same agent's forwards.
using OwnForward = std::function<bool(quint16 port)>;

// Judges what a connection sent so far, for a listener on `port`. A page of another forward
// of the same agent (its app served on two ports, its front calling its back) is of the same
// site as this one, and passes when `ownForward` knows the port its origin names; another
// agent's forward is no page of this one's.
[[nodiscard]] Verdict verdict(QByteArrayView received, quint16 port, const OwnForward &ownForward = {});

// The whole answer a refused connection gets before it closes; empty for more and pass.
[[nodiscard]] QByteArray answer(Verdict verdict);

} // namespace AgentPortRequestCheck
} // namespace quenby
