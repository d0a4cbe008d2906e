/*
 * Runs SignedInTasks over a real AppShell and platform model, with fakes for the account, the
 * boards, the sleeps and the app's activity. Each test calls makeShell() and then start(), changes
 * one input, such as the signed-in person, the published agents, a notice or the open popover, and
 * checks what reaches the shell, the model or the count of plan refreshes. Resetting tasks stands
 * for signing out while the shell stays. Work that is queued is awaited with spinFor; drain()
 * comes before checks that something did not happen.
 */
#include "Shell/SignedInTasks.h"

#include "AgentWorkspace.h"
#include "AppNotifications.h"
#include "Board/PlatformBoard.h"
#include "Shell/AppShell.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/SidebarPeek.h"

#include "Fakes/Platform/FakeConversationArea.h"
#include "Quenby/Shell/ManualPeek.h"

#include "Quenby/Shell/Board/FakeBoardsModel.h"
#include "Quenby/Shell/FakeShellAccount.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/ManualActionTimer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Builds an agent from the parts these tests vary: where it is placed and what state it is in
// decide whether the plan loop runs.
PlatformAgent runningAgent(const QString &id, PlatformPlacement placement, PlatformAgentState state)
{
    PlatformAgent agent;
    agent.id = id;
    agent.state = state;
    agent.placement = std::move(placement);
    return agent;
}

// tasks is declared after shell, and both after workspace and account, so destruction runs from
// the user to the used: the tasks hold a reference to the shell and a pointer to the account.
class SignedInTasksTest : public PlatformModelFixture
{
protected:
    // The shell over the fixture's model (made now), its boards as the test sets them, its
    // peek's hide in the test's hand.
    AppShell &makeShell()
    {
        // The model must exist before its raw pointer goes into the services. Tests that change
        // configured do so before calling makeShell() for the same reason.
        make();
        AppShell::Services services;
        services.platform = model.get();
        // Hands the fake to the shell and leaves boardsModel pointing at it, so a test can set
        // boards after the shell is made.
        services.boards = FakeBoardsModel::into(boardsModel);
        services.peek = manualPeek(clock, hide);
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        return *shell;
    }

    // Needs makeShell() first, since it dereferences shell. The sleeps, the activity and the plan
    // refresher are the fixture's, which lets a test move time and activation by hand.
    SignedInTasks &start()
    {
        tasks = std::make_unique<SignedInTasks>(*shell, &account,
            SignedInTasks::Services { .sleep = sleeps.sleep(), .activity = activity, .planRefresh = plans.get() });
        return *tasks;
    }

