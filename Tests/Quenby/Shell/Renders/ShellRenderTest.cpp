/*
 * Tests how a render flag becomes a picture of the shell. ShellRender::forFlag turns the words of
 * the flag into a plan, which is compared as a whole, and ShellRender::run draws the window to a
 * PNG whose size and brightness are read back. Mean lightness tells a dark look from a light one;
 * exact pixels are compared just between pictures drawn in the same test. The tests that draw in
 * this process register the fonts first, while one test runs the executable as a script would.
 */
#include "Shell/Renders/ShellRender.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Support/CapturedStream.h"
#include "Support/LarkwellRun.h"
#include "Support/RenderChecks.h"
#include "Support/TempDir.h"

#include <QColor>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

using ShellPage = ShellRender::Page;

// Averages the HSL lightness, from 0 to 1, of every seventh pixel in both directions, about one
// pixel in 49. A 2880 by 1800 picture gives 412 by 258 samples, plenty to tell the looks apart at
// little cost.
double shellMeanLightness(const QImage &image)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) {
            sum += QColor(image.pixel(x, y)).lightnessF();
            ++count;
        }
    // A null image has no pixels and gives 0 instead of a division by zero. As 0 reads as dark,
    // the dark checks also compare the picture's size.
    return count == 0 ? 0 : sum / count;
}

} // namespace

TEST(ShellRenderTest, TheFlagsWordsChooseThePageTheLookAndTheSidebar)
{
    // The expected plan is compared whole and its unnamed fields keep their defaults, so a word
    // that sets something extra fails its row too.
    struct Case
    {
        QString flag;
        ShellRender expected;
    };
    const QSize wide = ShellRender::wide;
    const QSize compact = ShellRender::compact;
    // Words that begin alike must stay apart: "agents" and "agent-" are different pages, and
    // "profile" opens the pop-over where "profiles" names a page. Loosening the match for one of
    // them can change the plan of another.
    const QList<Case> cases {
        // The platform window is light unless it says dark; the workspace dark unless light.
        { u"--render-shell-platform"_s, { .size = wide } },
        { u"--render-shell-platform-dark"_s, { .dark = true, .size = wide } },
        { u"--render-workspace"_s, { .workspace = true, .dark = true, .size = wide } },
        { u"--render-workspace-light-compact"_s, { .workspace = true, .size = compact } },
        { u"--render-shell-platform-agents-github"_s, { .size = wide, .github = true, .page = ShellPage::agents } },
        { u"--render-shell-platform-agent-"_s, { .size = wide, .page = ShellPage::agent } },
        { u"--render-shell-platform-needs"_s, { .size = wide, .page = ShellPage::needsYou } },
        { u"--render-shell-platform-credentials"_s, { .size = wide, .page = ShellPage::credentials } },
        // A later word wins: the profiles page, and no profile pop-over for "profiles".
        { u"--render-shell-platform-agents-platform-profiles"_s, { .size = wide, .page = ShellPage::profiles } },
        { u"--render-shell-platform-merge"_s, { .size = wide, .merge = true, .page = ShellPage::merge } },
        { u"--render-shell-platform-merge-move"_s,
            { .size = wide, .merge = true, .mergeMove = true, .page = ShellPage::merge } },
        // Although it says "platform-merge", the merge's agents list is shown.
        { u"--render-shell-platform-merge-agents"_s, { .size = wide, .merge = true, .page = ShellPage::agents } },
        // The workspace has no platform: words naming a platform page choose nothing there.
        { u"--render-workspace-platform-agents"_s, { .workspace = true, .dark = true, .size = wide } },
        { u"--render-workspace-platform-merge-light"_s, { .workspace = true, .size = wide } },
        { u"--render-workspace-platform-needs-light"_s, { .workspace = true, .size = wide } },
        { u"--render-workspace-platform-agent-github"_s, { .workspace = true, .dark = true, .size = wide } },
        { u"--render-workspace-settings-privacy-"_s,
            { .workspace = true,
                .dark = true,
                .size = wide,
                .page = ShellPage::settings,
                .settingsTab = SettingsTab::privacy } },
        { u"--render-workspace-profile"_s, { .workspace = true, .dark = true, .size = wide, .profilePopover = true } },
        { u"--render-shell-platform-rail"_s, { .size = wide, .rail = true } },
        // The peek and the hover label both fold the sidebar to its rail first.
        { u"--render-shell-platform-peek"_s, { .size = wide, .rail = true, .peek = true } },
        { u"--render-shell-platform-railhover"_s, { .size = wide, .rail = true, .railHover = true } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag.toStdString());
        const std::optional<ShellRender> plan = ShellRender::forFlag(c.flag);
        // Stops here when the flag gives no plan, as the next line dereferences it.
        ASSERT_TRUE(plan);
        EXPECT_EQ(*plan, c.expected);
    }
    // "--render-shell" is the beginning of accepted flags but names neither the platform nor the
    // workspace, so it gives no plan.
    EXPECT_FALSE(ShellRender::forFlag(u"--render-shell"_s));
    EXPECT_FALSE(ShellRender::forFlag(u"--render-preview"_s));
}

