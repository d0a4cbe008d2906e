#include "Settings/SettingsView.h"

#include "Fakes/Updates/FakeUpdateDriver.h"
#include "Settings/SettingsTab.h"
#include "Updates/AppUpdater.h"
#include "Updates/UpdatesSettingsView.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

TEST(SettingsViewTest, TabsAreNamedByTheirTitlesAndCasesExactly)
{
    EXPECT_EQ(SettingsTabs::all().size(), 6);
    EXPECT_EQ(SettingsTabs::title(SettingsTab::privacy), u"Permissions"_s);
    EXPECT_EQ(SettingsTabs::fromTitle(u"Permissions"), SettingsTab::privacy);
    EXPECT_EQ(SettingsTabs::fromTitle(u"privacy"), std::nullopt);
    EXPECT_EQ(SettingsTabs::fromTitle(u"general"), std::nullopt);
    EXPECT_EQ(SettingsTabs::caseName(SettingsTab::shortcut), u"shortcut"_s);
    EXPECT_EQ(SettingsTabs::title(SettingsTab::shortcut), u"Shortcuts"_s);
}

TEST(SettingsViewTest, ShowsTheUpdatesPageWithItsCountAndTakesTheNarrowFormBelow620)
{
    AppUpdater updates(
        [](UpdateDriverDelegate &delegate) { return std::make_unique<test::FakeUpdateDriver>(delegate); });
    SettingsView view(&updates);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    EXPECT_EQ(view.tabs(), QList<SettingsTab> { SettingsTab::updates });
    EXPECT_EQ(view.tab(), SettingsTab::updates);
    ASSERT_NE(qobject_cast<UpdatesSettingsView *>(view.page()), nullptr);
    // A tab without a page in this copy is not chosen.
    view.setTab(SettingsTab::general);
    EXPECT_EQ(view.tab(), SettingsTab::updates);

    auto *button = view.findChild<QAbstractButton *>(u"settings-tab-Updates"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isChecked());

    view.resize(619, 560);
    EXPECT_TRUE(view.compact());
    EXPECT_TRUE(qobject_cast<UpdatesSettingsView *>(view.page())->compact());
    view.resize(620, 560);
    EXPECT_FALSE(view.compact());
    EXPECT_FALSE(qobject_cast<UpdatesSettingsView *>(view.page())->compact());
    // The narrow form needs less room than the wide one, side insets included.
    EXPECT_GT(view.neededWidth(false), view.neededWidth(true));

    const int before = button->sizeHint().width();
    updates.willHandleShowingUpdate(false, UpdateItem { u"1.4.0"_s, {} }, false);
    // The Updates tab carries a count while a version is offered.
    EXPECT_GT(button->sizeHint().width(), before);
}
