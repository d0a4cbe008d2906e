/*
 * Exercises the feedback window through its widgets, found by object name, and checks that they
 * follow the model's phase and the account's state. Clicks and keys go in at the view, change the
 * model or start a send, and come back as visible pages, button texts and the preview sheet. The
 * window fixture can hold sends and gathering, so the short-lived texts can be read before the
 * work finishes. Calls to the controller come first in each window test, because the model, view
 * and widgets are reached through it.
 */
#include "Feedback/FeedbackView.h"

#include "Cloud/CloudFailure.h"
#include "Feedback/FeedbackPreviewSheet.h"
#include "Feedback/FeedbackPreviewText.h"
#include "FeedbackWindowFixture.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Kit/KitTabs.h"
#include "Shell/Kit/KitTextArea.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Phase = FeedbackModel::Phase;

// Where renders go when a person wants to look at them: LARKWELL_RENDER_DIR, else nowhere.
void keep(const QImage &image, const QString &name)
{
    // Without the variable the renders are still made and checked; they are just not saved.
    const QString folder = qEnvironmentVariable("LARKWELL_RENDER_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + u".png"_s));
}

class FeedbackViewTest : public FeedbackWindowFixture
{
protected:
    void TearDown() override
    {
        // The appearance override is static state shared by the whole process, so it is cleared
        // here or the next test would inherit a forced light or dark theme.
        WorkspaceTheme::setAppearanceOverride(std::nullopt);
        FeedbackWindowFixture::TearDown();
    }

    KitButton *send() const { return find<KitButton>("feedback-send"); }
    QString failureText() const { return find<QLabel>("feedback-failure")->text(); }
};

TEST_F(FeedbackViewTest, ThePageFollowsThePhaseAndTheAccount)
{
    // A sent report wins over the account state, so the thanks page shows even when signed out.
    // Otherwise being signed out leads to the sign-in page, and each remaining phase listed here
    // shows the form.
    const struct
    {
        Phase phase;
        bool signedIn;
        FeedbackView::Page page;
    } rows[] = {
        { Phase::editing(), true, FeedbackView::Page::form },
        { Phase::failed(u"x"_s), true, FeedbackView::Page::form },
        { Phase::sending(), true, FeedbackView::Page::form },
        { Phase::editing(), false, FeedbackView::Page::signedOut },
        { Phase::collecting(), false, FeedbackView::Page::signedOut },
        { Phase::sent(u"FB-1"_s), false, FeedbackView::Page::thanks },
        { Phase::sent(u"FB-1"_s), true, FeedbackView::Page::thanks },
    };
    for (const auto &row : rows) {
        // Packs the row into one number for the failure output: the tens are the phase kind and
        // the last digit is 1 when signed in, so kind 2 signed in reads 21.
        SCOPED_TRACE(int(row.phase.kind) * 10 + int(row.signedIn));
        EXPECT_EQ(FeedbackView::pageFor(row.phase, row.signedIn), row.page);
    }
}

TEST_F(FeedbackViewTest, ASignedInPersonSeesTheFormAndASignedOutOneTheSignInPage)
{
    makeController(true).show(FeedbackKind::problem);
    EXPECT_TRUE(visible("feedback-form"));
    EXPECT_FALSE(visible("feedback-signed-out"));
    EXPECT_FALSE(visible("feedback-thanks"));
    EXPECT_EQ(controller->window()->windowTitle(), u"Send Feedback"_s);
    EXPECT_EQ(controller->window()->size(), QSize(520, 460));

    // Signing out turns the form into the sign-in page and keeps what was typed.
    model().setMessage(u"half a sentence"_s);
    // Only the page changes on sign-out. The model stays, and the typed text with it.
    runTask(account->signOut());
    EXPECT_TRUE(visible("feedback-signed-out"));
    EXPECT_FALSE(visible("feedback-form"));
    EXPECT_EQ(model().message(), u"half a sentence"_s);
}

TEST_F(FeedbackViewTest, TheSignedOutPageOffersMailAndSignIn)
{
    WorkspaceFont::registerUnbundled();
    makeController(false).show();
    keep(render(), u"feedback-signed-out-light"_s);
    EXPECT_TRUE(visible("feedback-signed-out"));
    EXPECT_EQ(find<QLabel>("feedback-signed-out-text")->text(),
        u"Feedback goes with your account so we can follow up. You can also write to support@larkwell.app."_s);
    EXPECT_TRUE(find<KitButton>("feedback-sign-in")->isEnabled());
    find<KitButton>("feedback-email-support")->click();
    ASSERT_EQ(windowOpener->opened().size(), 1);
    // The opener records the address, so the test can check the mail link without starting a mail
    // program.
    EXPECT_EQ(windowOpener->opened()[0], QUrl(u"mailto:support@larkwell.app"_s));
}

TEST_F(FeedbackViewTest, WithoutASignInServiceSignInIsDisabledButMailStillWorks)
{
    // The second argument takes the sign-in service away. Mail must keep working, as it is then
    // the only way left on this page.
    makeController(false, false).show();
    EXPECT_FALSE(find<KitButton>("feedback-sign-in")->isEnabled());
    find<KitButton>("feedback-email-support")->click();
    EXPECT_EQ(windowOpener->opened().size(), 1);
}

TEST_F(FeedbackViewTest, TheFeatureTabHasNoAttachRowAndItsOwnPlaceholder)
{
    makeController().show(FeedbackKind::problem);
    auto *tabs = find<KitTabs>("feedback-kind");
    EXPECT_TRUE(tabs->button(0)->isChecked());
    EXPECT_TRUE(visible("feedback-attach-row"));
    EXPECT_TRUE(visible("feedback-see-whats-sent"));
    EXPECT_EQ(find<KitTextArea>("feedback-message")->props().placeholder,
        u"What happened? What were you doing just before?"_s);

    // Button 0 is the problem tab and button 1 the feature tab. The click has to reach the model,
    // and the attach row, the preview link and the placeholder then follow the new kind.
    tabs->button(1)->click();
    EXPECT_EQ(model().kind(), FeedbackKind::feature);
    EXPECT_TRUE(tabs->button(1)->isChecked());
    EXPECT_FALSE(tabs->button(0)->isChecked());
    EXPECT_FALSE(visible("feedback-attach-row"));
    EXPECT_FALSE(visible("feedback-see-whats-sent"));
    EXPECT_EQ(find<KitTextArea>("feedback-message")->props().placeholder, u"What would you like Larkwell to do?"_s);
}

TEST_F(FeedbackViewTest, TurningAttachOffHidesSeeWhatsSent)
{
    makeController().show();
    find<KitCheck>("feedback-attach")->click();
    EXPECT_FALSE(model().attach());
    EXPECT_FALSE(find<KitCheck>("feedback-attach")->isChecked());
    // The row itself stays, since it holds the check box needed to turn attach on again; only the
    // link to the preview goes.
    EXPECT_TRUE(visible("feedback-attach-row"));
    EXPECT_FALSE(visible("feedback-see-whats-sent"));
    find<KitCheck>("feedback-attach")->click();
    EXPECT_TRUE(visible("feedback-see-whats-sent"));
}

TEST_F(FeedbackViewTest, TheSendButtonFollowsTheMessageAndThePhase)
{
    makeController().show();
    EXPECT_EQ(send()->text(), u"Send"_s);
    EXPECT_FALSE(send()->isEnabled());

    QPlainTextEdit *editor = find<KitTextArea>("feedback-message")->editor();
    QTest::keyClicks(editor, u"   "_s);
    EXPECT_FALSE(send()->isEnabled());
    // Return with only white space typed does nothing.
    QTest::keyClick(controller->window(), Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty());

    QTest::keyClicks(editor, u"It froze"_s);
    // The model keeps the text exactly as typed, leading spaces included. They are trimmed only in
    // the request, as the sent message below shows.
    EXPECT_EQ(model().message(), u"   It froze"_s);
    EXPECT_TRUE(send()->isEnabled());

    // Without the hold the send could finish before the "Sending…" text and the disabled button
    // are checked.
    holdSends();
    send()->click();
    EXPECT_EQ(send()->text(), u"Sending…"_s);
    EXPECT_FALSE(send()->isEnabled());
    releaseSends();
    ASSERT_TRUE(settled());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].message(), u"It froze"_s);
    EXPECT_TRUE(visible("feedback-thanks"));
}

