/*
 * Checks the settings scenes from their names to the pictures written from them. The scene table
 * is compared first, then chosen scenes go through inputs() into a SampleShell, which
 * LaunchRender::show lays out so that its live widgets can be examined, and last come command-line
 * runs judged by exit status, error text and output file. In the shell tests a shell is shown
 * before its widgets are looked up and finished after the last check. The platform model is
 * created ahead of the shells in each test and so outlives them.
 */
#include "Settings/Renders/SettingsRenders.h"

#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Design/WorkspaceFont.h"
#include "Settings/PrivacySettingsView.h"
#include "Settings/SettingsView.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/Renders/WindowRenders.h"

#include "Support/LaneRenderRuns.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(SettingsRendersTest, TheScenesAreTheFourStatesThenEveryTabByItsCaseName)
{
    // List equality covers order and count as well as spelling, so adding, moving or renaming a
    // scene means changing this list too.
    QStringList names;
    for (const SettingsRenders::Scene &scene : SettingsRenders::scenes())
        names.append(scene.name);
    EXPECT_EQ(names,
        (QStringList { u"open"_s, u"open-free"_s, u"general-free"_s, u"privacy-missing"_s, u"general"_s, u"terminal"_s,
            u"shortcut"_s, u"dictation"_s, u"privacy"_s, u"updates"_s }));

    // Cases are paired so that one field at a time is seen to matter: "privacy" and
    // "privacy-missing" differ only in permissions, "open" and "open-free" only in trial. A tab of
    // nullopt means the scene chooses no settings tab.
    const struct
    {
        QString name;
        bool trial;
        std::optional<SettingsTab> tab;
        bool permissions;
        bool accountOpen;
    } cases[] = {
        { u"open"_s, false, std::nullopt, true, true },
        { u"open-free"_s, true, std::nullopt, true, true },
        { u"general-free"_s, true, SettingsTab::general, true, false },
        { u"privacy-missing"_s, false, SettingsTab::privacy, false, false },
        { u"updates"_s, false, SettingsTab::updates, true, false },
        { u"privacy"_s, false, SettingsTab::privacy, true, false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name.toStdString());
        const std::optional<SettingsRenders::Scene> scene = SettingsRenders::scene(each.name);
        // Leaves the test here when the name is unknown, because the lines below dereference the
        // optional.
        ASSERT_TRUE(scene.has_value());
        EXPECT_EQ(scene->trial, each.trial);
        EXPECT_EQ(scene->tab, each.tab);
        EXPECT_EQ(scene->permissions, each.permissions);
        EXPECT_EQ(scene->accountOpen, each.accountOpen);
    }
    // Names match exactly: the title of a tab, or another case, is no scene.
    for (const QString &name : { u"Privacy"_s, u"Permissions"_s, u"permissions"_s, QString(), u"open "_s })
        EXPECT_FALSE(SettingsRenders::scene(name).has_value()) << name.toStdString();
}

// The sample shell a scene is drawn from, looked at before it is written.
TEST(SettingsRendersTest, SceneInputsChooseThePlanTheTabThePermissionsAndTheOpenPanel)
{
    WorkspaceFont::registerUnbundled();
    const std::unique_ptr<PlatformModel> platform = PlatformSamples::model(std::nullopt);
    {
        // Each block destroys its shell at the closing brace, so the next scene starts from a new
        // one and nothing carries over but the platform model.
        SampleShell sample(SettingsRenders::inputs(*SettingsRenders::scene(u"privacy-missing"_s), true, *platform));
        LaunchRender::show(sample.view(), QSizeF(1440, 900), std::chrono::milliseconds(100));
        auto *privacy = sample.view().findChild<PrivacySettingsView *>();
        // findChild gives null when the shell holds no such page, so this also proves that the
        // scene's tab was opened.
        ASSERT_NE(privacy, nullptr);
        EXPECT_TRUE(privacy->isVisible());
        // The scene has one permissions flag, and it drives both badges: false gives "Not allowed"
        // twice, true gives "✓ Allowed" twice in the next block.
        EXPECT_EQ(privacy->microphoneBadge()->props().text, u"Not allowed"_s);
        EXPECT_EQ(privacy->accessibilityBadge()->props().text, u"Not allowed"_s);
        // A scene whose trial is false is drawn on the "pro" plan.
        EXPECT_EQ(sample.account().plan()->plan, u"pro"_s);
        EXPECT_EQ(sample.workspace().activePopover(), std::nullopt);
        sample.finish();
    }
    {
        SampleShell sample(SettingsRenders::inputs(*SettingsRenders::scene(u"privacy"_s), false, *platform));
        LaunchRender::show(sample.view(), QSizeF(1440, 900), std::chrono::milliseconds(100));
        auto *privacy = sample.view().findChild<PrivacySettingsView *>();
        ASSERT_NE(privacy, nullptr);
        EXPECT_EQ(privacy->microphoneBadge()->props().text, u"✓ Allowed"_s);
        EXPECT_EQ(privacy->accessibilityBadge()->props().text, u"✓ Allowed"_s);
        sample.finish();
    }
    {
        SampleShell sample(SettingsRenders::inputs(*SettingsRenders::scene(u"open-free"_s), false, *platform));
        LaunchRender::show(sample.view(), QSizeF(1440, 900), std::chrono::milliseconds(100));
        EXPECT_EQ(sample.workspace().activePopover(), std::optional(WorkspacePopover::profile));
        const AccountPlan plan = *sample.account().plan();
        // The expected plan is decoded from the same sample text the renders use, so the whole
        // value is compared and edits to the sample need no change here.
        EXPECT_EQ(plan, AccountPlan::decode(WindowRenders::plans().value(u"trial"_s).toUtf8()));
        // The panel is open over the page, above the sidebar it hangs from.
        QWidget *card = sample.view().findChild<QWidget *>(u"workspace-popover"_s);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isVisible());
        // childAt takes its point in the view's own coordinates, so the centre of the card is
        // mapped there first.
        const QPoint centre = card->mapTo(&sample.view(), card->rect().center());
        // isVisible would stay true for a card covered by a sibling. childAt answers with the
        // topmost child at the point, so finding the card or something inside it proves that
        // nothing lies over its centre.
        QWidget *top = sample.view().childAt(centre);
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top == card || card->isAncestorOf(top)) << top->metaObject()->className();
        sample.finish();
    }
}

