/*
 * Drives the delete dialog as a user would, with real key presses and clicks in an active window,
 * and counts which of its two callbacks run. teamWords() builds the wording, ShownDelete hosts the
 * dialog and holds the counters, and widgets are found by their identifiers. The later tests
 * measure the modal around it, with and without a scrim: the card's width, its padding and
 * centring, and that a wrapped message keeps its full height above the footer.
 */
#include "Shell/Kit/KitDeleteDialog.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitModal.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/KitWrapText.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The first dependent has no detail and the others have "2 runs", so a list of two covers both
// forms of line: "Member 1 · agent" and "Member 2 · agent · 2 runs".
DeleteWords teamWords(qsizetype dependents, bool permanent, const QString &message = {})
{
    QList<DeleteWords::Dependent> list;
    for (qsizetype index = 0; index < dependents; ++index)
        list.append({ u"Member %1"_s.arg(index + 1), u"agent"_s, index == 0 ? std::optional<QString>() : u"2 runs"_s });
    return DeleteWords::asking(u"Research"_s, u"team"_s, message, list, permanent, u"Delete"_s);
}

// The callbacks capture `this` to reach the counters, so the object must stay where it was built;
// its QWidget member already rules out copying. The layout makes the window the dialog's parent,
// and the window deletes it.
struct ShownDelete
{
    QWidget window;
    KitDeleteDialog *dialog = nullptr;
    int cancelled = 0;
    int confirmed = 0;

    explicit ShownDelete(DeleteWords words, bool working = false)
    {
        dialog = new KitDeleteDialog({ .words = std::move(words),
            .working = working,
            .cancel = [this] { ++cancelled; },
            .confirm = [this] { ++confirmed; } });
        (new QVBoxLayout(&window))->addWidget(dialog);
        window.show();
        window.activateWindow();
        // Keys are sent to the focus widget, and there is none until the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QCoreApplication::processEvents();
    }

    // Sends the key to whatever holds the focus, after checking that it is the dialog or something
    // inside it, so a dialog that fails to take the focus fails here. A failed ASSERT leaves only
    // this helper; the calling test carries on.
    void press(Qt::Key key)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && (focus == dialog || dialog->isAncestorOf(focus)));
        QTest::keyClick(focus, key);
    }

    void clickConfirm()
    {
        KitButton *confirm = byIdentifier<KitButton>(window, u"delete-confirm"_s);
        ASSERT_NE(confirm, nullptr);
        // Aimed at the button's body, since its widget is larger by the band kept for the focus
        // ring.
        QTest::mouseClick(confirm, Qt::LeftButton, {}, KitOutsetItem::body(*confirm).center());
    }
};

} // namespace

TEST(KitDeleteDialogTest, IsFoundByItsIdentifiersAndConfirmsOnAClick)
{
    ShownDelete shown(teamWords(0, true));
    ASSERT_NE(byIdentifier(shown.window, u"delete-dialog"_s), nullptr);
    KitButton *confirm = byIdentifier<KitButton>(shown.window, u"delete-confirm"_s);
    ASSERT_NE(confirm, nullptr);
    // The title joins the verb and the kind passed in teamWords(), "Delete" and "team".
    EXPECT_EQ(confirm->props().title, u"Delete team"_s);
    EXPECT_EQ(confirm->props().style, KitButton::Style::destructive);
    shown.clickConfirm();
    EXPECT_EQ(shown.confirmed, 1);
    // Confirming only runs the callback; the dialog does not hide itself.
    EXPECT_TRUE(shown.dialog->isVisible());
}

TEST(KitDeleteDialogTest, ReturnRunsNeitherAndEscapeCancels)
{
    ShownDelete shown(teamWords(1, true));
    // Return and the keypad's Enter are different keys in Qt, so each is pressed. Neither may
    // confirm, wherever the focus starts, nor may it cancel.
    shown.press(Qt::Key_Return);
    shown.press(Qt::Key_Enter);
    EXPECT_EQ(shown.confirmed, 0);
    EXPECT_EQ(shown.cancelled, 0);
    shown.press(Qt::Key_Escape);
    EXPECT_EQ(shown.cancelled, 1);
    EXPECT_EQ(shown.confirmed, 0);
}

TEST(KitDeleteDialogTest, WhileWorkingEscapeCancelsAndNothingConfirms)
{
    ShownDelete shown(teamWords(0, false), true);
    KitButton *confirm = byIdentifier<KitButton>(shown.window, u"delete-confirm"_s);
    EXPECT_FALSE(confirm->isEnabled());
    // A disabled button takes no click, so the count below stays at zero.
    shown.clickConfirm();
    shown.press(Qt::Key_Return);
    EXPECT_EQ(shown.confirmed, 0);
    EXPECT_EQ(shown.cancelled, 0);
    shown.press(Qt::Key_Escape);
    EXPECT_EQ(shown.cancelled, 1);
    // Done working: the confirm button answers again.
    shown.dialog->setWorking(false);
    // The same dialog is switched back in place, and the button is looked up again for this click.
    shown.clickConfirm();
    EXPECT_EQ(shown.confirmed, 1);
}

