/*
 * Checks how the platform model clones repositories for agents, lists those in their workspaces,
 * connects a GitHub account and pushes or pulls a branch, all over a fake platform in virtual
 * time. A published agent list runs the clone queue: a waiting clone whose agent is idle is asked
 * for, and its operation is then read with a pause of 2 s before each read. Tests end such pauses
 * through drive() and the helpers built on it, and count recorded requests and pauses. Clones and
 * repositories are also stored in `defaults`, so a test can plant records there, call remake() and
 * see what a new model makes of them.
 */
#include "Shell/Models/PlatformRepositories.h"

#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/RepositoryTransferOutcome.h"

#include "Account/AccountUser.h"
#include "Cloud/CloudFailure.h"
#include "Files/PlatformGitHubFollow.h"
#include "Files/RepositoryClones.h"
#include "Files/RepositoryLine.h"
#include "Files/WorkspaceRepositories.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformCredentialKind.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformSupport.h"
#include "Presentation/PlanRefresh.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"

#include "Fakes/Platform/FakeGitHubArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/JsonText.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// These ids also stand written out in the planted and expected JSON texts below, so a change here
// has to be made there as well.
const QString kRepoAgent = u"agt-00000000a001"_s;
const QString kRepoOther = u"agt-00000000a002"_s;
const QString kRepoAgentsPath = u"/v1/platform/agents/"_s;

using Clones = QMap<QString, RepositoryClone>;
using RepositoryMap = WorkspaceRepositories::Map;

// Changing only the name gives a list that differs from the last one while the state stays the
// same. Tests use this to bring about another pass of the queue.
PlatformAgent repoAgent(const QString &id, PlatformAgentState state, const QString &name = u"Agent"_s)
{
    return PlatformAgent { .id = id, .name = name, .state = state };
}

RepositoryClone waitingClone(const QString &repo = u"acme/app"_s)
{
    return RepositoryClone(repo, RepositoryClone::Phase::waiting);
}

// The place of the operation id stays empty: a failed clone is expected to hold its repository and
// its code, not the operation it came from.
RepositoryClone failedClone(const QString &code, const QString &repo = u"acme/app"_s)
{
    return RepositoryClone(repo, RepositoryClone::Phase::failed, std::nullopt, code);
}

// Builds the expected sentence the way CloudFailure does, so the tests check that the right code
// was chosen and do not depend on its wording.
QString repoSentence(const QString &code)
{
    return CloudFailure(code, std::nullopt).userText();
}

// The same repository as in appRepositoryJSON(), once as the model's value and once as the
// platform's answer. The two are compared after a read, so they must be changed together.
const PlatformWorkspaceRepository kAppRepository(
    u"app"_s, u"main"_s, false, u"https://github.com/acme/app.git"_s, u"acme/app"_s, 0, 0);

QJsonArray appRepositoryJSON()
{
    return QJsonArray { QJsonObject { { u"path"_s, u"app"_s }, { u"branch"_s, u"main"_s }, { u"dirty"_s, false },
        { u"origin"_s, u"https://github.com/acme/app.git"_s }, { u"github"_s, u"acme/app"_s }, { u"ahead"_s, 0 },
        { u"behind"_s, 0 } } };
}

QByteArray repoJSON(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A login is sent only with a connected account; without one the status is expected to come out
// with no login.
FakeResponse githubStatusAnswer(bool connected, const QString &login = u"ann"_s)
{
    QJsonObject github { { u"connected"_s, connected } };
    if (connected)
        github.insert(u"login"_s, login);
    return FakeResponse::ok(repoJSON(QJsonObject { { u"github"_s, github } }));
}

// Runs a task beside the test and puts its result into a shared slot. Waiting for the task
// directly would not do, since it pauses in virtual time and the test has to advance that
// meanwhile. Both parameters are taken by value, so they live in the coroutine's frame as long as
// it runs.
template<typename T> QCoro::Task<void> repoCollect(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> into)
{
    // The slot is filled only after the task has ended, so has_value() on it means the work is
    // over.
    T value = co_await std::move(task);
    *into = std::move(value);
}

// The platform model over the fake platform in virtual time (PlatformModelFixture), with the
// platform's GitHub work and every published change of the clones recorded.
class PlatformRepositoriesTest : public PlatformModelFixture
{
protected:
    // The member initialisers have run before this body, so cloneHistory and github exist when the
    // new model is connected.
    PlatformRepositoriesTest() { remake(); }

    // Ends the model before the members of this class are destroyed, as its last events may still
    // reach cloneHistory through the connection made in remake().
    ~PlatformRepositoriesTest() override { endModel(); }

    // Puts a new model over the same fake platform and the store `defaults` points to at that
    // moment. To start with an empty store, replace `defaults` first. cloneHistory is not cleared
    // and goes on across models.
    void remake(bool seeded = false)
    {
        endModel();
        PlatformModel::Services made = services();
        made.seeded = seeded;
        make(std::move(made));
        // The model is also the context object, so the connection goes with it and a remade model
        // is not recorded twice.
        QObject::connect(
            model.get(), &PlatformModel::clonesChanged, model.get(), [this] { cloneHistory.append(model->clones()); });
    }

    // Ends the model and lets every stopped pause and task see it gone.
    void endModel()
    {
        if (!model)
            return;
        model.reset();
        // A stopped pause resumes its task through the event loop, and that task may post further
        // events, so a single turn could leave some behind.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

    // Gives tests direct access to the model's state, so they can set agents, clones or the GitHub
    // status without a request.
    [[nodiscard]] PlatformModel::Context context() const { return PlatformModel::Context(*model); }
    [[nodiscard]] PlatformRepositories &area() const { return model->area<PlatformRepositories>(); }

    // Stands for a list the model has just read. It does not tell the model that the list is
    // whole; that takes setListedAgentIDs(), and until then a missing agent keeps its clone.
    void publish(const QList<PlatformAgent> &list) const { context().publishAgents(list); }

    // Lets the event loop run until `done` holds, ending each pause the work waits on by moving
    // virtual time on by `step`, at most `steps` times.
    bool drive(std::chrono::milliseconds step, const std::function<bool()> &done, int steps = 10)
    {
        // The limit is tested after `done`, so the effect of the last step is still looked at:
        // with 10 steps, `done` is looked at in up to 11 rounds and time moves at most 10 times.
        for (int turn = 0;; ++turn) {
            // Fails when the event loop has run for the allowed time and the work has neither
            // ended nor paused; moving time on would not help then.
            if (!spinFor([&] { return done() || sleeps.sleeping() > 0; }))
                return false;
            // Looked at before time moves, because a pause may rightly remain after the work is
            // done, such as the queue's wake-up after a try-later answer. Advancing would end that
            // one too.
            if (done())
                return true;
            if (turn == steps)
                return false;
            sleeps.advance(step);
        }
    }

    // Runs the clone tasks to their end, reading each operation every 2 s.
    bool clonesEnd(int reads = 10)
    {
        // A step is as long as the pause before an operation read, so each step allows one read
        // per clone. No running clone also counts as the end, so the clone must have been started
        // before this is called.
        return drive(
            2s, [this] { return area().cloneTasks().isEmpty(); }, reads);
    }

    // Queues a clone of acme/app for an idle agent and lets it run to its end.
    void cloneToTheEnd()
    {
        // Queued first and published second, because the pass that the list causes is what starts
        // the clone.
        model->queueClone(kRepoAgent, u"acme/app"_s);
        publish({ repoAgent(kRepoAgent, PlatformAgentState::idle) });
        // An ASSERT leaves only this helper. The calling test goes on after a failure here, and
        // its later checks may then fail as well.
        ASSERT_TRUE(clonesEnd());
    }

    // A transfer of kAppRepository's branch for kRepoAgent, followed to its end.
    RepositoryTransferOutcome transferred(RepositoryTransfer direction, int reads = 10)
    {
        auto outcome = std::make_shared<std::optional<RepositoryTransferOutcome>>();
        QCoro::Task<void> running = repoCollect(model->transfer(direction, kRepoAgent, kAppRepository), outcome);
        // If the transfer does not end within `reads` steps, the failure is recorded here and an
        // empty outcome is returned below.
        EXPECT_TRUE(drive(
            2s, [&outcome] { return outcome->has_value(); }, reads));
        return outcome->value_or(RepositoryTransferOutcome {});
    }

    [[nodiscard]] qsizetype requestsTo(const QByteArray &method, const QString &path) const
    {
        // The whole path must match, so a count for /v1/platform/github leaves out /github/connect
        // and /github/repos.
        qsizetype count = 0;
        for (const RecordedRequest &request : fake.requests())
            count += request.method == method && request.path == path ? 1 : 0;
        return count;
    }

    [[nodiscard]] qsizetype imports(const QString &agent = kRepoAgent) const
    {
        return requestsTo("POST", kRepoAgentsPath + agent + u"/github/import"_s);
    }

    [[nodiscard]] qsizetype repositoryReads(const QString &agent = kRepoAgent) const
    {
        return requestsTo("GET", kRepoAgentsPath + agent + u"/repositories"_s);
    }

    // The path holds the operation's id, so this matches a part of it and counts the reads of
    // clones and transfers together, for whichever agent.
    [[nodiscard]] qsizetype operationReads() const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : fake.requests())
            count += request.path.contains(u"/github/operations/"_s) ? 1 : 0;
        return count;
    }

    [[nodiscard]] qsizetype statusReads() const { return requestsTo("GET", u"/v1/platform/github"_s); }

    // Counts how often a pause of exactly this length was asked for, whether or not it has ended.
    // The lengths tell the work apart: 2 s before an operation read, 3 s before a status read of
    // the connect poll, 21 s for the queue's wake-up. Remaking the model does not reset the count.
    [[nodiscard]] qsizetype paused(std::chrono::milliseconds duration) const { return sleeps.asked().count(duration); }

    // Nothing for an absent key, which is how an empty map is expected to be stored. The bytes are
    // compact JSON with sorted keys, so expected texts put phase before repo.
    [[nodiscard]] std::optional<QByteArray> kept(const QString &key) const
    {
        const std::optional<JSONValue> value = defaults->value(key);
        return value ? std::optional<QByteArray>(value->toJSON()) : std::nullopt;
    }

    // Belongs to the fake platform and not to the model, so an ending or a running time set here
    // also holds for models made later.
    FakeGitHubArea &github = fake.area<FakeGitHubArea>();
    QList<Clones> cloneHistory;
};