    // Lets queued work run without waiting for anything in particular.
    static void drain()
    {
        // One queued call may post another, so a single pass could miss work. The fixed count also
        // ends the loop when nothing is pending, which a wait for a condition could not do.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

    AgentWorkspace workspace;
    FakeShellAccount account;
    std::shared_ptr<ManualActionWait> hide = std::make_shared<ManualActionWait>();
    FakeBoardsModel *boardsModel = nullptr;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<SignedInTasks> tasks;
};

// The gate holds the first refresh open. It already counts as started, yet no request may reach
// the platform until release() lets it finish; the probe must then be the first request sent.
TEST_F(SignedInTasksTest, ThePlanIsRefreshedBeforeThePlatformIsProbed)
{
    account.signIn(u"person-a"_s);
    account.gated = true;
    makeShell();
    start();
    ASSERT_TRUE(spinFor([this] { return account.refreshes == 1; }));
    drain();
    EXPECT_EQ(fake.requestCount(), 0) << lines(sent());

    account.release();
    ASSERT_TRUE(spinFor([this] { return model->support().shown(); }));
    EXPECT_EQ(sent().value(0), u"GET /v1/platform/runtimes"_s);
    EXPECT_EQ(model->subject(), u"person-a"_s);
    EXPECT_EQ(account.refreshes, 1);
}

TEST_F(SignedInTasksTest, AnotherPersonSigningInWhileTheShellStaysRefreshesAndProbesOnceFromAnEmptyModel)
{
    agents.addAgent(agentID(1));
    account.signIn(u"person-a"_s);
    makeShell();
    start();
    ASSERT_TRUE(spinFor([this] { return model->agents().size() == 1 && model->watchingApprovals(); }));
    // Later checks compare against this count, so they measure the change of person and not the
    // first sign-in.
    const int refreshesBefore = account.refreshes;

    // Person B's platform offers no agents: only the reset can take person A's agents away.
    library.force(FakeLibraryArea::Route::runtimes, FakeResponse::error(404, u"not_deployed"_s));
    // Drops person A's requests, so that the probe count below covers person B alone.
    fake.clearRequests();
    // The fixture's sign-in and the shell account's are separate, and both have to move to the new
    // person before the tasks can probe as person B.
    signIn(u"person-b"_s);
    account.signIn(u"person-b"_s);
    ASSERT_TRUE(spinFor([this] {
        return model->subject() == u"person-b"_s && model->support().value() == PlatformSupport::Case::absent;
    }));
    // Gives a second refresh or probe the chance to show up before the counts are checked.
    drain();

    EXPECT_EQ(account.refreshes, refreshesBefore + 1);
    EXPECT_EQ(sentCount(u"GET /v1/platform/runtimes"_s), 1) << lines(sent());
    EXPECT_TRUE(model->agents().isEmpty());
    EXPECT_EQ(model->support().value(), PlatformSupport::Case::absent);
    EXPECT_EQ(tasks->subject(), u"person-b"_s);

    // The same person again is no change of person.
    account.signIn(u"person-b"_s);
    drain();
    EXPECT_EQ(account.refreshes, refreshesBefore + 1);
    EXPECT_EQ(sentCount(u"GET /v1/platform/runtimes"_s), 1);
}

TEST_F(SignedInTasksTest, ASupportChangeClearsTheLandingMarkAndChoosesTheFirstPageOnce)
{
    configured = false;
    makeShell();
    boardsModel->setBoardsSupport(BoardsSupport::present({ PlatformBoard(u"b1"_s, u"One"_s) }));
    start();
    drain();
    shell->setSection(AppSection::of(AppSection::Page::profiles));
    // As if a page had landed already: without the clear, choosing again would do nothing.
    shell->setLanded(true);
    // Created after the section was set by hand, so the one change it counts comes from the
    // support change.
    QSignalSpy changes(shell.get(), &AppShell::sectionChanged);

    // Sets the support directly on the model, without a request. The checks follow with no
    // spinning, so the landing has to happen within this call.
    PlatformModel::Context(*model).setSupport(PlatformSupport::present({}));

    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(shell->section(), AppSection::boardOf(u"b1"_s));
    EXPECT_TRUE(shell->landed());
}

// Two conditions must both hold for the loop: the agent is placed in the cloud and it is awake.
// The cases break one at a time, and the suspended agent at the end breaks the second while the
// loop is already running.
TEST_F(SignedInTasksTest, ThePlanIsRefreshedEveryMinuteOnlyWhileACloudAgentIsAwake)
{
    configured = false;
    makeShell();
    start();
    ASSERT_TRUE(spinFor([this] { return account.refreshes == 1; }));
    drain();
    EXPECT_FALSE(tasks->planLoopRunning());
    EXPECT_EQ(sleeps.sleeping(), 0);

    const PlatformModel::Context context(*model);
    struct Case
    {
        const char *name;
        PlatformAgent agent;
        bool loops;
    };
    // The looping case must stay last, because the timing checks below use the loop it leaves
    // running.
    const Case cases[] = {
        { "an agent on a computer",
            runningAgent(u"a"_s, PlatformPlacement::local(u"dev"_s), PlatformAgentState::running), false },
        { "an ended cloud agent", runningAgent(u"b"_s, PlatformPlacement::cloud(), PlatformAgentState::archived),
            false },
        { "a running cloud agent", runningAgent(u"c"_s, PlatformPlacement::cloud(), PlatformAgentState::running),
            true },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        context.publishAgents({ each.agent });
        drain();
        EXPECT_EQ(tasks->planLoopRunning(), each.loops);
    }

    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 1; }));
    EXPECT_EQ(sleeps.asked().last(), std::chrono::milliseconds(60000));
    sleeps.advance(std::chrono::milliseconds(59999));
    drain();
    // Still 1 after 59999 ms: starting the loop does not refresh, it sleeps first. The next
    // millisecond completes the minute, giving refresh 2 and a new sleep.
    EXPECT_EQ(account.refreshes, 1);
    sleeps.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(spinFor([this] { return account.refreshes == 2 && sleeps.sleeping() == 1; }));

    // The last cloud agent goes to sleep: the loop stops without a further refresh.
    context.publishAgents({ runningAgent(u"c"_s, PlatformPlacement::cloud(), PlatformAgentState::suspended) });
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 0; }));
    // Five minutes would have been five more refreshes had the loop survived.
    sleeps.advance(std::chrono::minutes(5));
    drain();
    EXPECT_EQ(account.refreshes, 2);
    EXPECT_FALSE(tasks->planLoopRunning());
}

