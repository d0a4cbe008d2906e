/*
 * Exercises the shared store of server icons from the request for a name to the finished picture.
 * A load marks the name as asked, the cache answers from what it keeps or sends a request, and the
 * bytes are decoded on a separate thread pool before the name counts as arrived. A failure takes
 * the name out of the asked set, so it may be asked again, while the cache decides whether that
 * costs another request. Loads return before their result is there, so tests spin until it is.
 * Since the store outlives each test, it is reset around every use.
 */
#include "Shell/Models/McpIconImages.h"

#include "Library/McpIconCache.h"

#include "Fakes/Platform/FakeMcpCatalogArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/IconBytes.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::test {
namespace {

// The token lambda captures nothing, so its coroutine depends on no state of the lambda object
// after this function returns.
CloudHTTPClient iconClient(const FakePlatform &platform)
{
    return CloudHTTPClient(platform.origin(), []() -> QCoro::Task<QString> { co_return u"icon-token"_s; });
}

// Wraps the future from picture() in a task that runTask can drive. The bytes are taken by value
// so that the coroutine frame owns them while it is suspended.
QCoro::Task<std::optional<QImage>> pictureOf(QByteArray bytes)
{
    co_return co_await McpIconImages::picture(std::move(bytes));
}

// The shared store, emptied, with its cache reading from a fake platform on a test clock.
class McpIconStore : public ::testing::Test
{
protected:
    McpIconStore()
        : clock(std::make_shared<TestClock>())
    {
        // The reset has to come before use(), because a cache that is already installed would stay
        // and this test's platform and clock would be ignored.
        images.resetForTests();
        images.use(iconClient(platform), clock);
        // The area's routes exist once it is made.
        catalog();
    }
    // Runs before the members are destroyed, so the shared store lets go of its cache while the
    // platform and clock still exist.
    ~McpIconStore() override { images.resetForTests(); }

    FakeMcpCatalogArea &catalog() { return platform.area<FakeMcpCatalogArea>(); }
    int iconRequests() { return catalog().calls(FakeMcpCatalogArea::Route::icon); }
    // Loads `name` and waits until its ask has ended one way or the other.
    void settle(const QString &name)
    {
        images.load(name);
        // A success ends with arrived() true, a failure with the name gone from asked(); waiting
        // for arrived() alone would time out on every failure. A timeout ends this helper but not
        // the calling test.
        ASSERT_TRUE(spinFor([&] { return images.arrived(name) || !images.asked().contains(name); }));
    }

