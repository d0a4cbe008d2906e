/*
 * Checks the path from a preview flag to its picture, with one table of expected values behind
 * most of the tests. PreviewRender::forFlag() turns a flag into a plan, makeRoot() builds the
 * plan's widget over a render state, and run() does the whole job and writes a PNG. The tests take
 * these stages in turn, then start the real executable for every flag and judge its pictures by
 * size and mean lightness. Failures have to end in status 1 with a message on the error stream.
 */
#include "Settings/Renders/PreviewRender.h"

#include "AppMode.h"
#include "Dictation/AppState.h"
#include "Dictation/LidWarningHUD.h"
#include "Dictation/RecordingIndicator.h"
#include "Design/WorkspaceFont.h"
#include "Desktop/DesktopPreferences.h"
#include "Settings/Renders/SettingsRenderState.h"
#include "Settings/SettingsView.h"
#include "Support/CapturedStream.h"
#include "Support/LarkwellRun.h"
#include "Support/TempDir.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

using Root = PreviewRender::Root;

// What one flag has to produce. An empty tab means that the flag chooses none: a settings window
// then opens on General, and the indicator and the lid warning have no tabs at all.
struct PreviewCase
{
    QString flag;
    Root root;
    QSize size;
    AppAppearance appearance;
    std::optional<SettingsTab> tab;
};

const QSize window { 760, 600 };
const QSize indicator { 72, 28 };
const QSize lid { 336, 88 };

// The thirteen previews as the entry lists them.
const QList<PreviewCase> &previewCases()
{
    // Built on the first call and then shared, so the tests walk the same rows in the same order
    // and may refer to a row by its index.
    static const QList<PreviewCase> cases {
        { u"--render-updates"_s, Root::settingsWindow, window, AppAppearance::light, SettingsTab::updates },
        { u"--render-updates-dark"_s, Root::settingsWindow, window, AppAppearance::dark, SettingsTab::updates },
        { u"--render-preview"_s, Root::settingsWindow, window, AppAppearance::light, std::nullopt },
        { u"--render-writing"_s, Root::settingsWindow, window, AppAppearance::light, SettingsTab::dictation },
        { u"--render-lid-warning"_s, Root::lidWarning, lid, AppAppearance::light, std::nullopt },
        { u"--render-dark"_s, Root::settingsWindow, window, AppAppearance::dark, std::nullopt },
        { u"--render-writing-dark"_s, Root::settingsWindow, window, AppAppearance::dark, SettingsTab::dictation },
        { u"--render-markdown"_s, Root::settingsWindow, window, AppAppearance::light, SettingsTab::dictation },
        { u"--render-overlay-light"_s, Root::recordingIndicator, indicator, AppAppearance::light, std::nullopt },
        { u"--render-overlay-dark"_s, Root::recordingIndicator, indicator, AppAppearance::dark, std::nullopt },
        { u"--render-overlay-system"_s, Root::recordingIndicator, indicator, AppAppearance::system, std::nullopt },
        { u"--render-live-overlay-dark"_s, Root::recordingIndicator, indicator, AppAppearance::dark, std::nullopt },
        { u"--render-live-overlay-light"_s, Root::recordingIndicator, indicator, AppAppearance::light, std::nullopt },
    };
    return cases;
}

// The mean lightness (0 to 1) of the picture's opaque pixels: the ground and the pieces on it.
double meanLightness(const QImage &image)
{
    // Works on HSL lightness, the middle between the strongest and the weakest colour channel, so
    // pure red counts as 0.5. Pixels that are even slightly transparent are skipped, since their
    // colour is not what a viewer would see. Two opaque pixels of 0.2 and 0.4 beside a transparent
    // one give 0.3.
    double sum = 0;
    qint64 counted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() < 255)
                continue;
            sum += colour.lightnessF();
            ++counted;
        }
    // Without an opaque pixel, as in a null image, there is nothing to divide by; -1 lies outside
    // the range of real results.
    return counted == 0 ? -1 : sum / double(counted);
}

} // namespace