TEST(ShellRenderTest, DrawsTheWindowAtTwicePointsInTheLookAskedAndSeedsTheShownChat)
{
    // Done before the first window is drawn, because text is laid out with the fonts known at that
    // moment.
    WorkspaceFont::registerUnbundled();
    const test::TempDir dir;
    struct Case
    {
        QString flag;
        QSize pixels;
        bool dark;
    };
    // Pixels are twice the points: 1440 by 900 gives 2880 by 1800, and the compact 824 by 640
    // gives 1648 by 1280. The workspace row is dark although its flag does not say so, that being
    // the workspace's default.
    const QList<Case> cases {
        { u"--render-shell-platform-agents"_s, { 2880, 1800 }, false },
        { u"--render-shell-platform-agent-dark"_s, { 2880, 1800 }, true },
        { u"--render-shell-platform-merge-compact"_s, { 1648, 1280 }, false },
        { u"--render-workspace-settings-compact"_s, { 1648, 1280 }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag.toStdString());
        // Dropping the two leading hyphens gives a file name of its own for each flag, such as
        // render-shell-platform-agents.png.
        const QString output = dir.filePath(c.flag.mid(2) + u".png"_s);
        // Made anew for each case, so the words found belong to this flag alone.
        test::CapturedStream err;
        ASSERT_EQ(ShellRender::run(c.flag, output, err.file()), 0) << err.words().toStdString();
        EXPECT_TRUE(err.words().isEmpty());
        const QImage image(output);
        EXPECT_EQ(image.size(), c.pixels);
        // The gap between 0.35 and 0.65 is deliberate: a mid-grey picture passes neither check.
        if (c.dark)
            EXPECT_LT(shellMeanLightness(image), 0.35);
        else
            EXPECT_GT(shellMeanLightness(image), 0.65);
    }
    // The agent page's chat was filled from the sample conversation and never connects.
    const std::unique_ptr<PlatformModel> platform = PlatformSamples::model(std::nullopt);
    // Builds the key from the second sample agent, the one whose page the agent flag above draws.
    // The store is looked up by that key after run() has returned, so this check depends on that
    // case having been drawn.
    const QString key = ConversationStore::platformSource(PlatformSamples::agents().at(1).id, *platform).key;
    const std::shared_ptr<ConversationStore> store = ConversationStore::registered(key);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->isSeeded());
}

TEST(ShellRenderTest, AFileThatCannotBeWrittenExitsOneAndSaysWhy)
{
    WorkspaceFont::registerUnbundled();
    const test::TempDir dir;
    // Two folders deep in a path that does not exist, so the image cannot be written there.
    const QString output = dir.filePath(u"missing/folder/s.png"_s);
    test::CapturedStream err;
    EXPECT_EQ(ShellRender::run(u"--render-shell-platform-compact"_s, output, err.file()), 1);
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(err.words().startsWith(u"Shell render failed: "_s)) << err.words().toStdString();
    EXPECT_TRUE(err.words().endsWith(u'\n'));
    // One line break, already seen at the end, means the failure is told in a single line.
    EXPECT_EQ(err.words().count(u'\n'), 1);
}

// The executable draws it as a script runs it: status 0, nothing said, the PNG alone.
TEST(ShellRenderTest, TheExecutableWritesTheWindow)
{
    const test::TempDir dir;
    const QString output = dir.filePath(u"shell.png"_s);
    const test::LarkwellRun::Outcome run = test::LarkwellRun::run({ u"--render-shell-platform-needs-dark"_s, output });
    EXPECT_EQ(run.exit, 0) << run.story();
    // A PNG that is missing or unreadable loads as a null image. The size check catches that,
    // where the lightness check alone would take its 0 for a dark window.
    const QImage image(output);
    EXPECT_EQ(image.size(), QSize(2880, 1800));
    EXPECT_LT(shellMeanLightness(image), 0.35);
}

// The workspace flavour has no platform model: a workspace flag that names a platform page
// draws the workspace window as the bare flag does, pixel for pixel, never the platform's page.
TEST(ShellRenderTest, AWorkspaceFlagNamingAPlatformPageDrawsTheWorkspaceWithoutAPlatform)
{
    WorkspaceFont::registerUnbundled();
    const test::TempDir dir;
    const auto draw = [&dir](const QString &flag) {
        const QString output = dir.filePath(flag.mid(2) + u".png"_s);
        test::CapturedStream err;
        EXPECT_EQ(ShellRender::run(flag, output, err.file()), 0) << err.words().toStdString();
        // Images of different formats compare unequal whatever they show, so they are brought to
        // one format before the pixels are compared.
        return QImage(output).convertToFormat(QImage::Format_ARGB32);
    };
    const QImage bare = draw(u"--render-workspace-light"_s);
    // Two failed drawings would both be null and so equal; without this stop the comparisons below
    // could pass with no picture at all.
    ASSERT_FALSE(bare.isNull());
    EXPECT_GT(shellMeanLightness(bare), 0.65);
    for (const QString &page : { u"needs"_s, u"merge"_s }) {
        SCOPED_TRACE(page.toStdString());
        const QImage named = draw(u"--render-workspace-platform-"_s + page + u"-light"_s);
        EXPECT_EQ(named, bare);
        // The platform's own page is another picture altogether.
        const QImage platform = draw(u"--render-shell-platform-"_s + page + u"-light"_s);
        // Shows that the comparison can tell the pages apart; without it, equality with the bare
        // window would prove little.
        EXPECT_NE(platform, bare);
    }
}
