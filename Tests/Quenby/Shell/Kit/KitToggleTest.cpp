/*
 * Checks a toggle that holds no value of its own: a click writes the opposite through a binding,
 * and the switch then shows whatever the owner holds. One helper owns the value, counts writes and
 * can refuse them; another places the toggle in a page through the kit's layout. Clicks, keys and
 * the accessible press action are judged by the write count and the value together. Tests that
 * read pixels pin the appearance and turn motion off, while the knob test steps the animation by
 * hand.
 */
#include "Shell/Kit/KitToggle.h"

#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The owner of a toggled value, counting what was written.
struct ToggleOwner
{
    bool value = false;
    int writes = 0;
    // When set, a write is still counted but the value stays, which tells a refused write from one
    // that was never made.
    bool refuses = false;

    // Both functions capture this object's address, so the owner must stay in place and outlive
    // the toggle bound to it.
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

// A toggle in a page of its own, laid out through the kit's layout as pages place it.
struct TogglePage
{
    explicit TogglePage(KitToggle::Props props)
    {
        // Done before the toggle is built, so that its words are measured in the registered font.
        WorkspaceFont::registerUnbundled();
        toggle = new KitToggle(std::move(props));
        // The stretch takes the spare width of the 300-point page, so the toggle keeps its own
        // width and its frame starts at (10, 10).
        KitLayout::Row({ toggle, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
        layOut(page, 300);
    }
    QWidget page;
    KitToggle *toggle = nullptr;
};

} // namespace

TEST(KitToggleTest, ClickWritesTheOppositeOnceAndShowsWhatTheOwnerHolds)
{
    ToggleOwner owner;
    TogglePage page({ u"Sounds"_s, owner.binding() });
    KitToggle &toggle = *page.toggle;

    // On the switch and on the words alike.
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.track().center().toPoint());
    EXPECT_EQ(owner.writes, 1);
    EXPECT_TRUE(owner.value);
    EXPECT_TRUE(toggle.isChecked());

    // The switch and its gap take 38 points and the words follow. The body's centre is at 19 plus
    // half the words' width, so 20 more lands at least 39 points in, on the words.
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, KitOutsetItem::body(toggle).center() + QPoint(20, 0));
    EXPECT_EQ(owner.writes, 2);
    EXPECT_FALSE(owner.value);
    EXPECT_FALSE(toggle.isChecked());

    toggle.setFocus();
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_EQ(owner.writes, 3);
    EXPECT_TRUE(owner.value);
}

TEST(KitToggleTest, OwnerThatRefusesKeepsTheSwitchWhereItWas)
{
    ToggleOwner owner;
    owner.refuses = true;
    TogglePage page({ QString(), owner.binding() });
    QTest::mouseClick(page.toggle, Qt::LeftButton, {}, page.toggle->track().center().toPoint());
    EXPECT_EQ(owner.writes, 1);
    // The click asked for on, but the toggle reads its owner again and finds off, so neither the
    // checked state nor the knob may move.
    EXPECT_FALSE(page.toggle->isChecked());
    EXPECT_EQ(page.toggle->knobPosition(), 0);
}

TEST(KitToggleTest, DisabledOrInsideADisabledParentIgnoresClicks)
{
    for (const bool parentDisabled : { false, true }) {
        SCOPED_TRACE(parentDisabled ? "parent disabled" : "toggle disabled");
        ToggleOwner owner;
        // Exactly one of the two is disabled in each pass: the third prop disables the toggle
        // itself, and the next line disables the page around it.
        TogglePage page({ u"Sounds"_s, owner.binding(), !parentDisabled });
        page.page.setEnabled(!parentDisabled);
        QTest::mouseClick(page.toggle, Qt::LeftButton, {}, page.toggle->track().center().toPoint());
        EXPECT_EQ(owner.writes, 0);
        EXPECT_FALSE(page.toggle->isEnabled());
    }
}

