/*
 * Drives the merge page against a fake platform, from the first read through choosing, editing and
 * resolving to starting a stopped agent. A case adds a merge, sets up any forced answer or held
 * request, and then opens the page, since opening starts the reads. Held requests freeze the page
 * halfway, so its waiting state can be checked before the answer is released. What the page did is
 * judged both by its widgets and state and by the requests the fake recorded. The platform model
 * is shared by page and fixture, so a case can publish a new agent list and see the page react.
 */
#include "Shell/Merge/PlatformMergePage.h"

#include "Cloud/CloudFailure.h"
#include "Placement/PlatformMergeWords.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Merge/MergeEditorView.h"
#include "Shell/Merge/MergeFacingView.h"
#include "Shell/Merge/MergeFileRow.h"
#include "Shell/Merge/MergeSidePane.h"
#include "Shell/Merge/MergeStoppedView.h"
#include "Shell/Models/PlatformMergeModel.h"

#include "Quenby/Shell/PlatformAreaFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kLiveAgent = u"agt-00000000e0a1"_s;

using LiveFile = FakeMergesArea::File;
using LiveConflict = FakeMergesArea::Conflict;

// Every conflict gets the same contents, so cases with two files tell them apart by path alone.
// `current` is the file with its conflict markers; the editor opens on it, and its object ID is
// what a resolve sends as `seen`.
LiveConflict liveConflict(const QString &path)
{
    LiveConflict made;
    made.path = path;
    made.base = LiveFile { "a\nb\nc\n" };
    made.ours = LiveFile { "a\nmine\nc\n" };
    made.theirs = LiveFile { "a\nx\nc\nc\n" };
    made.current = LiveFile { "a\n<<<<<<< yours\nmine\n=======\nx\n>>>>>>> Scout\nc\n" };
    return made;
}

// The merge page over the fake platform: an agent whose move left conflicts in the person's
// folder, a platform model that knows the platform is there, and the page of that merge.
class PlatformMergePageLiveTest : public PlatformAreaFixture
{
protected:
    void SetUp() override
    {
        // Merge models are looked up by agent and merge ID rather than built by the page, so they
        // are forgotten around each test to keep one case's state out of the next.
        PlatformMergeModel::forgetAll();
        // The agent has to be on the fake platform before the refresh below, or the list would
        // come back without it.
        record = addAgent(kLiveAgent, u"running"_s, u"Scout"_s);
        shown();
        // The list the page reads its agent from.
        runTask(model->refresh());
    }

    void TearDown() override
    {
        // The page goes first because its props hold the merge model that is forgotten next.
        page.reset();
        PlatformMergeModel::forgetAll();
    }

    // Call this before `open()` and `mergePath()`, which both use the ID it stores. The recorded
    // requests are cleared last, so later counts start at zero and leave out the setup's own
    // traffic.
    QString addMerge(QList<LiveConflict> conflicts)
    {
        mergeID = merges.addMoveMerge(kLiveAgent, FakeMergesArea::Plan { 2, std::move(conflicts), {} });
        fake.clearRequests();
        return mergeID;
    }

    [[nodiscard]] QString mergePath() const { return u"/v1/platform/agents/"_s + kLiveAgent + u"/merges/"_s + mergeID; }

    PlatformMergePage &open()
    {
        page = std::make_unique<PlatformMergePage>(PlatformMergePage::Props { .agentID = kLiveAgent,
            .platform = model.get(),
            .shell = nullptr,
            .model = PlatformMergeModel::model(kLiveAgent, mergeID, *model) });
        // The page gets its show and hide events as usual, but no window appears on the screen.
        // Those events matter here, because the page's watch depends on them.
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1100, 760);
        page->show();
        return *page;
    }

    // Deletes widgets that were handed to `deleteLater()`, which otherwise waits for the event
    // loop. Calling it after the page swaps a view makes sure that what is checked next is not a
    // widget about to go. Other posted events are not limited to this call and need
    // `processEvents()`.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    [[nodiscard]] qsizetype mergeReads() const { return sentCount(u"GET "_s + mergePath()); }
    [[nodiscard]] qsizetype sideReads() const { return sentCount(u"GET "_s + mergePath() + u"/conflict"_s); }
    // Gathers the resolve requests of this merge in the order they were recorded, so `first()` and
    // `last()` are the earliest and the latest choice.
    [[nodiscard]] QList<RecordedRequest> resolves() const
    {
        QList<RecordedRequest> sent;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.method == "POST" && request.path == mergePath() + u"/resolve"_s)
                sent.append(request);
        }
        return sent;
    }

    QString mergeID;
    // The agent as the fake platform stores it. Cases change its state here and put it back with
    // `putAgent`.
    QJsonObject record;
    std::unique_ptr<PlatformMergePage> page;
};

