#include "AgentPortRequestCheck.h"

#include <QList>

#include <optional>

namespace quenby::AgentPortRequestCheck {
namespace {

// RFC 9110's token characters, which make methods and header names.
bool isRequestTokenChar(char c)
{
    static constexpr QByteArrayView others = "!#$%&'*+-.^_`|~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || others.contains(c);
}

bool isRequestToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isRequestTokenChar(c))
            return false;
    }
    return true;
}

// Visible ASCII only: a browser escapes everything else in the address it asks for.
bool isRequestTarget(QByteArrayView target)
{
    if (target.isEmpty())
        return false;
    for (const char c : target) {
        if (c <= 0x20 || c >= 0x7f)
            return false;
    }
    // Origin form, or the asterisk of OPTIONS. An absolute address would name a host of
    // its own, which servers take over the Host header.
    return target.startsWith('/') || target == "*";
}

bool isRequestLine(QByteArrayView line)
{
    const qsizetype first = line.indexOf(' ');
    const qsizetype last = line.lastIndexOf(' ');
    if (first <= 0 || last <= first)
        return false;
    const QByteArrayView version = line.sliced(last + 1);
    return isRequestToken(line.first(first)) && isRequestTarget(line.sliced(first + 1, last - first - 1))
        && (version == "HTTP/1.1" || version == "HTTP/1.0");
}

// Whether the bytes of an unfinished head could still begin a request: its method so far is
// a token, and a first line that is whole reads as a request line.
bool mayBeginRequest(QByteArrayView received)
{
    const qsizetype lineEnd = received.indexOf("\r\n");
    if (lineEnd < 0) {
        const qsizetype space = received.indexOf(' ');
        const QByteArrayView method = space < 0 ? received : received.first(space);
        if (!method.isEmpty() && !isRequestToken(method.endsWith('\r') ? method.chopped(1) : method))
            return false;
        for (const char c : received) {
            if (c == '\n' || (c != '\r' && (c < 0x20 || c == 0x7f)))
                return false;
        }
        return true;
    }
    return isRequestLine(received.first(lineEnd));
}

QByteArrayView trimmedRequestValue(QByteArrayView value)
{
    while (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t'))
        value = value.sliced(1);
    while (!value.isEmpty() && (value.back() == ' ' || value.back() == '\t'))
        value.chop(1);
    return value;
}

bool namesOwnRequestHost(QByteArrayView value, quint16 port)
{
    const QByteArray withPort = ownHost.toByteArray() + ':' + QByteArray::number(port);
    // A browser leaves out the scheme's own port.
    return value == withPort || (port == 80 && value == ownHost);
}

// What the Sec-Fetch-Site header says of the page that asked. Browsers that do not send it
// predate it or are not browsers at all (the agent's own tools), and neither is a page of
// another site. Values other than the preview's own are refused, unknown ones included, so a
// later browser's new word is not read as harmless.
bool fromOwnRequestSite(QByteArrayView value)
{
    return value.compare("none", Qt::CaseInsensitive) == 0 || value.compare("same-origin", Qt::CaseInsensitive) == 0;
}

// The forward's port an origin ("http://127.0.0.1:<port>", or an address of one, as a
// Referer gives it) names, if it names one of this computer's loopback ports at all.
std::optional<quint16> loopbackPortOf(QByteArrayView origin)
{
    const QByteArrayView prefix = "http://127.0.0.1:";
    if (!origin.startsWith(prefix))
        return std::nullopt;
    QByteArrayView digits = origin.sliced(prefix.size());
    if (const qsizetype slash = digits.indexOf('/'); slash >= 0)
        digits = digits.first(slash);
    if (digits.isEmpty() || digits.size() > 5 || digits.front() == '0')
        return std::nullopt;
    quint32 port = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        port = port * 10 + quint32(c - '0');
    }
    if (port > 65535)
        return std::nullopt;
    return quint16(port);
}

} // namespace

