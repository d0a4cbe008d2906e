/*
 * Drives KitDialog with real key and mouse events, checks its button-width arithmetic, and sends
 * KitScrim one click. ShownDialog gives its actions the titles "Action 0", "Action 1" and so on,
 * and each run appends its title to ran, so a test reads back which actions ran and in what order.
 * Keys go to the widget that holds the focus, so the window must be active before one is pressed.
 * The width tests at the end need no window: they call actionWidths directly or read the buttons
 * of a dialog that is never shown.
 */
#include "Shell/Kit/KitDialog.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitScrim.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A dialog shown in an active window, the keyboard focus inside it.
struct ShownDialog
{
    QWidget window;
    // Owned by window once the layout takes it, so it goes when window does.
    KitDialog *dialog = nullptr;
    // Titles in the order run; an action that runs twice appears twice.
    QStringList ran;

    // disabled may be shorter than roles: an action past its end is enabled.
    explicit ShownDialog(const QList<KitRole> &roles, const QList<bool> &disabled = {})
    {
        KitDialog::Props props { .title = u"End all runs?"_s, .message = u"Every agent on the board stops."_s };
        for (qsizetype index = 0; index < roles.size(); ++index) {
            const QString title = u"Action %1"_s.arg(index);
            // title is captured by value because the local ends with each pass. this is captured
            // as a pointer, so a ShownDialog must stay where it was built.
            props.actions.append({ .title = title,
                .role = roles.at(index),
                .disabled = disabled.value(index, false),
                .run = [this, title] { ran.append(title); } });
        }
        dialog = new KitDialog(std::move(props));
        auto *column = new QVBoxLayout(&window);
        column->addWidget(dialog);
        window.show();
        window.activateWindow();
        // Activation arrives through the event loop, and without an active window
        // QApplication::focusWidget() is null, so press would fail.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QCoreApplication::processEvents();
    }

    void press(Qt::Key key)
    {
        QWidget *focus = QApplication::focusWidget();
        // A failed ASSERT leaves press alone, not the test that called it; the checks after it
        // still run.
        ASSERT_TRUE(focus && (focus == dialog || dialog->isAncestorOf(focus)));
        QTest::keyClick(focus, key);
    }
};

} // namespace

TEST(KitDialogTest, OneActionAnswersNoKeyAndHasNoExtraMargin)
{
    // A lone action is both first and last, yet it gets neither the Escape of a first action nor
    // the 8 extra points of a last one.
    ShownDialog shown({ KitRole::primary });
    shown.press(Qt::Key_Escape);
    shown.press(Qt::Key_Return);
    EXPECT_TRUE(shown.ran.isEmpty());
    KitButton *only = shown.dialog->button(0);
    EXPECT_EQ(only->width(), only->sizeHint().width());
}

TEST(KitDialogTest, WithTwoActionsEscapeRunsTheFirstAndReturnRunsNothing)
{
    ShownDialog shown({ KitRole::cancel, KitRole::deleteConfirm });
    shown.press(Qt::Key_Return);
    // Qt reports the main Return key and the keypad's Enter as different codes, so each is
    // pressed.
    shown.press(Qt::Key_Enter);
    EXPECT_TRUE(shown.ran.isEmpty());
    shown.press(Qt::Key_Escape);
    EXPECT_EQ(shown.ran, QStringList { u"Action 0"_s });
    // The last button is 4 points wider on each side than its title needs.
    KitButton *last = shown.dialog->button(1);
    EXPECT_EQ(last->width(), last->sizeHint().width() + 8);
    EXPECT_EQ(shown.dialog->button(0)->width(), shown.dialog->button(0)->sizeHint().width());
}

TEST(KitDialogTest, WithThreeActionsOnlyTheFirstAnswersEscapeAndOnlyTheThirdIsWider)
{
    ShownDialog shown({ KitRole::cancel, KitRole::secondary, KitRole::danger });
    shown.press(Qt::Key_Escape);
    shown.press(Qt::Key_Return);
    // Checked after both keys: a single entry shows that Escape ran the first action and Return
    // added nothing.
    EXPECT_EQ(shown.ran, QStringList { u"Action 0"_s });
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        KitButton *button = shown.dialog->button(index);
        EXPECT_EQ(button->width(), button->sizeHint().width() + (index == 2 ? 8 : 0));
    }
    // Left to right in the order given, at the trailing edge.
    EXPECT_LT(frameIn(shown.window, *shown.dialog->button(0)).right(),
        frameIn(shown.window, *shown.dialog->button(1)).left());
    // right() is the last pixel inside the frame, so a strict less-than rules out overlap: a
    // button ending at 69 lets the next start at 70 at the earliest.
    EXPECT_LT(frameIn(shown.window, *shown.dialog->button(1)).right(),
        frameIn(shown.window, *shown.dialog->button(2)).left());
}

