#include "LinkPolicy.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LinkPolicy {

bool isWeb(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    // QUrl keeps schemes in lower case, so "HTTPS:" reads as "https".
    const QString scheme = address.scheme();
    return scheme == u"http"_s || scheme == u"https"_s;
}

bool isMail(const QUrl &address)
{
    return address.isValid() && address.scheme() == u"mailto"_s && address.host().isEmpty()
        && !address.path().trimmed().isEmpty();
}

bool isLink(const QUrl &address)
{
    return isWeb(address) || isMail(address);
}

} // namespace quenby::LinkPolicy
