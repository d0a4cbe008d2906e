/*
 * Tests merging a fork's work back into its parent, from the choice of parent and the
 * confirmation's words to the request and what follows it. ForkMerge gets its agent through a
 * function and reports through two others, one for failures and one for news, which the fixture
 * records. A merge without conflicts ends in news on the fork's page, one with conflicts opens the
 * merge page through the shell, and a refusal ends in a failure text. Held requests let the tests
 * start a second merge, or destroy the flow, while the first is still waiting.
 */
#include "Shell/Agent/ForkMerge.h"

#include "Cloud/CloudFailure.h"

#include "Quenby/Shell/Agent/AgentInspectorFixture.h"
#include "Support/JsonText.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDialog.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kMergeParent = u"agt-00000000c001"_s;

// A fork of "Parent" on its page: the page's failure text is recorded, its record is the fork
// as the model lists it.
class ForkMergeTest : public AgentInspectorFixture
{
protected:
    // The order matters: the parent must be listed before it can be forked, and the fork must
    // exist before its id can be used. putAgent copies the record from the fake's merge area to
    // its agents area, so that both know the fork. The requests are cleared last, so counts and
    // requests().first() begin with the test's own calls.
    void SetUp() override
    {
        addAgent(kMergeParent, u"idle"_s, u"Parent"_s);
        liveShell();
        const PlatformForkResult forked = runTask(model->fork(kMergeParent, u"Scout"_s));
        ASSERT_TRUE(forked.agent);
        fork = forked.agent->id;
        agents.putAgent(*merges.agent(fork));
        fake.clearRequests();
        page.resize(900, 600);
        make();
    }

    // Builds a new flow and destroys the one before it. withShell is read here and not later, so a
    // test that changes it must call make() again. The agent function looks the fork up at each
    // call, so the flow sees the model's present record.
    void make()
    {
        flow = std::make_unique<ForkMerge>(ForkMerge::Props { .model = model.get(),
            .shell = withShell ? shell.get() : nullptr,
            .agent = [this] { return listedAgent(fork); },
            .failure =
                [this](std::optional<QString> text) {
                    // Each call counts, also one that clears the text, because the value alone
                    // can't tell a single write from several.
                    failure = text;
                    ++writes;
                },
            .news = [this](std::optional<QString> text) { news = text; },
            .page = &page });
    }

    [[nodiscard]] QString mergePath() const { return u"POST /v1/platform/agents/"_s + kMergeParent + u"/merge"_s; }

    // Declared before flow, and members are destroyed in reverse order, so the flow is gone before
    // the page it points to.
    QWidget page;
    QString fork;
    bool withShell = true;
    std::unique_ptr<ForkMerge> flow;
    // Both texts start with something in them, so a test can tell a text that was cleared from one
    // that was never touched.
    std::optional<QString> failure = u"Earlier failure"_s;
    std::optional<QString> news = u"Earlier news"_s;
    int writes = 0;
};

// The name is the last two characters of the id, so "agt-0000000000p2" is called "p2". Without
// forkOf the agent is not a fork.
PlatformAgent mergeAgent(const QString &id, const QString &state, const std::optional<QString> &forkOf = {})
{
    PlatformAgent agent;
    agent.id = id;
    agent.name = id.right(2);
    agent.state = PlatformAgentState::fromRaw(state);
    agent.forkOf = forkOf;
    return agent;
}

} // namespace