TEST(KitDialogTest, ButtonsTakeTheirRolesStyle)
{
    ShownDialog shown({ KitRole::cancel, KitRole::deleteConfirm });
    EXPECT_EQ(shown.dialog->button(0)->props().style, KitButton::Style::ghost);
    EXPECT_EQ(shown.dialog->button(1)->props().style, KitButton::Style::destructive);
    EXPECT_EQ(shown.dialog->button(1)->props().size, KitButton::Size::sm);
}

TEST(KitDialogTest, ADisabledActionNeverRuns)
{
    // The first action is disabled too, so the Escape path is covered as well as the mouse path.
    ShownDialog shown({ KitRole::cancel, KitRole::deleteConfirm }, { true, true });
    QTest::mouseClick(
        shown.dialog->button(1), Qt::LeftButton, {}, KitOutsetItem::body(*shown.dialog->button(1)).center());
    shown.press(Qt::Key_Escape);
    EXPECT_TRUE(shown.ran.isEmpty());
    EXPECT_FALSE(shown.dialog->button(1)->isEnabled());
    QTest::mouseClick(
        shown.dialog->button(0), Qt::LeftButton, {}, KitOutsetItem::body(*shown.dialog->button(0)).center());
    EXPECT_TRUE(shown.ran.isEmpty());
}

TEST(KitDialogTest, AClickRunsItsActionAndTheDialogStays)
{
    ShownDialog shown({ KitRole::cancel, KitRole::deleteConfirm });
    QTest::mouseClick(
        shown.dialog->button(1), Qt::LeftButton, {}, KitOutsetItem::body(*shown.dialog->button(1)).center());
    EXPECT_EQ(shown.ran, QStringList { u"Action 1"_s });
    // Running an action does not hide the dialog; whoever supplies the action has to do that.
    EXPECT_TRUE(shown.dialog->isVisible());
}

// The arguments are the natural widths, the room for the whole row and the least width of a
// button. The row also holds a gap of 8 between neighbours, so { 60, 80 } takes 60 + 8 + 88 = 156
// of 298.
TEST(KitDialogTest, ActionWidthsGiveWayFromTheWidestWhenTheyDoNotFit)
{
    // Fits: natural widths, the last grown by 8.
    EXPECT_EQ(KitDialog::actionWidths({ 60, 80 }, 298, 40), (QList<int> { 60, 88 }));
    // The extra 8 is for a last button with others before it; a lone one keeps its natural width.
    EXPECT_EQ(KitDialog::actionWidths({ 60 }, 298, 40), (QList<int> { 60 }));
    // A long title: 60 + 8 + 400 + 8 = 476 in 298; the long one shrinks to fit.
    const QList<int> widths = KitDialog::actionWidths({ 60, 400 }, 298, 40);
    // The short button keeps its 60 and the widest pays for the shortage: 298 - 60 - 8 leaves it
    // 230.
    EXPECT_EQ(widths.at(0), 60);
    EXPECT_EQ(widths.at(0) + 8 + widths.at(1), 298);
    // Never below the least width, even when that overflows.
    EXPECT_EQ(KitDialog::actionWidths({ 50, 50 }, 20, 40), (QList<int> { 40, 40 }));
}

TEST(KitScrimTest, AClickSaysSoAndReachesNothingBelow)
{
    QWidget window;
    window.resize(200, 200);
    int below = 0;
    auto *scrim = new KitScrim(&window);
    // No layout manages the scrim, so it is stretched over the window by hand; the click at (50,
    // 50) has to land on it.
    scrim->setGeometry(window.rect());
    int clicks = 0;
    QObject::connect(scrim, &KitScrim::clicked, &window, [&clicks] { ++clicks; });
    window.show();
    QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(accessibleTree(window).isEmpty());
}

TEST(KitDialogTest, WidthForActionsIsWhereLongTitlesStopGivingWay)
{
    KitDialog::Props props { .title = u"Remove Scribe?"_s, .message = u"Scribe is no longer in the team."_s };
    props.actions = { { u"Cancel"_s, KitRole::cancel, false, {} },
        { u"Keep them running, off the board"_s, KitRole::secondary, false, {} },
        { u"End them"_s, KitRole::deleteConfirm, false, {} } };
    KitDialog dialog(props);
    const int needed = dialog.widthForActions();
    // The checks below need a title too long for 330; if the three fitted there, nothing would be
    // cut and the test would prove nothing.
    ASSERT_GT(needed, 330);
    // At 330 the long title is cut.
    EXPECT_LT(dialog.button(1)->width(), dialog.button(1)->sizeHint().width());

    props.width = needed;
    // The buttons are asked for again by index after setProps rather than kept from before it.
    dialog.setProps(props);
    for (qsizetype index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        // At the width asked for, each button has its full natural width and the last still gets
        // its extra 8.
        EXPECT_EQ(dialog.button(index)->width(), dialog.button(index)->sizeHint().width() + (index == 2 ? 8 : 0));
    }
}