// ---- Clone queue ---------------------------------------------------------------------------------

TEST_F(PlatformRepositoriesTest, AQueuedCloneStartsOnceItsAgentIsIdleAndEndsWithTheRepositoriesRead)
{
    github.setRepositories(kRepoAgent, appRepositoryJSON());
    model->queueClone(kRepoAgent, u"acme/app"_s);
    // Queuing shows the clone as waiting at once, although no agent has been listed yet.
    EXPECT_EQ(model->clones(), Clones({ { kRepoAgent, waitingClone() } }));

    // Still starting: nothing is sent.
    publish({ repoAgent(kRepoAgent, PlatformAgentState::starting) });
    EXPECT_TRUE(area().cloneTasks().isEmpty());

    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle) });
    // The pass runs within publish(), so the task is there without the event loop having run.
    EXPECT_EQ(area().cloneTasks(), QSet<QString>({ kRepoAgent }));
    // Another list change while it runs starts nothing more.
    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle, u"Renamed"_s) });
    ASSERT_TRUE(clonesEnd());

    EXPECT_EQ(imports(), 1);
    ASSERT_EQ(github.starts().size(), 1);
    EXPECT_EQ(github.starts().constFirst(), QJsonObject({ { u"repo"_s, u"acme/app"_s } }));
    // The three published states in order: waiting, then cloning with the operation's id once the
    // import was accepted, then no entry. An end that worked leaves nothing behind, not even a
    // finished phase.
    const QList<Clones> expected {
        { { kRepoAgent, waitingClone() } },
        { { kRepoAgent, RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::cloning, u"op-000000000001"_s) } },
        {},
    };
    EXPECT_EQ(cloneHistory, expected);
    EXPECT_EQ(repositoryReads(), 1);
    EXPECT_EQ(model->repositories(), RepositoryMap({ { kRepoAgent, { kAppRepository } } }));
    // With the last clone gone its key is removed from the store, while the repositories just read
    // are written.
    EXPECT_FALSE(kept(u"PlatformRepositoryClones"_s));
    EXPECT_TRUE(kept(u"PlatformWorkspaceRepositories"_s));
    // The operation was read after a two-second pause, as long as it ran.
    EXPECT_EQ(paused(2s), 2);
}

