/*
 * Runs whole command lines through CloudCommandDispatch::run in this process and checks the exit
 * code, the printed text and the requests that result. The fixture puts one agent into the fake
 * platform and hands the dispatcher its own console, clock, sleep, stop token, sign-in and attach
 * functions. Those functions write into fixture members, which a test reads once run() has
 * returned. The members last for one test, so several runs inside a test add to the same lists and
 * counts.
 */
#include "CommandLine/CloudCommandDispatch.h"

#include "Cloud/CloudWords.h"
#include "CommandLine/PlatformCLI.h"
#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeMovesArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/RecordingConsole.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using quenby::test::FakeAgentsArea;
using quenby::test::FakeMovesArea;
using quenby::test::FakePlatform;
using quenby::test::FakeResponse;
using quenby::test::RecordingConsole;
using quenby::test::runTask;
using quenby::test::TestClock;

namespace quenby {
namespace {

// The driver in this process, against the fake platform, with time that moves only when the
// move follower pauses: each pause moves the clock on by what it asked for, at once.
class CloudCommandDispatchTest : public ::testing::Test
{
protected:
    CloudCommandDispatchTest()
    {
        // Tests name the agent by "scout" on the command line, while the move paths carry its id.
        // Its placement is local, so a move to the cloud is a real change of place.
        const QJsonObject agent { { u"id"_s, u"agt-00000000000a"_s }, { u"name"_s, u"scout"_s },
            { u"state"_s, u"idle"_s }, { u"profile"_s, QJsonObject { { u"id"_s, u"builder"_s } } },
            { u"placement"_s, QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, u"dev-00000000000c"_s } } } };
        platform.area<FakeAgentsArea>().putAgent(agent);
        // Takes the id and placement out of the same object, so both fake areas describe one agent
        // in one place.
        platform.area<FakeMovesArea>().addAgent(
            agent.value(u"id"_s).toString(), agent.value(u"placement"_s).toObject());
    }

    CloudCommandContext context()
    {
        CloudCommandContext made;
        made.console = console;
        // The socket path is one that should not exist, which keeps a run away from an agent
        // daemon that happens to be running on the machine.
        made.agentd = [](double timeout) {
            return AgentdClient(u"/nonexistent/agentd.sock"_s, timeout, timeout, true, AgentdPeer::Rule::refuse());
        };
        made.clock = clock;
        // Must advance the same clock that the context carries: a follower that measures its limit
        // by that clock would otherwise never reach it. It finishes without suspending, so 45
        // minutes of pauses cost almost no real time.
        made.sleep = [this](std::chrono::milliseconds duration, std::stop_token) -> QCoro::Task<void> {
            pauses.append(duration);
            clock->advance(duration);
            co_return;
        };
        // The token shares its state with the fixture's stop source, so a test can interrupt a run
        // that is already under way.
        made.stop = stop.get_token();
        return made;
    }

    CloudCommandDispatch::SignIn signIn()
    {
        // Counts each sign-in when the coroutine body runs, which lets a test prove that a command
        // never asked for an account. The HTTP client is pointed at the fake platform's origin,
        // and the account's UUID is new each time, so no expectation can rest on it.
        return [this]() -> QCoro::Task<std::optional<CloudCommandAccount>> {
            ++signIns;
            co_return CloudCommandAccount { CloudHTTPClient(platform.origin(),
                                                []() -> QCoro::Task<QString> { co_return u"token"_s; }),
                QUuid::createUuid(), CloudSSHIdentity(u"/home/ada/.local/share/Larkwell/Cloud SSH"_s) };
        };
    }

    // Drives the dispatcher's coroutine to its end and returns its exit code. The context and
    // sign-in function are built anew for each call, but they refer to the fixture's shared
    // console, clock and stop source.
    int run(const QStringList &words)
    {
        // This lambda is a plain function that records the request first and then returns the task
        // of a separate coroutine, so the recording does not depend on that task being awaited.
        CloudCommandDispatch::Attach attach = [this](CloudCommandAccount, AttachRequest request) {
            attached.append(request);
            return attachAnswer();
        };
        return runTask(CloudCommandDispatch::run(words, u"/work"_s, u"/home/ada"_s, signIn(), attach, context()));
    }

    static QCoro::Task<int> attachAnswer() { co_return 3; }

    FakePlatform platform;
    std::shared_ptr<RecordingConsole> console = std::make_shared<RecordingConsole>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::stop_source stop;
    QList<std::chrono::milliseconds> pauses;
    QList<AttachRequest> attached;
    int signIns = 0;
};

