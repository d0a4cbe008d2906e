/*
 * Checks the title bar's action button: its size and the places of icon, title and dot, its
 * colours and weight, its clicks, its spoken name and its focus ring. Most tests build one
 * TopBarAction from a set of props, give it its size hint and then compare the rectangles or
 * colours it reports, some of them with a rendered picture as well. Tests that depend on the
 * highlight's ease pin KitMotion first, so that the result does not depend on the motion setting
 * of the machine.
 */
#include "Shell/TopBarAction.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitFocusVisible.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// Registers the font before each test body runs; the expected widths are measured with
// WorkspaceFont and would not match a fallback font.
class TopBarActionTest : public ::testing::Test
{
protected:
    TopBarActionTest() { WorkspaceFont::registerUnbundled(); }
};

// A tooltip that repeats a visible title adds nothing, so it is empty while named is true. The
// accessible name stays in both states, since a screen reader needs it either way.
TEST_F(TopBarActionTest, TheTitleIsTheTooltipOnlyWhileItIsNotShown)
{
    TopBarAction action({ .title = u"Profiles"_s, .named = false });
    EXPECT_EQ(action.toolTip(), u"Profiles"_s);
    action.setProps({ .title = u"Profiles"_s, .named = true });
    EXPECT_EQ(action.toolTip(), QString());
    EXPECT_EQ(action.accessibleName(), u"Profiles"_s);
}

TEST_F(TopBarActionTest, ReadsAsAButtonNamedByItsTitleAndSelectedWhileOn)
{
    int runs = 0;
    QWidget page;
    auto *action = new TopBarAction(
        { .title = u"Teams"_s, .glyph = KitGlyph::teams, .named = false, .action = [&runs] { ++runs; } }, &page);
    // The click positions below are worked out from the action's size, so it must have its final
    // size before it is laid out and clicked.
    action->resize(action->sizeHint());
    test::layOut(page, 100);
    // The interface is asked for once and read again after setProps, so the selected state must
    // follow the props and not be a copy taken at the start.
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(action);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Button);
    EXPECT_EQ(spoken->text(QAccessible::Name), u"Teams"_s);
    EXPECT_FALSE(spoken->state().selected);
    // This set of props holds no action, so the next one hands the callback over again before the
    // clicks.
    action->setProps({ .title = u"Teams"_s, .glyph = KitGlyph::teams, .on = true, .named = false });
    EXPECT_TRUE(spoken->state().selected);

    action->setProps({ .title = u"Teams"_s, .named = false, .action = [&runs] { ++runs; } });
    // The height is 30, so 15 is the middle line, where the capsule spans the full width.
    QTest::mouseClick(action, Qt::LeftButton, {}, QPoint(action->width() / 2, 15));
    EXPECT_EQ(runs, 1);
    // The capsule's rounded end leaves the corner outside.
    QTest::mouseClick(action, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(runs, 1);
}

// Each width is the sum of the row from left to right. Unnamed with a dot it is padding 8, icon
// 15, gap 6, dot 6 and padding 8, which makes 43. A title raises the padding to 10 on each side
// and adds its measured width and one more gap of 6.
TEST_F(TopBarActionTest, TheRowPlacesIconTitleAndDotSixPointsApart)
{
    const qreal titleWidth = QFontMetricsF(WorkspaceFont::font(13)).horizontalAdvance(u"Skills"_s);
    const struct
    {
        bool named;
        bool dot;
        qreal width;
    } rows[] = {
        { false, false, 8 + 15 + 8 },
        { false, true, 8 + 15 + 6 + 6 + 8 },
        { true, false, 10 + 15 + 6 + titleWidth + 10 },
        { true, true, 10 + 15 + 6 + titleWidth + 6 + 6 + 10 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.named) * 2 + int(row.dot));
        TopBarAction action({ .title = u"Skills"_s,
            .glyph = KitGlyph::skills,
            .named = row.named,
            .dot = row.dot ? std::optional(ThisMacTone::amber) : std::nullopt });
        // The title's width is fractional, so the hint rounds up; the rectangles inside keep their
        // fractions, which is why they are compared as doubles.
        EXPECT_EQ(action.sizeHint(), QSize(int(std::ceil(row.width)), 30));
        action.resize(action.sizeHint());
        const qreal padding = row.named ? 10 : 8;
        // An icon 15 high in a row of 30 starts at (30 - 15) / 2 = 7.5.
        EXPECT_EQ(action.iconRect(), QRectF(padding, 7.5, 15, 15));
        EXPECT_EQ(action.titleRect().isEmpty(), !row.named);
        EXPECT_EQ(action.dotRect().isEmpty(), !row.dot);
        if (row.named) {
            EXPECT_DOUBLE_EQ(action.titleRect().left(), action.iconRect().right() + 6);
        }
        if (row.dot) {
            // Right after what comes before it: the icon when unnamed, the title when named.
            const qreal before = row.named ? action.titleRect().right() : action.iconRect().right();
            EXPECT_DOUBLE_EQ(action.dotRect().left(), before + 6);
            EXPECT_EQ(action.dotRect().size(), QSizeF(6, 6));
            const QImage image = test::picture(action);
            // The pixel at the dot's centre stays clear of its softened edge, so its colour can be
            // compared directly.
            EXPECT_TRUE(test::sameColor(image.pixelColor(action.dotRect().center().toPoint()), Theme::warnDot()));
        }
    }
}

