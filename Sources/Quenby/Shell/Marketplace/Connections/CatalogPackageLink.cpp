/*
 * Turns catalog data into web addresses, answering with nothing when a check fails. A pick goes
 * through of(), which finds its package, then package(), which lets usable() check the name and
 * version before either is joined into a path. Package and repository addresses both end in the
 * same strict parse and web check.
 */
#include "Shell/Marketplace/Connections/CatalogPackageLink.h"

#include "Library/McpCatalogPick.h"
#include "Runtimes/NpmRegistry.h"
#include "Support/LinkPolicy.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::CatalogPackageLink {

namespace {

// Strict parsing makes malformed text an invalid address, where Qt's tolerant mode would try to
// repair it into one that differs from the text given.
std::optional<QUrl> packageLinkWeb(const QString &text)
{
    const QUrl address(text, QUrl::StrictMode);
    if (!LinkPolicy::isWeb(address))
        return std::nullopt;
    return address;
}

QString packageLinkBase(const QUrl &host)
{
    // Trailing slashes go because the paths appended later begin with one; a host set with or
    // without a final slash gives the same link.
    QString base = host.toString(QUrl::FullyEncoded);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

} // namespace

bool usable(McpDraft::Kind way, const QString &identifier, const QString &version)
{
    if (!McpDraft::isExactVersion(version))
        return false;
    switch (way) {
    case McpDraft::Kind::remote:
        return false;
    case McpDraft::Kind::npm:
        return Toolchain::isPackageName(identifier);
    case McpDraft::Kind::pypi:
        return McpDraft::isPypiPackage(identifier);
    }
    return false;
}

// For npm, "demo" at "1.2.3" gives the path /package/demo/v/1.2.3; for PyPI it gives
// /project/demo/1.2.3/. The parts are joined without escaping, so the usable() check must stay
// ahead of the joining.
std::optional<Link> package(McpDraft::Kind way, const QString &identifier, const QString &version, const Hosts &hosts)
{
    if (!usable(way, identifier, version))
        return std::nullopt;
    switch (way) {
    case McpDraft::Kind::remote:
        return std::nullopt;
    case McpDraft::Kind::npm: {
        const std::optional<QUrl> address
            = packageLinkWeb(packageLinkBase(hosts.npm) + u"/package/"_s + identifier + u"/v/"_s + version);
        if (!address)
            return std::nullopt;
        return Link { u"npm ↗"_s, *address };
    }
    case McpDraft::Kind::pypi: {
        const std::optional<QUrl> address
            = packageLinkWeb(packageLinkBase(hosts.pypi) + u"/project/"_s + identifier + u'/' + version + u'/');
        if (!address)
            return std::nullopt;
        return Link { u"PyPI ↗"_s, *address };
    }
    }
    return std::nullopt;
}

std::optional<Link> of(const McpCatalogPick &pick, const Hosts &hosts)
{
    if (pick.way == McpDraft::Kind::remote)
        return std::nullopt;
    const std::optional<McpCatalogServer::Package> found = pick.server().package(pick.way);
    if (!found)
        return std::nullopt;
    return package(pick.way, found->identifier, found->version, hosts);
}

// Surrounding blanks are trimmed before the strict parse, and text that is missing or only blanks
// gives no link.
std::optional<QUrl> repository(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return packageLinkWeb(text->trimmed());
}

} // namespace quenby::CatalogPackageLink