TEST_F(CloudCommandDispatchTest, AMoveStillRunningAfterFortyFiveMinutesEndsWithFourAndKeepsWhatWasPrinted)
{
    FakeMovesArea &moves = platform.area<FakeMovesArea>();
    // The move gets four steps on (its first line) at its first read, and never further.
    int reads = 0;
    // Answers each read of a move from the fake's current state. The handler holds the local
    // variables by reference, so it may only be called while this test body is running.
    platform.onPrefix(
        "GET", u"/v1/platform/agents/agt-00000000000a/moves/"_s, [&](const quenby::test::RecordedRequest &r) {
            const QString id = r.path.section(u'/', -1);
            // The test looks at the count before raising it, so only the first read advances the
            // move; later reads return the same unfinished state.
            if (reads++ == 0) {
                for (int step = 0; step < 4; ++step)
                    moves.advance(id);
            }
            return FakeResponse::ok(QJsonDocument(QJsonObject { { u"move"_s, *moves.move(id) } }).toJson());
        });

    EXPECT_EQ(run({ u"move"_s, u"scout"_s, u"--to"_s, u"cloud"_s }), PlatformCLI::exitStillRunning);

    // One read at once, then one a second until the limit: 2,700 pauses of a second.
    EXPECT_EQ(pauses.size(), 2700);
    // Pauses are stored in milliseconds and compare equal to 1s only at exactly 1000, so a growing
    // or shortened interval would fail here.
    EXPECT_TRUE(std::all_of(pauses.begin(), pauses.end(), [](auto pause) { return pause == 1s; }));
    EXPECT_EQ(reads, 2701);
    // The title and the finished step stay, each once; nothing closes the move.
    EXPECT_EQ(console->output.toStdString(), "Moving scout to the cloud\n✓ State synchronized\n");
    EXPECT_EQ(console->errors.toStdString(),
        "This move is taking longer than usual. It carries on by itself, and the agent's page shows where it is "
        "once it's done.\n");
}

TEST_F(CloudCommandDispatchTest, ARefusedMoveIsPrintedAsTheFailureItIs)
{
    const struct
    {
        int status;
        QString code;
        std::optional<QString> detail;
        std::string said;
    } rows[] = {
        // A code the failure table does not list: its general sentence, never the code.
        { 404, u"not_found"_s, std::nullopt, CloudWords::defaultSentence().toStdString() + "\n" },
        { 409, u"move_in_progress"_s, std::nullopt,
            "This agent is already moving. Its page shows how far that move has come, and `larkwell ls` lists "
            "it as Moving until it ends.\n" },
        // The platform's detail follows the sentence on a line of its own.
        { 409, u"move_gremlins"_s, u"the copy is locked"_s,
            CloudWords::defaultSentence().toStdString() + "\nthe copy is locked\n" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code.toStdString());
        // The rows share one console, so text left from an earlier row would spoil the exact
        // comparisons below.
        console->errors.clear();
        console->output.clear();
        platform.area<FakeMovesArea>().force(
            FakeMovesArea::Route::request, FakeResponse::error(row.status, row.code, row.detail));
        EXPECT_EQ(run({ u"move"_s, u"scout"_s, u"--to"_s, u"cloud"_s }), PlatformCLI::exitFailed);
        EXPECT_EQ(console->errors.toStdString(), row.said);
        // Nothing claims the move began, let alone that it ended.
        EXPECT_TRUE(console->output.isEmpty()) << console->output.toStdString();
    }
}

TEST_F(CloudCommandDispatchTest, AnInterruptEndsTheRunWithoutWaitingForThePlatform)
{
    platform.area<FakeAgentsArea>().force(FakeAgentsArea::Route::list, FakeResponse::stall());
    platform.area<FakeMovesArea>();
    // The person presses Ctrl+C once the agent list is asked for and hangs.
    QTimer watcher;
    // The timer can fire only while the event loop turns during run(). It may fire again after the
    // stop is requested, which is harmless because a repeated request has no effect.
    QObject::connect(&watcher, &QTimer::timeout, [this] {
        if (platform.requestCount() >= 2)
            stop.request_stop();
    });
    // This interval is real time, unlike the test clock, which stands still while no pause is
    // made.
    watcher.start(5);

    // The stalled list gives no answer to wait for, so coming back from run() at all shows that
    // the stop broke the wait.
    EXPECT_EQ(run({ u"move"_s, u"scout"_s, u"--to"_s, u"cloud"_s }), CloudCommandDispatch::interruptedExit);
    EXPECT_TRUE(console->output.isEmpty());
    EXPECT_TRUE(console->errors.isEmpty());
}

TEST_F(CloudCommandDispatchTest, HelpAndUsageErrorsNeverSignIn)
{
    EXPECT_EQ(run({ u"help"_s }), PlatformCLI::exitDone);
    EXPECT_EQ(run({ u"run"_s }), PlatformCLI::exitUsage);
    EXPECT_EQ(run({ u"presync"_s }), PlatformCLI::exitUsage);
    EXPECT_EQ(run({ u"fetch"_s }), PlatformCLI::exitUsage);
    // Checked after all four commands, so a sign-in or request by any one of them would show.
    EXPECT_EQ(signIns, 0);
    EXPECT_EQ(platform.requestCount(), 0);
}

TEST_F(CloudCommandDispatchTest, AttachGetsTheGrammarsRequestAndItsCodeIsTheRunsCode)
{
    EXPECT_EQ(run({ u"attach"_s, u"scout"_s, u"--shell"_s, u"--session"_s, u"shell-2"_s }), 3);
    // Stops the test here if nothing was attached, since first() needs a list that is not empty.
    ASSERT_EQ(attached.size(), 1);
    // Only the flag for --shell is true. The extra parentheses keep the macro from splitting the
    // braced list at its commas.
    EXPECT_EQ(attached.first(), (AttachRequest { u"scout"_s, false, false, true, u"shell-2"_s }));
    EXPECT_EQ(signIns, 1);
}

} // namespace
} // namespace quenby