TEST(ForkMergeWordsTest, TheParentIsTheLiveAgentTheForkCameFrom)
{
    // One ended and one running agent, so the same list serves the cases of a live, an ended and
    // an absent parent.
    const QList<PlatformAgent> listed { mergeAgent(u"agt-0000000000p1"_s, u"terminated"_s),
        mergeAgent(u"agt-0000000000p2"_s, u"running"_s) };
    const struct
    {
        const char *name;
        std::optional<PlatformAgent> fork;
        std::optional<QString> parent;
    } cases[] = {
        { "live parent", mergeAgent(u"agt-0000000000f1"_s, u"idle"_s, u"agt-0000000000p2"_s), u"agt-0000000000p2"_s },
        { "ended parent", mergeAgent(u"agt-0000000000f1"_s, u"idle"_s, u"agt-0000000000p1"_s), std::nullopt },
        { "parent not listed", mergeAgent(u"agt-0000000000f1"_s, u"idle"_s, u"agt-0000000000p9"_s), std::nullopt },
        { "no fork", mergeAgent(u"agt-0000000000f1"_s, u"idle"_s), std::nullopt },
        { "no record", std::nullopt, std::nullopt },
    };
    // A parent counts if it is listed and hasn't ended. The other four rows, a missing record
    // among them, give nullopt.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<PlatformAgent> parent = ForkMerge::parentOf(row.fork, listed);
        // Ids are compared instead of whole agents, and no parent becomes nullopt so that it can
        // be compared with the row.
        EXPECT_EQ(parent ? std::optional<QString>(parent->id) : std::nullopt, row.parent);
    }

    PlatformAgent scout = mergeAgent(u"agt-0000000000f1"_s, u"idle"_s);
    scout.name = u"Scout"_s;
    PlatformAgent api = mergeAgent(u"agt-0000000000p2"_s, u"idle"_s);
    api.name = u"api"_s;
    EXPECT_EQ(ForkMerge::alertTitle(scout, api), u"Merge Scout’s work into api?"_s);
    EXPECT_EQ(ForkMerge::alertMessage(api),
        u"Changes on different lines combine on their own. Where both changed the same thing, api’s version stays "
        u"until you choose. api must be between turns."_s);
    // Without a parent, a general phrase stands in each place where the name would.
    EXPECT_EQ(ForkMerge::alertTitle(std::nullopt, std::nullopt),
        u"Merge this fork’s work into the agent it was forked from?"_s);
    EXPECT_EQ(ForkMerge::alertMessage(std::nullopt),
        u"Changes on different lines combine on their own. Where both changed the same thing, the agent it was forked "
        u"from’s version stays until you choose. the agent it was forked from must be between turns."_s);
}

TEST_F(ForkMergeTest, TheConfirmationCancelsOnReturnAndMergesOnlyFromMerge)
{
    // The keys answer where the person types: in the dialog, its window active.
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    // Pending events run first, so that a dialog just opened can take the focus. The key then goes
    // to whichever widget has it, as real typing would. A failed ASSERT leaves this lambda but not
    // the test.
    const auto press = [](Qt::Key key) {
        QCoreApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    };
    flow->setMerging(true);
    KitDialog *alert = flow->alert();
    ASSERT_NE(alert, nullptr);
    // The kit's dialog over the page, as End asks, not a window of the desktop's.
    EXPECT_FALSE(alert->isWindow());
    EXPECT_TRUE(page.isAncestorOf(alert));
    EXPECT_EQ(alert->props().title, u"Merge Scout’s work into Parent?"_s);
    ASSERT_EQ(alert->props().actions.size(), 2);
    // Cancel comes first and Merge second; the calls to button(0) and button(1) below rely on this
    // order.
    EXPECT_EQ(alert->props().actions.at(0).title, u"Cancel"_s);
    EXPECT_EQ(alert->props().actions.at(1).title, u"Merge"_s);
    // Return must cancel here, so a stray key press can't start a merge.
    press(Qt::Key_Return);
    EXPECT_FALSE(flow->merging());
    // Gives a request that was started by mistake the chance to go out before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(sentCount(mergePath()), 0);

    flow->setMerging(true);
    press(Qt::Key_Escape);
    EXPECT_FALSE(flow->merging());
    flow->setMerging(true);
    // Runs the button's action directly, the third way to cancel after Return and Escape.
    flow->alert()->button(0)->props().action();
    EXPECT_FALSE(flow->merging());
    QCoreApplication::processEvents();
    EXPECT_EQ(sentCount(mergePath()), 0);

    // Planned just now, since nothing before this point may reach the platform.
    merges.planMerge(fork, { .changed = 1 });
    flow->setMerging(true);
    flow->alert()->button(1)->props().action();
    EXPECT_FALSE(flow->merging());
    // Waiting for !running() alone could pass before the merge has begun. That writes is 1 also
    // shows that the three cancels wrote nothing.
    ASSERT_TRUE(spinFor([&] { return !flow->running() && writes == 1; }));
    EXPECT_EQ(sentCount(mergePath()), 1);
    // A merge that worked is news, not a failure.
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(news, u"1 file merged. Nothing conflicted."_s);
}

TEST_F(ForkMergeTest, ACleanMergeShowsItsSummaryAndStaysOnTheFork)
{
    shell->openAgent(fork, AgentPageTab::chat);
    merges.planMerge(fork, { .changed = 3 });
    // The merge is called directly, without the confirmation, which has its own test.
    runTask(flow->merge());
    EXPECT_EQ(news, u"3 files merged. Nothing conflicted."_s);
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(shell->section(), AppSection::agent(fork));
    // The path names the parent and the body names the fork, so a swap of the two would show here.
    // The first request is the merge, as SetUp cleared the earlier ones.
    EXPECT_EQ(QJsonDocument::fromJson(fake.requests().first().body).object().value(u"from"_s).toString(), fork);
}

