/*
 * Tests the icon button from its table of colours up to its painted pixels. The first test asks
 * KitIconButtonStyle directly; the others build real buttons, drive them with synthetic hovers and
 * clicks, and read the result from their state, from what their action did or from a rendered
 * picture. Positions come from KitOutsetItem: body is the button's square in its own coordinates,
 * frame the same square in the page's, and the widget itself reaches further out to hold the focus
 * ring. Tests that compare positions or pixels first pin motion off, so no half-finished change is
 * measured.
 */
#include "Shell/Kit/KitIconButton.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QHoverEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// Enters the widget at a point given in its own coordinates. The old position of -1, -1 lies
// outside it, as for a pointer arriving from elsewhere. The event is delivered before sendEvent
// returns, so callers can check the state straight away, wherever the real pointer is.
void hoverIconButton(QWidget &widget, QPoint at)
{
    QHoverEvent enter(QEvent::HoverEnter, at, widget.mapToGlobal(at), QPointF(-1, -1));
    QApplication::sendEvent(&widget, &enter);
}

TEST(KitIconButtonTest, TheFaceFollowsTheTableOfStates)
{
    // Background and opacity follow from the face alone. Only the label colour needs a style
    // object, because at rest and when disabled it is the token given here.
    const KitIconButtonStyle style { 30, Theme::Token::text3 };
    const QColor clear(Qt::transparent);
    const struct
    {
        // The flags stand in the order enabled, pressed, hovering. Pressed wins over hovering, and
        // disabled wins over both.
        KitIconButtonStyle::Face face;
        QColor background;
        QColor label;
        qreal opacity;
    } rows[] = {
        { { true, false, false }, clear, Theme::text3(), 1 },
        { { true, false, true }, Theme::hover(), Theme::ink(), 1 },
        { { true, true, false }, Theme::pressed(), Theme::ink(), 1 },
        { { true, true, true }, Theme::pressed(), Theme::ink(), 1 },
        // Disabled: no hover or press, the colour given, 40 %.
        { { false, false, true }, clear, Theme::text3(), 0.4 },
        { { false, true, true }, clear, Theme::text3(), 0.4 },
    };
    for (const auto &row : rows) {
        // Packs the three flags into one number to name the failing row: enabled counts 4, pressed
        // 2 and hovering 1, so the hovered row reads 5.
        SCOPED_TRACE(int(row.face.enabled) * 4 + int(row.face.pressed) * 2 + int(row.face.hovering));
        EXPECT_EQ(KitIconButtonStyle::background(row.face), row.background);
        EXPECT_EQ(style.labelColor(row.face), row.label);
        EXPECT_DOUBLE_EQ(KitIconButtonStyle::opacity(row.face), row.opacity);
    }
}