TEST_F(PlatformRepositoriesTest, HowACloneEndsDecidesItsPhase)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeGitHubArea &)> arrange;
        // Empty when the clone is to disappear, which is how both a finished clone and one already
        // in the workspace end.
        std::optional<RepositoryClone> expected;
        // A try-later answer: the queue is woken after 21 s.
        bool later;
    };
    // Makes an arranging step that refuses the next import once. The inner function holds its own
    // copies of the status and the code, since it runs long after this call has returned.
    const auto refused = [](int status, const QString &code) {
        return [status, code](FakeGitHubArea &area) { area.refuseStarts({ FakeResponse::error(status, code) }); };
    };
    const auto ends = [](QJsonObject ending) { return [ending](FakeGitHubArea &area) { area.setEnding(ending); }; };
    const QJsonObject failedOperation { { u"state"_s, u"failed"_s }, { u"error"_s, u"repo_too_large"_s } };
    const QJsonObject busyOperation { { u"state"_s, u"failed"_s }, { u"error"_s, u"workspace_busy"_s } };
    // The rows fall into three groups: gone, waiting again for a later try, and failed with a
    // code. The code decides and not the status: of the refusals with 409, import_exists ends well
    // while agent_busy waits. A failure that brings no usable code gets github_transfer_failed.
    const Case cases[] = {
        { "done", [](FakeGitHubArea &) {}, std::nullopt, false },
        { "already in the workspace", refused(409, u"import_exists"_s), std::nullopt, false },
        { "a failed operation read is waited through",
            [](FakeGitHubArea &area) { area.failReads({ FakeResponse::error(503, u"unavailable"_s) }); }, std::nullopt,
            false },
        { "import refused: agent busy", refused(409, u"agent_busy"_s), waitingClone(), true },
        { "import refused: agent not running", refused(409, u"agent_not_running"_s), waitingClone(), true },
        { "import refused: GitHub busy", refused(409, u"github_busy"_s), waitingClone(), true },
        { "operation failed: workspace busy", ends(busyOperation), waitingClone(), true },
        { "operation vanished counts as busy",
            [](FakeGitHubArea &area) { area.failReads({ FakeResponse::error(404, u"github_operation_not_found"_s) }); },
            waitingClone(), true },
        { "import refused otherwise", refused(403, u"github_not_connected"_s), failedClone(u"github_not_connected"_s),
            false },
        { "import answer unreadable", [](FakeGitHubArea &area) { area.refuseStarts({ FakeResponse::ok("not json") }); },
            failedClone(u"github_transfer_failed"_s), false },
        { "operation failed", ends(failedOperation), failedClone(u"repo_too_large"_s), false },
        { "operation failed without a code", ends(QJsonObject { { u"state"_s, u"failed"_s } }),
            failedClone(u"github_transfer_failed"_s), false },
    };
    const QJsonObject doneOperation { { u"state"_s, u"done"_s }, { u"result"_s, u"cloned"_s } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store before the new model; otherwise the clone stored by the row before would be
        // loaded into this one.
        defaults = std::make_shared<MemoryDefaultsStore>();
        remake();
        fake.clearRequests();
        // The ending set by an earlier row is still in force, so it is put back before the row
        // arranges its own.
        github.setEnding(doneOperation);
        c.arrange(github);
        // The count of pauses runs on over all rows, so only the difference belongs to this row.
        const qsizetype wakes = paused(21s);

        cloneToTheEnd();
        EXPECT_EQ(imports(), 1);
        EXPECT_EQ(model->clones().value(kRepoAgent), c.expected.value_or(RepositoryClone()));
        // value() gives a default-built clone for a missing key, so the line above cannot tell a
        // missing entry from an empty one.
        EXPECT_EQ(model->clones().contains(kRepoAgent), c.expected.has_value());
        // The workspace is read again only after a clone that ended well, since the other rows put
        // nothing new into it.
        EXPECT_EQ(repositoryReads(), c.expected ? 0 : 1);
        EXPECT_EQ(paused(21s) - wakes, c.later ? 1 : 0);
        // After a try-later answer the one remaining pause is the queue's wake-up; in the other
        // rows nothing may be left waiting.
        EXPECT_EQ(sleeps.sleeping(), c.later ? 1 : 0);
        // The stored list follows what is shown.
        EXPECT_EQ(RepositoryClones::load(*defaults), model->clones());

        // Another pass does not start it again within 20 s.
        publish({ repoAgent(kRepoAgent, PlatformAgentState::idle, u"Again"_s) });
        EXPECT_TRUE(area().cloneTasks().isEmpty());
    }
}

TEST_F(PlatformRepositoriesTest, ATryLaterAnswerBlocksTheCloneFor20sAndTheQueueLooksAgainAfter21s)
{
    // One refusal is set up, so the second import succeeds. Counted from the refusal, the pass at
    // 19 s falls within the 20 s and starts nothing, and the wake-up at 21 s comes one second
    // after the block has ended.
    github.refuseStarts({ FakeResponse::error(409, u"agent_busy"_s) });
    cloneToTheEnd();
    EXPECT_EQ(model->clones(), Clones({ { kRepoAgent, waitingClone() } }));
    // The sleeper is the wake-up for the queue; the clone's own task has ended.
    ASSERT_EQ(sleeps.sleeping(), 1);

    // A pass within the 20 s starts nothing.
    sleeps.advance(19s);
    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle, u"Later"_s) });
    EXPECT_TRUE(area().cloneTasks().isEmpty());

    // The wake-up 21 s after the refusal runs the pass that starts it.
    ASSERT_TRUE(advance(2s, [this] { return !area().cloneTasks().isEmpty(); }));
    ASSERT_TRUE(clonesEnd());
    EXPECT_EQ(imports(), 2);
    EXPECT_TRUE(model->clones().isEmpty());
}

TEST_F(PlatformRepositoriesTest, ACloneUnderWayAtQuitStartsAgainAndOneThatNeverEndsFailsAfter1800Reads)
{
    // A stored clone that was under way comes back as waiting and without its operation, so the
    // import is asked for anew and the old operation is not read.
    defaults->plant(u"PlatformRepositoryClones"_s,
        JSONValue::fromJSON(
            R"({"agt-00000000a001":{"repo":"acme/app","phase":"cloning","operation":"op-00000000000f"}})"));
    remake();
    // The operation reports that it is running for as many reads as the model allows, so the limit
    // is reached before an ending is seen.
    github.setRunningReads(PlatformGitHubFollow::operationReads);

    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle) });
    ASSERT_FALSE(cloneHistory.isEmpty());
    EXPECT_EQ(cloneHistory.constFirst(), Clones({ { kRepoAgent, waitingClone() } }));
    // One step for each allowed read: 1800 reads with 2 s before each come to one hour of virtual
    // time.
    ASSERT_TRUE(clonesEnd(PlatformGitHubFollow::operationReads));

    EXPECT_EQ(imports(), 1);
    EXPECT_EQ(operationReads(), PlatformGitHubFollow::operationReads);
    EXPECT_EQ(paused(2s), PlatformGitHubFollow::operationReads);
    EXPECT_EQ(model->clones(), Clones({ { kRepoAgent, failedClone(u"github_transfer_failed"_s) } }));
}

TEST_F(PlatformRepositoriesTest, AnEndedOrVanishedAgentLosesItsClone)
{
    model->queueClone(kRepoAgent, u"acme/app"_s);
    model->queueClone(kRepoOther, u"acme/web"_s);

    // Neither is listed, but no whole list has been read: both stay.
    publish({ repoAgent(u"agt-00000000a0ff"_s, PlatformAgentState::starting) });
    EXPECT_EQ(model->clones().size(), 2);

    // An agent that ended loses its clone at the next pass, even while the clone runs.
    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle) });
    // The pause shows that the import was accepted and its operation is being followed. kRepoOther
    // is not in the list, so its clone still waits and adds no sleeper.
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 1; }));
    publish({ repoAgent(kRepoAgent, PlatformAgentState::terminated) });
    EXPECT_FALSE(model->clones().contains(kRepoAgent));
    EXPECT_TRUE(model->clones().contains(kRepoOther));
    // When its operation ends, nothing comes back and nothing is read.
    ASSERT_TRUE(clonesEnd());
    EXPECT_FALSE(model->clones().contains(kRepoAgent));
    // The clone task runs on to the end of its operation, but finds its entry gone and so does not
    // read the workspace.
    EXPECT_EQ(repositoryReads(), 0);

    // Once a whole list is known, a missing agent loses its clone.
    context().setListedAgentIDs(QSet<QString>({ kRepoAgent }));
    // kRepoOther is neither among the known ids nor in the empty list, so its clone is dropped.
    // That empties the map, and the stored key goes with it.
    publish({});
    EXPECT_TRUE(model->clones().isEmpty());
    EXPECT_FALSE(kept(u"PlatformRepositoryClones"_s));
}