TEST(PreviewRenderTest, EachFlagNamesItsViewSizeAppearanceAndTab)
{
    // The same count, together with the lookup of each distinct flag below, proves that both lists
    // hold exactly the same flags. A new preview flag therefore needs a row in the table.
    EXPECT_EQ(AppMode::previewFlags().size(), previewCases().size());
    for (const PreviewCase &c : previewCases()) {
        SCOPED_TRACE(c.flag.toStdString());
        EXPECT_TRUE(AppMode::previewFlags().contains(c.flag));
        const std::optional<PreviewRender> plan = PreviewRender::forFlag(c.flag);
        // Stops the test when there is no plan, because the checks that follow read through the
        // optional.
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->root, c.root);
        EXPECT_EQ(plan->size, c.size);
        EXPECT_EQ(plan->appearance, c.appearance);
        EXPECT_EQ(plan->tab, c.tab);
    }
    // Only the exact flags are previews: a neighbour's words or another letter case are not.
    for (const QString &flag : { u"--render-overlay"_s, u"--render-preview-dark"_s, u"--Render-Preview"_s,
             u"--render-settings-pane-updates-"_s, u"render-dark"_s, u""_s }) {
        SCOPED_TRACE(flag.toStdString());
        EXPECT_FALSE(PreviewRender::forFlag(flag));
    }
}

TEST(PreviewRenderTest, TheRootShowsTheChosenTabOrTheLiveIndicatorOrTheLidWarning)
{
    WorkspaceFont::registerUnbundled();
    for (const PreviewCase &c : previewCases()) {
        SCOPED_TRACE(c.flag.toStdString());
        const PreviewRender plan = *PreviewRender::forFlag(c.flag);
        // Declared before the root, which is built from it, so that it is destroyed after the
        // widget.
        const SettingsRenderState objects(plan.appearance, AccountMenuSample::signedOut);
        // The test itself puts the plan's tab into the state, and does so before makeRoot(), so
        // the new window has to come up on it.
        if (plan.tab)
            objects.state().setSettingsTab(*plan.tab);
        // Dark is passed for every row, the light ones included. The indicator and the lid card
        // must then report dark, which shows that they take the appearance from this argument and
        // not from the plan.
        const std::unique_ptr<QWidget> root = plan.makeRoot(objects, Appearance::dark);
        switch (c.root) {
        case Root::settingsWindow: {
            const auto *settings = qobject_cast<SettingsView *>(root.get());
            ASSERT_TRUE(settings);
            // Rows without a tab, such as --render-preview, have to land on General.
            EXPECT_EQ(settings->tab(), c.tab.value_or(SettingsTab::general));
            break;
        }
        case Root::recordingIndicator: {
            const auto *pill = qobject_cast<RecordingIndicator *>(root.get());
            ASSERT_TRUE(pill);
            // The five indicator flags share this fixed picture, an active pill at level 0.75,
            // whether or not the flag says live.
            EXPECT_FLOAT_EQ(pill->props().level, 0.75F);
            EXPECT_TRUE(pill->props().active);
            EXPECT_EQ(pill->props().appearance, Appearance::dark);
            break;
        }
        case Root::lidWarning: {
            const auto *card = qobject_cast<LidWarningHUD *>(root.get());
            ASSERT_TRUE(card);
            EXPECT_EQ(card->props().appearance, Appearance::dark);
            // Both actions are there to press and do nothing.
            ASSERT_TRUE(card->props().onSettings && card->props().onDismiss);
            card->props().onSettings();
            card->props().onDismiss();
            break;
        }
        }
    }
}

// The real executable, as a script runs it: a PNG of the view's size, dark for the dark flags,
// status 0 and nothing said.
TEST(PreviewRenderTest, TheExecutableWritesEveryPreviewInItsSizeAndAppearance)
{
    const test::TempDir dir;
    std::vector<std::unique_ptr<test::LarkwellRun>> running;
    QList<QString> outputs;
    // All at once: each run waits its settle time, so together they take one.
    for (const PreviewCase &c : previewCases()) {
        // Dropping the two leading hyphens turns --render-dark into render-dark.png. The names
        // differ from flag to flag, so runs going on at the same time do not write over each
        // other.
        const QString output = dir.filePath(c.flag.mid(2) + u".png"_s);
        running.push_back(std::make_unique<test::LarkwellRun>(QStringList { c.flag, output }));
        outputs.append(output);
    }
    // The running list, the outputs and the table share one index, which holds because the first
    // two were filled in table order. Runs may finish in any order; wait() just collects them one
    // after another.
    for (qsizetype i = 0; i < previewCases().size(); ++i) {
        const PreviewCase &c = previewCases().at(i);
        SCOPED_TRACE(c.flag.toStdString());
        const test::LarkwellRun::Outcome run = running.at(size_t(i))->wait();
        EXPECT_EQ(run.exit, 0) << run.story();
        // A picture that was not written loads as a null image and fails on its size before its
        // lightness means anything.
        const QImage image(outputs.at(i));
        EXPECT_EQ(image.size(), c.size);
        const double lightness = meanLightness(image);
        // The gap between 0.35 and 0.65 keeps a middling grey from passing as either. Light and
        // system flags share the second branch.
        if (c.appearance == AppAppearance::dark)
            EXPECT_LT(lightness, 0.35);
        else
            // The run's own bus has no desktop settings, so the system's scheme is light.
            EXPECT_GT(lightness, 0.65);
    }
}

