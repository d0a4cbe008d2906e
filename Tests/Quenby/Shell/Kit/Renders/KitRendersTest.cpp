#include "Shell/Kit/Renders/KitRenders.h"

#include "Support/LaneRenderRuns.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The executable run as a render script runs it: in a home and XDG folders of its own, with
// no session bus, the platform's origin and the daemon's socket at the fakes, and no platform
// named, so it draws on its own render screen.
struct KitRenderWorld
{
    KitRenderWorld()
    {
        world.withoutBus = true;
        world.startDaemon(QJsonObject {});
        // The whole page at two pixels a point is larger than Qt reads by default.
        QImageReader::setAllocationLimit(512);
    }
    ~KitRenderWorld() { QImageReader::setAllocationLimit(readLimit); }
    KitRenderWorld(const KitRenderWorld &) = delete;
    KitRenderWorld &operator=(const KitRenderWorld &) = delete;

    const int readLimit = QImageReader::allocationLimit();

    CommandLineWorld world;

    // Every file the run left in its own folders and its working one.
    [[nodiscard]] QStringList filesLeft() const { return world.filesLeft(CommandLineWorld::ownFolders() << u"work"_s); }

    [[nodiscard]] CommandLineRun render(const QString &flag, const QString &output, const QString &window = {}) const
    {
        return world.runArguments({ flag, output },
            world.renderEnvironment(window.isEmpty() ? std::nullopt : std::optional<QString>(window)));
    }
};

TEST(KitRendersTest, TheExecutableDrawsTheWholeGalleryInEachLookAndTouchesNothingElse)
{
    const KitRenderWorld run;
    QImage pictures[2];
    for (const bool dark : { false, true }) {
        const QString flag = dark ? u"--render-launch-kit-dark"_s : u"--render-launch-kit-light"_s;
        SCOPED_TRACE(flag.toStdString());
        // A relative path is the working folder's.
        const QString file = dark ? u"kit-dark.png"_s : u"kit-light.png"_s;
        const CommandLineRun result = run.render(flag, file);
        EXPECT_EQ(result.exit, 0) << result.story();
        EXPECT_EQ(result.out, QString());
        QImage &picture = pictures[dark ? 1 : 0];
        ASSERT_TRUE(picture.load(run.world.folder(u"work/"_s + file)));
        // The page is 1440 points wide, drawn at two pixels a point, and as tall as its
        // sections: far taller than any window.
        EXPECT_EQ(picture.width(), 2880);
        EXPECT_GT(picture.height(), 2 * 2000);
    }
    EXPECT_EQ(pictures[0].size(), pictures[1].size());
    EXPECT_LT(LaneRenderRuns::luminance(pictures[1]), LaneRenderRuns::luminance(pictures[0]) - 60);

    EXPECT_EQ(run.filesLeft(), (QStringList { u"work/kit-dark.png"_s, u"work/kit-light.png"_s }));
    EXPECT_EQ(run.world.requests(), QStringList());
    EXPECT_EQ(run.world.daemonOps(), QStringList());
}

TEST(KitRendersTest, TheRenderWindowOfOtherLanesChangesNothing)
{
    const KitRenderWorld run;
    const CommandLineRun plain = run.render(u"--render-launch-kit-light"_s, u"plain.png"_s);
    const CommandLineRun windowed = run.render(u"--render-launch-kit-light"_s, u"windowed.png"_s, u"800x600"_s);
    ASSERT_EQ(plain.exit, 0) << plain.story();
    ASSERT_EQ(windowed.exit, 0) << windowed.story();
    const QImage first(run.world.folder(u"work/plain.png"_s));
    const QImage second(run.world.folder(u"work/windowed.png"_s));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(second, first);
}

TEST(KitRendersTest, ASceneTheKitDoesNotDrawOrAFileItCannotWriteEndsWithOneLine)
{
    const KitRenderWorld run;
    const struct
    {
        QString flag;
        QString output;
        int exit;
        QString line; // the whole of standard error, or its start when `exact` is false
        bool exact;
    } cases[] = {
        { u"--render-launch-kit-tokens-dark"_s, u"tokens.png"_s, 2,
            u"No kit render named kit-tokens; the kit has one: kit (docs/design/2026-10-14-launch/renders/kit.tsv)\n"_s,
            true },
        { u"--render-launch-kit-inputs-hover-light"_s, u"inputs.png"_s, 2,
            KitRenders::unknownSceneLine(u"kit-inputs-hover"_s) + u'\n', true },
        { u"--render-launch-kit-dark"_s, u"missing/kit.png"_s, 1, u"Launch render kit failed: "_s, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flag.toStdString());
        const CommandLineRun result = run.render(c.flag, c.output);
        EXPECT_EQ(result.exit, c.exit);
        EXPECT_EQ(result.out, QString());
        if (c.exact) {
            EXPECT_EQ(result.err, c.line);
        } else {
            EXPECT_TRUE(result.err.startsWith(c.line)) << result.err.toStdString();
            // One line, with the reason after the colon.
            EXPECT_EQ(result.err.count(u'\n'), 1) << result.err.toStdString();
            EXPECT_TRUE(result.err.endsWith(u'\n'));
            EXPECT_GT(result.err.size(), c.line.size() + 1);
        }
    }
    EXPECT_EQ(run.filesLeft(), QStringList());
}

} // namespace
} // namespace quenby::test
