#include "Shell/Kit/KitToggle.h"

#include "Support/WidgetProbe.h"
#include "WorkspaceTheme.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The owner of a toggled value, counting what was written.
struct Owner
{
    bool value = false;
    int writes = 0;
    bool refuses = false;

    KitBinding<bool> binding()
    {
        return { [this] { return value; },
            [this](bool next) {
                ++writes;
                if (!refuses)
                    value = next;
            } };
    }
};

} // namespace

TEST(KitToggleTest, ClickWritesTheOppositeOnceAndShowsWhatTheOwnerHolds)
{
    Owner owner;
    KitToggle toggle({ u"Sounds"_s, owner.binding() });
    layOut(toggle, toggle.sizeHint().width());

    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(owner.writes, 1);
    EXPECT_TRUE(owner.value);
    EXPECT_TRUE(toggle.isChecked());

    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(owner.writes, 2);
    EXPECT_FALSE(owner.value);
    EXPECT_FALSE(toggle.isChecked());
}

TEST(KitToggleTest, OwnerThatRefusesKeepsTheSwitchWhereItWas)
{
    Owner owner;
    owner.refuses = true;
    KitToggle toggle({ QString(), owner.binding() });
    layOut(toggle, toggle.sizeHint().width());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(owner.writes, 1);
    EXPECT_FALSE(toggle.isChecked());
}

TEST(KitToggleTest, DisabledOrInsideADisabledParentIgnoresClicks)
{
    for (const bool parentDisabled : { false, true }) {
        SCOPED_TRACE(parentDisabled ? "parent disabled" : "toggle disabled");
        Owner owner;
        QWidget page;
        auto *toggle = new KitToggle({ u"Sounds"_s, owner.binding(), !parentDisabled }, &page);
        toggle->resize(toggle->sizeHint());
        page.setEnabled(!parentDisabled);
        layOut(page, 200);
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(owner.writes, 0);
        EXPECT_FALSE(toggle->isEnabled());
    }
}

TEST(KitToggleTest, SwitchAloneIsThirtyByEighteen)
{
    Owner owner;
    KitToggle bare({ QString(), owner.binding() });
    EXPECT_EQ(bare.sizeHint(), QSize(30, 18));
    KitToggle labelled({ u"Sounds"_s, owner.binding() });
    EXPECT_GT(labelled.sizeHint().width(), 30 + 8);
}

TEST(KitToggleTest, OnTrackIsCoralAndDisabledLookIsDimmed)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    Owner owner;
    owner.value = true;
    QWidget page;
    auto *toggle = new KitToggle({ QString(), owner.binding() }, &page);
    toggle->resize(toggle->sizeHint());
    // Between the track's left end and the knob, on the track's middle line.
    const QPoint onTrack(6, 9);
    const QColor enabled = picture(*toggle).pixelColor(onTrack);
    EXPECT_TRUE(sameColor(enabled, WorkspaceTheme::coral())) << enabled.name().toStdString();

    page.setEnabled(false);
    const QColor dimmed = picture(*toggle).pixelColor(onTrack);
    EXPECT_NEAR(dimmed.alphaF(), 0.45, 0.02);

    owner.value = false;
    page.setEnabled(true);
    toggle->refresh();
    const QColor off = picture(*toggle).pixelColor(onTrack);
    EXPECT_FALSE(sameColor(off, WorkspaceTheme::coral(), 20));
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

TEST(KitToggleTest, AssistiveTechnologySeesACheckedButtonWhileOn)
{
    Owner owner;
    KitToggle toggle({ u"Sounds"_s, owner.binding() });
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&toggle);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->state().checkable);
    EXPECT_FALSE(face->state().checked);
    owner.value = true;
    toggle.refresh();
    EXPECT_TRUE(face->state().checked);
    EXPECT_EQ(face->text(QAccessible::Name), u"Sounds"_s);
}