TEST(KitIconButtonTest, ASquareOfItsSizeThatTakesClicksAnywhereInIt)
{
    const KitMotion::Pin still(false);
    int runs = 0;
    QWidget page;
    auto *button = new KitIconButton(
        { .glyph = KitGlyph::sidebar, .glyphSize = 16, .size = 30, .label = u"Hide the sidebar"_s, .action = [&runs] {
             ++runs;
         } });
    // The stretch takes the spare width of the page, which leaves the button at its own 30 points
    // with its frame starting at the margins, 10, 10.
    KitLayout::Row({ button, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
    test::layOut(page, 200);
    EXPECT_EQ(KitOutsetItem::frame(*button), QRect(10, 10, 30, 30));
    EXPECT_EQ(button->toolTip(), u"Hide the sidebar"_s);
    EXPECT_EQ(button->accessibleName(), u"Hide the sidebar"_s);

    const QRect body = KitOutsetItem::body(*button);
    // QRect::bottomRight is the last pixel inside the rectangle, so both clicks land on the
    // square's extreme corners. They count although the painted fill is rounded off there.
    QTest::mouseClick(button, Qt::LeftButton, {}, body.topLeft());
    QTest::mouseClick(button, Qt::LeftButton, {}, body.bottomRight());
    EXPECT_EQ(runs, 2);
    // Outside the square, in the ring's band.
    QTest::mouseClick(button, Qt::LeftButton, {}, body.topLeft() - QPoint(2, 2));
    EXPECT_EQ(runs, 2);
}

TEST(KitIconButtonTest, HoverFillsTheRoundedSquareUnlessDisabled)
{
    const KitMotion::Pin still(false);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        for (const bool enabled : { true, false }) {
            SCOPED_TRACE(int(appearance) * 2 + int(enabled));
            // Theme colours are looked up when asked for, so the pin has to cover both the
            // rendering and the expected values worked out below.
            const ScopedAppearance pinned(appearance);
            QWidget page;
            auto *button = new KitIconButton({ .glyph = KitGlyph::x, .size = 24, .label = u"Close"_s });
            button->setEnabled(enabled);
            KitLayout::Row({ button, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
            test::layOut(page, 200);
            const QRect body = KitOutsetItem::body(*button);
            hoverIconButton(*button, body.center());
            // Expected in the disabled round too: the button still records the hover, and only its
            // face ignores it.
            EXPECT_EQ(button->hovering(), true);
            const QImage image = test::picture(page, Theme::background());
            const QRect frame = KitOutsetItem::frame(*button);
            // Beside the glyph, inside the rounded corner.
            const QColor beside = image.pixelColor(frame.left() + 3, frame.center().y());
            EXPECT_TRUE(test::sameColor(
                beside, enabled ? test::over(Theme::hover(), Theme::background()) : Theme::background()));
            // The frame's very corner lies outside the corner radius.
            EXPECT_TRUE(test::sameColor(image.pixelColor(frame.topLeft()), Theme::background(), 3));
            // The glyph: ink when hovered; the colour given at 40 % when disabled.
            QColor darkest = Theme::background();
            // Strokes are anti-aliased, so no fixed pixel is sure to be fully inked. The scan
            // keeps the pixel furthest from the ground, by the sum of the three channel
            // differences, as the best sample of the glyph's colour. It is the most contrasting
            // pixel, which on a dark ground need not be a dark one.
            int strongest = 0;
            for (int y = frame.top(); y <= frame.bottom(); ++y) {
                for (int x = frame.left(); x <= frame.right(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    const int distance = std::abs(pixel.red() - Theme::background().red())
                        + std::abs(pixel.green() - Theme::background().green())
                        + std::abs(pixel.blue() - Theme::background().blue());
                    if (distance > strongest) {
                        strongest = distance;
                        darkest = pixel;
                    }
                }
            }
            QColor glyph = enabled ? Theme::ink() : Theme::secondary();
            // Alpha is multiplied, not set, so a theme colour that is already translucent keeps
            // its share. The blend then uses the ground really behind the glyph, which includes
            // the hover fill only when enabled.
            glyph.setAlphaF(glyph.alphaF() * (enabled ? 1.0f : 0.4f));
            const QColor ground = enabled ? test::over(Theme::hover(), Theme::background()) : Theme::background();
            EXPECT_TRUE(test::sameColor(darkest, test::over(glyph, ground), 40))
                << qPrintable(darkest.name()) << " " << qPrintable(test::over(glyph, ground).name());
            // A tolerance of 40 is wide enough that an undimmed glyph might slip through, so the
            // disabled round also rules out the secondary colour at full strength.
            if (!enabled) {
                EXPECT_FALSE(test::sameColor(darkest, test::over(Theme::secondary(), Theme::background()), 30));
            }
        }
    }
}

TEST(KitIconButtonTest, RendersEveryState)
{
    test::RenderSheet sheet(u"kit-icon-buttons"_s, 5);
    struct Case
    {
        QString caption;
        bool enabled;
        bool hover;
        bool focus;
    };
    const QList<Case> cases { { u"rest"_s, true, false, false }, { u"hover"_s, true, true, false },
        { u"pressed"_s, true, false, false }, { u"disabled"_s, false, true, false },
        { u"focus"_s, true, false, true } };
    QList<KitIconButton *> buttons;
    KitIconButton *focused = nullptr;
    KitIconButton *pressed = nullptr;
    for (const qreal size : { 30.0, 24.0, 16.0 }) {
        for (const Case &c : cases) {
            auto *button = new KitIconButton({ .glyph = size == 16 ? KitGlyph::x : KitGlyph::search,
                .glyphSize = size == 16 ? 10.0 : 16.0,
                .size = size,
                .label = u"Search"_s });
            button->setEnabled(c.enabled);
            sheet.add(u"%1 %2"_s.arg(int(size)).arg(c.caption), button);
            if (c.hover)
                buttons.append(button);
            // Only one widget can hold the focus, so it goes to the 30 point button. The focus
            // cases at 24 and 16 are drawn without it.
            if (c.focus && size == 30)
                focused = button;
            // setDown shows the pressed look without running a click. The pointer is overwritten
            // for each size, so the later check sees the 16 point button, the last one made.
            if (c.caption == u"pressed"_s)
                button->setDown(true), pressed = button;
        }
    }
    // Kept off the screen from the start: a window that turns so later loses its focus.
    sheet.page().setAttribute(Qt::WA_DontShowOnScreen);
    sheet.page().show();
    // A widget has the keyboard focus only while its window is active, so activation comes before
    // setFocus.
    QApplication::setActiveWindow(&sheet.page());
    focused->setFocus(Qt::TabFocusReason);
    // Hovering waits until the page has been shown and laid out, because each body's centre
    // depends on the button's final size.
    for (KitIconButton *button : buttons)
        hoverIconButton(*button, KitOutsetItem::body(*button).center());
    EXPECT_TRUE(pressed->isDown());
    EXPECT_FALSE(sheet.renderAll().isNull());
}

TEST(KitIconButtonTest, AnActionThatReplacesItselfRunsToItsEndWithWhatItHolds)
{
    // A pane's close button redraws its own bar from its action, which hands this very
    // button new props: the running action must not be the one that is thrown away.
    KitIconButton button(KitIconButton::Props { .label = u"Close"_s });
    QStringList closed;
    // Captured by value, this string lives inside the action itself. Appending it after setProps
    // has installed another action works only if the running one stays alive until it returns;
    // otherwise it would read a destroyed string.
    const QString tab = u"web-2"_s;
    button.setProps(KitIconButton::Props { .label = u"Close"_s, .action = [&button, &closed, tab] {
        button.setProps(KitIconButton::Props { .label = u"Close"_s, .action = [] {} });
        closed << tab;
    } });
    button.click();
    EXPECT_EQ(closed, QStringList { u"web-2"_s });
}

} // namespace
} // namespace quenby