TEST_F(PlatformRepositoriesTest, ADismissedCloneStaysGoneWhenItsImportOrOperationEnds)
{
    // Dismissed after the import was accepted, while the operation runs.
    model->queueClone(kRepoAgent, u"acme/app"_s);
    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle) });
    // Waits for the pause before the first operation read, so the dismissal below comes after the
    // clone was shown as cloning.
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 1; }));
    EXPECT_EQ(model->clones().value(kRepoAgent).phase, RepositoryClone::Phase::cloning);
    model->dismissClone(kRepoAgent);
    ASSERT_TRUE(clonesEnd());
    EXPECT_TRUE(model->clones().isEmpty());
    EXPECT_EQ(repositoryReads(), 0);

    // Dismissed while the import is still being asked for: it does not come back as cloning.
    cloneHistory.clear();
    model->queueClone(kRepoAgent, u"acme/app"_s);
    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle, u"Again"_s) });
    // The task exists but the event loop has not run since, so the import is still unanswered when
    // the clone is dismissed in the next line.
    ASSERT_EQ(area().cloneTasks(), QSet<QString>({ kRepoAgent }));
    model->dismissClone(kRepoAgent);
    ASSERT_TRUE(clonesEnd());
    EXPECT_EQ(imports(), 2);
    // Just the waiting entry and its removal: the accepted import must not publish a cloning entry
    // for a clone that was dismissed.
    EXPECT_EQ(cloneHistory, QList<Clones>({ { { kRepoAgent, waitingClone() } }, {} }));
    EXPECT_EQ(repositoryReads(), 0);
}

TEST_F(PlatformRepositoriesTest, RetryQueuesOnlyAFailedCloneAndStartsItAtOnce)
{
    // A single refusal is set up, so the import asked for by the retry succeeds.
    github.refuseStarts({ FakeResponse::error(403, u"github_not_connected"_s) });
    cloneToTheEnd();
    ASSERT_EQ(model->clones().value(kRepoAgent), failedClone(u"github_not_connected"_s));

    model->retryClone(kRepoAgent);
    // The retry starts the clone itself, using the idle state from the last published list; no new
    // list is needed.
    EXPECT_EQ(area().cloneTasks(), QSet<QString>({ kRepoAgent }));
    ASSERT_TRUE(clonesEnd());
    EXPECT_EQ(imports(), 2);
    EXPECT_TRUE(model->clones().isEmpty());

    // Waiting, or without an entry: nothing.
    model->retryClone(kRepoAgent);
    // kRepoOther was never published, so its clone can only wait, and a retry must not start it.
    model->queueClone(kRepoOther, u"acme/web"_s);
    model->retryClone(kRepoOther);
    EXPECT_TRUE(area().cloneTasks().isEmpty());
    EXPECT_EQ(model->clones(), Clones({ { kRepoOther, waitingClone(u"acme/web"_s) } }));
}

TEST_F(PlatformRepositoriesTest, TheSameCloneAgainChangesAndWritesNothing)
{
    model->queueClone(kRepoAgent, u"acme/app"_s);
    // The number of writes so far, so that the calls below can be shown to add none.
    const int changes = defaults->changes();
    model->queueClone(kRepoAgent, u"acme/app"_s);
    // Dismissing a clone that does not exist must neither publish nor write.
    model->dismissClone(kRepoOther);
    EXPECT_EQ(defaults->changes(), changes);
    EXPECT_EQ(cloneHistory.size(), 1);
    EXPECT_EQ(kept(u"PlatformRepositoryClones"_s),
        QByteArray(R"({"agt-00000000a001":{"phase":"waiting","repo":"acme/app"}})"));
}

TEST_F(PlatformRepositoriesTest, KeptRecordsComeBackUnderEntriesMadeSinceAndUnreadableOnesAreReplaced)
{
    defaults->plant(u"PlatformRepositoryClones"_s,
        JSONValue::fromJSON(R"({"agt-00000000a001":{"repo":"acme/old","phase":"failed","code":"x"},)"
                            R"("agt-00000000a002":{"repo":"acme/web","phase":"waiting"}})"));
    defaults->plant(u"PlatformWorkspaceRepositories"_s,
        JSONValue::fromJSON(
            R"({"agt-00000000a001":[{"path":"old","dirty":true}],"agt-00000000a002":[{"path":".","dirty":false}]})"));
    remake();
    // Both maps are set after remake() but before the first list, so the stored records are still
    // to be merged in. For kRepoAgent the entry made since wins, acme/new over acme/old;
    // kRepoOther has none and is filled from the store.
    context().setClones({ { kRepoAgent, waitingClone(u"acme/new"_s) } });
    context().setRepositories({ { kRepoAgent, { kAppRepository } } });

    publish({ repoAgent(kRepoAgent, PlatformAgentState::starting) });
    EXPECT_EQ(model->clones(),
        Clones({ { kRepoAgent, waitingClone(u"acme/new"_s) }, { kRepoOther, waitingClone(u"acme/web"_s) } }));
    // The stored record has just a path and a dirty flag, so every other field comes back empty
    // instead of making the record unreadable.
    const PlatformWorkspaceRepository workspace(
        u"."_s, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(
        model->repositories(), RepositoryMap({ { kRepoAgent, { kAppRepository } }, { kRepoOther, { workspace } } }));

    // Unreadable records are ignored, then overwritten at the next save.
    defaults = std::make_shared<MemoryDefaultsStore>();
    defaults->plant(u"PlatformRepositoryClones"_s, JSONValue(u"garbage"_s));
    // Readable JSON, but the number 7 stands where a repository's object is expected, so the
    // record is ignored.
    defaults->plant(u"PlatformWorkspaceRepositories"_s, JSONValue::fromJSON(R"({"agt-00000000a001":[7]})"));
    remake();
    publish({ repoAgent(kRepoAgent, PlatformAgentState::starting) });
    EXPECT_TRUE(model->clones().isEmpty());
    EXPECT_TRUE(model->repositories().isEmpty());
    // The first change after loading writes the whole map, which replaces the unreadable text.
    model->queueClone(kRepoOther, u"acme/web"_s);
    EXPECT_EQ(kept(u"PlatformRepositoryClones"_s),
        QByteArray(R"({"agt-00000000a002":{"phase":"waiting","repo":"acme/web"}})"));
}

// ---- Workspace repositories ----------------------------------------------------------------------

TEST_F(PlatformRepositoriesTest, RepositoriesAreReadOnlyWhileTheAgentIsAwake)
{
    // The four states in which a workspace can be read come first; in the other seven the model
    // sends nothing and shows no repositories.
    const std::pair<PlatformAgentState::Case, bool> states[] = {
        { PlatformAgentState::idle, true },
        { PlatformAgentState::running, true },
        { PlatformAgentState::waitingUser, true },
        { PlatformAgentState::waitingAgent, true },
        { PlatformAgentState::created, false },
        { PlatformAgentState::starting, false },
        { PlatformAgentState::suspended, false },
        { PlatformAgentState::archived, false },
        { PlatformAgentState::moving, false },
        { PlatformAgentState::failed, false },
        { PlatformAgentState::terminated, false },
    };
    github.setRepositories(kRepoAgent, appRepositoryJSON());
    for (const auto &[state, read] : states) {
        SCOPED_TRACE(PlatformAgentState(state).raw().toStdString());
        // Emptied for each state, so that an entry found afterwards can only come from this row's
        // read.
        context().setRepositories({});
        fake.clearRequests();
        // No agent has been put in front, so publishing a state starts no read of its own and the
        // count below is that of the explicit refresh.
        publish({ repoAgent(kRepoAgent, state) });
        runTask(model->refreshRepositories(kRepoAgent));
        EXPECT_EQ(repositoryReads(), read ? 1 : 0);
        EXPECT_EQ(model->repositories().contains(kRepoAgent), read);
    }
    // Not in the list at all: nothing either.
    fake.clearRequests();
    runTask(model->refreshRepositories(kRepoOther));
    EXPECT_EQ(repositoryReads(kRepoOther), 0);
}

TEST_F(PlatformRepositoriesTest, ARepositoriesReadReplacesTheEntryKeepsItOnFailureAndRemovesItWhenEmpty)
{
    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle) });
    github.setRepositories(kRepoAgent, appRepositoryJSON());
    runTask(model->refreshRepositories(kRepoAgent));
    ASSERT_EQ(model->repositories(), RepositoryMap({ { kRepoAgent, { kAppRepository } } }));

    // The same list again: nothing published, nothing written.
    const int changes = defaults->changes();
    int published = 0;
    // Connected after the first read, so only changes published from here on are counted.
    QObject::connect(model.get(), &PlatformModel::repositoriesChanged, model.get(), [&published] { ++published; });
    runTask(model->refreshRepositories(kRepoAgent));
    EXPECT_EQ(defaults->changes(), changes);
    EXPECT_EQ(published, 0);

    // A failed read keeps what is shown.
    github.answerRepositories(kRepoAgent, FakeResponse::error(503, u"unavailable"_s));
    // The 503 must leave the map, the store and the published count as they were; an empty answer,
    // further down, does remove the entry.
    runTask(model->refreshRepositories(kRepoAgent));
    EXPECT_EQ(model->repositories(), RepositoryMap({ { kRepoAgent, { kAppRepository } } }));
    EXPECT_EQ(defaults->changes(), changes);
    EXPECT_EQ(published, 0);

    // None left: the entry goes, and with the map empty, the kept key too.
    github.setRepositories(kRepoAgent, {});
    runTask(model->refreshRepositories(kRepoAgent));
    EXPECT_TRUE(model->repositories().isEmpty());
    EXPECT_FALSE(kept(u"PlatformWorkspaceRepositories"_s));
}

