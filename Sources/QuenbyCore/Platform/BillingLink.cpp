#include "BillingLink.h"

#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BillingLinks {

std::optional<QUrl> url(std::optional<BillingLink> link, const QUrl &base)
{
    if (!base.isValid() || base.isRelative())
        return std::nullopt;

    // Without the trailing "/" the last path segment would be replaced instead of kept.
    QUrl folder = base;
    const QString path = folder.path(QUrl::FullyEncoded);
    if (!path.endsWith(u'/'))
        folder.setPath(path + u'/', QUrl::StrictMode);

    QString reference = u"billing"_s;
    if (link == BillingLink::plans)
        reference = u"billing#plans"_s;
    else if (link == BillingLink::buyCredits)
        reference = u"billing?buy=credits"_s;

    const QUrl resolved = folder.resolved(QUrl(reference, QUrl::StrictMode));
    if (!resolved.isValid() || resolved.isRelative())
        return std::nullopt;
    return resolved;
}

} // namespace quenby::BillingLinks
