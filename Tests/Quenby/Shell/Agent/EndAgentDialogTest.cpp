/*
 * Drives the dialog that ends a running agent: its words, the label it shows while the agent's
 * changes are saved, its answers, and the layout of a long message. As with the delete dialog,
 * each test lists the agent first, builds the dialog from the model and collects the answers in
 * order on the fixture. Cancel and the finished request answer separately, so a cancel in the
 * middle of a call leads to two answers. The request's own answer is nullopt when all went well,
 * or else a sentence to show.
 */
#include "Shell/Agent/EndAgentDialog.h"

#include "Cloud/CloudFailure.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitWrapText.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kEndAgent = u"agt-00000000e101"_s;

class EndAgentDialogTest : public PlatformAreaFixture
{
protected:
    // Needs the agent to be listed already, since it copies the record from the model; an id that
    // isn't found leaves a default-made agent. The callback refers to the fixture and not to the
    // dialog, so answers can still be recorded after the dialog is destroyed.
    std::unique_ptr<EndAgentDialog> makeDialog()
    {
        PlatformAgent agent;
        for (const PlatformAgent &listed : model->agents()) {
            if (listed.id == kEndAgent)
                agent = listed;
        }
        auto made = std::make_unique<EndAgentDialog>(EndAgentDialog::Props {
            agent, model.get(), [this](std::optional<QString> text) { answers.append(std::move(text)); } });
        layOut(*made, made->sizeHint().width());
        return made;
    }

    // Kept in order of arrival: a cancel in the middle of a call puts its nullopt before the
    // answer of the request.
    QList<std::optional<QString>> answers;
};

} // namespace

TEST_F(EndAgentDialogTest, AsksToEndTheAgentByNameAndWarnsOfNothingPermanent)
{
    addAgent(kEndAgent, u"running"_s, u"alpha"_s);
    live();
    const std::unique_ptr<EndAgentDialog> dialog = makeDialog();
    const DeleteWords words = dialog->dialog()->props().words;
    EXPECT_EQ(words.title, u"End alpha?"_s);
    EXPECT_EQ(words.message, u"Its files are kept for 30 days; you can start it again until then."_s);
    // Ending can be taken back for a while, so the words are not permanent, and that is what
    // leaves the warning label out below.
    EXPECT_FALSE(words.permanent);
    EXPECT_EQ(dialog->dialog()->props().glyph, KitGlyph::stop);
    EXPECT_FALSE(dialog->dialog()->props().scrim);
    EXPECT_EQ(byIdentifier(*dialog, u"delete-warning"_s), nullptr);
    // The same lookup does find the dialog itself, which shows that the null above means an absent
    // label and not a search that finds nothing.
    ASSERT_NE(byIdentifier(*dialog, u"delete-dialog"_s), nullptr);
    EXPECT_EQ(byIdentifier<KitButton>(*dialog, u"delete-confirm"_s)->props().title, u"End agent"_s);
}

