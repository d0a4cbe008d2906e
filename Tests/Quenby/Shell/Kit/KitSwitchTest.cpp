/*
 * Checks the switch first as geometry, through the static knob, then as painted pixels and as
 * assistive technology meets it. The pixel tests pin the appearance and turn motion off, so
 * colours and the knob's place are settled as soon as the props are set.
 */
#include "Shell/Kit/KitSwitch.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;

TEST(KitSwitchTest, TheKnobIsTheHeightLessSixAndKeepsThreePointsFromTheEnd)
{
    const struct
    {
        qreal width;
        qreal height;
    } sizes[] = { { 30, 18 }, { 44, 24 }, { 20, 10 } };
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.height);
        // The track starts away from the origin so that a knob placed without regard to it fails.
        // For 44 by 24 the knob is 18 across, from x = 8 when off and x = 28 when on.
        const QRectF track(5, 7, size.width, size.height);
        const QRectF off = KitSwitch::knob(track, 0);
        const QRectF on = KitSwitch::knob(track, 1);
        EXPECT_DOUBLE_EQ(off.width(), size.height - 6);
        EXPECT_DOUBLE_EQ(off.height(), size.height - 6);
        EXPECT_DOUBLE_EQ(off.left(), track.left() + 3);
        EXPECT_DOUBLE_EQ(on.right(), track.right() - 3);
        EXPECT_DOUBLE_EQ(on.top(), track.top() + 3);
    }
    // With the toggle's 30 by 18 the knob is 12 across and travels 12.
    const QRectF track(0, 0, 30, 18);
    // The travel is the width less the height, as the knob and its two margins add up to the
    // height: 30 − 18 = 12.
    EXPECT_DOUBLE_EQ(KitSwitch::knob(track, 1).left() - KitSwitch::knob(track, 0).left(), 12);
}

TEST(KitSwitchTest, IsExactlyItsSizeAndHiddenFromAssistiveTechnology)
{
    const ScopedAppearance pinned(Appearance::dark);
    const KitMotion::Pin still(false);
    QWidget page;
    auto *graphic = new KitSwitch({ true, 44, 24 }, &page);
    EXPECT_EQ(graphic->sizeHint(), QSize(44, 24));
    layOut(page, 100);
    // The page has no layout to size the switch, so it is given its hint by hand.
    graphic->resize(graphic->sizeHint());
    const QImage image = picture(*graphic);
    // The knob covers x from 23 to 41 when on, so x = 8 shows bare track.
    EXPECT_TRUE(sameColor(image.pixelColor(8, 12), WorkspaceTheme::coral()));
    // The knob at the trailing end: 18 across, 3 from the end.
    EXPECT_TRUE(sameColor(image.pixelColor(44 - 3 - 9, 12), QColor::fromRgbF(1, 1, 1)));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(graphic);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->state().invisible);
    EXPECT_TRUE(accessibleTree(page).isEmpty());

    graphic->setProps({ false, 44, 24 });
    // Read right after the props change: with motion off the knob is already at the other end.
    EXPECT_EQ(graphic->position(), 0);
    // The pixel that was the knob's centre now shows the track in its off colour, as the knob lies
    // between 3 and 21.
    EXPECT_TRUE(sameColor(picture(*graphic).pixelColor(44 - 3 - 9, 12), WorkspaceTheme::elevated()));
}