TEST(KitDeleteDialogTest, BlocksFollowTheWords)
{
    const struct
    {
        qsizetype dependents;
        bool permanent;
        QString message;
        // Rules stand between dependents, one fewer than there are lines: three give two, one
        // gives none. With no dependents there is no box to look in, so the number is not used.
        qsizetype rules;
    } cases[] = {
        { 0, false, QString(), 0 },
        { 1, false, QString(), 0 },
        { 3, true, u"Its boards stay."_s, 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dependents);
        ShownDelete shown(teamWords(c.dependents, c.permanent, c.message));
        // Comparing presence with the condition checks both ways: the box must be there with
        // dependents and absent without them.
        EXPECT_EQ(shown.dialog->dependentsBox() != nullptr, c.dependents > 0);
        if (shown.dialog->dependentsBox()) {
            EXPECT_EQ(shown.dialog->dependentsBox()->findChildren<KitRule *>().size(), c.rules);
        }
        EXPECT_EQ(byIdentifier(shown.window, u"delete-warning"_s) != nullptr, c.permanent);
        EXPECT_EQ(byIdentifier(shown.window, u"delete-message"_s) != nullptr, !c.message.isEmpty());
    }
}

TEST(KitDeleteDialogTest, DependentsShowTheirLinesInOrder)
{
    ShownDelete shown(teamWords(2, false));
    auto *first = byIdentifier<QLabel>(shown.window, u"delete-dependent-0"_s);
    auto *second = byIdentifier<QLabel>(shown.window, u"delete-dependent-1"_s);
    ASSERT_TRUE(first && second);
    // Without a detail the line ends after the kind, with no separator left over.
    EXPECT_EQ(first->text(), u"Member 1 \u00B7 agent"_s);
    EXPECT_EQ(second->text(), u"Member 2 \u00B7 agent \u00B7 2 runs"_s);
    EXPECT_LT(first->y(), second->y());
}

TEST(KitModalTest, WithoutScrimTheModalIsTheFourHundredFortyPointCard)
{
    QLabel *content = new QLabel(u"Body"_s);
    KitModal modal({}, content, { new KitButton({ .title = u"OK"_s }) });
    layOut(modal, modal.sizeHint().width());
    EXPECT_EQ(modal.scrim(), nullptr);
    // The modal is wider than its card by the band on both sides, which is taken off before
    // comparing.
    EXPECT_EQ(modal.width() - 2 * KitModal::band, 440);
    EXPECT_EQ(frameIn(modal, *modal.card()), frameIn(modal, modal));
    EXPECT_EQ(frameIn(modal, *modal.card()).width(), 440);
    // Content padded 22 from the card's left edge and 20 from its top.
    const QRect card = frameIn(modal, *modal.card());
    // Measured from the card's corner and not the modal's, so the band does not enter into it.
    EXPECT_EQ(frameIn(modal, *content).topLeft() - card.topLeft(), QPoint(22, 20));
}

TEST(KitModalTest, AMessageThatWrapsShowsWholeAboveTheFooter)
{
    const QString message = u"Ends the agent and keeps what it saved. Anything it has not saved yet is lost for good, "
                            "and its terminals and web previews close with it."_s;
    for (const bool scrim : { false, true }) {
        SCOPED_TRACE(scrim ? "with scrim" : "without scrim");
        KitDeleteDialog dialog({ .words = DeleteWords::asking(u"Research"_s, u"agent"_s, message, {}, false, u"End"_s),
            .working = false,
            .scrim = scrim,
            .cancel = [] {},
            .confirm = [] {} });
        // A modal with a scrim fills the area it is given, so it needs a page size; without one it
        // is laid out at its own hint. The attribute lets show() run the real layout with nothing
        // appearing on screen.
        if (scrim) {
            // Over a page, as its host places it.
            dialog.setAttribute(Qt::WA_DontShowOnScreen);
            dialog.resize(900, 700);
            dialog.show();
            QCoreApplication::processEvents();
        } else {
            layOut(dialog, dialog.sizeHint().width());
        }
        auto *text = byIdentifier<KitWrapText>(dialog, u"delete-message"_s);
        ASSERT_NE(text, nullptr);
        // Stops here if the message fits on one line, because the height checks below would then
        // prove nothing about wrapping.
        ASSERT_GT(text->lineCount(), 1);
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        QWidget *footer = byIdentifier(dialog, u"modal-footer"_s);
        ASSERT_NE(footer, nullptr);
        // Both frames are mapped into the dialog first, so they can be compared whatever their
        // parents are.
        EXPECT_GE(frameIn(dialog, *footer).top(), frameIn(dialog, *text).bottom());
    }
}

TEST(KitModalTest, WithScrimTheCardSitsInTheCentreOfTheDimmedArea)
{
    KitModal modal({ .scrim = true }, new QLabel(u"Body"_s), {});
    modal.setAttribute(Qt::WA_DontShowOnScreen);
    modal.resize(900, 700);
    modal.show();
    QCoreApplication::processEvents();
    ASSERT_NE(modal.scrim(), nullptr);
    EXPECT_EQ(modal.scrim()->geometry(), modal.rect());
    const QRect card = frameIn(modal, *modal.card());
    EXPECT_EQ(card.width(), 440);
    // QRect's centre is a whole number: a card 440 wide starting at 230 ends at 669 and gives 449,
    // hence the tolerance of 1 around half of 900.
    EXPECT_NEAR(card.center().x(), 450, 1);
    EXPECT_NEAR(card.center().y(), 350, 1);
}