TEST_F(PlatformMergePageLiveTest, LeavingBeforeTheFirstReadEndsTakesNoWatchAndAFullVisitGivesItsOneBack)
{
    addMerge({ liveConflict(u"a.txt"_s) });
    // Another page holds the poll all along.
    model->watch();
    ASSERT_EQ(model->watchers(), 1);

    // The hold must be in place before the page opens, or the read could be answered before the
    // page is hidden.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", mergePath());
    open();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    page->hide();
    EXPECT_FALSE(page->watched());
    held->release();
    // The released answer has to be through before the events run, or the checks below would pass
    // merely because nothing had arrived yet.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 0; }));
    QCoreApplication::processEvents();
    // The cancelled read took no watch, and none was given back.
    EXPECT_FALSE(page->watched());
    EXPECT_EQ(model->watchers(), 1);
    EXPECT_TRUE(model->watching());

    page->show();
    ASSERT_TRUE(spinFor([&] { return page->watched(); }));
    // One watch belongs to the test and one to the page. Hiding the page must take the count back
    // to 1, not to 0, which would stop the poll for the other holder.
    EXPECT_EQ(model->watchers(), 2);
    page->hide();
    EXPECT_EQ(model->watchers(), 1);
    // Gone while shown: the watch it took goes back once.
    page->show();
    ASSERT_TRUE(spinFor([&] { return page->watched(); }));
    page.reset();
    EXPECT_EQ(model->watchers(), 1);
    // Gives back the watch this test took itself at the start.
    model->unwatch();
}