TEST_F(EndAgentDialogTest, CancelDuringTheCallAnswersAtOnceAndTheCallAnswersAgain)
{
    addAgent(kEndAgent, u"running"_s, u"alpha"_s);
    live();
    // Makes the fake report that the last save failed although the agent did end. That is neither
    // a refusal nor a full success, and it gives the sentence expected at the end of this test.
    agents.setEndSave(u"unsaved"_s, QJsonValue::Undefined);
    const std::unique_ptr<EndAgentDialog> dialog = makeDialog();
    KitButton *confirm = byIdentifier<KitButton>(*dialog, u"delete-confirm"_s);
    // Set before the click, so that the DELETE is caught and the dialog stays in its working state
    // until release().
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("DELETE", u"/v1/platform/agents/"_s + kEndAgent);

    confirm->click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(dialog->ending());
    EXPECT_EQ(confirm->props().title, u"Saving its last changes…"_s);
    // The accessible name has to follow the visible label, or a screen reader would go on
    // announcing the old one.
    EXPECT_EQ(confirm->accessibleName(), u"Saving its last changes…"_s);
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(dialog->dialog()->props().words.title, u"End alpha?"_s);
    // A second confirm asks nothing more.
    dialog->confirm();

    dialog->dialog()->cancelButton()->click();
    // Exactly one answer so far, the cancel's; the second confirm added none.
    EXPECT_EQ(answers, (QList<std::optional<QString>> { std::nullopt }));

    held->release();
    ASSERT_TRUE(spinFor([&] { return answers.size() == 2; }));
    // The request outlives the cancel and still has something to tell, so its sentence comes as
    // the second answer.
    EXPECT_EQ(answers.last(), u"Ended. Its last changes couldn’t be saved."_s);
    EXPECT_FALSE(dialog->ending());
    // The working label gives way to the first one, and the button can be used again.
    EXPECT_EQ(confirm->props().title, u"End agent"_s);
    EXPECT_TRUE(confirm->isEnabled());
    // Two confirms but one DELETE: the call made while the first was under way sent nothing.
    EXPECT_EQ(sentCount(u"DELETE /v1/platform/agents/"_s + kEndAgent), 1);
}

TEST_F(EndAgentDialogTest, TheAnswerIsNoneWhenAllWasSavedAndTheSentenceOfAFailure)
{
    addAgent(kEndAgent, u"running"_s, u"alpha"_s);
    live();
    const std::unique_ptr<EndAgentDialog> dialog = makeDialog();
    dialog->confirm();
    ASSERT_TRUE(spinFor([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers.last(), std::nullopt);

    // The same dialog is used again, which works because the first call has finished. This time
    // the platform refuses with a 409, and the answer is the sentence for that code.
    agents.refuse(FakeAgentsArea::Route::end, 409, u"agent_busy"_s);
    dialog->confirm();
    ASSERT_TRUE(spinFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers.last(), CloudFailure(u"agent_busy"_s, std::nullopt).userText());
    // A failure ends the working state just as a success does.
    EXPECT_FALSE(dialog->ending());
}

TEST_F(EndAgentDialogTest, TheCallStillAnswersOnceTheHostClosedTheDialog)
{
    addAgent(kEndAgent, u"running"_s, u"alpha"_s);
    live();
    // Not const as in the other tests, because the dialog is destroyed below while its request is
    // still waiting.
    std::unique_ptr<EndAgentDialog> dialog = makeDialog();
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("DELETE", u"/v1/platform/agents/"_s + kEndAgent);
    dialog->confirm();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // cancel() gives the first answer, then the dialog is destroyed. The code that waits for the
    // reply must not depend on the dialog from here on.
    dialog->cancel();
    dialog.reset();

    held->release();
    ASSERT_TRUE(spinFor([&] { return answers.size() == 2; }));
    // The first nullopt is the cancel's, the second the finished request's; the callback was
    // reached without the dialog.
    EXPECT_EQ(answers, (QList<std::optional<QString>> { std::nullopt, std::nullopt }));
}

TEST_F(EndAgentDialogTest, AWrappedMessageShowsWholeOnTheCard)
{
    addAgent(kEndAgent, u"running"_s, u"alpha"_s);
    live();
    const std::unique_ptr<EndAgentDialog> dialog = makeDialog();
    layOut(*dialog, dialog->sizeHint().width());
    auto *message = byIdentifier<KitWrapText>(*dialog, u"delete-message"_s);
    ASSERT_NE(message, nullptr);
    // A message on one line would pass the height checks below without proving anything about
    // wrapping.
    ASSERT_GT(message->lineCount(), 1);
    // heightForWidth is what the text needs at the width it was given; any less height would cut
    // off its last line.
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    QWidget *footer = byIdentifier(*dialog, u"modal-footer"_s);
    ASSERT_NE(footer, nullptr);
    // Both frames are taken in the dialog's coordinates, as the two widgets may have different
    // parents.
    EXPECT_GE(frameIn(*dialog, *footer).top(), frameIn(*dialog, *message).bottom());
}
