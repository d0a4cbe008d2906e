/*
 * Builds push buttons, lays them out on small pages, paints the pages to images and checks
 * colours, edges and sizes against theme tokens and fixed numbers. Expected colours come from one
 * table function, and a shared page builder forces a button into a state, so those pixel tests
 * need no pointer. Other tests send hover, mouse and key events and watch the button's face, its
 * animations and a run counter. Appearance and motion are pinned by scoped objects, which must be
 * created before the button and the expected colours they affect.
 */
#include "Shell/Kit/KitButton.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitButtonFace.h"
#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QHoverEvent>
#include <QImage>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using Style = KitButton::Style;
using Size = KitButton::Size;
namespace Theme = WorkspaceTheme;

QColor buttonFaded(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// The names are looked up by the enum's number, so their order must follow Style. They also serve
// as button titles on the render sheet, so changing one changes the golden picture.
QString buttonStyleName(Style style)
{
    static const QStringList names { u"glow"_s, u"ink"_s, u"outline"_s, u"ghost"_s, u"danger"_s, u"destructive"_s };
    return names[int(style)];
}

// The loops below cover just the styles listed here, and the render sheet adds its cells in this
// order. A new style needs an entry here, a name above and a case in buttonExpected.
constexpr Style allButtonStyles[]
    = { Style::glow, Style::ink, Style::outline, Style::ghost, Style::danger, Style::destructive };

// The first three states are reached through the look, disabled through setEnabled. The render
// test uses the number of a state as an index into its list of labels.
enum class ButtonState { rest, hover, pressed, disabled };

// The table of fills, borders and titles, straight from the tokens.
struct ButtonExpected
{
    QColor fill;
    // Painted beneath the fill. It matters where the fill is translucent; where it is clear, the
    // page shows through instead.
    QColor underlay;
    QColor border;
    QColor text;
};

// Gives the colours for the appearance in force at the moment of the call, so call it while the
// appearance is pinned.
ButtonExpected buttonExpected(Style style, ButtonState state)
{
    const QColor clear(Qt::transparent);
    // Disabled is settled before the styles are looked at, because all styles share one set of
    // disabled colours.
    if (state == ButtonState::disabled)
        return { Theme::disabledBG(), clear, Theme::line(), Theme::textOff() };
    // Picks the fill for the state; whatever is neither pressed nor hover gets the resting colour.
    const auto pick = [state](QColor rest, QColor hover, QColor pressed) {
        return state == ButtonState::pressed ? pressed : state == ButtonState::hover ? hover : rest;
    };
    switch (style) {
    case Style::glow:
        return { pick(Theme::outline(), Theme::inkHover(), Theme::inkPressed()), clear, clear, Theme::textInverse() };
    // The border follows the fill through all three states, so no separate edge shows. In glow the
    // fills are the same but the border is clear.
    case Style::ink: {
        const QColor fill = pick(Theme::outline(), Theme::inkHover(), Theme::inkPressed());
        return { fill, clear, fill, Theme::textInverse() };
    }
    case Style::outline:
        return { pick(Theme::surface(), Theme::hover(), Theme::pressed()), clear, Theme::line(), Theme::ink() };
    case Style::ghost:
        return { pick(clear, Theme::hover(), Theme::pressed()), clear, clear, Theme::secondary() };
    // The hover and pressed fills are translucent, so badBG is named as the underlay to keep the
    // page from showing through. The underlay is there at rest too, where the fill is badBG
    // itself.
    case Style::danger:
        return { pick(Theme::badBG(), buttonFaded(Theme::bad(), 0.12), buttonFaded(Theme::bad(), 0.22)), Theme::badBG(),
            Theme::badLine(), Theme::bad() };
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case Style::destructive:
        break;
    }
    return { pick(Theme::bad(), buttonFaded(Theme::bad(), 0.9), buttonFaded(Theme::bad(), 0.8)), clear, Theme::bad(),
        Theme::textInverse() };
}

class KitButtonTest : public ::testing::Test
{
protected:
    // GoogleTest constructs the fixture anew for each test, so the fonts are registered before a
    // button is measured or painted.
    KitButtonTest() { WorkspaceFont::registerUnbundled(); }

    // A button in `state`, forced through its look (or disabled), laid out on a page.
    static std::unique_ptr<QWidget> buttonPage(Style style, ButtonState state, KitButton *&button, Size size = Size::md)
    {
        // The caller gets the page as the owner and the button as a plain pointer, so it has to
        // hold on to the page for as long as it uses the button.
        auto root = std::make_unique<QWidget>();
        // Stays empty for rest and disabled, which leaves the button to choose its look from its
        // real state.
        std::optional<KitLook> look;
        if (state == ButtonState::hover)
            look = KitLook::hover;
        if (state == ButtonState::pressed)
            look = KitLook::pressed;
        button = new KitButton({ .title = u"Go on"_s, .style = style, .size = size, .look = look });
        button->setEnabled(state != ButtonState::disabled);
        // The stretch takes the spare width, so the button keeps its natural width instead of
        // filling the 180 points between the margins.
        KitLayout::Row({ button, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(root.get());
        test::layOut(*root, 200);
        return root;
    }
};

// Runs 2 appearances by 6 styles by 4 states, 48 buttons in all. Each is checked twice: the
// colours its face reports must equal the table exactly, then painted pixels must match those
// colours once blended.
TEST_F(KitButtonTest, EveryStyleAndStateDrawsTheTableOfTokensInBothAppearances)
{
    // Motion is off, so a colour read straight after layout is the final one and not a step of a
    // fade.
    const KitMotion::Pin still(false);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Pinned before the page and the expected colours are made, since both depend on the
        // appearance.
        const ScopedAppearance pinned(appearance);
        for (const Style style : allButtonStyles) {
            for (const ButtonState state :
                { ButtonState::rest, ButtonState::hover, ButtonState::pressed, ButtonState::disabled }) {
                SCOPED_TRACE(
                    qPrintable(u"%1 %2 %3"_s.arg(int(appearance)).arg(buttonStyleName(style)).arg(int(state))));
                KitButton *button = nullptr;
                const auto root = buttonPage(style, state, button);
                const ButtonExpected want = buttonExpected(style, state);

                const KitButtonFace::Colors colors = button->face().colors();
                EXPECT_EQ(colors.fill, want.fill);
                EXPECT_EQ(colors.underlay, want.underlay);
                EXPECT_EQ(colors.border, want.border);
                EXPECT_EQ(colors.text, want.text);

                // Sampled on the page: left of the title, and on the top edge.
                const QImage image = test::picture(*root, Theme::background());
                // The frame is the button's visible edge in page coordinates, without the band
                // kept for the focus ring. That makes it usable directly on a picture of the page.
                const QRect frame = KitOutsetItem::frame(*button);
                // Blends in paint order from the back: underlay over page, then fill over that.
                // For a hovered danger button this is badBG over the background, then bad at 0.12
                // on top.
                const QColor ground = test::over(want.underlay, Theme::background());
                const QColor fill = test::over(want.fill, ground);
                // Nine points in is still inside the 15-point padding of a medium button, so the
                // sample cannot hit the title.
                EXPECT_TRUE(test::sameColor(image.pixelColor(frame.left() + 9, frame.center().y()), fill))
                    << qPrintable(image.pixelColor(frame.left() + 9, frame.center().y()).name(QColor::HexArgb)) << " "
                    << qPrintable(fill.name(QColor::HexArgb));
                // A pressed face shrinks to 0.97, which pulls the top edge of a 32-point button in
                // by about half a point. The top row of pixels then mixes border and page, so it
                // is not compared.
                if (state != ButtonState::pressed) {
                    // The border lies over the fill, so a clear border expects the plain fill
                    // colour here.
                    EXPECT_TRUE(test::sameColor(
                        image.pixelColor(frame.center().x(), frame.top()), test::over(want.border, fill), 3));
                }
            }
        }
    }
}

TEST_F(KitButtonTest, ADangerButtonLaysItsHoverAndPressOverItsOwnRestingFill)
{
    const KitMotion::Pin still(false);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        // These opacities repeat the ones in buttonExpected; change both together.
        const struct
        {
            ButtonState state;
            qreal opacity;
        } rows[] = { { ButtonState::hover, 0.12 }, { ButtonState::pressed, 0.22 } };
        for (const auto &row : rows) {
            SCOPED_TRACE(row.opacity);
            KitButton *button = nullptr;
            const auto root = buttonPage(Style::danger, row.state, button);
            // A dark page behind shows nothing through the translucent fill.
            const QImage image = test::picture(*root, Theme::ink());
            const QRect frame = KitOutsetItem::frame(*button);
            // The expected colour is built on badBG with the ink page left out, so if the underlay
            // were not painted, ink would mix into the sample and the check would fail.
            EXPECT_TRUE(test::sameColor(image.pixelColor(frame.left() + 9, frame.center().y()),
                test::over(buttonFaded(Theme::bad(), row.opacity), Theme::badBG())));
        }
    }
}

// Checks the scale twice, as the face reports it and as the distance the painted edge moves. The
// third row shows that disabling wins over a forced pressed look.
TEST_F(KitButtonTest, PressingShrinksTheFaceUnlessDisabled)
{
    const KitMotion::Pin still(false);
    const struct
    {
        std::optional<KitLook> look;
        bool enabled;
        qreal scale;
    } rows[] = {
        { std::nullopt, true, 1 },
        { KitLook::pressed, true, 0.97 },
        { KitLook::pressed, false, 1 },
        { KitLook::hover, true, 1 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.scale);
        QWidget root;
        // Being wide, the button fills the row: 320 less two margins of 10 gives the 300 points
        // the edge shift is worked out from.
        auto *button = new KitButton({ .title = u"Save"_s, .style = Style::ink, .look = row.look, .wide = true });
        button->setEnabled(row.enabled);
        KitLayout::Row({ button }, 0, QMargins(10, 10, 10, 10)).attachTo(&root);
        test::layOut(root, 320);
        EXPECT_DOUBLE_EQ(button->face().scale(), row.scale);
        // A 300-point capsule shrunk to 0.97 about its centre starts 4.5 points further in.
        const QImage image = test::picture(root);
        const QRect frame = KitOutsetItem::frame(*button);
        // The 4.5 below holds for this width alone, so the test stops here if the layout gives
        // another.
        ASSERT_EQ(frame.width(), 300);
        // Walks right along the middle row to the first pixel at least half opaque, which is the
        // painted edge. The picture is taken without a ground colour so that alpha can tell button
        // from page. The width check ends the walk if nothing was painted.
        int left = 0;
        while (left < image.width() && qAlpha(image.pixel(left, frame.center().y())) < 128)
            ++left;
        // With the frame at 10, a pressed button may start at 14 or 15 and an unpressed one at 9
        // to 11, so the two results cannot be confused.
        EXPECT_NEAR(left, frame.left() + (row.scale == 1 ? 0 : 4.5), 1);
    }
}

TEST_F(KitButtonTest, TheFocusRingLiesThreePointsOutsideTheEdgeAndLayoutsSpaceTheEdgeAlone)
{
    const KitMotion::Pin still(false);
    // The expectations are the same both times: a forced focus look keeps its ring on a disabled
    // button.
    for (const bool enabled : { true, false }) {
        SCOPED_TRACE(enabled);
        QWidget root;
        auto *first = new KitButton({ .title = u"One"_s, .style = Style::outline, .look = KitLook::focus });
        auto *second = new KitButton({ .title = u"Two"_s, .style = Style::outline });
        first->setEnabled(enabled);
        KitLayout::Row({ first, second, KitLayout::Stretch {} }, 8, QMargins(10, 10, 10, 10)).attachTo(&root);
        test::layOut(root, 300);

        const QRect a = KitOutsetItem::frame(*first);
        const QRect b = KitOutsetItem::frame(*second);
        // The edge itself sits on the margins, so the ring's band reaches into them rather than
        // pushing the button inwards.
        EXPECT_EQ(a.topLeft(), QPoint(10, 10));
        EXPECT_EQ(a.height(), 32);
        // QRect::right() is the last column inside the rectangle, hence the 1 before the spacing
        // of 8.
        EXPECT_EQ(b.left(), a.right() + 1 + 8);
        EXPECT_EQ(root.sizeHint().height(), 10 + 32 + 10);

        const QImage image = test::picture(root, Theme::background());
        const QColor ring = test::over(KitButtonStyle::ringColor(), Theme::background());
        // The ring's 2-point line runs from 2 to 4 points outside the edge.
        EXPECT_TRUE(test::sameColor(image.pixelColor(a.center().x(), a.top() - 3), ring, 3));
        // bottom() is the last row inside, so 3 more is the third row outside, matching top() - 3
        // above. With the top edge at 10, the gap is rows 9 and 8 and the ring rows 7 and 6.
        EXPECT_TRUE(test::sameColor(image.pixelColor(a.center().x(), a.bottom() + 3), ring, 3));
        EXPECT_TRUE(test::sameColor(image.pixelColor(a.center().x(), a.top() - 1), Theme::background()));
        // The other button has no ring.
        EXPECT_TRUE(test::sameColor(image.pixelColor(b.center().x(), b.top() - 3), Theme::background()));
        EXPECT_TRUE(first->face().focusedLook());
        EXPECT_FALSE(second->face().focusedLook());
    }
}

TEST_F(KitButtonTest, HeldDownUnderThePointerShowsPressedThenHoverAgainOnRelease)
{
    const KitMotion::Pin still(false);
    int runs = 0;
    QWidget root;
    auto *button = new KitButton({ .title = u"Send"_s, .style = Style::outline, .action = [&runs] { ++runs; } });
    KitLayout::Row({ button, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&root);
    test::layOut(root, 200);
    // The body is measured in the button's own coordinates, which mouse and hover events need; the
    // frame is in those of the page.
    const QPoint inside = KitOutsetItem::body(*button).center();

    // Sent by hand, so the result does not depend on where the real pointer is.
    QHoverEvent enter(QEvent::HoverEnter, inside, button->mapToGlobal(inside), QPointF(-1, -1));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->hovering());
    EXPECT_EQ(button->face().colors().fill, Theme::hover());

    QTest::mousePress(button, Qt::LeftButton, {}, inside);
    // Pressed hides the hover look without ending the hover, which is why the release below
    // returns to the hover fill with no new hover event.
    EXPECT_TRUE(button->face().pressedLook());
    EXPECT_FALSE(button->face().hoveredLook());
    EXPECT_EQ(button->face().colors().fill, Theme::pressed());
    QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(button->face().colors().fill, Theme::hover());
    EXPECT_EQ(runs, 1);

    // The corner of the band lies outside the capsule: the pointer there is not over it,
    // and a click there does nothing.
    QHoverEvent corner(QEvent::HoverMove, QPointF(1, 1), button->mapToGlobal(QPoint(1, 1)), inside);
    QApplication::sendEvent(button, &corner);
    EXPECT_FALSE(button->hovering());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(runs, 1);
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(1, 1));
    QApplication::sendEvent(button, &leave);
    // An outline button's resting fill, so neither the hover nor the press has left a trace.
    EXPECT_EQ(button->face().colors().fill, Theme::surface());
}