TEST(KitToggleTest, LayoutsSeeTheSwitchAndWordsAloneWithTheRingBandAround)
{
    ToggleOwner owner;
    TogglePage bare({ QString(), owner.binding() });
    // The frame starts at the layout's 10-point margin, while the track starts 4 points inside the
    // widget. The widget thus reaches 4 points past its frame to make room for the ring.
    EXPECT_EQ(KitOutsetItem::frame(*bare.toggle), QRect(10, 10, 30, 18));
    EXPECT_EQ(bare.toggle->track(), QRectF(4, 4, 30, 18));

    TogglePage labelled({ u"Sounds"_s, owner.binding() });
    const QRect frame = KitOutsetItem::frame(*labelled.toggle);
    EXPECT_EQ(frame.topLeft(), QPoint(10, 10));
    const QFontMetricsF words(WorkspaceFont::font(12.5));
    // 30 for the switch, 8 for the gap, then the words rounded up to a whole point.
    EXPECT_EQ(frame.width(), 30 + 8 + int(std::ceil(words.horizontalAdvance(u"Sounds"_s))));
    // Clicks in the band belong to the neighbours, not the toggle.
    QTest::mouseClick(labelled.toggle, Qt::LeftButton, {}, QPoint(1, 1));
    // The click at (1, 1) is inside the widget but within the 4-point band, so it must not count
    // as a hit.
    EXPECT_EQ(owner.writes, 0);
}

TEST(KitToggleTest, TrackKnobAndDimmingAreDrawnFromTheTokens)
{
    const ScopedAppearance pinned(Appearance::light);
    // With motion off the knob jumps to its end, so a picture taken right after a refresh never
    // catches it on the way.
    const KitMotion::Pin still(false);
    ToggleOwner owner;
    owner.value = true;
    TogglePage page({ QString(), owner.binding() });
    KitToggle &toggle = *page.toggle;
    const QPointF track = toggle.track().topLeft();
    // Between the track's left end and the knob, on its middle line; and the knob's centre,
    // 3 points from the on end: 12 points across.
    const QPoint onTrack = (track + QPointF(6, 9)).toPoint();
    // The knob is 12 across and stops 3 from either end. On a 30-point track its centre is at 21
    // when on and at 9 when off.
    const QPoint knobOn = (track + QPointF(30 - 3 - 6, 9)).toPoint();
    const QPoint knobOff = (track + QPointF(3 + 6, 9)).toPoint();
    const QColor white = QColor::fromRgbF(1, 1, 1);

    QImage image = picture(toggle);
    EXPECT_TRUE(sameColor(image.pixelColor(onTrack), WorkspaceTheme::coral()));
    EXPECT_TRUE(sameColor(image.pixelColor(knobOn), white));

    owner.value = false;
    toggle.refresh();
    image = picture(toggle);
    EXPECT_TRUE(sameColor(image.pixelColor(knobOff), white));
    // The same point held the knob a moment ago; with the knob gone it shows the track's off
    // colour.
    EXPECT_TRUE(sameColor(image.pixelColor(knobOn), WorkspaceTheme::elevated()));

    page.page.setEnabled(false);
    image = picture(toggle);
    // The picture has a transparent ground, so the dimming can be read directly as alpha.
    EXPECT_NEAR(image.pixelColor(knobOn).alphaF(), 0.45, 0.02);
}

