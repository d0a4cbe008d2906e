#include "BrowserAddress.h"

#include "Board/PreviewChoice.h"
#include "Pods/CloudForwardedPort.h"
#include "Support/HexDigit.h"

#include <QByteArray>
#include <QHostAddress>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The host of the search page; the scheme, path and query key are fixed.
constexpr auto kBrowserSearchHost = "duckduckgo.com";

const QStringList &browserLoopbackNames()
{
    static const QStringList names { u"localhost"_s, u"127.0.0.1"_s, u"0.0.0.0"_s, u"::1"_s };
    return names;
}

bool isBrowserWebScheme(const QString &lowered)
{
    return lowered == u"http"_s || lowered == u"https"_s;
}

// An address as RFC 3986 splits it. `host` keeps the brackets of an IP literal.
struct BrowserComponents
{
    QString scheme;
    bool hasUser = false;
    QString host;
    std::optional<qint64> port;
    QString path;
    std::optional<QString> query;
    std::optional<QString> fragment;
};

// A registered name: unreserved, sub-delimiters and well-formed escapes; letters beyond ASCII
// are let through for the URL library to map, anything else (a backslash, a space) is no host.
bool isBrowserRegName(const QString &host)
{
    static const QString allowed = u"-._~!$&'()*+,;="_s;
    for (qsizetype i = 0; i < host.size(); ++i) {
        const QChar c = host.at(i);
        if (c == u'%') {
            if (i + 2 >= host.size() || hexDigitValue(host.at(i + 1).unicode()) < 0
                || hexDigitValue(host.at(i + 2).unicode()) < 0)
                return false;
            i += 2;
            continue;
        }
        if (c.unicode() > 0x7f ? !c.isLetterOrNumber() && !c.isMark() && !c.isSurrogate()
                               : !(c.isLetterOrNumber() || allowed.contains(c)))
            return false;
    }
    return true;
}

// Splits by the expression of RFC 3986 Appendix B, then the authority into user, host and
// port by hand, refusing what the grammar does not allow.
std::optional<BrowserComponents> splitBrowserAddress(const QString &text)
{
    static const QRegularExpression pattern(
        uR"(^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?$)"_s,
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    BrowserComponents parts;
    parts.scheme = match.captured(2);
    parts.path = match.captured(5);
    if (match.hasCaptured(6))
        parts.query = match.captured(7);
    if (match.hasCaptured(8))
        parts.fragment = match.captured(9);
    if (!match.hasCaptured(3))
        return parts;

    QString authority = match.captured(4);
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        parts.hasUser = true;
        authority = authority.mid(at + 1);
    }
    QString portText;
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        parts.host = authority.left(close + 1);
        const QString rest = authority.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return std::nullopt;
        portText = rest.mid(1);
        // Only an IPv6 address: no zone and no future forms, which no forward serves.
        QHostAddress literal;
        const QString inner = parts.host.mid(1, parts.host.size() - 2);
        if (inner.contains(u'%') || !literal.setAddress(inner)
            || literal.protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
    } else {
        const qsizetype colon = authority.indexOf(u':');
        parts.host = colon < 0 ? authority : authority.left(colon);
        portText = colon < 0 ? QString() : authority.mid(colon + 1);
        if (!isBrowserRegName(parts.host))
            return std::nullopt;
    }
    for (const QChar c : std::as_const(portText)) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    if (!portText.isEmpty()) {
        // Any run of digits past six is out of range; keep the number from overflowing.
        parts.port = portText.size() > 6 ? 65536 : portText.toLongLong();
    }
    return parts;
}

