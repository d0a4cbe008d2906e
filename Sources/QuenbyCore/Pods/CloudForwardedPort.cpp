/*
 * Words one forward for display and maps loopback web addresses onto forwards. rewrite asks
 * loopbackPort which remote port an address names, takes the first forward with that remote port
 * and swaps in its local end. An address that names no loopback port, or one without a forward,
 * comes back as it was given.
 */
#include "CloudForwardedPort.h"

#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString CloudForwardedPort::address() const
{
    return u"127.0.0.1:"_s + QString::number(local);
}

QUrl CloudForwardedPort::url() const
{
    return QUrl(scheme + u"://127.0.0.1:"_s + QString::number(local));
}

QString CloudForwardedPort::label() const
{
    if (remote == local)
        return QString::number(remote);
    return QString::number(remote) + u" → "_s + QString::number(local);
}

QString CloudForwardedPort::help() const
{
    if (remote == local)
        return u"Open port "_s + QString::number(remote) + u" running in the cloud"_s;
    return u"Port "_s + QString::number(remote) + u" in the cloud, reachable here on "_s + QString::number(local);
}

std::optional<int> CloudForwardedPort::loopbackPort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    QString host = url.host().toLower();
    if (host.isEmpty())
        return std::nullopt;
    // loopbackHosts holds the IPv6 host bare, so a bracketed "[::1]" must lose its brackets before
    // the lookup.
    if (host.size() >= 2 && host.startsWith(u'[') && host.endsWith(u']'))
        host = host.sliced(1, host.size() - 2);
    if (std::find(loopbackHosts.begin(), loopbackHosts.end(), host) == loopbackHosts.end())
        return std::nullopt;
    return url.port(scheme == u"https" ? 443 : 80);
}

QUrl CloudForwardedPort::rewrite(const QUrl &url, const QList<CloudForwardedPort> &forwards)
{
    const std::optional<int> port = loopbackPort(url);
    if (!port)
        return url;
    const auto forward = std::find_if(
        forwards.cbegin(), forwards.cend(), [&](const CloudForwardedPort &each) { return each.remote == *port; });
    if (forward == forwards.cend())
        return url;
    QUrl local = url;
    local.setHost(u"127.0.0.1"_s);
    local.setPort(forward->local);
    return local.isValid() ? local : url;
}

} // namespace quenby