TEST_F(KitButtonTest, HoverEasesOverAHundredAndFiftyMillisecondsAndAPressOverAHundred)
{
    // The other pixel tests that pin motion turn it off; here the fades themselves are under test.
    const KitMotion::Pin moving(true);
    QWidget root;
    auto *button = new KitButton({ .title = u"Send"_s, .style = Style::ink });
    KitLayout::Row({ button, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&root);
    test::layOut(root, 200);
    const QPoint inside = KitOutsetItem::body(*button).center();
    // Half the 32-point height and left of the title's padding, so the sample reads plain fill.
    const QPoint sample = KitOutsetItem::frame(*button).topLeft() + QPoint(9, 16);
    // Searches all descendants of the button and keeps the animations now running, in the order
    // findChildren gives. The press check relies on that order when it takes the last one.
    const auto running = [button] {
        QList<QVariantAnimation *> found;
        for (QVariantAnimation *animation : button->findChildren<QVariantAnimation *>())
            if (animation->state() == QAbstractAnimation::Running)
                found.append(animation);
        return found;
    };

    QHoverEvent enter(QEvent::HoverEnter, inside, button->mapToGlobal(inside), QPointF(-1, -1));
    QApplication::sendEvent(button, &enter);
    QList<QVariantAnimation *> fades = running();
    ASSERT_EQ(fades.size(), 1);
    EXPECT_EQ(fades[0]->duration(), 150);
    // Moves the fade by hand instead of waiting. At 40 of 150 milliseconds the colour must differ
    // from both ends, which proves it is blended and not switched.
    fades[0]->setCurrentTime(40);
    const QColor between = test::picture(root, Theme::background()).pixelColor(sample);
    EXPECT_FALSE(test::sameColor(between, Theme::outline(), 4));
    EXPECT_FALSE(test::sameColor(between, Theme::inkHover(), 4));
    // Reaching the full duration also stops a Qt animation, so the hover fade is no longer running
    // when the press is examined.
    fades[0]->setCurrentTime(150);
    EXPECT_TRUE(test::sameColor(test::picture(root, Theme::background()).pixelColor(sample), Theme::inkHover()));

    QTest::mousePress(button, Qt::LeftButton, {}, inside);
    fades = running();
    ASSERT_FALSE(fades.isEmpty());
    EXPECT_EQ(fades.last()->duration(), 100);
    // Finishes whatever the press started, so the sample shows the settled pressed colour.
    for (QVariantAnimation *fade : fades)
        fade->setCurrentTime(fade->duration());
    EXPECT_TRUE(test::sameColor(test::picture(root, Theme::background()).pixelColor(sample), Theme::inkPressed()));
    QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
}

// Reads size hints alone, so the buttons need neither page nor layout.
TEST_F(KitButtonTest, SizesGlyphAndWidthFollowTheMetrics)
{
    const struct
    {
        Size size;
        int height;
        qreal padding;
        qreal glyph;
    } rows[] = { { Size::sm, 28, 12, 13 }, { Size::md, 32, 15, 15 } };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.height);
        const KitButton plain({ .title = u"Send"_s, .size = row.size });
        const KitButton glyphed({ .title = u"Send"_s, .glyph = KitGlyph::arrowUp, .size = row.size });
        // The hint covers the whole widget, with the ring's band on both sides, although layouts
        // space the button by its edge.
        const int band = 2 * KitButtonStyle::ringBand;
        EXPECT_EQ(plain.sizeHint().height(), row.height + band);
        const QFontMetricsF metrics(WorkspaceFont::font(row.size == Size::sm ? 12.5 : 13.5, QFont::Medium));
        // Padding counts once on each side. The tolerance of 1 allows for a fractional text width
        // turned into a whole-number hint.
        EXPECT_NEAR(plain.sizeHint().width() - band, metrics.horizontalAdvance(u"Send"_s) + 2 * row.padding, 1);
        // Band, padding and title cancel out in the subtraction, leaving the glyph and a gap of 7:
        // 20 points for small, 22 for medium.
        EXPECT_NEAR(glyphed.sizeHint().width() - plain.sizeHint().width(), row.glyph + 7, 1);
    }
}