// The host as a web view reaches it: escapes decoded, international names mapped, lower
// case, without brackets or a final dot.
QString browserReachedHost(QString host)
{
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    if (host.contains(u'%'))
        host = QString::fromUtf8(QByteArray::fromPercentEncoding(host.toUtf8()));
    const bool ascii = std::all_of(host.cbegin(), host.cend(),
        [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        host = QString::fromLatin1(QUrl::toAce(host));
    host = host.toLower();
    if (host.endsWith(u'.'))
        host.chop(1);
    return host;
}

int browserDefaultPort(const QString &loweredScheme, std::optional<qint64> port)
{
    if (port)
        return int(*port);
    return loweredScheme == u"https"_s ? 443 : 80;
}

int browserDefaultPort(const QUrl &url)
{
    const int port = url.port();
    return browserDefaultPort(url.scheme().toLower(),
        port == -1 ? std::nullopt : std::optional<qint64>(port));
}

// Characters a path, query or fragment keeps as typed; "%" is handled apart.
constexpr QByteArrayView kBrowserPathKeep = "-._~!$&'()*+,;=:@/";
constexpr QByteArrayView kBrowserQueryKeep = "-._~!$&'()*+,;=:@/?";

// Keeps escapes already written; escapes every other byte outside `keep`, including a "%"
// that starts no escape and a backslash (which web views read as a slash).
QString browserEncoded(const QString &text, QByteArrayView keep)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '%' && i + 2 < bytes.size() && hexDigitValue(bytes.at(i + 1)) >= 0
            && hexDigitValue(bytes.at(i + 2)) >= 0) {
            out += c;
            continue;
        }
        out += QByteArray(1, c).toPercentEncoding(keep.toByteArray());
    }
    return QString::fromLatin1(out);
}

QString browserPath(const BrowserComponents &parts)
{
    QString text = browserEncoded(parts.path, kBrowserPathKeep);
    if (text.isEmpty())
        text = u"/"_s;
    if (parts.query)
        text += u'?' + browserEncoded(*parts.query, kBrowserQueryKeep);
    if (parts.fragment)
        text += u'#' + browserEncoded(*parts.fragment, kBrowserQueryKeep);
    return text;
}

QString browserPath(const QUrl &url)
{
    QString text = url.path(QUrl::FullyEncoded);
    if (text.isEmpty())
        text = u"/"_s;
    if (url.hasQuery())
        text += u'?' + url.query(QUrl::FullyEncoded);
    if (url.hasFragment())
        text += u'#' + url.fragment(QUrl::FullyEncoded);
    return text;
}

const CloudForwardedPort *browserForwardWithLocal(const QList<CloudForwardedPort> &forwards,
    int local)
{
    const auto found = std::find_if(forwards.cbegin(), forwards.cend(),
        [local](const CloudForwardedPort &forward) { return forward.local == local; });
    return found == forwards.cend() ? nullptr : &*found;
}

// What stands before the first ":" when it reads as a scheme (RFC 3986: a letter, then
// letters, digits, "+", "-" and "."); a "://" further on belongs to the path or query.
std::optional<QString> browserLeadingScheme(const QString &text)
{
    static const QRegularExpression schemeName(u"^[A-Za-z][A-Za-z0-9+.-]*\\z"_s);
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0 || !schemeName.match(text.left(colon)).hasMatch())
        return std::nullopt;
    return text.left(colon);
}

// How the text is read: with the scheme it names (http or https), as a host with no scheme
// (no scheme before the first ":", or "name:" and a port), or as another kind of address.
enum class BrowserSchemeReading { named, added, other };

BrowserSchemeReading browserSchemeReading(const QString &text)
{
    const std::optional<QString> scheme = browserLeadingScheme(text);
    if (!scheme)
        return BrowserSchemeReading::added;
    const QString rest = text.mid(scheme->size() + 1);
    if (rest.startsWith(u"//"_s))
        return isBrowserWebScheme(scheme->toLower()) ? BrowserSchemeReading::named : BrowserSchemeReading::other;
    if (!rest.isEmpty() && rest.at(0).isNumber())
        return BrowserSchemeReading::added;
    return BrowserSchemeReading::other;
}

} // namespace

QString BrowserAddress::hint()
{
    return u"Search or type an address, e.g. localhost:3000"_s;
}

QString BrowserAddress::notAnAddress()
{
    return u"That isn’t an address. Type one, e.g. localhost:3000 or example.com."_s;
}

