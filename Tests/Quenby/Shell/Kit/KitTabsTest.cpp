#include "Shell/Kit/KitTabs.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(KitTabsTest, ClickingATabWritesItsValueAndMarksItOn)
{
    QVariant chosen = u"problem"_s;
    QList<QVariant> writes;
    KitTabs tabs({ .tabs = { { u"problem"_s, u"Report a problem"_s }, { u"feature"_s, u"Request a feature"_s } },
        .selection = { [&chosen] { return chosen; },
            [&](const QVariant &value) {
                chosen = value;
                writes.append(value);
            } } });
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.button(0)->text(), u"Report a problem"_s);
    EXPECT_TRUE(tabs.button(0)->isChecked());
    EXPECT_FALSE(tabs.button(1)->isChecked());

    tabs.button(1)->click();
    EXPECT_EQ(chosen, QVariant(u"feature"_s));
    EXPECT_TRUE(tabs.button(1)->isChecked());
    EXPECT_FALSE(tabs.button(0)->isChecked());
    // Picking the tab that is on writes the same value again.
    tabs.button(1)->click();
    EXPECT_EQ(writes.size(), 2);
    EXPECT_EQ(tabs.button(2), nullptr);
}

TEST(KitTabsTest, ASelectionThatMatchesNoTabLeavesEveryTabOff)
{
    KitTabs tabs({ .tabs = { { 1, u"One"_s }, { 2, u"Two"_s } }, .selection = { [] { return QVariant(3); }, {} } });
    EXPECT_FALSE(tabs.button(0)->isChecked());
    EXPECT_FALSE(tabs.button(1)->isChecked());
}

TEST(KitTabsTest, GroupedTabsAreFixedCells)
{
    KitTabs tabs(
        { .tabs = { { 1, u"A long title"_s } }, .selection = { [] { return QVariant(1); }, {} }, .grouped = true });
    EXPECT_EQ(tabs.button(0)->sizeHint(), QSize(36, 32));
    EXPECT_EQ(tabs.button(0)->toolTip(), u"A long title"_s);
}

} // namespace
} // namespace quenby
