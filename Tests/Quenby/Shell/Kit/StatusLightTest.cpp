/*
 * Checks a round 30-point button that carries an icon, a fill and a small tone dot, covering its
 * pictures, pointer handling, accessibility and dot animation. Most tests first pin motion on or
 * off, then build a light from props, size or show it, and read its state or sample its pixels. In
 * pictures from `lightPicture` a pixel coordinate is twice the point coordinate. The animation
 * tests set the motion's clock by hand instead of waiting, so a chosen moment can be checked
 * exactly.
 */
#include "Shell/Kit/StatusLight.h"

#include "Desktop/DesktopPreferences.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/ToneDot.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QHoverEvent>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// The light drawn at twice the pixel density on the window's ground, so a 1.1-point stroke
// fully covers some pixels.
QImage lightPicture(StatusLight &light)
{
    // The picture takes the light's current size, so callers resize or show the light first; 30 by
    // 30 points give 60 by 60 pixels.
    QImage image(light.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Theme::background());
    // `DrawChildren` without `DrawWindowBackground` keeps the widget's own window background out,
    // so the ground filled in above stays visible around the circle.
    light.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A point of the circle away from the icon and the dot: only the fill shows there.
constexpr QPoint lightFillPixel(30, 52);
// The middle of a "plus", where both strokes cover the pixel wholly.
constexpr QPoint lightIconPixel(29, 29);

// What a fill looks like once it lies on the window. A transparent fill gives the plain ground, so
// the same check serves lights with and without a fill.
QColor lightGround(const QColor &fill)
{
    return test::over(fill, Theme::background());
}

// Delivers the event straight to the widget without moving a real pointer. `sendEvent` returns
// after the widget has handled it, so a test can check the result on the next line.
void sendHover(QWidget &widget, QEvent::Type type, QPoint at)
{
    QHoverEvent event(type, at, widget.mapToGlobal(at), QPointF(-1, -1));
    QApplication::sendEvent(&widget, &event);
}

class StatusLightTest : public ::testing::Test
{
protected:
    StatusLightTest() { WorkspaceFont::registerUnbundled(); }
};

TEST_F(StatusLightTest, ToneNoneDrawsNeitherDotNorRing)
{
    const ScopedAppearance light(Appearance::light);
    const KitMotion::Pin still(false);
    StatusLight bare({ .tone = ThisMacTone::none });
    bare.resize(bare.sizeHint());
    EXPECT_EQ(bare.size(), QSize(30, 30));
    // No icon, no dot, no fill: nothing at all.
    EXPECT_TRUE(test::inkedBounds(test::picture(bare)).isEmpty());

    StatusLight toned({ .tone = ThisMacTone::green });
    toned.resize(toned.sizeHint());
    const QImage image = lightPicture(toned);
    // The dot's frame sits 5 points in from the top trailing corner.
    EXPECT_EQ(toned.dotCentre(), QPointF(20, 10));
    // Pixel (40, 20) is point (20, 10), the dot's centre, at double density.
    EXPECT_TRUE(test::sameColor(image.pixelColor(40, 20), Theme::ok()));
    // The ring, in the window's ground, lies just outside the 7-point dot; outside the ring
    // the light is clear.
    const QImage clear = test::picture(toned);
    // The 7-point dot has a radius of 3.5, so a pixel that starts 4 points from the centre is
    // already in the ring. The wide tolerance leaves room for softened edges.
    EXPECT_TRUE(test::sameColor(clear.pixelColor(20 + 4, 10), Theme::background(), 40));
    const QRect inked = test::inkedBounds(clear);
    // The ink is held between two squares centred on the dot: it must stay inside the 12-point one
    // and, by the next check, cover the 8-point one. A missing ring or a stray fill would break
    // one of them.
    EXPECT_TRUE(QRect(14, 4, 12, 12).contains(inked)) << inked.x() << ',' << inked.y() << ' ' << inked.width();
    EXPECT_TRUE(inked.contains(QRect(16, 6, 8, 8)));
}

TEST_F(StatusLightTest, SelectedFillBeatsHoverAndTheIconTurnsInkWithEither)
{
    // With motion off, the colours can be read right after `setHovering`, with no transition to
    // wait for.
    const KitMotion::Pin still(false);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const struct
        {
            bool on;
            bool hovering;
            QColor fill;
            QColor icon;
        } rows[] = {
            { false, false, QColor(Qt::transparent), Theme::secondary() },
            { false, true, Theme::hover(), Theme::ink() },
            { true, false, Theme::selected(), Theme::ink() },
            { true, true, Theme::selected(), Theme::ink() },
        };
        for (const auto &row : rows) {
            // The last two terms span 0 to 3, so multiplying the appearance by 4 keeps the trace
            // numbers of the two appearances apart.
            SCOPED_TRACE(int(appearance) * 4 + int(row.on) * 2 + int(row.hovering));
            StatusLight light({ .symbol = u"plus"_s, .on = row.on });
            light.resize(light.sizeHint());
            light.setHovering(row.hovering);
            EXPECT_EQ(light.background(), row.fill);
            EXPECT_EQ(light.iconColor(), row.icon);
            const QImage image = lightPicture(light);
            EXPECT_TRUE(test::sameColor(image.pixelColor(lightFillPixel), lightGround(row.fill)));
            // Blended in painting order: the fill over the window first, then the icon over that
            // result.
            EXPECT_TRUE(test::sameColor(image.pixelColor(lightIconPixel), test::over(row.icon, lightGround(row.fill))));
            // The fill is a circle: the corners stay the ground.
            EXPECT_TRUE(test::sameColor(image.pixelColor(1, 1), Theme::background()));
        }
    }
}