// A tab's scene draws that tab's page under the six tabs the application shows, Updates among
// them.
TEST(SettingsRendersTest, EachTabSceneShowsItsOwnPageUnderEveryTab)
{
    WorkspaceFont::registerUnbundled();
    const std::unique_ptr<PlatformModel> platform = PlatformSamples::model(std::nullopt);
    for (const SettingsTab tab : SettingsTabs::all()) {
        // The case name of a tab doubles as its scene name, so each value in SettingsTabs::all()
        // needs a scene of that name.
        const QString name = SettingsTabs::caseName(tab);
        SCOPED_TRACE(name.toStdString());
        SampleShell sample(SettingsRenders::inputs(*SettingsRenders::scene(name), false, *platform));
        LaunchRender::show(sample.view(), QSizeF(1440, 900), std::chrono::milliseconds(100));
        auto *settings = sample.view().findChild<SettingsView *>();
        ASSERT_NE(settings, nullptr);
        // The settings screen lists the Terminal tab only when it was given terminal settings, so
        // six tabs here also show that the sample shell passes them on.
        EXPECT_EQ(settings->tabs(), SettingsTabs::all());
        EXPECT_EQ(settings->tab(), tab);
        ASSERT_NE(settings->page(), nullptr);
        EXPECT_TRUE(settings->page()->isVisible());
        sample.finish();
    }
}

TEST(SettingsRendersTest, TheExecutableWritesAKnownSceneAndRefusesAnUnknownOneWithStatusTwo)
{
    const LaneRenderRuns runs;
    // One good request and two refusals: a scene name in the wrong letter case, and a flag with no
    // scene name at all.
    const std::vector<LaneRenderRuns::Run> asked {
        { u"--render-launch-settings-updates-light"_s, u"updates.png"_s },
        { u"--render-launch-settings-Privacy-dark"_s, u"privacy.png"_s },
        { u"--render-launch-settings-dark"_s, u"none.png"_s },
    };
    const std::vector<CommandLineRun> results = runs.render(asked);
    // The results are indexed in the order of the requests, so the count has to be right before
    // any is read.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].exit, 0) << results[0].err.toStdString();
    // Twice 1440 by 900 in each direction, the size at which the shells above are shown.
    EXPECT_EQ(runs.picture(u"updates.png"_s).size(), QSize(2880, 1800));
    // The name in a refusal is what stays of the flag without "--render-launch-" in front and the
    // appearance behind: "--render-launch-settings-Privacy-dark" gives "settings-Privacy", and
    // "--render-launch-settings-dark" gives just "settings".
    const struct
    {
        std::size_t run;
        QString line;
    } refused[] = {
        { 1, u"No settings render named settings-Privacy (docs/design/2026-10-14-launch/renders/settings.tsv)\n"_s },
        { 2, u"No settings render named settings (docs/design/2026-10-14-launch/renders/settings.tsv)\n"_s },
    };
    for (const auto &each : refused) {
        SCOPED_TRACE(asked[each.run].flag.toStdString());
        EXPECT_EQ(results[each.run].exit, 2);
        // Only the end of the error output is compared, so other messages may come before the
        // refusal.
        EXPECT_TRUE(results[each.run].err.endsWith(each.line)) << results[each.run].err.toStdString();
        EXPECT_FALSE(QFile::exists(runs.world.folder(u"work/"_s + asked[each.run].output)));
    }
    // The line is returned without the newline that ends it in the error output above.
    EXPECT_EQ(SettingsRenders::unknownSceneLine(u"settings-x"_s),
        u"No settings render named settings-x (docs/design/2026-10-14-launch/renders/settings.tsv)"_s);
    EXPECT_EQ(runs.world.requests(), QStringList());
}

TEST(SettingsRendersTest, RequestsOfOtherLanesAreNotTaken)
{
    // Three near misses: a different lane, a settings flag that lacks the appearance at its end,
    // and a lane name that merely begins with "settings".
    for (const QString &flag : { u"--render-launch-window-open-dark"_s, u"--render-launch-settings-open"_s,
             u"--render-launch-settingsx-open-dark"_s })
        EXPECT_FALSE(SettingsRenders::render({ u"larkwell"_s, flag, u"x.png"_s })) << flag.toStdString();
    // A proper flag is still not taken when the output path after it is absent.
    EXPECT_FALSE(SettingsRenders::render({ u"larkwell"_s, u"--render-launch-settings-open-dark"_s }));
}

} // namespace
} // namespace quenby::test
