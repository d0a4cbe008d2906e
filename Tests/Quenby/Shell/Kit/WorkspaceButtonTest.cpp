/*
 * Tests a text button through what it reports and what it paints. Hover is driven by events sent
 * straight to the widget, press and disabling by the ordinary setters, and a forced look by the
 * props. The reported look is compared with theme colours first; later tests draw the button and
 * sample pixels to show that the painting agrees. Clicks, size and font are checked separately.
 * Colour expectations are read while an appearance is pinned, so both palettes can be covered in
 * one run.
 */
#include "Shell/Kit/WorkspaceButton.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QDir>
#include <QEnterEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// Delivers the enter event synchronously, so the hover state can be read on the next line without
// a window, a real pointer or an event loop. The one point serves as local, window and global
// position.
void hoverOverWorkspaceButton(WorkspaceButton &button)
{
    const QPointF at(4, 4);
    QEnterEvent enter(at, at, at);
    QCoreApplication::sendEvent(&button, &enter);
}

void leaveWorkspaceButton(WorkspaceButton &button)
{
    QEvent leaving(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leaving);
}

TEST(WorkspaceButtonTest, EachKindAndStateDrawsItsTokensAndOpacity)
{
    enum class State { rest, hovered, pressed, disabled, disabledPressed, disabledHovered };
    // The opacity column fixes the precedence: pressed gives 0.7 and disabled 0.4, and a button
    // that is both stays at 0.4 rather than multiplying to 0.28.
    const struct
    {
        const char *name;
        bool prominent;
        State state;
        qreal opacity;
    } rows[] = {
        { "plain at rest", false, State::rest, 1 },
        { "plain hovered", false, State::hovered, 1 },
        { "plain pressed", false, State::pressed, 0.7 },
        { "plain disabled", false, State::disabled, 0.4 },
        { "plain disabled pressed", false, State::disabledPressed, 0.4 },
        { "plain disabled hovered", false, State::disabledHovered, 0.4 },
        { "prominent at rest", true, State::rest, 1 },
        { "prominent hovered", true, State::hovered, 1 },
        { "prominent pressed", true, State::pressed, 0.7 },
        { "prominent disabled pressed", true, State::disabledPressed, 0.4 },
    };
    const QColor clear(Qt::transparent);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (appearance == Appearance::dark ? " dark" : " light"));
            const bool hovered = row.state == State::hovered || row.state == State::disabledHovered;
            // A prominent face keeps its accent under the pointer; a plain one turns elevated, and
            // the hover choice does not look at the enabled flag.
            const WorkspaceButton::Look expected = row.prominent
                ? WorkspaceButton::Look { Theme::accent(), clear, Theme::sidebar(), row.opacity }
                : WorkspaceButton::Look { hovered ? Theme::elevated() : Theme::surface(), Theme::line(), Theme::text(),
                      row.opacity };
            WorkspaceButton button({ .text = u"Continue"_s, .prominent = row.prominent });
            // Disabling comes before setDown because a Qt button releases itself when it becomes
            // disabled. In the other order the disabled pressed rows would merely repeat the
            // disabled ones.
            button.setEnabled(row.state != State::disabled && row.state != State::disabledPressed
                && row.state != State::disabledHovered);
            if (row.state == State::pressed || row.state == State::disabledPressed)
                button.setDown(true);
            if (hovered)
                hoverOverWorkspaceButton(button);
            const WorkspaceButton::Look look = button.look();
            EXPECT_EQ(look.fill, expected.fill);
            EXPECT_EQ(look.border, expected.border);
            EXPECT_EQ(look.label, expected.label);
            EXPECT_DOUBLE_EQ(look.opacity, expected.opacity);
        }
    }
}

