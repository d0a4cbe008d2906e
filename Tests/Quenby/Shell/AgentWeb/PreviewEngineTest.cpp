#include "Shell/AgentWeb/PreviewEngine.h"

#include "Fakes/AgentWeb/FakePreviewPage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(PreviewEngineTest, WithoutAnEngineTheFactoryAnswersNull)
{
    // The tests link no engine. Run as root, the factory would stay null without the switch.
    const QByteArray switchedOff = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ASSERT_FALSE(PreviewEngine::available());
    const PreviewPageFactory factory = PreviewEngine::factory();
    EXPECT_EQ(factory(u"Version/18.0 Safari/605.1.15"_s), nullptr);

    QString asked;
    PreviewEngine::install([&asked](const QString &name) -> std::unique_ptr<PreviewPage> {
        asked = name;
        return std::make_unique<FakePreviewPage>();
    });
    EXPECT_TRUE(PreviewEngine::available());
    // A factory handed out earlier makes the engine's pages once it is there.
    EXPECT_NE(factory(u"name"_s), nullptr);
    EXPECT_EQ(asked, u"name"_s);
    PreviewEngine::install({});
    EXPECT_FALSE(PreviewEngine::available());
    if (switchedOff.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    else
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", switchedOff);
}

TEST(PreviewEngineTest, AModuleThatDoesNotOpenLeavesStillPagesAndIsNotTriedAgain)
{
    const QByteArray switchedOff = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList paths = PreviewEngine::modulePathsBeside(folder.path());
    ASSERT_FALSE(paths.isEmpty());
    PreviewEngine::setModulePaths(paths);
    // No module there: nothing to open.
    EXPECT_FALSE(PreviewEngine::available());
    QFile broken(paths.first());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    broken.close();
    PreviewEngine::setModulePaths(paths);
    // Present but unopened: pages may be asked for; nothing is opened until then.
    EXPECT_TRUE(PreviewEngine::available());
    EXPECT_EQ(PreviewEngine::factory()(u"name"_s), nullptr);
    EXPECT_FALSE(PreviewEngine::available());
    EXPECT_EQ(PreviewEngine::factory()(u"name"_s), nullptr);
    PreviewEngine::setModulePaths({});
    if (switchedOff.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    else
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", switchedOff);
}

TEST(PreviewEngineTest, TheEnginesConnectionsAreRoutedBeforeItsModuleOpensOrItStaysClosed)
{
    const QByteArray switchedOff = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--own-flag");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList paths = PreviewEngine::modulePathsBeside(folder.path());
    QFile broken(paths.first());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    broken.close();

    // No way out: the module is not even tried, and the engine's switches stay as they were.
    int routed = 0;
    PreviewEngine::routeThrough([&routed] {
        ++routed;
        return QByteArray();
    });
    PreviewEngine::setModulePaths(paths);
    EXPECT_EQ(PreviewEngine::factory()(u"name"_s), nullptr);
    EXPECT_EQ(routed, 1);
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--own-flag"));

    // A route joins the person's own switches before the module is opened.
    PreviewEngine::routeThrough([&routed] {
        ++routed;
        return QByteArray("--proxy-server=socks5://127.0.0.1:40123");
    });
    PreviewEngine::setModulePaths(paths);
    EXPECT_EQ(PreviewEngine::factory()(u"name"_s), nullptr);
    EXPECT_EQ(routed, 2);
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--own-flag --proxy-server=socks5://127.0.0.1:40123"));

    PreviewEngine::routeThrough({});
    PreviewEngine::setModulePaths({});
    if (flags.isNull())
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    else
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    if (switchedOff.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    else
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", switchedOff);
}

TEST(PreviewEngineTest, RunAsRootTheEngineIsLeftAloneUnlessItsSandboxWasSwitchedOff)
{
    // The engine's sandbox cannot run for root and ends the process instead.
    EXPECT_TRUE(PreviewEngine::sandboxRefuses(true, false));
    EXPECT_FALSE(PreviewEngine::sandboxRefuses(true, true));
    EXPECT_FALSE(PreviewEngine::sandboxRefuses(false, false));
    EXPECT_FALSE(PreviewEngine::sandboxRefuses(false, true));
    // Only an engine that is there and refused has a reason to give.
    EXPECT_EQ(PreviewEngine::refusal(true, false, true), PreviewEngine::rootRefusal.toString());
    EXPECT_EQ(PreviewEngine::refusal(true, false, false), std::nullopt);
    EXPECT_EQ(PreviewEngine::refusal(true, true, true), std::nullopt);
    EXPECT_EQ(PreviewEngine::refusal(false, false, true), std::nullopt);
}

TEST(PreviewEngineTest, APageWithoutADelegateCancelsAndOpensNothing)
{
    FakePreviewPage page;
    EXPECT_FALSE(page.navigate(QUrl(u"https://example.com/"_s)));
    page.load(QUrl(u"https://example.com/"_s), PreviewPage::loadTimeout);
    EXPECT_EQ(page.pending(), std::nullopt);
    page.newWindow(QUrl(u"https://example.com/"_s));
    page.finish();
    EXPECT_EQ(page.url(), std::nullopt);
}

} // namespace
} // namespace quenby::test
