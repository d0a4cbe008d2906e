#include "Settings/SettingsToggle.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitToggle.h"
#include "Support/WidgetProbe.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

struct Setting
{
    bool on = false;
    int writes = 0;

    KitBinding<bool> binding()
    {
        return { [this] { return on; },
            [this](bool next) {
                ++writes;
                on = next;
            } };
    }
};

} // namespace

TEST(SettingsToggleTest, SwitchIsNamedAndIdentifiedByTheTitleAsWritten)
{
    Setting setting;
    QWidget page;
    new SettingsToggle({ u"Open at login"_s, std::nullopt, setting.binding() }, &page);
    auto *toggle = byIdentifier<KitToggle>(page, u"setting-Open at login"_s);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->accessibleName(), u"Open at login"_s);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), u"Open at login"_s);
    // The switch has no words of its own; the row shows the title.
    EXPECT_TRUE(toggle->props().label.isEmpty());
}

TEST(SettingsToggleTest, ClickFlipsTheSettingThroughItsBinding)
{
    Setting setting;
    SettingsToggle row({ u"Check automatically"_s, u"Daily."_s, setting.binding() });
    layOut(row, 400);
    QTest::mouseClick(row.toggle(), Qt::LeftButton);
    EXPECT_EQ(setting.writes, 1);
    EXPECT_TRUE(setting.on);
    EXPECT_TRUE(row.toggle()->isChecked());
    // A change made elsewhere shows once the owner asks the row to look again.
    setting.on = false;
    row.refresh();
    EXPECT_FALSE(row.toggle()->isChecked());
}

TEST(SettingsToggleTest, DisabledRowDoesNotFlipAndKeepsItsSwitchBesideTheWords)
{
    Setting setting;
    SettingsToggle row({ u"Download in background"_s, u"Prepare updates ahead of time."_s, setting.binding() });
    row.setCompact(true);
    row.setEnabled(false);
    layOut(row, 300);
    QTest::mouseClick(row.toggle(), Qt::LeftButton);
    EXPECT_EQ(setting.writes, 0);
    EXPECT_FALSE(row.toggle()->isEnabled());
    // A switch row never stacks, even in the narrow layout.
    EXPECT_FALSE(row.stacked());
    // At the trailing edge of the row's frame; the row keeps room for the switch's ring
    // beyond it.
    EXPECT_EQ(KitOutsetItem::frame(*row.toggle()).right(), KitOutsetItem::body(row).right());
    EXPECT_EQ(row.width() - 1 - KitOutsetItem::body(row).right(), KitOutsetItem::band(*row.toggle()));
    EXPECT_EQ(KitOutsetItem::frame(*row.toggle()).size(), QSize(30, 18));
}