TEST_F(KitButtonTest, AWideButtonTakesTheWidthOfferedAndCutsALongTitleToOneCentredLine)
{
    const KitMotion::Pin still(false);
    // One title fits and one does not, yet both must give the same frame, so the title has no say
    // in a wide button's size.
    for (const QString &title : { u"Go"_s, u"A title far longer than the room the row can offer it"_s }) {
        SCOPED_TRACE(qPrintable(title));
        QWidget root;
        auto *button = new KitButton({ .title = title, .style = Style::ink, .wide = true });
        KitLayout::Column({ button }, 0, QMargins(10, 10, 10, 10)).attachTo(&root);
        test::layOut(root, 220);
        const QRect frame = KitOutsetItem::frame(*button);
        EXPECT_EQ(frame, QRect(10, 10, 200, 32));
        // The title's ink: light pixels on the ink capsule, inside the padding, centred.
        const QImage image = test::picture(root, Theme::background());
        // Starts empty and grows to the bounding box of the light pixels. The scan skips 2 rows
        // and 8 columns because the capsule's ends have a radius of 16: two rows down, the curve
        // is still over 7 points in, and the light page beyond it would count as text.
        QRect text;
        for (int y = frame.top() + 2; y < frame.bottom() - 1; ++y)
            for (int x = frame.left() + 8; x < frame.right() - 8; ++x)
                if (qGray(image.pixel(x, y)) > 128)
                    text |= QRect(x, y, 1, 1);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_GE(text.left(), frame.left() + 15);
        EXPECT_LE(text.right(), frame.right() - 15);
        EXPECT_NEAR(text.center().x(), frame.center().x(), 3);
        // A second line of type at 13.5 would make the box taller than this.
        EXPECT_LT(text.height(), 20);
    }
}