TEST_F(PlatformMergePageLiveTest, TheAgentComingUpReadsTheMergeAgainWhileNoSidesShow)
{
    addMerge({ liveConflict(u"a.txt"_s) });
    // With the sides refused, the merge itself still reads, so the page ends up on its unreadable
    // view.
    merges.force(FakeMergesArea::Route::conflict, FakeResponse::error(409, u"agent_not_running"_s));
    open();
    ASSERT_TRUE(spinFor([&] { return page->detail() == PlatformMergePage::Detail::unreadable; }));
    EXPECT_EQ(mergeReads(), 1);

    // The watch the page took has read the list once and sleeps.
    ASSERT_TRUE(spinFor([&] { return page->watched() && sleeps.sleeping() >= 1; }));
    // Later checks count from here, so reads made while the page was opening don't matter.
    const qsizetype before = mergeReads();

    // The agent stops and comes up again, as the platform's list tells.
    merges.force(FakeMergesArea::Route::conflict, std::nullopt);
    // Changes the state in two places: the fake's record, so a poll would bring the same answer,
    // and the model's published list, so the page hears of it at once without a request. The list
    // must not be empty, as its first agent is the one changed.
    const auto listAs = [&](const QString &state) {
        record.insert(u"state"_s, state);
        agents.putAgent(record);
        QList<PlatformAgent> listed = model->agents();
        listed.first().state = PlatformAgentState::fromRaw(state);
        PlatformModel::Context(*model).publishAgents(listed);
    };
    listAs(u"failed"_s);
    QCoreApplication::processEvents();
    // A state it cannot talk in reads nothing.
    EXPECT_EQ(mergeReads(), before);
    listAs(u"idle"_s);
    ASSERT_TRUE(spinFor([&] { return page->detail() == PlatformMergePage::Detail::facing; }));
    // Exactly one more merge read brought the sides: the step to failed added none, and the step
    // to idle added one.
    EXPECT_EQ(mergeReads(), before + 1);

    // Sides showing: another change of state reads nothing.
    listAs(u"running"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(mergeReads(), before + 1);
}

TEST_F(PlatformMergePageLiveTest, TakingASideSendsItAndTheSettledMergeShowsItsResult)
{
    // Two files are needed: after the first choice the merge is still open and moves on to b.txt,
    // and only the second choice settles it.
    addMerge({ liveConflict(u"a.txt"_s), liveConflict(u"b.txt"_s) });
    open();
    ASSERT_TRUE(spinFor([&] { return page->facing() != nullptr; }));
    EXPECT_EQ(page->facing()->ours()->props().title, u"Your folder"_s);

    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", mergePath() + u"/resolve"_s);
    page->facing()->ours()->button()->click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // While it is sent every choice waits.
    settle();
    EXPECT_FALSE(page->facing()->ours()->button()->isEnabled());
    EXPECT_FALSE(page->facing()->theirs()->button()->isEnabled());
    EXPECT_FALSE(page->facing()->bottomRow()->isEnabled());
    held->release();
    // Waits on the model and not on the request, because the choice is over only when the work
    // after the answer has ended too.
    ASSERT_TRUE(spinFor([&] { return !page->props().model->working(); }));
    settle();
    EXPECT_EQ(page->props().model->selected(), u"b.txt"_s);
    ASSERT_EQ(resolves().size(), 1);
    const QJsonObject sent = bodyOf(resolves().first());
    EXPECT_EQ(sent.value(u"path"_s).toString(), u"a.txt"_s);
    EXPECT_EQ(sent.value(u"take"_s).toString(), u"ours"_s);
    // The request names the file version the page had read, by the object ID of its current
    // contents, markers included. Taking a side sends no content of its own.
    EXPECT_EQ(sent.value(u"seen"_s).toString(),
        FakeMergesArea::objectID("a\n<<<<<<< yours\nmine\n=======\nx\n>>>>>>> Scout\nc\n"));
    EXPECT_FALSE(sent.contains(u"content"_s));
    EXPECT_TRUE(page->fileRows().at(0)->props().open == false);

    ASSERT_TRUE(spinFor([&] { return page->facing() != nullptr; }));
    // The open file is now b.txt, the last unresolved one, so this choice turns the page to its
    // resolved body.
    page->facing()->asIsButton()->click();
    ASSERT_TRUE(spinFor([&] { return page->body() == PlatformMergePage::Body::resolved; }));
    EXPECT_EQ(bodyOf(resolves().last()).value(u"take"_s).toString(), u"as-is"_s);
}

TEST_F(PlatformMergePageLiveTest, TheEditorOpensOnTheCurrentFileAndCancelSendsNothing)
{
    addMerge({ liveConflict(u"a.txt"_s) });
    open();
    ASSERT_TRUE(spinFor([&] { return page->facing() != nullptr; }));
    const QString current = u"a\n<<<<<<< yours\nmine\n=======\nx\n>>>>>>> Scout\nc\n"_s;

    page->facing()->editButton()->click();
    settle();
    ASSERT_NE(page->editor(), nullptr);
    EXPECT_EQ(page->editor()->editor()->toPlainText(), current);
    page->editor()->editor()->setPlainText(u"changed"_s);
    // Typing is mirrored into the page's state at once. That state also decides whether the editor
    // is open: text means open, and nullopt, as after cancel, means closed.
    EXPECT_EQ(page->state().editing, u"changed"_s);
    page->editor()->cancelButton()->click();
    settle();
    EXPECT_EQ(page->editor(), nullptr);
    EXPECT_EQ(page->state().editing, std::nullopt);
    ASSERT_NE(page->facing(), nullptr);
    // Opened again, it starts from the current file, not from the dropped edit.
    page->facing()->editButton()->click();
    settle();
    EXPECT_EQ(page->editor()->editor()->toPlainText(), current);
    EXPECT_TRUE(resolves().isEmpty());
}

TEST_F(PlatformMergePageLiveTest, SavingKeepsTheEditorOnATooLargeTextAndSendsOneAtTheLimit)
{
    addMerge({ liveConflict(u"a.txt"_s) });
    open();
    ASSERT_TRUE(spinFor([&] { return page->facing() != nullptr; }));
    page->facing()->editButton()->click();
    settle();

    // One character past the limit. ASCII letters are used, so characters and UTF-8 bytes come to
    // the same number.
    const QString over(PlatformMergeWords::editLimit + 1, u'x');
    page->editor()->editor()->setPlainText(over);
    page->editor()->saveButton()->click();
    ASSERT_TRUE(spinFor([&] { return page->failureLine() != nullptr; }));
    EXPECT_EQ(page->failureLine()->text(),
        u"This file is too large to edit here. Fix it in the terminal, then choose I fixed it in the terminal."_s);
    ASSERT_NE(page->editor(), nullptr);
    // The refused text must still be in the editor at full length, so that nothing typed is lost.
    EXPECT_EQ(page->editor()->editor()->toPlainText().size(), over.size());
    EXPECT_TRUE(resolves().isEmpty());

    // Markers left in the text are not looked for: it goes as it is.
    const QString atLimit = u"<<<<<<<\n"_s + QString(PlatformMergeWords::editLimit - 8, u'y');
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", mergePath() + u"/resolve"_s);
    page->editor()->editor()->setPlainText(atLimit);
    page->editor()->saveButton()->click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    settle();
    EXPECT_EQ(page->editor()->saveButton()->props().title, u"Saving…"_s);
    EXPECT_FALSE(page->editor()->saveButton()->isEnabled());
    EXPECT_TRUE(page->editor()->cancelButton()->isEnabled());
    held->release();
    // The editor closes once the resolution and its follow-up have ended.
    ASSERT_TRUE(spinFor([&] { return !page->state().editing; }));
    EXPECT_EQ(page->body(), PlatformMergePage::Body::resolved);
    ASSERT_EQ(resolves().size(), 1);
    const QJsonObject sent = bodyOf(resolves().first());
    // An edited choice is the one that carries `content`, and it has to arrive unchanged, marker
    // line included.
    EXPECT_EQ(sent.value(u"take"_s).toString(), u"edited"_s);
    EXPECT_EQ(sent.value(u"content"_s).toString(), atLimit);
}

TEST_F(PlatformMergePageLiveTest, ARefusedResolveShowsItsSentenceUnderTheSidesAndKeepsTheFileOpen)
{
    addMerge({ liveConflict(u"a.txt"_s) });
    open();
    ASSERT_TRUE(spinFor([&] { return page->facing() != nullptr; }));
    // The file changed under the page: the platform refuses what it read.
    merges.force(FakeMergesArea::Route::resolve, FakeResponse::error(409, u"conflict_changed"_s));
    page->facing()->theirs()->button()->click();
    ASSERT_TRUE(spinFor([&] { return page->failureLine() != nullptr; }));
    // The expected sentence is made from the same failure code, so the check follows the wording
    // wherever that is changed.
    EXPECT_EQ(page->failureLine()->text(), CloudFailure(u"conflict_changed"_s, std::nullopt).userText());
    EXPECT_EQ(page->body(), PlatformMergePage::Body::files);
    EXPECT_NE(page->facing(), nullptr);
    // The button works again after the refusal, so the person can choose once more.
    EXPECT_TRUE(page->facing()->theirs()->button()->isEnabled());
}

TEST_F(PlatformMergePageLiveTest, StartingAStoppedAgentWaitsForTheAnswerAndThenSaysItIsStarting)
{
    addMerge({ liveConflict(u"a.txt"_s) });
    // The stopped state goes to the fake and then through a refresh, so the model already knows it
    // when the page opens and can offer the start button.
    record.insert(u"state"_s, u"failed"_s);
    agents.putAgent(record);
    runTask(model->refresh());
    merges.force(FakeMergesArea::Route::conflict, FakeResponse::error(409, u"agent_not_running"_s));
    open();
    ASSERT_TRUE(spinFor([&] { return page->unreadable() && page->unreadable()->startButton(); }));
    EXPECT_EQ(page->unreadable()->startButton()->props().title, u"Start Scout"_s);

    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", u"/v1/platform/agents/"_s + kLiveAgent + u"/start"_s);
    page->unreadable()->startButton()->click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    settle();
    ASSERT_NE(page->unreadable()->startButton(), nullptr);
    EXPECT_EQ(page->unreadable()->startButton()->props().title, u"Starting…"_s);
    EXPECT_FALSE(page->unreadable()->startButton()->isEnabled());
    // A second press while it waits sends nothing more.
    page->startAgent();
    held->release();
    ASSERT_TRUE(spinFor([&] { return !page->state().starting; }));
    settle();
    EXPECT_EQ(sentCount(u"POST /v1/platform/agents/"_s + kLiveAgent + u"/start"_s), 1);
    // The platform's record of the started agent is in the list: the view follows it.
    const std::optional<PlatformAgent> started = page->agent();
    ASSERT_TRUE(started);
    EXPECT_EQ(started->state, PlatformAgentState::starting);
    ASSERT_NE(page->unreadable(), nullptr);
    EXPECT_EQ(page->unreadable()->message()->text(), u"Starting Scout… Its files are read once it's up."_s);
    // With the agent starting there is nothing left to press, so the button is gone and not just
    // disabled.
    EXPECT_EQ(page->unreadable()->startButton(), nullptr);
    EXPECT_EQ(page->props().model->failure(), std::nullopt);
}

} // namespace
} // namespace quenby::test