TEST_F(PlatformRepositoriesTest, TheAgentOnScreenHasItsRepositoriesReadEachTimeItTurnsIdle)
{
    github.setRepositories(kRepoAgent, appRepositoryJSON());
    // Only the agent in front has its repositories read when it turns idle, so this comes before
    // the first list.
    model->setInFront(kRepoAgent);
    const struct
    {
        const char *name;
        QList<PlatformAgent> list;
        // The total since the test began and not the number for this step: it stays at 1 after the
        // one change from running to idle.
        int reads;
    } steps[] = {
        { "first seen idle: not a change", { repoAgent(kRepoAgent, PlatformAgentState::idle) }, 0 },
        { "running", { repoAgent(kRepoAgent, PlatformAgentState::running) }, 0 },
        { "idle again", { repoAgent(kRepoAgent, PlatformAgentState::idle) }, 1 },
        { "still idle", { repoAgent(kRepoAgent, PlatformAgentState::idle, u"Renamed"_s) }, 1 },
        { "another agent turns idle",
            { repoAgent(kRepoAgent, PlatformAgentState::idle), repoAgent(kRepoOther, PlatformAgentState::idle) }, 1 },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        publish(step.list);
        // This is met as soon as the count fits, so for a step that expects no new read it passes
        // at once. A read started by mistake is caught by the final count.
        ASSERT_TRUE(spinFor([&] { return repositoryReads() == step.reads; }));
    }
    ASSERT_TRUE(spinFor([this] { return !model->repositories().isEmpty(); }));
    // One more read of our own: any read a step started by mistake has come in before it.
    runTask(model->refreshRepositories(kRepoAgent));
    // One read from the turn to idle and one from the refresh just above.
    EXPECT_EQ(repositoryReads(), 2);
    EXPECT_EQ(repositoryReads(kRepoOther), 0);
}

// ---- GitHub connection -----------------------------------------------------------------------------

TEST_F(PlatformRepositoriesTest, AStatusReadClearsGitHubOnlyWhenThePlatformHasNone)
{
    fake.on("GET", u"/v1/platform/github"_s, [](const RecordedRequest &) { return githubStatusAnswer(true); });
    runTask(model->refreshGitHub());
    const std::optional<PlatformGitHubStatus> connected = PlatformGitHubStatus(true, u"ann"_s, std::nullopt);
    ASSERT_EQ(model->github(), connected);

    fake.on("GET", u"/v1/platform/github"_s,
        [](const RecordedRequest &) { return FakeResponse::error(503, u"unavailable"_s); });
    // A 503 says nothing about the account, so the status read last stays.
    runTask(model->refreshGitHub());
    EXPECT_EQ(model->github(), connected);

    fake.on("GET", u"/v1/platform/github"_s,
        [](const RecordedRequest &) { return FakeResponse::error(404, u"not_deployed"_s); });
    // The code not_deployed says that the platform has no GitHub connection to offer, so the
    // status goes back to unknown instead of being shown as not connected.
    runTask(model->refreshGitHub());
    EXPECT_EQ(model->github(), std::nullopt);
}

TEST_F(PlatformRepositoriesTest, ConnectingOpensThePlatformsPageAndWatchesUntilConnected)
{
    // Built from the fake platform's own origin, because an address elsewhere would be turned down
    // and not opened.
    const QString page = fake.origin().toString() + u"/github/connect?state=s1"_s;
    fake.on("POST", u"/v1/platform/github/connect"_s, [page](const RecordedRequest &) {
        return FakeResponse::ok(repoJSON(QJsonObject { { u"url"_s, page } }));
    });
    github.setConnectingReads(4, u"ann"_s);

    // An empty answer means success; otherwise the call returns the sentence to show.
    EXPECT_EQ(runTask(model->connectGitHub()), std::nullopt);
    EXPECT_EQ(opener->opened(), QList<QUrl>({ QUrl(page) }));
    // The poll begins with a pause and reads only after it, so one sleeper and no status read is
    // the state right after connecting.
    ASSERT_EQ(sleeps.sleeping(), 1);
    // A second connect replaces the first poll: one poll is left.
    EXPECT_EQ(runTask(model->connectGitHub()), std::nullopt);
    // Two pauses of 3 s have been asked for but only one still runs, so the first poll was stopped
    // and did not go on beside the second.
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 1 && paused(3s) == 2; }));

    ASSERT_TRUE(drive(3s, [this] { return !area().watchingGitHub(); }));
    // Four reads not connected, the fifth connected; then no more.
    EXPECT_EQ(statusReads(), 5);
    EXPECT_EQ(model->github(), PlatformGitHubStatus(true, u"ann"_s, std::nullopt));
    // One pause from the replaced poll, and five from the second one, each followed by a read.
    EXPECT_EQ(paused(3s), 6);
}

