/*
 * Exercises the dialog that asks what becomes of agents taken out of a team: cancel, keep them
 * running off the board, or end them. Most tests open it through the fixture's `ask` and press a
 * button by its index. They then read the result from two places: the shared `lines` object holds
 * the failure or partial sentence, and the fake platform holds the requests that were sent. One
 * test builds the dialog by hand instead, to follow its `done` callback past the dialog's own
 * deletion.
 */
#include "Shell/Teams/RemoveMembersDialog.h"

#include "Platform/PlatformAgent.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDialog.h"

#include "TeamRunFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Ask = TeamRunDialogs::Ask;

class RemoveMembersDialogTest : public TeamRunFixture
{
protected:
    // Looks the dialog up afresh on each call, so a test never holds a pointer across a close. The
    // cast gives null when nothing is shown for this question, and also when the dialog shown is
    // of another type.
    [[nodiscard]] RemoveMembersDialog *dialog() const
    {
        return qobject_cast<RemoveMembersDialog *>(dialogs->shown(Ask::removingMembers));
    }

    // The index follows the order of the actions: 0 cancels, 1 keeps the agents running, 2 ends
    // them. Events are run after the click so that a caller can check the close on its next line.
    // A failed assertion here leaves this helper, not the test that called it.
    void press(qsizetype action)
    {
        ASSERT_NE(dialog(), nullptr);
        QTest::mouseClick(dialog()->dialog()->button(action), Qt::LeftButton);
        QApplication::processEvents();
    }
};

// What the `done` callback has told so far. The two texts hold the latest report, and the count
// tells the first one, made on closing, from the second, made when the platform has answered.
struct RemoveOutcome
{
    int calls = 0;
    std::optional<QString> failure;
    std::optional<QString> partly;
};

} // namespace

TEST_F(RemoveMembersDialogTest, TheQuestionNamesTheWaitingAgentsOneOrMany)
{
    struct Case
    {
        const char *label;
        QStringList remove;
        QString title;
        QString body;
    };
    // An agent the platform has no name for is listed by its bare id, and it still counts toward
    // the number in the title.
    const Case cases[] = {
        { "one", { scribe }, u"Remove Scribe from Crew?"_s,
            u"Scribe is no longer in the team. End it, or keep it running, off the board."_s },
        { "two, one the platform does not know", { scribe, u"agt-0000000000ff"_s }, u"Remove 2 members from Crew?"_s,
            u"Scribe, agt-0000000000ff are no longer in the team. End them, or keep them running, off the board."_s },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        TeamRun questioned = run();
        questioned.pending.remove = item.remove;
        ask(Ask::removingMembers, questioned);
        ASSERT_NE(dialog(), nullptr);
        const KitDialog::Props &props = dialog()->dialog()->props();
        EXPECT_EQ(props.title, item.title);
        EXPECT_EQ(props.message, item.body);
        // Wider than the usual 330 only as far as every choice needs to read whole.
        EXPECT_GE(props.width, 330);
        EXPECT_LE(props.width, dialog()->dialog()->widthForActions());
        // A button narrower than its size hint would cut its title short.
        for (qsizetype index = 0; index < 3; ++index)
            EXPECT_GE(
                dialog()->dialog()->button(index)->width(), dialog()->dialog()->button(index)->sizeHint().width());
        ASSERT_EQ(props.actions.size(), 3);
        EXPECT_EQ(props.actions.at(0).title, u"Cancel"_s);
        EXPECT_EQ(props.actions.at(0).role, KitRole::cancel);
        EXPECT_EQ(props.actions.at(1).title, u"Keep them running, off the board"_s);
        EXPECT_EQ(props.actions.at(1).role, KitRole::secondary);
        EXPECT_EQ(props.actions.at(2).title, u"End them"_s);
        EXPECT_EQ(props.actions.at(2).role, KitRole::deleteConfirm);
        // Cancelling takes the question down, so the next case opens a new one.
        press(0);
        EXPECT_FALSE(asked());
    }
}

TEST_F(RemoveMembersDialogTest, KeepingAndEndingCloseFirstThenReportTheRemoval)
{
    struct Case
    {
        bool end;
        QString refusedPath;
        QString refusedMethod;
        QString partly;
    };
    const Case cases[] = {
        { false, u"/v1/platform/agents/"_s + scribe + u"/board"_s, u"POST"_s,
            u"1 of 1 couldn\u2019t be taken off the board: Scribe. Try again in a moment."_s },
        { true, u"/v1/platform/agents/"_s + scribe, u"DELETE"_s,
            u"1 of 1 couldn\u2019t be ended: Scribe. Try again in a moment."_s },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.end ? "end" : "keep");
        // The run's release itself goes through and the request for the one agent is refused, so
        // the result belongs in `partly` and not in `failure`.
        fake.on(item.refusedMethod.toLatin1(), item.refusedPath,
            [](const RecordedRequest &) { return FakeResponse::error(409, u"agent_busy"_s); });
        // Without this the second case would also count the release sent by the first, and the
        // size check below would see 2.
        fake.clearRequests();
        // An old failure is planted so that finding none further down proves it was cleared, not
        // merely never set.
        lines->setFailure(u"Earlier failure."_s);
        ask(Ask::removingMembers);
        press(item.end ? 2 : 1);
        // Closed at once, before any answer.
        EXPECT_FALSE(asked());
        EXPECT_EQ(dialogs->shown(Ask::removingMembers), nullptr);

        ASSERT_TRUE(spinFor([this, &item] { return lines->partly() == item.partly; }));
        EXPECT_EQ(lines->failure(), std::nullopt);
        const QList<RecordedRequest> released = requestsTo(u"/v1/platform/team-runs/"_s + runID + u"/release"_s);
        ASSERT_EQ(released.size(), 1);
        EXPECT_EQ(bodyOf(released.first()).value(u"agents"_s).toArray(), QJsonArray { scribe });
        lines->setPartly(std::nullopt);
    }
}

TEST_F(RemoveMembersDialogTest, DoneHearsTheCloseAndThenTheOutcomeAfterTheDialogHasGone)
{
    // Here the release as a whole is refused, so the text arrives as `failure` and `partly` stays
    // empty, the reverse of the test above.
    boardsArea.refuse(FakeBoardsArea::Route::releaseRun, 409, u"run_busy"_s);
    RemoveOutcome outcome;
    auto *made = new RemoveMembersDialog({ .platform = model.get(),
        .run = run(),
        .team = u"Crew"_s,
        .done = [&outcome](std::optional<QString> failure, std::optional<QString> partly) {
            ++outcome.calls;
            outcome.failure = std::move(failure);
            outcome.partly = std::move(partly);
        } });
    made->act(true);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.failure, std::nullopt);
    // The answer can't have been handled yet, as the event loop has not run since `act`. The
    // second call of `done` must therefore come from something that outlives the dialog.
    delete made;

    ASSERT_TRUE(spinFor([&outcome] { return outcome.calls == 2; }));
    EXPECT_EQ(outcome.failure, CloudFailure(u"run_busy"_s, std::nullopt).userText());
    EXPECT_EQ(outcome.partly, std::nullopt);
}

TEST_F(RemoveMembersDialogTest, RendersTheQuestionOverTheBoard)
{
    // Drawn before the question opens, so that this picture shows the board without it.
    const QImage bare = render(Appearance::light);
    ask(Ask::removingMembers);
    expectShownWhole(renderAll(u"team-run-remove-members"_s, Ask::removingMembers), bare);
}
