#include "Shell/Marketplace/Connections/CatalogPackageLink.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Way = McpDraft::Kind;

TEST(CatalogPackageLinkTest, APackagePageOnlyForNamesAndVersionsThatKeepTheirPath)
{
    struct Case
    {
        Way way;
        QString identifier;
        QString version;
        std::optional<QString> address;
    };
    const QList<Case> cases {
        { Way::npm, u"@acme/files"_s, u"1.2.0"_s, u"https://www.npmjs.com/package/@acme/files/v/1.2.0"_s },
        { Way::npm, u"files-mcp"_s, u"2.0.0-beta.1"_s, u"https://www.npmjs.com/package/files-mcp/v/2.0.0-beta.1"_s },
        { Way::pypi, u"mcp-server-git"_s, u"0.6.2"_s, u"https://pypi.org/project/mcp-server-git/0.6.2/"_s },
        { Way::npm, u".."_s, u"1.0.0"_s, std::nullopt },
        { Way::npm, u"@acme/.."_s, u"1.0.0"_s, std::nullopt },
        { Way::npm, u"a/b"_s, u"1.0.0"_s, std::nullopt },
        { Way::npm, u"files?x=1"_s, u"1.0.0"_s, std::nullopt },
        { Way::pypi, u".."_s, u"1.0.0"_s, std::nullopt },
        { Way::pypi, u"git&x"_s, u"1.0.0"_s, std::nullopt },
        { Way::npm, u"files"_s, u"1.0/../x"_s, std::nullopt },
        { Way::pypi, u"files"_s, u"1.0/x"_s, std::nullopt },
        { Way::npm, u"files"_s, u"latest"_s, std::nullopt },
        { Way::remote, u"files"_s, u"1.0.0"_s, std::nullopt },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(QString(row.identifier + u' ' + row.version).toStdString());
        const std::optional<CatalogPackageLink::Link> link
            = CatalogPackageLink::package(row.way, row.identifier, row.version);
        EXPECT_EQ(link.has_value(), row.address.has_value());
        EXPECT_EQ(CatalogPackageLink::usable(row.way, row.identifier, row.version), row.address.has_value());
        if (link && row.address) {
            EXPECT_EQ(link->address.toString(QUrl::FullyEncoded), *row.address);
            EXPECT_EQ(link->title, row.way == Way::npm ? u"npm ↗"_s : u"PyPI ↗"_s);
        }
    }
}

TEST(CatalogPackageLinkTest, TheWebHostsAreSettings)
{
    CatalogPackageLink::Hosts hosts;
    hosts.npm = QUrl(u"https://npm.mirror.test/"_s);
    hosts.pypi = QUrl(u"ftp://pypi.mirror.test"_s);
    EXPECT_EQ(CatalogPackageLink::package(Way::npm, u"files"_s, u"1.0.0"_s, hosts)->address.toString(),
        u"https://npm.mirror.test/package/files/v/1.0.0"_s);
    // Not a web address: no link at all.
    EXPECT_EQ(CatalogPackageLink::package(Way::pypi, u"files"_s, u"1.0.0"_s, hosts), std::nullopt);
}

TEST(CatalogPackageLinkTest, ARepositoryLinksOnlyToTheWeb)
{
    struct Case
    {
        std::optional<QString> text;
        bool links;
    };
    const QList<Case> cases {
        { u"https://github.com/acme/files"_s, true },
        { u"HTTP://example.com/x"_s, true },
        { u"file:///etc/passwd"_s, false },
        { u"javascript:alert(1)"_s, false },
        { u"github.com/acme/files"_s, false },
        { u"https://"_s, false },
        { u"   "_s, false },
        { std::nullopt, false },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.text.value_or(u"none"_s).toStdString());
        EXPECT_EQ(CatalogPackageLink::repository(row.text).has_value(), row.links);
    }
}

} // namespace
} // namespace quenby::test