TEST_F(ForkMergeTest, ConflictsOpenTheParentsMergePage)
{
    // With a shell the merge page opens; without one there is nothing to open it with, and the
    // section stays where it was.
    for (const bool withAShell : { true, false }) {
        SCOPED_TRACE(withAShell);
        withShell = withAShell;
        make();
        // Goes back to the fork in the second pass too, as the first one left the shell on the
        // merge page.
        shell->openAgent(fork, AgentPageTab::chat);
        FakeMergesArea::Conflict conflict;
        conflict.path = u"notes.md"_s;
        conflict.ours = FakeMergesArea::File { "ours\n" };
        conflict.theirs = FakeMergesArea::File { "theirs\n" };
        // The current version equals ours: until someone chooses, the parent's file stands.
        conflict.current = conflict.ours;
        merges.planMerge(fork, { .changed = 2, .conflicts = { conflict } });
        runTask(flow->merge());
        EXPECT_EQ(failure, std::nullopt);
        // The last id is the merge made in this pass; the first pass made one as well.
        EXPECT_EQ(shell->section(),
            withAShell ? AppSection::mergeOf(kMergeParent, merges.mergeIDs().last()) : AppSection::agent(fork));
    }
}

TEST_F(ForkMergeTest, ARefusedMergeShowsItsSentenceAndStays)
{
    shell->openAgent(fork, AgentPageTab::chat);
    merges.force(FakeMergesArea::Route::merge, FakeResponse::error(409, u"workspace_busy"_s));
    runTask(flow->merge());
    EXPECT_EQ(failure, CloudFailure(u"workspace_busy"_s, std::nullopt).userText());
    // A refusal also clears the earlier news, so an old success isn't shown beside the new
    // failure.
    EXPECT_EQ(news, std::nullopt);
    EXPECT_EQ(shell->section(), AppSection::agent(fork));
}

TEST_F(ForkMergeTest, ASecondMergeWaitsForTheFirst)
{
    merges.planMerge(fork, { .changed = 1 });
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", u"/v1/platform/agents/"_s + kMergeParent + u"/merge"_s);
    // The coroutine runs at once up to its first wait, and the hold keeps it there, so the flow
    // counts as running when the second merge is asked for.
    QCoro::Task<void> first = flow->merge();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(flow->running());
    QCoro::Task<void> second = flow->merge();
    held->release();
    ASSERT_TRUE(spinFor([&] { return !flow->running(); }));
    QCoreApplication::processEvents();
    // The second call returned without a request and without a write: one POST, one write of the
    // failure text.
    EXPECT_EQ(sentCount(mergePath()), 1);
    EXPECT_EQ(writes, 1);
}

TEST_F(ForkMergeTest, ThePageGoneMidCallWritesNothing)
{
    shell->openAgent(fork, AgentPageTab::chat);
    merges.planMerge(fork, { .changed = 4 });
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", u"/v1/platform/agents/"_s + kMergeParent + u"/merge"_s);
    QCoro::Task<void> running = flow->merge();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // Destroys the flow while its coroutine waits for the reply, so nothing after that wait may
    // use the flow's members or callbacks unchecked.
    flow.reset();
    held->release();
    // The flow can't be asked whether it is running any more, so the wait is on the fixture's
    // refreshed(). The events processed next let any late write happen before the check.
    ASSERT_TRUE(spinFor([&] { return refreshed(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(writes, 0);
    // Still the seeded text: the failure was not even cleared.
    EXPECT_EQ(failure, u"Earlier failure"_s);
    EXPECT_EQ(shell->section(), AppSection::agent(fork));
}

TEST_F(ForkMergeTest, ConflictsFoundAfterThePageWentStillOpenTheMergePage)
{
    shell->openAgent(fork, AgentPageTab::chat);
    FakeMergesArea::Conflict conflict;
    conflict.path = u"notes.md"_s;
    conflict.ours = FakeMergesArea::File { "ours\n" };
    conflict.theirs = FakeMergesArea::File { "theirs\n" };
    conflict.current = conflict.ours;
    merges.planMerge(fork, { .changed = 1, .conflicts = { conflict } });
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", u"/v1/platform/agents/"_s + kMergeParent + u"/merge"_s);
    QCoro::Task<void> running = flow->merge();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // The page has gone as in the test before, but this merge has conflicts that someone must
    // settle.
    flow.reset();
    held->release();
    ASSERT_TRUE(spinFor([&] { return shell->section().is(AppSection::Page::platformMerge); }));
    // Opening the merge page depends on the shell and not on the flow, so it still happens, while
    // the page's own texts stay untouched.
    EXPECT_EQ(shell->section(), AppSection::mergeOf(kMergeParent, merges.mergeIDs().last()));
    EXPECT_EQ(writes, 0);
}