TEST_F(FeedbackViewTest, WhileCollectingTheSendButtonWaitsAndThenTheSheetOpens)
{
    makeController().show();
    model().setMessage(u"hello"_s);
    // Held before the click, so the button can be read while the facts are still being collected.
    holdGathering();
    find<QAbstractButton>("feedback-see-whats-sent")->click();
    EXPECT_EQ(send()->text(), u"Collecting…"_s);
    EXPECT_FALSE(send()->isEnabled());
    releaseGathering();
    ASSERT_TRUE(settled());
    EXPECT_EQ(send()->text(), u"Send"_s);
    ASSERT_NE(view().sheet(), nullptr);
    EXPECT_TRUE(view().sheet()->isVisible());
    EXPECT_EQ(view().sheet()->size(), QSize(640, 520));
    // The sheet must show the very text the model holds, since that is what the person is agreeing
    // to send.
    EXPECT_EQ(view().sheet()->text()->text(), model().shown()->text);

    view().sheet()->findChild<KitButton *>(u"feedback-preview-close"_s)->click();
    EXPECT_FALSE(model().showing());
    // The model drops its showing flag at once, but the sheet may go only after events have run,
    // so its pointer is polled.
    EXPECT_TRUE(spinFor([this] { return view().sheet() == nullptr; }));
}

