/*
 * Drives the dialog that purges an agent against a fake platform: its words, a cancel while the
 * request is under way, and a refused purge. Each test adds the agent, calls live(), and then
 * builds the dialog from the agent as the model lists it. Every answer of the dialog is appended
 * to a list on the fixture, so both the number and the order of answers can be checked. Requests
 * can be held in the fake, which gives the tests a stable moment in the middle of a call.
 */
#include "Shell/Agent/DeleteAgentDialog.h"

#include "Cloud/CloudFailure.h"
#include "Presentation/DeleteWords.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/WidgetProbe.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kDeleteAgent = u"agt-00000000e201"_s;

class DeleteAgentDialogTest : public PlatformAreaFixture
{
protected:
    // Call this after addAgent and live(): the agent is copied out of the model's list, and if its
    // id isn't there the dialog gets a default-made agent with no error. The callback writes to
    // the fixture, and the dialog is laid out at its own preferred width.
    std::unique_ptr<DeleteAgentDialog> makeDialog()
    {
        PlatformAgent agent;
        for (const PlatformAgent &listed : model->agents()) {
            if (listed.id == kDeleteAgent)
                agent = listed;
        }
        auto made = std::make_unique<DeleteAgentDialog>(DeleteAgentDialog::Props {
            agent, model.get(), [this](std::optional<QString> text) { answers.append(std::move(text)); } });
        layOut(*made, made->sizeHint().width());
        return made;
    }

    // Reads the model afresh on each call, so it can be asked before and after the purge.
    [[nodiscard]] bool listed() const
    {
        return std::ranges::any_of(
            model->agents(), [](const PlatformAgent &agent) { return agent.id == kDeleteAgent; });
    }

    // One entry for each answer. An entry of nullopt is an answer with nothing to tell, which is
    // not the same as no answer at all.
    QList<std::optional<QString>> answers;
};

} // namespace

TEST_F(DeleteAgentDialogTest, AsksToDeleteTheAgentForGood)
{
    addAgent(kDeleteAgent, u"terminated"_s, u"alpha"_s);
    live();
    const std::unique_ptr<DeleteAgentDialog> dialog = makeDialog();
    const DeleteWords words = dialog->dialog()->props().words;
    EXPECT_EQ(words.title, u"Delete alpha?"_s);
    EXPECT_EQ(words.message, u"Its saved files and its conversation go now, and it can’t be started again."_s);
    EXPECT_TRUE(words.permanent);
    EXPECT_EQ(dialog->dialog()->props().glyph, KitGlyph::trash);
    // The label is present because the words are permanent.
    auto *warning = byIdentifier<QLabel>(*dialog, u"delete-warning"_s);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), DeleteWords::undone());
}

TEST_F(DeleteAgentDialogTest, CancelDuringThePurgeAnswersAtOnceAndThePurgeAnswersAgain)
{
    addAgent(kDeleteAgent, u"terminated"_s, u"alpha"_s);
    live();
    const std::unique_ptr<DeleteAgentDialog> dialog = makeDialog();
    KitButton *confirm = byIdentifier<KitButton>(*dialog, u"delete-confirm"_s);
    // The hold must be in place before the click. It keeps the purge unanswered until release(),
    // so the state in between can be checked without a race.
    const std::shared_ptr<FakePlatform::Hold> held
        = fake.hold("POST", u"/v1/platform/agents/"_s + kDeleteAgent + u"/purge"_s);

    confirm->click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(dialog->deleting());
    // Its label stays, switched off.
    EXPECT_EQ(confirm->props().title, u"Delete agent"_s);
    EXPECT_FALSE(confirm->isEnabled());

    dialog->dialog()->cancelButton()->click();
    // Cancel gives its own answer without waiting for the platform; the agent is still listed,
    // because the purge has had no reply yet.
    EXPECT_EQ(answers, (QList<std::optional<QString>> { std::nullopt }));
    EXPECT_TRUE(listed());

    held->release();
    // The purge goes on after the cancel and reports a second time. Its nullopt means success, and
    // by then the model has dropped the agent.
    ASSERT_TRUE(spinFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers.last(), std::nullopt);
    EXPECT_FALSE(dialog->deleting());
    EXPECT_FALSE(listed());
}

TEST_F(DeleteAgentDialogTest, AFailedPurgeAnswersItsSentenceAndKeepsTheAgent)
{
    // The agent is running here, not terminated as in the other tests, and the purge is refused
    // for it.
    addAgent(kDeleteAgent, u"running"_s, u"alpha"_s);
    live();
    const std::unique_ptr<DeleteAgentDialog> dialog = makeDialog();
    dialog->confirm();
    ASSERT_TRUE(spinFor([&] { return answers.size() == 1; }));
    // The expected sentence is built from the error code, so the test fixes which failure is shown
    // and not its wording.
    EXPECT_EQ(answers.last(), CloudFailure(u"agent_state_conflict"_s, std::nullopt).userText());
    EXPECT_TRUE(listed());
    // After a refusal the button works again, so the person can try once more.
    EXPECT_TRUE(byIdentifier<KitButton>(*dialog, u"delete-confirm"_s)->isEnabled());
}
