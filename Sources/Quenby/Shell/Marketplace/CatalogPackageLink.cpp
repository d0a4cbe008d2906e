/*
 * Builds the web address of a catalog package's page on npm or PyPI, or none. of() takes the
 * package for the pick's way of running and hands its name and version to package(), which asks
 * usable() before joining them to the host's address. The names and versions go into the path as
 * they are, so the character rules checked first are what keeps them to their own path segments.
 * repository() applies the same web address check to a link given as text.
 */
#include "Shell/Marketplace/CatalogPackageLink.h"

#include "Library/McpCatalogPick.h"
#include "Support/WholeMatch.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::CatalogPackageLink {

namespace {

bool packageLinkNpmCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'
        || c == u'_' || c == u'~';
}

bool packageLinkNpmPart(QStringView part)
{
    // A part of one or two dots would be read as a step within the path instead of a name.
    if (part.isEmpty() || part == u"." || part == u"..")
        return false;
    for (const QChar c : part) {
        if (!packageLinkNpmCharacter(c))
            return false;
    }
    return true;
}

// The name rule the npm registry address (Toolchain::registryURL) applies: one plain part or
// "@scope/name". Kept here until the model library exposes that rule; then this calls it.
bool packageLinkNpmName(const QString &name)
{
    const QStringView whole(name);
    if (!whole.startsWith(u'@'))
        return packageLinkNpmPart(whole);
    const qsizetype slash = whole.indexOf(u'/');
    if (slash < 0)
        return false;
    // For “@scope/name” the slash is at 6, giving “scope” (5 characters from 1) and “name” (from
    // 7). A second slash fails the character rule, and “@/name” fails on its empty scope.
    return packageLinkNpmPart(whole.mid(1, slash - 1)) && packageLinkNpmPart(whole.mid(slash + 1));
}

// The PyPI name and exact-version patterns McpDraft checks a package against. Kept here until
// McpDraft exposes them; then these call it.
bool packageLinkPypiName(const QString &name)
{
    // One leading letter or digit plus up to 99 more characters: 1 to 100 in all.
    static const WholeMatch pattern(u"[A-Za-z0-9][A-Za-z0-9._-]{0,99}"_s);
    return pattern.matches(name);
}

bool packageLinkExactVersion(const QString &version)
{
    // Must open with a digit, so ranges such as “^1.2” and tags such as “latest” do not pass; 64
    // characters at most.
    static const WholeMatch pattern(u"[0-9][0-9A-Za-z.+-]{0,63}"_s);
    return pattern.matches(version);
}

std::optional<QUrl> packageLinkWeb(const QString &text)
{
    const QUrl address(text, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != u"http" && scheme != u"https") || address.host().isEmpty())
        return std::nullopt;
    return address;
}

QString packageLinkBase(const QUrl &host)
{
    QString base = host.toString(QUrl::FullyEncoded);
    // The callers add a path that begins with a slash, so a host written with or without trailing
    // slashes gives the same address.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

} // namespace

bool usable(McpDraft::Kind way, const QString &identifier, const QString &version)
{
    if (!packageLinkExactVersion(version))
        return false;
    switch (way) {
    case McpDraft::Kind::remote:
        return false;
    case McpDraft::Kind::npm:
        return packageLinkNpmName(identifier);
    case McpDraft::Kind::pypi:
        return packageLinkPypiName(identifier);
    }
    return false;
}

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

std::optional<QUrl> repository(const std::optional<QString> &text)
{
    // A missing text and one of blanks alone both mean no link.
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return packageLinkWeb(text->trimmed());
}

} // namespace quenby::CatalogPackageLink