QString BrowserAddress::onlyWeb()
{
    return u"Only web pages open here: an address that starts with http:// or https://."_s;
}

QString BrowserAddress::notAPort()
{
    return u"That isn’t a port. Ports go from 1 to 65535."_s;
}

QString BrowserAddress::text() const
{
    if (const auto *port = std::get_if<AgentPort>(&value))
        return address(port->port, port->path);
    if (const auto *web = std::get_if<Web>(&value))
        return web->url.toString(QUrl::FullyEncoded);
    return {};
}

BrowserAddress BrowserAddress::typed(const QString &text)
{
    const QString trimmed = text.trimmed();
    const bool digits = !trimmed.isEmpty() && trimmed.size() <= 6
        && std::all_of(trimmed.cbegin(), trimmed.cend(),
            [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits)
        return parse(text);
    const int number = trimmed.toInt();
    if (number < 1 || number > 65535)
        return { Invalid { notAPort() } };
    return { AgentPort { number, u"/"_s } };
}

BrowserAddress BrowserAddress::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return { Invalid { hint() } };
    if (std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isSpace(); }))
        return search(trimmed);
    const BrowserSchemeReading scheme = browserSchemeReading(trimmed);
    if (scheme == BrowserSchemeReading::other)
        return { Invalid { onlyWeb() } };
    const bool schemeAdded = scheme == BrowserSchemeReading::added;
    const QString reading = schemeAdded ? u"http://"_s + trimmed : trimmed;

    std::optional<BrowserComponents> parts = splitBrowserAddress(reading);
    if (!parts || parts->host.isEmpty() || parts->hasUser)
        return { Invalid { notAnAddress() } };
    parts->scheme = parts->scheme.toLower();
    if (parts->port && (*parts->port < 1 || *parts->port > 65535))
        return { Invalid { notAPort() } };
    if (isLoopback(parts->host))
        return { AgentPort { browserDefaultPort(parts->scheme, parts->port), browserPath(*parts) } };
    if (schemeAdded) {
        if (!parts->host.contains(u'.'))
            return search(trimmed);
        parts->scheme = u"https"_s;
    }

    QString built = parts->scheme + u"://"_s + parts->host;
    if (parts->port)
        built += u':' + QString::number(*parts->port);
    built += browserPath(*parts);
    const QUrl url(built, QUrl::StrictMode);
    // The URL library must see the host this reading saw: any other host, above all one on
    // this computer, would take the preview where the person did not type.
    if (!url.isValid() || url.host().isEmpty() || isLoopback(url.host()))
        return { Invalid { notAnAddress() } };
    return { Web { url } };
}

BrowserAddress BrowserAddress::search(const QString &words)
{
    const QByteArray encoded = words.toUtf8().toPercentEncoding("-._~");
    const QUrl url(u"https://"_s + QLatin1StringView(kBrowserSearchHost) + u"/search?q="_s
            + QString::fromLatin1(encoded),
        QUrl::StrictMode);
    if (!url.isValid())
        return { Invalid { notAnAddress() } };
    return { Web { url } };
}

QString BrowserAddress::address(int port, const QString &path)
{
    return PreviewChoice::address(port, path);
}

std::optional<QUrl> BrowserAddress::url(const CloudForwardedPort &port, const QString &path)
{
    const QString scheme = port.scheme.toLower();
    if (!isBrowserWebScheme(scheme) || port.local < 1 || port.local > 65535)
        return std::nullopt;
    QString normalised = path.isEmpty() ? u"/"_s : path;
    if (!normalised.startsWith(u'/'))
        normalised.prepend(u'/');
    const QString origin = scheme + u"://"_s + forwardHost() + u':' + QString::number(port.local);
    const auto onThisForward = [&](const QUrl &candidate) {
        return candidate.isValid() && candidate.host() == forwardHost() && candidate.port() == port.local;
    };
    const QUrl direct(origin + normalised, QUrl::StrictMode);
    if (onThisForward(direct))
        return direct;
    static constexpr QByteArrayView fragmentKeep = "-._~!$&'()*+,;=:@/?#";
    const QUrl encoded(origin + browserEncoded(normalised, fragmentKeep), QUrl::StrictMode);
    if (onThisForward(encoded))
        return encoded;
    return std::nullopt;
}