TEST_F(PlatformRepositoriesTest, TheConnectPollEndsAfter60ReadsAndSurvivesFailedOnes)
{
    const QString page = fake.origin().toString() + u"/github/connect"_s;
    fake.on("POST", u"/v1/platform/github/connect"_s, [page](const RecordedRequest &) {
        return FakeResponse::ok(repoJSON(QJsonObject { { u"url"_s, page } }));
    });
    int reads = 0;
    fake.on("GET", u"/v1/platform/github"_s, [&reads](const RecordedRequest &) {
        // Odd reads fail and even ones answer that nothing is connected: 1 fails, 2 answers, 3
        // fails, and so on. An even limit therefore ends on an answered read.
        return ++reads % 2 ? FakeResponse::error(503, u"unavailable"_s) : githubStatusAnswer(false);
    });
    EXPECT_EQ(runTask(model->connectGitHub()), std::nullopt);
    // One step for each read the poll may make: 60 reads with 3 s before each take 180 s of
    // virtual time.
    ASSERT_TRUE(drive(
        3s, [this] { return !area().watchingGitHub(); }, PlatformGitHubFollow::connectionReads));
    // Failed reads count towards the limit as well; if they did not, the fake would have been
    // asked about twice as often.
    EXPECT_EQ(statusReads(), PlatformGitHubFollow::connectionReads);
    EXPECT_EQ(model->github(), PlatformGitHubStatus(false, std::nullopt, std::nullopt));
}

TEST_F(PlatformRepositoriesTest, AConnectAddressNotOnThePlatformsConnectPageOpensNothing)
{
    // The same port and path on another loopback host, while the next address has the right origin
    // but another path. Both parts must fit before the browser is opened.
    const QString other = u"http://127.0.0.2:"_s + QString::number(fake.port()) + u"/github/connect"_s;
    const QString elsewhere = fake.origin().toString() + u"/login"_s;
    for (const QString &address : { other, elsewhere, u"https://github.com/login/oauth"_s }) {
        SCOPED_TRACE(address.toStdString());
        fake.on("POST", u"/v1/platform/github/connect"_s, [address](const RecordedRequest &) {
            return FakeResponse::ok(repoJSON(QJsonObject { { u"url"_s, address } }));
        });
        EXPECT_EQ(runTask(model->connectGitHub()), repoSentence(u"unavailable"_s));
    }
    EXPECT_TRUE(opener->opened().isEmpty());
    EXPECT_FALSE(area().watchingGitHub());
    // An address that was turned down starts no poll either, since there is no page on which the
    // person could connect.
    EXPECT_EQ(statusReads(), 0);
}

TEST_F(PlatformRepositoriesTest, DisconnectingReadsTheStatusAgainAlsoAfterAFailure)
{
    fake.on("GET", u"/v1/platform/github"_s, [](const RecordedRequest &) { return githubStatusAnswer(false); });
    fake.on("DELETE", u"/v1/platform/github"_s,
        [](const RecordedRequest &) { return FakeResponse::error(503, u"unavailable"_s); });
    // The failure's sentence is returned and the status is read all the same, so the model shows
    // what the platform now holds.
    EXPECT_EQ(runTask(model->disconnectGitHub()), repoSentence(u"unavailable"_s));
    EXPECT_EQ(statusReads(), 1);

    fake.on("DELETE", u"/v1/platform/github"_s, [](const RecordedRequest &) { return FakeResponse::ok("{}"); });
    EXPECT_EQ(runTask(model->disconnectGitHub()), std::nullopt);
    EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/github"_s);
    // The DELETE goes to the same path, so the path alone does not show a second read; this count
    // takes in GET requests only.
    EXPECT_EQ(statusReads(), 2);
    EXPECT_EQ(model->github(), PlatformGitHubStatus(false, std::nullopt, std::nullopt));
}

TEST_F(PlatformRepositoriesTest, GitHubRepositoriesAreReadOnceWhenConnectedAndAgainOnlyWhenAsked)
{
    // Numbers the answers so that the lists differ: the first names acme/app1, the second fails,
    // the third names acme/app3.
    int answer = 0;
    fake.on("GET", u"/v1/platform/github/repos"_s, [&answer](const RecordedRequest &) {
        ++answer;
        if (answer == 2)
            return FakeResponse::error(503, u"unavailable"_s);
        return FakeResponse::ok(repoJSON(QJsonObject { { u"repos"_s,
            QJsonArray { QJsonObject { { u"fullName"_s, QString(u"acme/app"_s + QString::number(answer)) },
                { u"private"_s, false }, { u"sizeKB"_s, 10 } } } } }));
    });
    const auto reads = [this] { return requestsTo("GET", u"/v1/platform/github/repos"_s); };

    // Not read, and not connected: nothing is asked.
    runTask(model->loadGitHubRepos(true));
    // Until here the status was unknown, from here on it is known as not connected. Neither lets
    // the list be read, even when it is asked for with true.
    context().setGithub(PlatformGitHubStatus(false, std::nullopt, std::nullopt));
    runTask(model->loadGitHubRepos(true));
    EXPECT_EQ(reads(), 0);

    context().setGithub(PlatformGitHubStatus(true, u"ann"_s, std::nullopt));
    // With false the list is read only if there is none yet, so the same call further down sends
    // nothing. With true it is read again each time.
    runTask(model->loadGitHubRepos(false));
    ASSERT_TRUE(model->githubRepos());
    const PlatformGitHubRepoList first = *model->githubRepos();
    EXPECT_EQ(first.repos.size(), 1);
    runTask(model->loadGitHubRepos(false));
    EXPECT_EQ(reads(), 1);

    // A failed read keeps the list beside its sentence; the next good one clears the sentence.
    runTask(model->loadGitHubRepos(true));
    EXPECT_EQ(model->githubRepos(), first);
    EXPECT_EQ(model->githubReposFailure(), repoSentence(u"unavailable"_s));
    runTask(model->loadGitHubRepos(true));
    // The third answer names another repository than the first, so a list that was merely kept
    // would be noticed.
    EXPECT_NE(model->githubRepos(), first);
    EXPECT_EQ(model->githubReposFailure(), std::nullopt);
    EXPECT_EQ(reads(), 3);
}