TEST(PreviewRenderTest, TheSystemsChoiceDrawsInTheDesktopsColourScheme)
{
    const test::TempDir dir;
    for (const Appearance desktop : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(desktop == Appearance::dark ? "dark desktop" : "light desktop");
        // The override stands in for the desktop's own setting, so one flag can be drawn under
        // both schemes within this process.
        DesktopPreferences::shared().setColorSchemeOverride(desktop);
        const QString output = dir.filePath(u"system.png"_s);
        test::CapturedStream err;
        ASSERT_EQ(PreviewRender::run(u"--render-overlay-system"_s, output, err.file()), 0);
        const double lightness = meanLightness(QImage(output));
        if (desktop == Appearance::dark)
            EXPECT_LT(lightness, 0.35);
        else
            EXPECT_GT(lightness, 0.65);
        // Both rounds use the same path, so the first picture is removed and cannot be mistaken
        // for the second.
        QFile::remove(output);
    }
    // The preferences object is shared by the whole process, so the override is lifted here for
    // the tests that run afterwards.
    DesktopPreferences::shared().setColorSchemeOverride(std::nullopt);
}

TEST(PreviewRenderTest, TheDrawnSettingsWindowMarksTheFlagsTab)
{
    // The same window on another tab differs in its tab bar, where the chosen tab is marked.
    WorkspaceFont::registerUnbundled();
    const test::TempDir dir;
    const QString updates = dir.filePath(u"updates.png"_s);
    const QString general = dir.filePath(u"general.png"_s);
    const QString dictation = dir.filePath(u"dictation.png"_s);
    test::CapturedStream err;
    // These three flags have the same size and the same light appearance and differ in their tab:
    // Updates, General by default, and Dictation. A difference in the bar therefore does not come
    // from the theme.
    ASSERT_EQ(PreviewRender::run(u"--render-updates"_s, updates, err.file()), 0);
    ASSERT_EQ(PreviewRender::run(u"--render-preview"_s, general, err.file()), 0);
    ASSERT_EQ(PreviewRender::run(u"--render-markdown"_s, dictation, err.file()), 0);
    EXPECT_TRUE(err.words().isEmpty()) << err.words().toStdString();
    // The title and the tab bar stand in the top 110 points.
    const QRect bar(0, 0, 760, 110);
    // The three comparisons cover every pair, so each of the tabs has to look unlike the other
    // two.
    EXPECT_NE(QImage(updates).copy(bar), QImage(general).copy(bar));
    EXPECT_NE(QImage(dictation).copy(bar), QImage(general).copy(bar));
    EXPECT_NE(QImage(dictation).copy(bar), QImage(updates).copy(bar));
}

TEST(PreviewRenderTest, AnOutputThatCannotBeWrittenExitsOneAndSaysWhy)
{
    WorkspaceFont::registerUnbundled();
    const test::TempDir dir;
    // Neither missing nor folder is created in the temporary directory, so the file cannot be
    // opened for writing.
    const QString output = dir.filePath(u"missing/folder/p.png"_s);
    test::CapturedStream err;
    EXPECT_EQ(PreviewRender::run(u"--render-overlay-dark"_s, output, err.file()), 1);
    EXPECT_FALSE(QFile::exists(output));
    // The wording is left open here; it just has to say something and end its line.
    EXPECT_FALSE(err.words().trimmed().isEmpty());
    EXPECT_TRUE(err.words().endsWith(u'\n'));

    // A second stream keeps the earlier message out, so the exact comparison sees the words of
    // this run alone. An unknown flag fails even though its output path could be written.
    test::CapturedStream notPreview;
    EXPECT_EQ(PreviewRender::run(u"--render-nothing"_s, dir.filePath(u"n.png"_s), notPreview.file()), 1);
    EXPECT_EQ(notPreview.words(), u"Could not render preview\n"_s);

    // The real executable says the same and ends with status 1.
    const test::LarkwellRun::Outcome run = test::LarkwellRun::run({ u"--render-lid-warning"_s, output });
    EXPECT_EQ(run.exit, 1) << run.story();
    EXPECT_FALSE(QFile::exists(output));
}