TEST_F(StatusLightTest, ThePointerComesAndGoesOnlyOverTheCircle)
{
    const KitMotion::Pin still(false);
    QWidget page;
    auto *light = new StatusLight({ .glyph = KitGlyph::mac, .help = u"This computer"_s }, &page);
    light->setGeometry(QRect(QPoint(10, 10), light->sizeHint()));
    test::layOut(page, 60);
    sendHover(*light, QEvent::HoverEnter, QPoint(15, 15));
    EXPECT_TRUE(light->hovering());
    EXPECT_EQ(light->iconColor(), Theme::ink());
    // Inside the 30-point square but outside the circle: (1, 1) is about 19.8 points from the
    // centre and the radius is 15. A move alone has to end the hover, with no leave event.
    sendHover(*light, QEvent::HoverMove, QPoint(1, 1));
    EXPECT_FALSE(light->hovering());
    // 13 points below the centre, so back inside the circle; a move also starts the hover again.
    sendHover(*light, QEvent::HoverMove, QPoint(15, 28));
    EXPECT_TRUE(light->hovering());
    sendHover(*light, QEvent::HoverLeave, QPoint(-1, -1));
    EXPECT_FALSE(light->hovering());
    EXPECT_EQ(light->iconColor(), Theme::secondary());
    EXPECT_EQ(light->background(), QColor(Qt::transparent));
}

TEST_F(StatusLightTest, AGlyphWinsOverASymbolAndNeitherLeavesOnlyDotAndFill)
{
    const KitMotion::Pin still(false);
    const auto drawn = [](StatusLight::Props props) {
        StatusLight light(std::move(props));
        light.resize(light.sizeHint());
        return lightPicture(light);
    };
    const QImage glyph = drawn({ .glyph = KitGlyph::mac });
    const QImage both = drawn({ .glyph = KitGlyph::mac, .symbol = u"mic"_s });
    const QImage symbol = drawn({ .symbol = u"mic"_s });
    const QImage neither = drawn({ .tone = ThisMacTone::amber, .on = true });
    // The symbol given beside the glyph must leave no trace, so the two pictures are equal to the
    // pixel.
    EXPECT_EQ(both, glyph);
    EXPECT_NE(symbol, glyph);
    // An empty light is the control: it shows that the symbol drew something, not merely something
    // unlike the glyph.
    EXPECT_NE(symbol, drawn({}));

    // Neither: the selected circle and the amber dot, with nothing in the middle.
    EXPECT_TRUE(test::sameColor(neither.pixelColor(30, 30), lightGround(Theme::selected())));
    EXPECT_TRUE(test::sameColor(neither.pixelColor(40, 20), Theme::warnDot()));
}