    McpIconImages &images = McpIconImages::shared();
    FakePlatform platform;
    std::shared_ptr<TestClock> clock;
};

TEST(McpIconImagesTest, TheFirstClientInstallsTheCacheAndLaterOnesChangeNothing)
{
    McpIconImages &images = McpIconImages::shared();
    images.resetForTests();
    EXPECT_EQ(images.cache(), nullptr);

    FakePlatform first;
    FakePlatform second;
    // The two platforms serve different bytes for the same name, so the answer tells which client
    // the cache reads through.
    first.area<FakeMcpCatalogArea>().putIcon(u"io.example/server"_s, "first-icon");
    second.area<FakeMcpCatalogArea>().putIcon(u"io.example/server"_s, "second-icon");

    images.use(iconClient(first));
    McpIconCache *installed = images.cache();
    ASSERT_NE(installed, nullptr);
    images.use(iconClient(second));
    EXPECT_EQ(images.cache(), installed);

    // Asked of the cache directly, which hands back the raw bytes; they need not be an image
    // because nothing decodes them here.
    EXPECT_EQ(runTask(installed->icon(u"io.example/server"_s)), std::optional<QByteArray>("first-icon"));
    EXPECT_EQ(second.requestCount(), 0);
    // The installed cache still reads from the local platform, which is gone when the test
    // returns.
    images.resetForTests();
}

TEST(McpIconImagesTest, LoadWithoutANameOrBeforeTheCacheChangesNothing)
{
    McpIconImages &images = McpIconImages::shared();
    images.resetForTests();
    FakePlatform platform;
    platform.area<FakeMcpCatalogArea>().putIcon(u"io.example/a"_s, iconBytes({ 64, 64 }, "PNG"));

    images.load(u"io.example/a"_s);
    EXPECT_TRUE(images.asked().isEmpty());
    images.use(iconClient(platform));
    images.load(std::nullopt);
    EXPECT_TRUE(images.asked().isEmpty());
    EXPECT_FALSE(images.arrived(std::nullopt));
    EXPECT_EQ(platform.requestCount(), 0);

    // The ask before the cache was not kept; the next one reads.
    images.load(u"io.example/a"_s);
    EXPECT_TRUE(spinFor([&] { return images.arrived(u"io.example/a"_s); }));
    EXPECT_EQ(platform.requestCount(), 1);
    images.resetForTests();
}

TEST_F(McpIconStore, LoadsOfOneNameMeanwhileShareOneReadAndOnePicture)
{
    catalog().putIcon(u"io.example/a"_s, iconBytes({ 64, 64 }, "PNG"));
    QSignalSpy arrivals(&images, &McpIconImages::pictureArrived);
    // No event loop turn happens between these calls, so the later nine find the name already
    // asked. The ten after the arrival find the picture instead, and neither group adds a request.
    for (int i = 0; i < 10; ++i)
        images.load(u"io.example/a"_s);
    EXPECT_TRUE(images.asked().contains(u"io.example/a"_s));
    ASSERT_TRUE(spinFor([&] { return images.arrived(u"io.example/a"_s); }));
    for (int i = 0; i < 10; ++i)
        images.load(u"io.example/a"_s);
    // Gives work queued by the second ten loads a chance to run before the counts are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(iconRequests(), 1);
    EXPECT_EQ(images.images().size(), 1);
    ASSERT_EQ(arrivals.size(), 1);
    EXPECT_EQ(arrivals.first().first().toString(), u"io.example/a"_s);
}

// A failed read is held against the name by the cache, not by the store: settle() can ask again
// each time, yet the request count stays at 1 until the wait is over.
TEST_F(McpIconStore, AFailedReadIsNotRepeatedWithinFiveMinutesAndIsAfter)
{
    const QString name = u"io.example/flaky"_s;
    catalog().putIcon(name, iconBytes({ 64, 64 }, "PNG"));
    catalog().refuse(FakeMcpCatalogArea::Route::icon, 500, u"unavailable"_s);

    settle(name);
    EXPECT_EQ(iconRequests(), 1);
    EXPECT_FALSE(images.asked().contains(name));
    EXPECT_FALSE(images.arrived(name));

    // However often tiles ask, the cache answers none without a request.
    for (const auto step : { 0ms, 1000ms, 298'000ms }) {
        clock->advance(step);
        settle(name);
    }
    EXPECT_EQ(iconRequests(), 1);

    catalog().force(FakeMcpCatalogArea::Route::icon, std::nullopt);
    // Brings the total to 300,001 ms, just past the limit, so this ask does send the second
    // request.
    clock->advance(1001ms);
    settle(name);
    EXPECT_EQ(iconRequests(), 2);
    EXPECT_TRUE(images.arrived(name));
}

TEST_F(McpIconStore, AServerWithoutAnIconCausesNoFurtherRequests)
{
    // No icon put: the fake answers a bare 404, which the client reads as "not_deployed".
    const QString name = u"io.example/plain"_s;
    settle(name);
    EXPECT_EQ(iconRequests(), 1);
    // Ten minutes is twice the wait that follows a failed read, so a missing icon is remembered
    // for longer than a failure.
    clock->advance(600s);
    settle(name);
    settle(name);
    EXPECT_EQ(iconRequests(), 1);
    EXPECT_FALSE(images.arrived(name));
    EXPECT_FALSE(images.asked().contains(name));
}

TEST_F(McpIconStore, ALargeIconIsStoredSmallAndDrawsAtHalfItsPixels)
{
    const QString name = u"io.example/large"_s;
    catalog().putIcon(name, iconBytes({ 512, 512 }, "PNG"));
    settle(name);
    const QImage picture = images.image(name);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(128, 128));
    // 128 pixels at a ratio of 2 draw as 64 units, which keeps the picture sharp on a high-density
    // screen.
    EXPECT_EQ(picture.devicePixelRatio(), 2.0);
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(64, 64));
    // Scaled, not cropped: both halves are there.
    EXPECT_EQ(picture.pixelColor(16, 64), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(112, 64), QColor(Qt::blue));
}

TEST_F(McpIconStore, BytesThatAreNoImageLeaveNoPictureAndTheNameIsAskedAgain)
{
    const QByteArray png = iconBytes({ 64, 64 }, "PNG");
    const QList<std::pair<QString, QByteArray>> broken {
        { u"io.example/text"_s, "<html>not an icon</html>" },
        { u"io.example/cut"_s, png.left(40) },
        { u"io.example/noise"_s, QByteArray(4096, '\xff') },
    };
    for (const auto &[name, bytes] : broken)
        catalog().putIcon(name, bytes);
    for (const auto &[name, bytes] : broken) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NO_THROW(settle(name));
        EXPECT_FALSE(images.arrived(name));
        EXPECT_FALSE(images.asked().contains(name));
    }
    EXPECT_TRUE(images.images().isEmpty());
    // The cache kept the bytes: asking again decodes again without a request.
    const int before = iconRequests();
    settle(broken.first().first);
    EXPECT_EQ(iconRequests(), before);
}