TEST_F(PlatformRepositoriesTest, UsingTheAccountsGitHubSavesOnlyAProfileWhoseGitHubIsOff)
{
    library.putCredential(jsonObject(R"({"id":"oa-key","kind":"api-key","provider":"openai"})"));
    library.putProfile(jsonObject(R"({"id":"off","name":"Off","access":{"credentials":["github.off","oa-key"]}})"), 7);
    library.putProfile(jsonObject(R"({"id":"plain","name":"Plain","access":{"credentials":["oa-key"]}})"), 2);
    library.putProfile(jsonObject(R"({"id":"stale","name":"Stale","access":{"credentials":["github.off"]}})"), 3);
    context().setSupport(PlatformSupport::present({}));
    runTask(model->refresh());
    // useAccountGitHub() works on the profiles read last, so all three must have arrived before
    // the log is cleared.
    ASSERT_EQ(model->profiles().size(), 3);
    fake.clearRequests();

    EXPECT_EQ(runTask(model->useAccountGitHub(u"missing"_s)), repoSentence(u"profile_not_found"_s));
    EXPECT_EQ(runTask(model->useAccountGitHub(u"plain"_s)), std::nullopt);
    // Holds for both calls above: an unknown profile is answered without asking the platform, and
    // one without github.off has nothing to change and counts as done.
    EXPECT_EQ(fake.requestCount(), 0);

    // Saved with the version last read, then the model is refreshed (its first read is the list).
    EXPECT_EQ(runTask(model->useAccountGitHub(u"off"_s)), std::nullopt);
    // Checked with ASSERT because the request at index 1 is looked at below.
    ASSERT_GE(fake.requestCount(), 2);
    const RecordedRequest put = fake.requests().constFirst();
    EXPECT_EQ(put.method + ' ' + put.path.toUtf8(), QByteArray("PUT /v1/platform/profiles/off"));
    // The version sent is the 7 stored with the profile above, by which the platform can tell
    // whether the profile has changed in between.
    EXPECT_EQ(QJsonDocument::fromJson(put.body).object().value(u"version"_s).toInteger(), 7);
    EXPECT_EQ(fake.requests().at(1).path, u"/v1/platform/agents"_s);
    // Only github.off is taken out; the other credential of the profile stays.
    EXPECT_EQ(library.profile(u"off"_s)->document.value(u"access"_s).toObject().value(u"credentials"_s).toArray(),
        QJsonArray({ u"oa-key"_s }));
    const std::optional<PlatformDocument> refreshed = model->document(u"off"_s);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->credentials(), QStringList({ u"oa-key"_s }));

    // Refused (changed elsewhere since the last read): its sentence, and no refresh.
    library.putProfile(jsonObject(R"({"id":"stale","name":"Stale","access":{"credentials":["github.off"]}})"), 4);
    fake.clearRequests();
    // The model still holds version 3 from its last read while the library is now at 4, so the
    // save is refused.
    EXPECT_EQ(runTask(model->useAccountGitHub(u"stale"_s)), repoSentence(u"profile_conflict"_s));
    EXPECT_EQ(fake.requestCount(), 1);
}

// ---- Branch transfer ---------------------------------------------------------------------------------

TEST_F(PlatformRepositoriesTest, TransfersEndWithTheSentenceOfHowTheOperationEnded)
{
    struct Case
    {
        const char *name;
        RepositoryTransfer direction;
        std::function<void(FakeGitHubArea &)> arrange;
        // In each row one of the two texts is set: the first tells how the operation ended, the
        // second why it failed.
        RepositoryTransferOutcome expected;
        // One read when the operation ended as done, even with nothing new; none after a failure
        // or a refusal.
        int repositoryReads;
    };
    const auto ending = [](QJsonObject ending) { return [ending](FakeGitHubArea &area) { area.setEnding(ending); }; };
    const QJsonObject upToDate { { u"state"_s, u"done"_s }, { u"result"_s, u"up-to-date"_s } };
    const Case cases[] = {
        { "push, nothing new", RepositoryTransfer::push, ending(upToDate),
            { u"GitHub already has everything on main."_s, std::nullopt }, 1 },
        { "pull, nothing new", RepositoryTransfer::pull, ending(upToDate),
            { u"GitHub has nothing newer on main. To send the agent’s commits to acme/app, use Push."_s, std::nullopt },
            1 },
        { "a result that is not text", RepositoryTransfer::push,
            ending(QJsonObject { { u"state"_s, u"done"_s }, { u"result"_s, 7 } }),
            { RepositoryLine::result(QString(), false, u"main"_s, u"acme/app"_s), std::nullopt }, 1 },
        { "failed with a code", RepositoryTransfer::push,
            ending(QJsonObject { { u"state"_s, u"failed"_s }, { u"error"_s, u"github_busy"_s } }),
            { std::nullopt, repoSentence(u"github_busy"_s) }, 0 },
        { "a failed read ends it at once", RepositoryTransfer::pull,
            [](FakeGitHubArea &area) { area.failReads({ FakeResponse::error(404, u"github_operation_not_found"_s) }); },
            { std::nullopt, repoSentence(u"github_operation_not_found"_s) }, 0 },
        { "refused to start", RepositoryTransfer::push,
            [](FakeGitHubArea &area) { area.refuseStarts({ FakeResponse::error(409, u"workspace_busy"_s) }); },
            { std::nullopt, repoSentence(u"workspace_busy"_s) }, 0 },
    };
    // The agent has to be idle here, as the workspace is read after a transfer only while its
    // agent is awake.
    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle) });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearRequests();
        // Two reads find the operation running before the ending is given. These defaults come
        // before arrange(), which may replace the ending; the other way round they would overwrite
        // the row's own.
        github.setRunningReads(2);
        github.setEnding(QJsonObject { { u"state"_s, u"done"_s } });
        c.arrange(github);
        // A transfer is stricter than a clone: a failed operation read ends it at once, while a
        // clone waits through a 503 and takes a vanished operation as busy.
        EXPECT_EQ(transferred(c.direction), c.expected);
        EXPECT_EQ(repositoryReads(), c.repositoryReads);
    }
    // The first start belongs to the first row, a push. Its body names the folder in the
    // workspace, the branch and the GitHub repository.
    const QJsonObject sent = github.starts().constFirst();
    EXPECT_EQ(sent, QJsonObject({ { u"path"_s, u"app"_s }, { u"branch"_s, u"main"_s }, { u"repo"_s, u"acme/app"_s } }));
}