QString BrowserAddress::display(const QUrl &url, const QList<CloudForwardedPort> &forwards)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"about"_s)
        return {};
    if (isBrowserWebScheme(scheme) && isLoopback(url.host())) {
        int port = browserDefaultPort(url);
        if (const CloudForwardedPort *forward = browserForwardWithLocal(forwards, port))
            port = forward->remote;
        return address(port, browserPath(url));
    }
    return url.toString(QUrl::FullyEncoded);
}

BrowserAddress::Navigation BrowserAddress::navigation(
    const QUrl &url, const QList<CloudForwardedPort> &forwards, const Resolver &resolve)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"about"_s || scheme == u"blob"_s || scheme == u"data"_s)
        return { Navigation::Kind::Load, 0, {} };
    if (!isBrowserWebScheme(scheme))
        return { Navigation::Kind::Refuse, 0, {} };
    if (!url.isValid() || !reachesLoopback(url.host(), resolve))
        return { Navigation::Kind::Load, 0, {} };
    const int port = browserDefaultPort(url);
    if (const CloudForwardedPort *forward = browserForwardWithLocal(forwards, port)) {
        // The forwarder answers no other name: by another, the page asks for the agent's port
        // behind it, which opens under the forward's own address.
        if (url.host() == forwardHost())
            return { Navigation::Kind::Load, 0, {} };
        return { Navigation::Kind::AgentPort, forward->remote, browserPath(url) };
    }
    return { Navigation::Kind::AgentPort, port, browserPath(url) };
}

bool BrowserAddress::pageMayOpenAgentPort(const std::optional<QUrl> &from,
    const QList<CloudForwardedPort> &forwards)
{
    return from && isLoopback(from->host()) && from->port() != -1
        && browserForwardWithLocal(forwards, from->port());
}

QString BrowserAddress::pageAsked(int port)
{
    return u"This page tried to open localhost:"_s + QString::number(port)
        + u". Type it in the address bar to open it."_s;
}

QString BrowserAddress::closed(int port)
{
    return u"Nothing is listening on localhost:"_s + QString::number(port)
        + u" in this agent’s machine yet."_s;
}

bool BrowserAddress::isLoopback(const std::optional<QString> &host)
{
    if (!host || host->isEmpty())
        return false;
    QString trimmed = host->toLower();
    while (trimmed.startsWith(u'['))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(u']'))
        trimmed.chop(1);
    if (browserLoopbackNames().contains(trimmed))
        return true;
    // Web views also reach this computer by escaped or international spellings of these
    // names, by any name under "localhost" and by the short and numeric forms of its
    // addresses (127.1, 2130706433, ::ffff:127.0.0.1, ::).
    const QString reached = browserReachedHost(*host);
    if (reached == u"localhost"_s || reached.endsWith(u".localhost"_s))
        return true;
    QHostAddress address;
    if (!address.setAddress(reached))
        return false;
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return (v4 >> 24) == 127 || v4 == 0;
    return address.isLoopback() || address == QHostAddress(QHostAddress::AnyIPv6);
}

bool BrowserAddress::reachesLoopback(const std::optional<QString> &host, const Resolver &resolve)
{
    if (isLoopback(host))
        return true;
    if (!host || host->isEmpty() || !resolve)
        return false;
    const QString name = browserReachedHost(*host);
    if (QHostAddress literal; name.isEmpty() || literal.setAddress(name))
        return false;
    const QList<QHostAddress> addresses = resolve(name);
    return std::any_of(addresses.cbegin(), addresses.cend(),
        [](const QHostAddress &address) { return isLoopback(address.toString()); });
}

QString BrowserAddress::forwardHost()
{
    // AgentPortListener listens on QHostAddress::LocalHost.
    return u"127.0.0.1"_s;
}

} // namespace quenby