TEST(KitToggleTest, TheKnobEasesOutToTheOtherEndWhileMotionIsAllowed)
{
    ToggleOwner owner;
    TogglePage page({ u"Sounds"_s, owner.binding() });
    {
        // The pin covers just the click, since that is when the toggle decides whether to animate.
        const KitMotion::Pin moving(true);
        QTest::mouseClick(page.toggle, Qt::LeftButton, {}, page.toggle->track().center().toPoint());
    }
    auto *travel = page.toggle->findChild<QVariantAnimation *>();
    // The test steps this animation's time itself, so the checks don't depend on the speed of the
    // machine.
    ASSERT_NE(travel, nullptr);
    EXPECT_EQ(travel->duration(), 120);
    // Halfway through the time the knob is well past halfway: an ease out.
    travel->setCurrentTime(60);
    // A steady pace would put the knob at 0.5 here.
    EXPECT_GT(page.toggle->knobPosition(), 0.6);
    EXPECT_LT(page.toggle->knobPosition(), 1);
    travel->setCurrentTime(120);
    EXPECT_DOUBLE_EQ(page.toggle->knobPosition(), 1);

    // With motion off the knob is at the end at once.
    const KitMotion::Pin still(false);
    QTest::mouseClick(page.toggle, Qt::LeftButton, {}, page.toggle->track().center().toPoint());
    // The first click left the value on, so this one turns it off, and the knob is at 0 with no
    // time passed.
    EXPECT_EQ(page.toggle->knobPosition(), 0);
}

TEST(KitToggleTest, AssistiveTechnologySeesACheckedButtonAndNoSwitch)
{
    ToggleOwner owner;
    TogglePage page({ u"Sounds"_s, owner.binding() });
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(page.toggle);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), u"Sounds"_s);
    EXPECT_TRUE(face->state().checkable);
    EXPECT_FALSE(face->state().checked);
    EXPECT_FALSE(face->state().selected);
    owner.value = true;
    // The value was changed behind the toggle's back, so it has to be refreshed. That change isn't
    // a write either, which is why the count below is 1 after the press action.
    page.toggle->refresh();
    EXPECT_TRUE(face->state().checked);
    EXPECT_TRUE(face->state().selected);
    // The press action flips it like a click.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(owner.writes, 1);
    EXPECT_FALSE(owner.value);
    // The switch is painted: the toggle is one element with nothing inside.
    EXPECT_EQ(face->childCount(), 0);
    // The page's layout and its stretch must add nothing for a screen reader to stop at.
    EXPECT_EQ(accessibleTree(page.page), QList<QObject *> { page.toggle });
}

TEST(KitToggleTest, RendersEveryLook)
{
    test::RenderSheet sheet(u"kit-toggle"_s, 3);
    bool on = true;
    bool off = false;
    // Captures the flag by reference, so `on` and `off` are declared outside the loop and outlive
    // the toggles on the sheet.
    const auto bound = [](bool &value) {
        return KitBinding<bool> { [&value] { return value; }, [&value](bool next) { value = next; } };
    };
    for (bool *value : { &off, &on }) {
        const QString state = *value ? u"on"_s : u"off"_s;
        sheet.add(state, new KitToggle({ u"Play sounds"_s, bound(*value) }));
        sheet.add(state + u", hover"_s, new KitToggle({ u"Play sounds"_s, bound(*value), false, KitLook::hover }));
        sheet.add(state + u", pressed"_s, new KitToggle({ u"Play sounds"_s, bound(*value), false, KitLook::pressed }));
        sheet.add(state + u", focus"_s, new KitToggle({ u"Play sounds"_s, bound(*value), false, KitLook::focus }));
        sheet.add(state + u", disabled"_s, new KitToggle({ u"Play sounds"_s, bound(*value), true }));
        sheet.add(state + u", bare"_s, new KitToggle({ QString(), bound(*value) }));
    }
    // The switch is also drawn by itself, at two sizes, to show that it isn't tied to the toggle's
    // 30 by 18.
    sheet.add(u"switch 44 by 24"_s, new KitSwitch({ true, 44, 24 }));
    sheet.add(u"switch 30 by 18"_s, new KitSwitch({ false, 30, 18 }));
    const QImage light = sheet.renderChecked();
    // Cells are found by caption, so these strings must match the ones given to add(). Hover and
    // pressed are drawn but not required to differ.
    sheet.expectCellsDiffer(light, u"off"_s, u"on"_s);
    for (const QString &look : { u", focus"_s, u", disabled"_s }) {
        sheet.expectCellsDiffer(light, u"off"_s, u"off"_s + look);
        sheet.expectCellsDiffer(light, u"on"_s, u"on"_s + look);
    }
}