TEST(WorkspaceButtonTest, HoverFollowsThePointerAtOnceAndStartsOff)
{
    // No event loop runs between the events and the checks, so a hover state that changed through
    // a timer or an animation would fail here.
    WorkspaceButton button({ .text = u"Skip"_s });
    EXPECT_FALSE(button.hovered());
    hoverOverWorkspaceButton(button);
    EXPECT_TRUE(button.hovered());
    leaveWorkspaceButton(button);
    EXPECT_FALSE(button.hovered());
    EXPECT_EQ(button.look().fill, Theme::surface());

    // Forced looks hold whatever the pointer does.
    WorkspaceButton forced({ .text = u"Skip"_s, .look = KitLook::hover });
    leaveWorkspaceButton(forced);
    EXPECT_EQ(forced.look().fill, Theme::elevated());
    // New props replace the forced look on a living button: it goes from hover to pressed, and its
    // opacity to 0.7, without setDown being called.
    forced.setProps({ .text = u"Skip"_s, .look = KitLook::pressed });
    EXPECT_DOUBLE_EQ(forced.look().opacity, 0.7);
}

TEST(WorkspaceButtonTest, DrawsItsFaceBorderAndDimming)
{
    const ScopedAppearance light(Appearance::light);
    const QColor ground = Theme::background();
    // Draws a fresh button at its own size hint over an opaque ground, so translucent borders and
    // dimmed faces can be compared as blended colours.
    const auto draw = [&](WorkspaceButton::Props props, bool pressed) {
        WorkspaceButton button(std::move(props));
        button.resize(button.sizeHint());
        button.setDown(pressed);
        return test::picture(button, ground);
    };
    const QImage plain = draw({ .text = u"Not now"_s }, false);
    // The middle row keeps the samples away from the rounded corners. The same row is used for the
    // pressed and prominent pictures, which relies on all three having a similar height.
    const int middle = plain.height() / 2;
    // Left of the label, inside the insets: the face. The outermost pixel: the hairline laid
    // inside the edge, over the face.
    EXPECT_TRUE(test::sameColor(plain.pixelColor(4, middle), Theme::surface()));
    EXPECT_TRUE(test::sameColor(plain.pixelColor(0, middle), test::over(Theme::line(), Theme::surface())));
    EXPECT_TRUE(test::sameColor(plain.pixelColor(1, middle), Theme::surface()));

    // Dimming is expected as the face colour at 0.7 alpha blended over the ground, not as a
    // separate darker token.
    QColor dimmedSurface = Theme::surface();
    dimmedSurface.setAlphaF(0.7f);
    const QImage pressed = draw({ .text = u"Not now"_s }, true);
    EXPECT_TRUE(test::sameColor(pressed.pixelColor(4, middle), test::over(dimmedSurface, ground)));

    const QImage prominent = draw({ .text = u"Turn on"_s, .prominent = true }, false);
    EXPECT_TRUE(test::sameColor(prominent.pixelColor(4, middle), Theme::accent()));
    // No border: the edge pixel is the accent face too.
    EXPECT_TRUE(test::sameColor(prominent.pixelColor(0, middle), Theme::accent()));
    // The label is drawn in the sidebar colour.
    int labelPixels = 0;
    // Skips the 12-pixel inset at each side, leaving the label's area. Glyph edges blend with the
    // accent, so the count asks for more than ten matching pixels instead of an exact number.
    for (int x = 12; x < prominent.width() - 12; ++x) {
        for (int y = 0; y < prominent.height(); ++y)
            labelPixels += test::sameColor(prominent.pixelColor(x, y), Theme::sidebar(), 8) ? 1 : 0;
    }
    EXPECT_GT(labelPixels, 10);
}

TEST(WorkspaceButtonTest, TheWholeFaceTakesClicksAndADisabledButtonNone)
{
    // The counter is cumulative: two accepted clicks bring it to 2, and each later click must
    // leave it there.
    int runs = 0;
    WorkspaceButton button({ .text = u"Continue"_s, .action = [&runs] { ++runs; } });
    button.resize(button.sizeHint());
    // In the inset beside the label, and just inside the bottom edge.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, button.height() / 2));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() / 2, button.height() - 1));
    EXPECT_EQ(runs, 2);
    // The rounded corner is outside the face. (QPoint(0, 0) would mean the centre to QTest.)
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(runs, 2);
    button.setEnabled(false);
    // Aimed at the centre, where an enabled button would accept it, so the disabled state alone
    // accounts for the refusal.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() / 2, button.height() / 2));
    EXPECT_EQ(runs, 2);
}

