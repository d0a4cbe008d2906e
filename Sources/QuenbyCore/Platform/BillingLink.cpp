/*
 * Builds billing addresses by resolving a relative reference against a base, so "?buy=credits" and
 * "#plans" end up as query and fragment, not as path text.
 */
#include "BillingLink.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::BillingLinks {

QString path(BillingLink link)
{
    switch (link) {
    case BillingLink::buyCredits:
        return u"billing?buy=credits"_s;
    case BillingLink::plans:
        return u"billing#plans"_s;
    }
    return page.toString();
}

std::optional<QUrl> url(std::optional<BillingLink> link, const QUrl &base)
{
    if (!base.isValid() || base.isRelative())
        return std::nullopt;

    // Without the trailing "/" the last path segment would be replaced instead of kept.
    QUrl folder = base;
    // Read encoded and set back strictly, so escapes in the base survive. A path "/app" becomes
    // "/app/", and plans then resolves to "/app/billing#plans".
    const QString folderPath = folder.path(QUrl::FullyEncoded);
    if (!folderPath.endsWith(u'/'))
        folder.setPath(folderPath + u'/', QUrl::StrictMode);

    const QString reference = link ? path(*link) : page.toString();
    const QUrl resolved = folder.resolved(QUrl(reference, QUrl::StrictMode));
    if (!resolved.isValid() || resolved.isRelative())
        return std::nullopt;
    return resolved;
}

} // namespace quenby::BillingLinks