// Mirroring maps a rectangle to a new left edge of width minus its old right edge. An icon from 10
// to 25 in an action 100 wide would move to 75 to 90. Sizes and vertical places stay as they were.
TEST_F(TopBarActionTest, RightToLeftTheRowStartsAtTheRight)
{
    TopBarAction action({ .title = u"Skills"_s, .named = true, .dot = ThisMacTone::green });
    action.resize(action.sizeHint());
    const QRectF icon = action.iconRect();
    const QRectF dot = action.dotRect();
    action.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(action.iconRect(), QRectF(action.width() - icon.right(), icon.top(), icon.width(), icon.height()));
    EXPECT_EQ(action.dotRect(), QRectF(action.width() - dot.right(), dot.top(), dot.width(), dot.height()));
    // From left to right the order is now dot, title, icon, with no overlap.
    EXPECT_LT(action.dotRect().right(), action.titleRect().left());
    EXPECT_LT(action.titleRect().right(), action.iconRect().left());
}

TEST_F(TopBarActionTest, ALongTitleIsNeverShortened)
{
    const QString shortTitle = u"Skills"_s;
    const QString longTitle = u"Connections and everything they reach"_s;
    TopBarAction shortAction({ .title = shortTitle });
    TopBarAction longAction({ .title = longTitle });
    const qreal longWidth = QFontMetricsF(WorkspaceFont::font(13)).horizontalAdvance(longTitle);
    EXPECT_GT(longAction.sizeHint().width(), shortAction.sizeHint().width());
    EXPECT_GE(longAction.sizeHint().width(), int(longWidth) + 10 + 15 + 6 + 10);
    // With the minimum equal to the wanted size, a layout has no smaller size to squeeze the
    // action into.
    EXPECT_EQ(longAction.minimumSizeHint(), longAction.sizeHint());

    // A row with too little room still gives the action its whole width.
    QWidget page;
    auto *row = new QHBoxLayout(&page);
    row->setContentsMargins(0, 0, 0, 0);
    auto *action = new TopBarAction({ .title = longTitle });
    row->addWidget(action);
    // The page is laid out at 60, far narrower than the title needs.
    test::layOut(page, 60);
    EXPECT_EQ(action->width(), action->sizeHint().width());
    EXPECT_DOUBLE_EQ(action->titleRect().width(), longWidth);
}