TEST_F(FeedbackViewTest, AFailureIsShownInTheBadColourAndSendReadsSendAgain)
{
    makeController().show();
    EXPECT_FALSE(visible("feedback-failure"));
    model().setMessage(u"hello"_s);
    answer = []() -> FeedbackReceipt { throw CloudFailure(u"feedback_too_large"_s, std::nullopt); };
    send()->click();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(visible("feedback-failure"));
    EXPECT_EQ(failureText(), CloudFailure(u"feedback_too_large"_s, std::nullopt).userText());
    // Compares the colour in the label's own palette, which needs no render and does not depend on
    // how the text is drawn.
    EXPECT_EQ(find<QLabel>("feedback-failure")->palette().color(QPalette::WindowText), WorkspaceTheme::bad());
    EXPECT_EQ(send()->text(), u"Send"_s);
    EXPECT_TRUE(send()->isEnabled());
    // Between the attach row and the buttons.
    const auto top = [this](const char *id) { return find(id)->mapTo(controller->window(), QPoint()).y(); };
    // The positions are mapped into the window first, because widgets with different parents have
    // y values that cannot be compared directly.
    EXPECT_LT(top("feedback-attach-row"), top("feedback-failure"));
    EXPECT_LT(top("feedback-failure"), top("feedback-send"));
}

