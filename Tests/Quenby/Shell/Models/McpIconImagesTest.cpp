#include "Shell/Models/McpIconImages.h"

#include "Library/McpIconCache.h"

#include "Fakes/Platform/FakeMcpCatalogArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

CloudHTTPClient iconClient(const FakePlatform &platform)
{
    return CloudHTTPClient(platform.origin(), []() -> QCoro::Task<QString> { co_return u"icon-token"_s; });
}

TEST(McpIconImagesTest, TheFirstClientInstallsTheCacheAndLaterOnesChangeNothing)
{
    McpIconImages &images = McpIconImages::shared();
    images.resetForTests();
    EXPECT_EQ(images.cache(), nullptr);

    FakePlatform first;
    FakePlatform second;
    first.area<FakeMcpCatalogArea>().putIcon(u"io.example/server"_s, "first-icon");
    second.area<FakeMcpCatalogArea>().putIcon(u"io.example/server"_s, "second-icon");

    images.use(iconClient(first));
    McpIconCache *installed = images.cache();
    ASSERT_NE(installed, nullptr);
    images.use(iconClient(second));
    EXPECT_EQ(images.cache(), installed);

    EXPECT_EQ(runTask(installed->icon(u"io.example/server"_s)), std::optional<QByteArray>("first-icon"));
    EXPECT_EQ(second.requestCount(), 0);
    images.resetForTests();
}

} // namespace
} // namespace quenby::test