// Compares the reported colours with the pixels painted, in light and in dark. On wins over
// hovering: a selected action keeps its selected fill under the pointer.
TEST_F(TopBarActionTest, OnBringsTheMediumWeightTheInkIconAndTheSelectedFillOverHover)
{
    // Without motion the highlight is at its end state at once, so one picture is enough for each
    // row.
    const KitMotion::Pin still(false);
    // Left of the icon, inside the capsule: only the fill shows there.
    const QPoint fillPixel(5, 15);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const struct
        {
            bool on;
            bool hovering;
            QColor fill;
            QColor icon;
            QFont::Weight weight;
        } rows[] = {
            { false, false, QColor(Qt::transparent), Theme::secondary(), QFont::Normal },
            // Hover changes the fill only: the icon stays secondary.
            { false, true, Theme::hover(), Theme::secondary(), QFont::Normal },
            { true, false, Theme::selected(), Theme::ink(), QFont::Medium },
            { true, true, Theme::selected(), Theme::ink(), QFont::Medium },
        };
        for (const auto &row : rows) {
            // Gives each combination its own number: on adds 2 and hovering 1 to four times the
            // appearance.
            SCOPED_TRACE(int(appearance) * 4 + int(row.on) * 2 + int(row.hovering));
            TopBarAction action({ .title = u"Credentials"_s, .glyph = KitGlyph::credentials, .on = row.on });
            action.resize(action.sizeHint());
            action.setHovering(row.hovering);
            EXPECT_EQ(action.background(), row.fill);
            EXPECT_EQ(action.iconColor(), row.icon);
            EXPECT_EQ(action.titleFont().weight(), row.weight);
            const QImage image = test::picture(action, Theme::background());
            // The picture holds the fill already laid over the background, so the expected colour
            // is blended the same way before the two are compared.
            EXPECT_TRUE(test::sameColor(image.pixelColor(fillPixel), test::over(row.fill, Theme::background())));
            // The top left pixel lies outside the rounded end and must keep the background,
            // whatever the fill.
            EXPECT_TRUE(test::sameColor(image.pixelColor(0, 0), Theme::background()));
        }
    }
}

TEST_F(TopBarActionTest, TheHighlightEasesOverAFifthOfASecondUnlessMotionIsOff)
{
    TopBarAction action({ .title = u"Profiles"_s });
    // Lets the action count as shown without putting a window on the screen.
    action.setAttribute(Qt::WA_DontShowOnScreen);
    action.show();
    {
        // This pin ends with the block, before the one for still motion is set.
        const KitMotion::Pin moving(true);
        action.setProps({ .title = u"Profiles"_s, .on = true });
        QVariantAnimation *motion = action.highlightMotion();
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->duration(), 180);
        // The weight switches with the highlight, at once.
        EXPECT_EQ(action.titleFont().weight(), QFont::Medium);
        // Jumping to the end finishes the animation without waiting, and a finished one is no
        // longer handed out.
        motion->setCurrentTime(motion->duration());
        EXPECT_EQ(action.highlightMotion(), nullptr);
    }
    const KitMotion::Pin still(false);
    action.setProps({ .title = u"Profiles"_s, .on = false });
    EXPECT_EQ(action.highlightMotion(), nullptr);
    EXPECT_EQ(action.titleFont().weight(), QFont::Normal);
}

// Focus alone must not draw the ring; what counts is how the focus came. The same widget gets it
// twice, once handed on after a click and once by Tab, and its picture is compared with the one
// taken before either.
TEST_F(TopBarActionTest, TheFocusRingShowsForTheKeyboardOnlyNotForFocusAClickHandedOn)
{
    const KitMotion::Pin still { false };
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    auto *action = new TopBarAction(
        { .title = u"Profiles"_s, .glyph = KitGlyph::profiles, .on = false, .named = true, .dot = std::nullopt }, &window);
    row->addWidget(field);
    row->addWidget(action);
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    // Repaints before grabbing, so that each picture shows the state at that moment.
    const auto picture = [action] {
        action->repaint();
        return action->grab().toImage();
    };
    const QImage plain = picture();

    // A click puts the focus in the field; the field goes, and Qt hands its focus on to the
    // next control in the chain.
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    field->hide();
    QCoreApplication::processEvents();
    ASSERT_TRUE(action->hasFocus());
    EXPECT_FALSE(KitFocusVisible::shows(*action));
    EXPECT_EQ(picture(), plain);

    // Reached from the keyboard, it is ringed.
    field->show();
    // The focus is set on the field by code, so the Tab key that follows is the keyboard step that
    // moves it to the action.
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_TRUE(action->hasFocus());
    EXPECT_TRUE(KitFocusVisible::shows(*action));
    EXPECT_NE(picture(), plain);

    // A click anywhere takes the ring away again, even where the focus stays.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(KitFocusVisible::shows(*action));
}

} // namespace
} // namespace quenby