TEST_F(PlatformRepositoriesTest, ARepositoryWithoutBranchOrGitHubNameIsNotTransferred)
{
    // Each copy lacks one of the two names a transfer needs, so either one missing is shown to be
    // enough for the refusal, in both directions.
    PlatformWorkspaceRepository noBranch = kAppRepository;
    noBranch.branch.reset();
    PlatformWorkspaceRepository noGitHub = kAppRepository;
    noGitHub.github.reset();
    for (const PlatformWorkspaceRepository &repository : { noBranch, noGitHub }) {
        for (const RepositoryTransfer direction : { RepositoryTransfer::pull, RepositoryTransfer::push }) {
            // Can be waited for directly, because the refusal comes before any request or pause.
            EXPECT_EQ(runTask(model->transfer(direction, kRepoAgent, repository)),
                RepositoryTransferOutcome({ std::nullopt, repoSentence(u"push_no_github_remote"_s) }));
        }
    }
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(PlatformRepositoriesTest, ATransferThatNeverEndsFailsAfter1800ReadsWithTheRepositoriesRead)
{
    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle) });
    // Keeps the operation running for as long as the model reads it, so the transfer gives up by
    // itself.
    github.setRunningReads(PlatformGitHubFollow::operationReads);
    EXPECT_EQ(transferred(RepositoryTransfer::push, PlatformGitHubFollow::operationReads),
        RepositoryTransferOutcome({ std::nullopt, repoSentence(u"github_transfer_failed"_s) }));
    EXPECT_EQ(operationReads(), PlatformGitHubFollow::operationReads);
    // Giving up still reads the workspace, unlike an operation that reported its failure.
    EXPECT_EQ(repositoryReads(), 1);
}

TEST_F(PlatformRepositoriesTest, WithoutAServiceOrPersonOperationsAnswerWhyAndReadsDoNothing)
{
    user.reset();
    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle) });
    // Set to connected so that only the missing person can keep the list of GitHub repositories
    // from being read below.
    context().setGithub(PlatformGitHubStatus(true, u"ann"_s, std::nullopt));
    const QString signIn = repoSentence(u"sign_in_required"_s);
    EXPECT_EQ(runTask(model->connectGitHub()), signIn);
    EXPECT_EQ(runTask(model->disconnectGitHub()), signIn);
    EXPECT_EQ(runTask(model->transfer(RepositoryTransfer::push, kRepoAgent, kAppRepository)),
        RepositoryTransferOutcome({ std::nullopt, signIn }));
    runTask(model->refreshGitHub());
    runTask(model->loadGitHubRepos(true));
    runTask(model->refreshRepositories(kRepoAgent));
    model->queueClone(kRepoAgent, u"acme/app"_s);
    // The agent is idle and a clone waits, so this pass would start it if someone were signed in.
    // It stays waiting and is not turned into a failure.
    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle, u"Again"_s) });
    EXPECT_TRUE(area().cloneTasks().isEmpty());
    EXPECT_EQ(model->clones(), Clones({ { kRepoAgent, waitingClone() } }));
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(PlatformRepositoriesTest, ASeededModelSendsNothingAndKeepsNothing)
{
    defaults->plant(
        u"PlatformRepositoryClones"_s, JSONValue::fromJSON(R"({"agt-00000000a002":{"repo":"a/b","phase":"waiting"}})"));
    // The planted clone belongs to kRepoOther; its absence from the clones below shows that a
    // seeded model does not load what is stored.
    remake(true);
    context().setGithub(PlatformGitHubStatus(true, u"ann"_s, std::nullopt));
    model->queueClone(kRepoAgent, u"acme/app"_s);
    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle) });
    runTask(model->refreshGitHub());
    runTask(model->loadGitHubRepos(true));
    runTask(model->refreshRepositories(kRepoAgent));
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(model->clones(), Clones({ { kRepoAgent, waitingClone() } }));
    // Planting a record does not count as a change, so 0 means that the queued clone was shown but
    // not written.
    EXPECT_EQ(defaults->changes(), 0);
}

// ---- Another person ---------------------------------------------------------------------------------

TEST_F(PlatformRepositoriesTest, WhenAnotherPersonSignsInTheLastPersonsClonesAndPollsStop)
{
    // Neither person's platform offers agents, so the probes start no loops of their own.
    library.force(FakeLibraryArea::Route::runtimes, FakeResponse::error(404, u"not_deployed"_s));
    runTask(model->signedIn(u"person-a"_s));
    // Person A: repositories read, a clone following its operation, a transfer under way and
    // the connect poll watching.
    github.setRepositories(kRepoAgent, appRepositoryJSON());
    // Published before the refresh, since repositories are read only for a listed agent that is
    // awake.
    publish({ repoAgent(kRepoAgent, PlatformAgentState::idle), repoAgent(kRepoOther, PlatformAgentState::idle) });
    runTask(model->refreshRepositories(kRepoAgent));
    model->queueClone(kRepoOther, u"acme/web"_s);
    // The changed name makes this a new list, and the pass it causes starts the clone queued just
    // before.
    publish(
        { repoAgent(kRepoAgent, PlatformAgentState::idle), repoAgent(kRepoOther, PlatformAgentState::idle, u"B"_s) });
    auto transfer = std::make_shared<std::optional<RepositoryTransferOutcome>>();
    // The transfer has to be still running when the person changes, so it is collected into a slot
    // and not waited for here.
    QCoro::Task<void> transferring
        = repoCollect(model->transfer(RepositoryTransfer::push, kRepoAgent, kAppRepository), transfer);
    const QString page = fake.origin().toString() + u"/github/connect"_s;
    fake.on("POST", u"/v1/platform/github/connect"_s, [page](const RecordedRequest &) {
        return FakeResponse::ok(repoJSON(QJsonObject { { u"url"_s, page } }));
    });
    fake.on("GET", u"/v1/platform/github"_s, [](const RecordedRequest &) { return githubStatusAnswer(false); });
    EXPECT_EQ(runTask(model->connectGitHub()), std::nullopt);
    // Three pauses at once: the clone and the transfer before their operation reads, and the
    // connect poll before its status read.
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 3; }));
    ASSERT_FALSE(model->repositories().isEmpty());
    ASSERT_EQ(model->clones().value(kRepoOther).phase, RepositoryClone::Phase::cloning);

    // The signed-in person is changed first and the model is told afterwards, so its work for
    // person B runs with person B signed in.
    signIn(u"person-b"_s);
    runTask(model->signedIn(u"person-b"_s));
    EXPECT_TRUE(model->clones().isEmpty());
    EXPECT_TRUE(model->repositories().isEmpty());
    EXPECT_EQ(model->github(), std::nullopt);
    EXPECT_TRUE(area().cloneTasks().isEmpty());
    EXPECT_FALSE(area().watchingGitHub());
    // What was kept for A is not kept for B.
    EXPECT_FALSE(kept(u"PlatformRepositoryClones"_s));
    EXPECT_FALSE(kept(u"PlatformWorkspaceRepositories"_s));

    // A's pauses end as stopped: no further read of A's operations or of the status.
    ASSERT_TRUE(spinFor([&transfer] { return transfer->has_value(); }));
    // A stopped transfer still answers its caller, with the sentence of a cancelled operation, so
    // nobody is left waiting for it.
    EXPECT_EQ(**transfer, RepositoryTransferOutcome({ std::nullopt, CancelledError().userText() }));
    EXPECT_EQ(sleeps.sleeping(), 0);
    const qsizetype operationsBefore = operationReads();
    const qsizetype statusBefore = statusReads();
    // One hour is far beyond the pauses of 2 s and 3 s, so a loop still alive would wake and read
    // during the turns below.
    sleeps.advance(1h);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(operationReads(), operationsBefore);
    EXPECT_EQ(statusReads(), statusBefore);
    EXPECT_TRUE(model->clones().isEmpty());
}

} // namespace