// The count goes 1 at the start, 3 after two activations, since turning inactive adds nothing, and
// 4 after asking the refresher. With the tasks gone the handler still brings it to 5, while a
// further activation no longer counts.
TEST_F(SignedInTasksTest, EachActivationAndEachAskOfThePlanRefresherRefreshesThePlan)
{
    configured = false;
    makeShell();
    start();
    ASSERT_TRUE(spinFor([this] { return account.refreshes == 1; }));
    activity->setActive(true);
    activity->setActive(false);
    activity->setActive(true);
    ASSERT_TRUE(spinFor([this] { return account.refreshes == 3; }));

    // The first call fetches the installed handler and the second runs it.
    plans->handler()();
    ASSERT_TRUE(spinFor([this] { return account.refreshes == 4; }));
    // The handler stays installed after the shell goes.
    tasks.reset();
    plans->handler()();
    ASSERT_TRUE(spinFor([this] { return account.refreshes == 5; }));
    activity->setActive(false);
    activity->setActive(true);
    drain();
    EXPECT_EQ(account.refreshes, 5);
}

// The notice is handled inside the post call, so the section is checked at once. An empty id names
// no agent and must leave the current page alone.
TEST_F(SignedInTasksTest, AnOpenSessionNoticeRevealsItsAgentWhileSignedInAndNothingElse)
{
    configured = false;
    makeShell();
    start();
    AppNotifications::postOpenSession(u"agt-x"_s);
    EXPECT_EQ(shell->section(), AppSection::agent(u"agt-x"_s));

    shell->setSection(AppSection::of(AppSection::Page::teams));
    AppNotifications::postOpenSession(QString());
    EXPECT_EQ(shell->section(), AppSection::of(AppSection::Page::teams));

    // Signed out, the shell's tasks are gone and the notice goes unanswered.
    tasks.reset();
    AppNotifications::postOpenSession(u"agt-y"_s);
    EXPECT_EQ(shell->section(), AppSection::of(AppSection::Page::teams));
}

TEST_F(SignedInTasksTest, AnotherPersonSigningInClosesEveryConversationLinkForGood)
{
    FakeConversationArea &conversation = fake.area<FakeConversationArea>();
    conversation.setToken(u"test-token"_s);
    const QString agent = FakeConversationArea::agent.toString();
    agents.addAgent(agent, u"running"_s, u"Builder"_s);
    // Stores are registered for the whole process, so links left by other tests are closed first.
    ConversationStore::disconnectAll();
    account.signIn(u"person-a"_s);
    makeShell();
    start();
    ASSERT_TRUE(spinFor([this] { return model->agents().size() == 1 && model->watchingApprovals(); }));
    // Holding this pointer keeps person A's store alive to the end, so the later comparison cannot
    // be fooled by a new store at the same address.
    const std::shared_ptr<ConversationStore> chat = ConversationStore::store(agent, *model);
    // The draft marks the store as person A's; finding it empty later proves nothing carried over
    // to person B.
    chat->setDraft(u"for person A"_s);
    chat->connect();
    ASSERT_TRUE(spinFor([&chat] { return chat->connected(); }));

    signIn(u"person-b"_s);
    account.signIn(u"person-b"_s);
    ASSERT_TRUE(spinFor([this] { return model->subject() == u"person-b"_s; }));
    EXPECT_FALSE(chat->hasLink());
    EXPECT_FALSE(chat->connected());
    EXPECT_EQ(ConversationStore::registered(chat->source().key), nullptr);
    // The client's side is already closed above; this waits for the server to see the connection
    // go too.
    ASSERT_TRUE(spinFor([&conversation] { return conversation.open() == 0; }));

    // Nothing retries, and person B's page gets a store of its own.
    sleeps.advance(std::chrono::minutes(2));
    drain();
    EXPECT_EQ(conversation.connections(), 1);
    EXPECT_NE(ConversationStore::store(agent, *model), chat);
    EXPECT_TRUE(ConversationStore::store(agent, *model)->draft().isEmpty());
    ConversationStore::disconnectAll();
}

// The peek is first brought to the point of hiding. Opening the panel must cancel that pending
// hide, so firing it returns false, and closing the panel must start a new wait of the full
// hideDelay.
TEST_F(SignedInTasksTest, TheAccountPanelHoldsThePeekAndClosingItLetsThePeekHide)
{
    configured = false;
    makeShell();
    start();
    SidebarPeek &peek = shell->sidebarPeek();
    peek.onPanel = true;
    peek.settle();
    ASSERT_TRUE(peek.shown());
    peek.onPanel = false;
    peek.settle();
    ASSERT_TRUE(peek.leaving());

    workspace.setActivePopover(WorkspacePopover::profile);
    EXPECT_TRUE(peek.held);
    EXPECT_FALSE(peek.leaving());
    EXPECT_FALSE(hide->fire());
    EXPECT_TRUE(peek.shown());

    workspace.setActivePopover(std::nullopt);
    EXPECT_FALSE(peek.held);
    ASSERT_TRUE(peek.leaving());
    EXPECT_EQ(hide->wait, SidebarPeek::hideDelay);
    EXPECT_TRUE(hide->fire());
    EXPECT_FALSE(peek.shown());
}

} // namespace
} // namespace quenby::test