// Follows one run counter through a click, the Space key and a disabled button, so the order of
// the steps matters to the numbers expected.
TEST_F(KitButtonTest, TheKeyboardFocusesAndRunsItButAClickLeavesNoRing)
{
    int runs = 0;
    QWidget root;
    auto *before = new KitButton({ .title = u"Before"_s });
    auto *button = new KitButton({ .title = u"Send"_s, .action = [&runs] { ++runs; } });
    KitLayout::Row({ before, button }, 8).attachTo(&root);
    test::layOut(root, 300);
    // Keyboard focus belongs to the active window, so the page is made active before focus is
    // checked.
    root.activateWindow();
    QApplication::setActiveWindow(&root);

    QTest::mouseClick(button, Qt::LeftButton, {}, KitOutsetItem::body(*button).center());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(button->hasFocus());

    // Focus is put on the first button so that a single Tab has to land on the second.
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(button->hasFocus());
    EXPECT_TRUE(button->face().focusedLook());
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(runs, 2);

    // Neither the key nor a direct call to click() may run the action now, so the count stays at
    // 2.
    button->setEnabled(false);
    QTest::keyClick(button, Qt::Key_Space);
    button->click();
    EXPECT_EQ(runs, 2);
}

// Every style in every look, both sizes, with a glyph, narrow and wide.
TEST_F(KitButtonTest, RendersEveryStyleInEveryLook)
{
    // Six cells are added for each style: four states, focus and glyph. With 6 styles in 2 sizes
    // that makes 72.
    test::RenderSheet sheet(u"kit-buttons"_s, 6);
    for (const Size size : { Size::md, Size::sm }) {
        for (const Style style : allButtonStyles) {
            for (const ButtonState state :
                { ButtonState::rest, ButtonState::hover, ButtonState::pressed, ButtonState::disabled }) {
                std::optional<KitLook> look;
                if (state == ButtonState::hover)
                    look = KitLook::hover;
                if (state == ButtonState::pressed)
                    look = KitLook::pressed;
                // Indexed by the state's number, so the order must follow ButtonState.
                static const QStringList states { u"rest"_s, u"hover"_s, u"pressed"_s, u"disabled"_s };
                auto *button
                    = new KitButton({ .title = buttonStyleName(style), .style = style, .size = size, .look = look });
                button->setEnabled(state != ButtonState::disabled);
                sheet.add(
                    u"%1 %2 %3"_s.arg(size == Size::sm ? u"sm"_s : u"md"_s, buttonStyleName(style), states[int(state)]),
                    button);
            }
            sheet.add(u"%1 %2 focus"_s.arg(size == Size::sm ? u"sm"_s : u"md"_s, buttonStyleName(style)),
                new KitButton(
                    { .title = buttonStyleName(style), .style = style, .size = size, .look = KitLook::focus }));
            sheet.add(u"%1 %2 glyph"_s.arg(size == Size::sm ? u"sm"_s : u"md"_s, buttonStyleName(style)),
                new KitButton({ .title = u"New agent"_s, .glyph = KitGlyph::plus, .style = style, .size = size }));
        }
    }
    const QImage light = sheet.renderAll();
    EXPECT_FALSE(light.isNull());
    // Titles, cell order and cell count are all part of the compared picture, so changing one of
    // them calls for a new golden image.
    EXPECT_LT(test::RenderSheet::goldenDifference(
                  light, test::RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-buttons-light.png"_s)),
        0.01);

    // Wide buttons, narrow and wide; a long title cut. Each fills a holder as wide as the
    // sheet's column.
    for (const int width : { 180, 420 }) {
        test::RenderSheet wide(u"kit-buttons-wide-%1"_s.arg(width));
        // Wraps a button in a holder of fixed width: 180 gives 148, and 140 for the button after
        // the margins. Those 4 points leave room for the focus ring, which reaches 4 points past
        // the edge.
        const auto filling = [width](KitButton *button) {
            auto *holder = new QWidget;
            holder->setFixedWidth(width - 32);
            KitLayout::Column({ button }, 0, QMargins(4, 4, 4, 4)).attachTo(holder);
            return holder;
        };
        wide.add(u"ink wide"_s, filling(new KitButton({ .title = u"Continue"_s, .style = Style::ink, .wide = true })));
        wide.add(u"outline wide focus"_s,
            filling(new KitButton({ .title = u"Open"_s,
                .glyph = KitGlyph::open,
                .style = Style::outline,
                .look = KitLook::focus,
                .wide = true })));
        wide.add(u"glow wide, long title"_s,
            filling(new KitButton({ .title = u"A title far longer than the room the row can offer it"_s,
                .style = Style::glow,
                .wide = true })));
        // These sheets are not compared with a golden image; it is enough that they render.
        EXPECT_FALSE(wide.renderAll(width).isNull());
    }
}

} // namespace
} // namespace quenby