TEST(WorkspaceButtonTest, SizeIsTheLabelInsideTwelveByEightInsetsInSpaceGroteskMedium)
{
    // Registered before the font is inspected: QFontInfo reports the font actually resolved, so a
    // fallback family would fail the check below even if the requested name were right.
    WorkspaceFont::registerUnbundled();
    const WorkspaceButton button({ .text = u"Open Settings"_s });
    const QFont font = button.font();
    EXPECT_EQ(QFontInfo(font).family(), u"Space Grotesk"_s);
    EXPECT_EQ(font.weight(), QFont::Medium);
    EXPECT_EQ(QFontInfo(font).pixelSize(), 12);
    const QFontMetricsF metrics(font);
    // The insets count on both sides, 12 + 12 = 24 across and 8 + 8 = 16 down. Fractions round up
    // so the label is not squeezed: an advance of 80.3 gives a width of 105.
    EXPECT_EQ(button.sizeHint().width(), int(std::ceil(metrics.horizontalAdvance(u"Open Settings"_s) + 24)));
    EXPECT_EQ(button.sizeHint().height(), int(std::ceil(metrics.height() + 16)));
    // An empty accessible name is accepted, with the button's text standing in for it; a name that
    // is set must equal the label.
    EXPECT_EQ(button.accessibleName().isEmpty() ? button.text() : button.accessibleName(), u"Open Settings"_s);
}

TEST(WorkspaceButtonTest, EveryLookDrawsItsFaceInBothAppearances)
{
    WorkspaceFont::registerUnbundled();
    // Saving pictures is optional: when the variable is unset or empty no file is written, and the
    // pixel checks run all the same.
    const QString folder = qEnvironmentVariable("LARKWELL_RENDER_DIR");
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        // Hover and pressed are forced through the props here, while disabled comes from the
        // enabled flag, so eight states can stand side by side in one picture without any events.
        const struct
        {
            bool prominent;
            std::optional<KitLook> look;
            bool enabled;
            QColor face;
            qreal opacity;
        } looks[] = {
            { false, std::nullopt, true, Theme::surface(), 1 },
            { false, KitLook::hover, true, Theme::elevated(), 1 },
            { false, KitLook::pressed, true, Theme::surface(), 0.7 },
            { false, std::nullopt, false, Theme::surface(), 0.4 },
            { true, std::nullopt, true, Theme::accent(), 1 },
            { true, KitLook::hover, true, Theme::accent(), 1 },
            { true, KitLook::pressed, true, Theme::accent(), 0.7 },
            { true, std::nullopt, false, Theme::accent(), 0.4 },
        };
        QWidget strip;
        auto *layout = new QHBoxLayout(&strip);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(10);
        // Kept in the order of the table, so one index finds both a button and its expected face.
        // The strip becomes the buttons' parent through its layout and deletes them at the end of
        // each round.
        QList<WorkspaceButton *> buttons;
        for (const auto &look : looks) {
            auto *button = new WorkspaceButton({ .text = look.prominent ? u"Turn on dictation"_s : u"Not now"_s,
                .prominent = look.prominent,
                .look = look.look });
            button->setEnabled(look.enabled);
            layout->addWidget(button);
            buttons.append(button);
        }
        // Layout has to happen before the picture and the frame lookups, since both depend on the
        // buttons' final positions.
        test::layOut(strip, strip.sizeHint().width());
        const QImage image = test::picture(strip, Theme::background());
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(
                u"workspace-button-"_s + (appearance == Appearance::dark ? u"dark"_s : u"light"_s) + u".png"_s));
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            // Adds 100 for the dark round, so a trace of 103 means the fourth row in dark.
            SCOPED_TRACE(int(i) + (appearance == Appearance::dark ? 100 : 0));
            QColor face = looks[i].face;
            // Opacity multiplies the alpha the colour already has: an opaque face at 0.4 is
            // expected as 40 percent face over 60 percent background. The sample, 4 pixels in from
            // the left, lies in the inset before the label.
            face.setAlphaF(float(face.alphaF() * looks[i].opacity));
            const QRect frame = test::frameIn(strip, *buttons[i]);
            EXPECT_TRUE(test::sameColor(
                image.pixelColor(frame.left() + 4, frame.center().y()), test::over(face, Theme::background())));
        }
    }
}

} // namespace
} // namespace quenby
