/*
 * Seeds a fake platform with the sample catalog and reads it back through McpCatalogEndpoints, the
 * way a client of the service would. The tests check that the sample is varied enough to be
 * useful: servers in every category, a recommended shelf, the different ways to connect, and icons
 * that decode. Each call goes through runTask, which gives the test the coroutine's result.
 */
#include "Fakes/Platform/FakeWorldCatalog.h"

#include "Cloud/CloudHTTPClient.h"
#include "Library/Marketplace.h"
#include "Library/McpCatalog.h"
#include "Library/McpCatalogEndpoints.h"
#include "Library/ServerCounts.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/RunTask.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class FakeWorldCatalogTest : public ::testing::Test
{
protected:
    // `fake` is a member, so it is fully built before this body runs, and every test starts with a
    // seeded catalog.
    FakeWorldCatalogTest() { FakeWorldCatalog::seed(fake); }

    // Points at the fake's own origin, and its token callback answers "tok" each time. The fake
    // has to outlive any client made here, which being a fixture member gives it.
    [[nodiscard]] CloudHTTPClient client() const
    {
        return CloudHTTPClient(fake.origin(), []() -> QCoro::Task<QString> { co_return u"tok"_s; });
    }

    FakePlatform fake;
};

TEST_F(FakeWorldCatalogTest, EveryCategoryHasServersAndTheShelfIsRecommended)
{
    const McpCatalogPage page
        = runTask(McpCatalogEndpoints::catalogPage(client(), QString(), std::nullopt, 50, std::nullopt));
    // As many entries as the catalog has names means this one page holds the whole catalog, so the
    // counts below leave no server out.
    EXPECT_EQ(page.entries.size(), FakeWorldCatalog::names().size());
    EXPECT_GE(page.entries.size(), 12);
    const auto counts = Marketplace::serverCounts<Marketplace::ConnectionCategory>(
        page, [](const QString &id) { return Marketplace::connectionCategoryFromServerID(id); });
    ASSERT_TRUE(counts.has_value());
    for (const Marketplace::ConnectionCategory category : Marketplace::allConnectionCategories) {
        SCOPED_TRACE(Marketplace::raw(category).toStdString());
        EXPECT_GT(counts->value(category), 0);
    }

    const QList<McpCatalogEntry> shelf = runTask(McpCatalogEndpoints::catalogRecommended(client()));
    EXPECT_GE(shelf.size(), 3);
    // Checked in one direction only: whatever is on the shelf must be a recommended name, but a
    // recommended name may be absent from the shelf.
    for (const McpCatalogEntry &entry : shelf) {
        const auto &names = McpCatalog::recommended();
        EXPECT_NE(std::find(names.begin(), names.end(), entry.name), names.end()) << entry.name.toStdString();
    }
}

TEST_F(FakeWorldCatalogTest, TheServersShowTheShapesAPersonMeets)
{
    const McpCatalogPage page
        = runTask(McpCatalogEndpoints::catalogPage(client(), QString(), std::nullopt, 50, std::nullopt));
    bool browserSignIn = false;
    bool optionalKey = false;
    bool npmWithInputs = false;
    bool notAddable = false;
    // Each flag needs just one server to set it, and different servers may set different flags.
    // Entries that can't be added are noted and skipped before their details are fetched.
    for (const McpCatalogEntry &entry : page.entries) {
        if (!entry.addable()) {
            notAddable = true;
            continue;
        }
        const McpCatalogServer server
            = runTask(McpCatalogEndpoints::catalogServer(client(), entry.name, entry.version));
        EXPECT_EQ(server.name, entry.name);
        const std::optional<McpCatalogServer::Remote> remote = server.remote();
        if (remote && entry.signInKind == u"oauth"_s)
            browserSignIn = true;
        if (remote) {
            // A header that is secret yet not required is what makes a key optional: the server
            // works without it.
            for (const McpCatalogField &header : remote->headers)
                optionalKey = optionalKey || (header.secret && !header.required);
        }
        if (const auto npm = server.package(McpDraft::Kind::npm))
            npmWithInputs = npmWithInputs || !npm->env.isEmpty();
    }
    EXPECT_TRUE(browserSignIn);
    EXPECT_TRUE(optionalKey);
    EXPECT_TRUE(npmWithInputs);
    EXPECT_TRUE(notAddable);
}

TEST_F(FakeWorldCatalogTest, IconsAreRealPictures)
{
    // The second argument colours the edge and the third the middle: 0x102030 is read as red 0x10,
    // green 0x20, blue 0x30 at the corner pixel.
    const QByteArray made = FakeWorldCatalog::icon(16, 0x102030, 0xf0e0d0);
    const QImage image = QImage::fromData(made, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(image.pixelColor(8, 8), QColor(0xf0, 0xe0, 0xd0));

    // The same check on an icon that went through the endpoint. constFirst() needs the recommended
    // list to have at least one name.
    const std::optional<QByteArray> served
        = runTask(McpCatalogEndpoints::catalogIcon(client(), FakeWorldCatalog::recommended().constFirst()));
    ASSERT_TRUE(served.has_value());
    EXPECT_FALSE(QImage::fromData(*served, "PNG").isNull());
}

} // namespace