TEST_F(StatusLightTest, HelpIsTooltipAndNameAndAClickOnTheCircleRunsTheAction)
{
    // Declared before the page, so the counter outlives the light whose action holds a reference
    // to it.
    int runs = 0;
    QWidget page;
    auto *light = new StatusLight({ .symbol = u"mic"_s,
                                      .tone = ThisMacTone::green,
                                      .help = u"Dictation is off. Click to turn it on."_s,
                                      .value = u"Off"_s,
                                      .action = [&runs] { ++runs; } },
        &page);
    light->resize(light->sizeHint());
    test::layOut(page, 40);
    EXPECT_EQ(light->toolTip(), u"Dictation is off. Click to turn it on."_s);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(light);
    // The lines below use this pointer, so the test has to stop here if it is null.
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Button);
    EXPECT_EQ(spoken->text(QAccessible::Name), u"Dictation is off. Click to turn it on."_s);
    EXPECT_EQ(spoken->text(QAccessible::Value), u"Off"_s);

    QTest::mouseClick(light, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(runs, 1);
    // The corners of the square are outside the round button.
    QTest::mouseClick(light, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(runs, 1);
    spoken->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // One run from the click in the middle and one from the accessible press; the corner click
    // added none.
    EXPECT_EQ(runs, 2);
}

TEST_F(StatusLightTest, TheDotScalesAndFadesInAndOutOnASpring)
{
    const KitMotion::Pin moving(true);
    StatusLight light({ .symbol = u"mic"_s });
    // Lets the light count as shown without a window appearing on the screen.
    light.setAttribute(Qt::WA_DontShowOnScreen);
    light.show();
    EXPECT_DOUBLE_EQ(light.dotPresence(), 0);

    light.setProps({ .symbol = u"mic"_s, .tone = ThisMacTone::green });
    QVariantAnimation *motion = light.dotMotion();
    ASSERT_NE(motion, nullptr);
    // A spring of response 0.3 s and damping 0.8 settles in about half a second.
    EXPECT_GT(motion->duration(), 350);
    EXPECT_LT(motion->duration(), 650);
    // The clock is set by hand from here on, so the values do not depend on how fast the test
    // runs.
    motion->setCurrentTime(0);
    EXPECT_DOUBLE_EQ(light.dotPresence(), 0);
    motion->setCurrentTime(60);
    const qreal early = light.dotPresence();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 1);
    motion->setCurrentTime(motion->duration());
    // A finished motion is no longer handed out, which is why the pointer is fetched again after
    // each later change of props.
    EXPECT_EQ(light.dotMotion(), nullptr);
    EXPECT_DOUBLE_EQ(light.dotPresence(), 1);

    // Going back to none takes the dot out the same way.
    light.setProps({ .symbol = u"mic"_s, .tone = ThisMacTone::none });
    motion = light.dotMotion();
    ASSERT_NE(motion, nullptr);
    motion->setCurrentTime(60);
    EXPECT_GT(light.dotPresence(), 0);
    EXPECT_LT(light.dotPresence(), 1);
    motion->setCurrentTime(motion->duration());
    EXPECT_DOUBLE_EQ(light.dotPresence(), 0);

    // From one tone to another the dot stays and its colour moves over on the spring.
    light.setProps({ .symbol = u"mic"_s, .tone = ThisMacTone::green });
    // Runs green's arrival to its end first, so the change to amber starts from a settled dot.
    light.dotMotion()->setCurrentTime(light.dotMotion()->duration());
    light.setProps({ .symbol = u"mic"_s, .tone = ThisMacTone::amber });
    motion = light.dotMotion();
    ASSERT_NE(motion, nullptr);
    motion->setCurrentTime(60);
    // The presence does not dip on the way: the old dot is not taken out and a new one brought in.
    EXPECT_DOUBLE_EQ(light.dotPresence(), 1);
    const QColor midway = lightPicture(light).pixelColor(40, 20);
    // Partway through, the centre must match neither end colour; a jump at the start or at the end
    // of the motion would match one of them.
    EXPECT_FALSE(test::sameColor(midway, Theme::ok(), 8));
    EXPECT_FALSE(test::sameColor(midway, Theme::warnDot(), 8));
    motion->setCurrentTime(motion->duration());
    EXPECT_TRUE(test::sameColor(lightPicture(light).pixelColor(40, 20), Theme::warnDot()));
}

TEST_F(StatusLightTest, TheDotSitsAtTheTrailingCornerInEitherDirection)
{
    StatusLight light({ .tone = ThisMacTone::red });
    EXPECT_EQ(light.dotCentre(), QPointF(20, 10));
    light.setLayoutDirection(Qt::RightToLeft);
    // Mirrored across the 30-point width: 30 - 20 = 10. The height does not change.
    EXPECT_EQ(light.dotCentre(), QPointF(10, 10));
}

TEST_F(StatusLightTest, ReduceMotionDropsEveryAnimation)
{
    // No motion pin here: the preference alone has to stop the animations. The preferences object
    // is shared, so the last line clears the override for later tests. The checks between are
    // `EXPECT`s, which carry on after a failure, so a failed one does not skip that line.
    DesktopPreferences::shared().setReduceMotionOverride(true);
    StatusLight light({ .symbol = u"mic"_s });
    light.setAttribute(Qt::WA_DontShowOnScreen);
    light.show();
    light.setProps({ .symbol = u"mic"_s, .tone = ThisMacTone::coral });
    EXPECT_EQ(light.dotMotion(), nullptr);
    EXPECT_DOUBLE_EQ(light.dotPresence(), 1);
    light.setHovering(true);
    EXPECT_TRUE(test::sameColor(lightPicture(light).pixelColor(lightFillPixel), lightGround(Theme::hover())));
    DesktopPreferences::shared().setReduceMotionOverride(std::nullopt);
}

TEST_F(StatusLightTest, MotionSwitchedOffHalfWayShowsTheEnd)
{
    std::optional<KitMotion::Pin> moving(std::in_place, true);
    StatusLight light({ .tone = ThisMacTone::green });
    light.setAttribute(Qt::WA_DontShowOnScreen);
    light.show();
    light.setProps({ .tone = ThisMacTone::none });
    ASSERT_NE(light.dotMotion(), nullptr);
    // Stops the dot on its way out, so that there is an unfinished motion to cut short.
    light.dotMotion()->setCurrentTime(40);
    EXPECT_GT(light.dotPresence(), 0);
    // Made while the first pin is still alive. The clock is not moved again, so the zero below
    // comes from motion being off and not from the spring reaching its end.
    const KitMotion::Pin still(false);
    EXPECT_DOUBLE_EQ(light.dotPresence(), 0);
}

} // namespace
} // namespace quenby