Verdict verdict(QByteArrayView received, quint16 port, const OwnForward &ownForward)
{
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0 || end + 4 > headLimit) {
        if (received.size() >= headLimit)
            return Verdict::malformed;
        return mayBeginRequest(received) ? Verdict::more : Verdict::malformed;
    }
    const QByteArrayView head = received.first(end);
    QList<QByteArrayView> lines;
    for (qsizetype start = 0; start <= head.size();) {
        qsizetype next = head.indexOf("\r\n", start);
        if (next < 0)
            next = head.size();
        lines.append(head.sliced(start, next - start));
        start = next + 2;
    }
    if (!isRequestLine(lines.first()))
        return Verdict::malformed;

    int hosts = 0;
    bool own = false;
    int sites = 0;
    bool ownSite = true;
    bool sameSite = false;
    int origins = 0;
    std::optional<QByteArrayView> origin;
    std::optional<QByteArrayView> referer;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines.at(i);
        // A bare CR or LF ends a line for some servers and not for others; a line that
        // begins with a space or a tab folds onto the one before.
        if (line.contains('\r') || line.contains('\n') || line.startsWith(' ') || line.startsWith('\t'))
            return Verdict::malformed;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isRequestToken(line.first(colon)))
            return Verdict::malformed;
        const QByteArrayView value = trimmedRequestValue(line.sliced(colon + 1));
        for (const char c : value) {
            if ((c < 0x20 && c != '\t') || c == 0x7f)
                return Verdict::malformed;
        }
        if (line.first(colon).compare("host", Qt::CaseInsensitive) == 0) {
            ++hosts;
            own = namesOwnRequestHost(value, port);
        } else if (line.first(colon).compare("sec-fetch-site", Qt::CaseInsensitive) == 0) {
            ++sites;
            ownSite = fromOwnRequestSite(value);
            sameSite = value.compare("same-site", Qt::CaseInsensitive) == 0;
        } else if (line.first(colon).compare("origin", Qt::CaseInsensitive) == 0) {
            ++origins;
            origin = value;
        } else if (line.first(colon).compare("referer", Qt::CaseInsensitive) == 0) {
            referer = value;
        }
    }
    if (hosts != 1 || !own)
        return Verdict::misdirected;
    // Two answers to one question leave it open; a browser sends one.
    if (sites > 1 || origins > 1)
        return Verdict::crossSite;
    // A request that names its page's origin (every WebSocket handshake does, and the engine
    // sends those with no Sec-Fetch-Site) passes only from a page of this agent's own
    // forwards: this one, or another port of the same agent's app. An outside page, another
    // agent's page and an opaque origin are refused whatever else the request says.
    if (origin) {
        const std::optional<quint16> from = loopbackPortOf(*origin);
        // An origin is a scheme, a host and a port, nothing after them.
        const bool whole = from && *origin == QByteArray(QByteArray("http://127.0.0.1:") + QByteArray::number(*from));
        const bool ours = whole && (*from == port || (ownForward && ownForward(*from)));
        return ours && (ownSite || sameSite) ? Verdict::pass : Verdict::crossSite;
    }
    if (ownSite)
        return Verdict::pass;
    // Another port of 127.0.0.1 is the same site: a page of another of this agent's forwards
    // passes, any other local server's page does not. A request without an Origin (a
    // picture, a script) names its page in the Referer.
    if (sameSite && ownForward) {
        const std::optional<quint16> from = loopbackPortOf(referer.value_or(QByteArrayView()));
        if (from && *from != port && ownForward(*from))
            return Verdict::pass;
    }
    return Verdict::crossSite;
}

QByteArray answer(Verdict verdict)
{
    switch (verdict) {
    case Verdict::more:
    case Verdict::pass:
        return {};
    case Verdict::crossSite:
        return "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    case Verdict::misdirected:
        return "HTTP/1.1 421 Misdirected Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    case Verdict::malformed:
        return "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    return {};
}

} // namespace quenby::AgentPortRequestCheck