TEST_F(FeedbackViewTest, KeysSendFromTheFormCancelItAndCloseTheThanks)
{
    makeController().show();
    QPlainTextEdit *editor = find<KitTextArea>("feedback-message")->editor();
    editor->setFocus();
    QTest::keyClicks(editor, u"line one"_s);
    // Return inside the message is a line break, not a send.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(model().message(), u"line one\n"_s);
    EXPECT_TRUE(sent.isEmpty());

    // The same key aimed at the tabs sends the form: they leave Return alone, while the editor
    // uses it up for a line break.
    QTest::keyClick(find("feedback-kind"), Qt::Key_Return);
    ASSERT_TRUE(settled());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(visible("feedback-thanks"));
    EXPECT_EQ(find<QLabel>("feedback-reference")->text(),
        u"Your reference is FB-2207. Quote it if you write to support@larkwell.app."_s);
    EXPECT_TRUE(find<QLabel>("feedback-reference")->textInteractionFlags() & Qt::TextSelectableByMouse);

    // On the thanks page Return closes the window instead of sending again. The controller gives
    // up its window at once, so it is null right after the key.
    QTest::keyClick(controller->window(), Qt::Key_Return);
    EXPECT_EQ(controller->window(), nullptr);

    // A closed window can be shown again, and Escape then closes the form without a send.
    controller->show();
    QTest::keyClick(controller->view(), Qt::Key_Escape);
    EXPECT_EQ(controller->window(), nullptr);
}

TEST_F(FeedbackViewTest, ThePageStaysOnThanksWhateverTheAccountDoes)
{
    makeController().show();
    model().setMessage(u"hello"_s);
    send()->click();
    ASSERT_TRUE(settled());
    // Signing out after the send must not take away the reference the person may still want to
    // copy.
    runTask(account->signOut());
    EXPECT_TRUE(visible("feedback-thanks"));
    EXPECT_FALSE(visible("feedback-signed-out"));
}

TEST_F(FeedbackViewTest, TheWindowRendersInBothAppearances)
{
    WorkspaceFont::registerUnbundled();
    folder.write(u"agentd.log"_s,
        QByteArray("2026-01-01T12:00:00Z agentd: listening on /run/larkwell/agentd.sock\n").repeated(400));
    makeController().show();
    for (const auto appearance : { WorkspaceTheme::Appearance::light, WorkspaceTheme::Appearance::dark }) {
        WorkspaceTheme::setAppearanceOverride(appearance);
        const QString suffix = appearance == WorkspaceTheme::Appearance::light ? u"light"_s : u"dark"_s;
        // Closing and showing again gives each appearance an empty form. Without it the dark pass
        // would begin on the thanks page the light pass ended on.
        controller->window()->close();
        controller->show();
        keep(render(), u"feedback-empty-"_s + suffix);
        model().setMessage(u"The board froze after I moved an agent to this computer."_s);
        QImage form = render();
        keep(form, u"feedback-form-"_s + suffix);
        // The page's corner is the window background; the send button is ink-filled.
        EXPECT_EQ(form.pixelColor(2, 2), WorkspaceTheme::background());
        // Samples near the top edge at the middle of the button, inside the fill but away from the
        // label, whose glyphs could cover the exact centre.
        const QRect sendFrame = test::frameIn(*controller->window(), *send());
        EXPECT_EQ(form.pixelColor(sendFrame.center().x(), sendFrame.top() + 3), WorkspaceTheme::outline());

        // The order walks one form through its states: the failure keeps the message, the preview
        // clears the failure, and the last send can then succeed without retyping.
        answer = []() -> FeedbackReceipt { throw CloudFailure(u"feedback_rate_limited"_s, std::nullopt); };
        send()->click();
        ASSERT_TRUE(settled());
        keep(render(), u"feedback-failed-"_s + suffix);

        find<QAbstractButton>("feedback-see-whats-sent")->click();
        ASSERT_TRUE(settled());
        ASSERT_NE(view().sheet(), nullptr);
        keep(render(view().sheet()), u"feedback-preview-"_s + suffix);
        // The sheet is dismissed before the next send, so the thanks page is rendered without a
        // preview open.
        view().sheet()->reject();

        answer = [] { return FeedbackReceipt { u"FB-2207"_s }; };
        send()->click();
        ASSERT_TRUE(settled());
        keep(render(), u"feedback-thanks-"_s + suffix);
    }
}

} // namespace
} // namespace quenby::test