TEST_F(McpIconStore, ArrivedTurnsTrueOnceAndOtherServersWakeNoWatcher)
{
    const QString mine = u"io.example/mine"_s;
    const QString other = u"io.example/other"_s;
    catalog().putIcon(mine, iconBytes({ 64, 64 }, "PNG"));
    catalog().putIcon(other, iconBytes({ 64, 64 }, "JPEG"));
    catalog().putIcon(u"io.example/third"_s, svgIconBytes(32, 32));

    // Declared before the notifier, whose callback writes to it, so it is destroyed after the
    // watch has ended.
    int changes = 0;
    // The notifier must be kept in a variable: destroying it ends the watch, and changes would
    // then stay at 0.
    const QPropertyNotifier watching = images.watch(mine, [&changes] { ++changes; });
    EXPECT_FALSE(images.arrived(mine));

    settle(other);
    EXPECT_TRUE(images.arrived(other));
    EXPECT_EQ(changes, 0);

    settle(mine);
    EXPECT_TRUE(images.arrived(mine));
    EXPECT_EQ(changes, 1);

    settle(u"io.example/third"_s);
    // Loading a name that has already arrived must not count as a change either, so the count
    // stays at 1.
    settle(mine);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(images.arrived(mine));
}

TEST(McpIconImagesTest, PicturesKeepTheirShapeAndNeverGrowTheirPixels)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QSize pixels;
    };
    // The longer side is brought down to 128 and the other follows: 2048 by 1024 shrinks by 16 to
    // 128 by 64, and 300 by 600 becomes 64 by 128. Bitmaps within the limit keep their size. The
    // turned JPEG is 200 by 400 once upright, hence 64 by 128.
    const QList<Case> cases {
        { "png 512", iconBytes({ 512, 512 }, "PNG"), { 128, 128 } },
        { "jpeg 2048 by 1024", iconBytes({ 2048, 1024 }, "JPEG"), { 128, 64 } },
        { "webp 300 by 600", iconBytes({ 300, 600 }, "WEBP"), { 64, 128 } },
        { "small png", iconBytes({ 64, 32 }, "PNG"), { 64, 32 } },
        { "png at the limit", iconBytes({ 128, 100 }, "PNG"), { 128, 100 } },
        { "svg 512", svgIconBytes(512, 512), { 128, 128 } },
        // A drawing has no pixels of its own: it is drawn at the limit.
        { "svg 24 by 12", svgIconBytes(24, 12), { 128, 64 } },
        // Turned upright from the orientation the file records.
        { "jpeg turned", iconBytes({ 400, 200 }, "JPEG", Qt::red, Qt::blue, QImageIOHandler::TransformationRotate90),
            { 64, 128 } },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        // Empty bytes would also decode to nothing, so this separates a test image that was not
        // produced from a decoding that failed.
        ASSERT_FALSE(item.bytes.isEmpty());
        const std::optional<QImage> decoded = runTask(pictureOf(item.bytes));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->size(), item.pixels);
        // The ratio is 2 for small pictures as well, so the 64 by 32 one draws at 32 by 16.
        EXPECT_EQ(decoded->devicePixelRatio(), 2.0);
    }
    // Nothing at all, a bare GIF signature and a bare PNG signature: each must give nullopt and
    // not an exception.
    for (const QByteArray &broken : { QByteArray(), QByteArray("GIF89a"), QByteArray("\x89PNG\r\n\x1a\n") }) {
        EXPECT_NO_THROW(EXPECT_EQ(runTask(pictureOf(broken)), std::nullopt));
    }
}

TEST(McpIconImagesTest, DecodingWaitsForTheIconPoolAndNotTheCaller)
{
    QThreadPool &pool = McpIconImages::decodePool();
    EXPECT_EQ(pool.threadPriority(), QThread::LowPriority);
    // Every thread of the pool held: the decoding waits its turn there, nowhere else.
    QSemaphore release;
    QSemaphore started;
    const int threads = pool.maxThreadCount();
    for (int i = 0; i < threads; ++i) {
        // The tasks hold references to both semaphores on this stack, so the test must reach the
        // release below before it returns.
        pool.start([&] {
            started.release();
            release.acquire();
        });
    }
    // However long a busy machine takes to start them; ctest's limit stands against a pool
    // that never does.
    started.acquire(threads);
    QFuture<std::optional<QImage>> decoding = McpIconImages::picture(iconBytes({ 256, 256 }, "PNG"));
    // An EXPECT and not an ASSERT: returning here would leave the pool's threads blocked on a
    // semaphore that no longer exists.
    EXPECT_FALSE(decoding.isFinished());
    release.release(threads);
    // Blocks this thread without running its event loop, so the decoding has to finish without any
    // help from the caller's loop.
    decoding.waitForFinished();
    ASSERT_TRUE(decoding.result().has_value());
    EXPECT_EQ(decoding.result()->size(), QSize(128, 128));
}

} // namespace
} // namespace quenby::test
