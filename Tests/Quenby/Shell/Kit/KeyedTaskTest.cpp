/*
 * Drives KeyedTask with coroutine bodies and watches their stop tokens. A run with the key already
 * held must be refused, while a new key, stop() or the task's destruction must request a stop on
 * the body in progress. Stopping is cooperative: a body waiting on the gate goes on until the gate
 * opens and then sees the request, whereas a pause given the token ends early with CancelledError.
 * What a body records lives outside its owner, so the tests can read it after the owner is gone.
 */
#include "Shell/Kit/KeyedTask.h"

#include "Support/Failure.h"
#include "Support/Pause.h"

#include "Support/RunTask.h"

#include <QFuture>
#include <QFutureInterface>
#include <QList>
#include <QString>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// What one body saw, kept outside the body's owner so it outlives it.
struct KeyedRun
{
    // Stays a default token, for which stop_possible() is false, until the body starts, so it also
    // tells whether the body ever ran.
    std::stop_token token;
    bool ended = false;
    bool stoppedAtEnd = false;
};

// Bodies that wait on a gate the test opens, recording each run.
struct KeyedBodies
{
    // One entry for each call of body(), in call order, including bodies that KeyedTask then
    // refuses to start.
    QList<std::shared_ptr<KeyedRun>> runs;
    QFutureInterface<int> gate;

    // Marks the future as started but unfinished, so bodies that await it suspend until open().
    KeyedBodies() { gate.reportStarted(); }

    KeyedTask::Body body()
    {
        auto run = std::make_shared<KeyedRun>();
        runs.append(run);
        const QFuture<int> opened = gate.future();
        // The captures share the run and the future by value, so the body needs nothing from this
        // object once it is made.
        return [run, opened](std::stop_token stop) -> QCoro::Task<void> {
            run->token = stop;
            co_await opened;
            run->stoppedAtEnd = stop.stop_requested();
            run->ended = true;
        };
    }

    void open()
    {
        gate.reportResult(1);
        gate.reportFinished();
    }
};

TEST(KeyedTaskTest, TheSameKeyDoesNotRestart)
{
    KeyedTask task;
    KeyedBodies bodies;
    EXPECT_TRUE(task.run(u"git"_s, bodies.body()));
    EXPECT_FALSE(task.run(u"git"_s, bodies.body()));
    EXPECT_EQ(task.key(), u"git"_s);
    // run() has returned without an event loop turn in between, so a token already set here means
    // the body starts inside the call, up to its first wait.
    ASSERT_TRUE(bodies.runs[0]->token.stop_possible());
    EXPECT_FALSE(bodies.runs[0]->token.stop_requested());
    EXPECT_FALSE(bodies.runs[1]->token.stop_possible()) << "the second body never started";

    bodies.open();
    ASSERT_TRUE(spinFor([&] { return bodies.runs[0]->ended; }));
    EXPECT_FALSE(bodies.runs[0]->stoppedAtEnd);
    // A body that ended still counts for its key.
    EXPECT_FALSE(task.run(u"git"_s, bodies.body()));
    // body() has added a third entry although the task refused to start it.
    EXPECT_EQ(bodies.runs.size(), 3);
    EXPECT_FALSE(bodies.runs[2]->token.stop_possible());
}

TEST(KeyedTaskTest, ANewKeyStopsTheOldBodyAndStartsTheNewOne)
{
    KeyedTask task;
    KeyedBodies bodies;
    ASSERT_TRUE(task.run(u"git"_s, bodies.body()));
    ASSERT_TRUE(task.run(u"Git"_s, bodies.body())) << "keys are compared exactly";
    EXPECT_TRUE(bodies.runs[0]->token.stop_requested());
    EXPECT_FALSE(bodies.runs[1]->token.stop_requested());
    EXPECT_EQ(task.key(), u"Git"_s);

    bodies.open();
    // Both bodies wait on the one gate, so the stopped one gets to its end as well.
    ASSERT_TRUE(spinFor([&] { return bodies.runs[0]->ended && bodies.runs[1]->ended; }));
    EXPECT_TRUE(bodies.runs[0]->stoppedAtEnd) << "the old body sees its stop after its wait";
    EXPECT_FALSE(bodies.runs[1]->stoppedAtEnd);

    // Back to the first key is a change too.
    ASSERT_TRUE(task.run(u"git"_s, bodies.body()));
    EXPECT_TRUE(bodies.runs[1]->token.stop_requested());
}

TEST(KeyedTaskTest, StopStopsTheBodyAndTheNextRunStartsAgain)
{
    KeyedTask task;
    KeyedBodies bodies;
    ASSERT_TRUE(task.run(u"git"_s, bodies.body()));
    task.stop();
    EXPECT_TRUE(bodies.runs[0]->token.stop_requested());
    EXPECT_EQ(task.key(), std::nullopt);
    task.stop();

    // Shown again with the same key.
    EXPECT_TRUE(task.run(u"git"_s, bodies.body()));
    EXPECT_FALSE(bodies.runs[1]->token.stop_requested());

    bodies.open();
    ASSERT_TRUE(spinFor([&] { return bodies.runs[0]->ended && bodies.runs[1]->ended; }));
    EXPECT_TRUE(bodies.runs[0]->stoppedAtEnd);
    EXPECT_FALSE(bodies.runs[1]->stoppedAtEnd);
}

TEST(KeyedTaskTest, AStopEndsAPauseAtOnce)
{
    KeyedTask task;
    bool cancelled = false;
    bool ended = false;
    task.run(u"typed"_s, [&cancelled, &ended](std::stop_token stop) -> QCoro::Task<void> {
        try {
            co_await pauseFor(1h, stop);
        } catch (const CancelledError &) {
            cancelled = true;
        }
        ended = true;
    });
    task.stop();
    // The body writes to locals by reference, so the test waits for its end before they go out of
    // scope.
    ASSERT_TRUE(spinFor([&] { return ended; }));
    EXPECT_TRUE(cancelled);

    // A body that lets the pause's CancelledError out ends quietly too, and its function
    // object, with what it captured, lives exactly as long as it runs.
    auto witness = std::make_shared<int>(0);
    const std::weak_ptr<int> watching = witness;
    // Moving the pointer in leaves the function object as sole owner, so the weak pointer expires
    // when that object is destroyed.
    task.run(u"typed"_s, [witness = std::move(witness)](std::stop_token stop) -> QCoro::Task<void> {
        co_await pauseFor(1h, stop);
        ++*witness;
        ADD_FAILURE() << "the pause was stopped";
    });
    ASSERT_TRUE(spinFor([] { return true; }));
    EXPECT_FALSE(watching.expired()) << "held while the body waits";
    task.stop();
    EXPECT_TRUE(spinFor([&] { return watching.expired(); })) << "the body ended and let its captures go";
}

// A view-like owner whose body reaches back into it.
struct KeyedOwner
{
    explicit KeyedOwner(std::shared_ptr<KeyedRun> run)
        : run(std::move(run))
    { }

    void show(QFuture<int> gate)
    {
        // seen is a second owner of the record, so it stays valid after this object has gone;
        // touched is reached through this and so comes after the stop check.
        task.run(u"item"_s, [this, gate, seen = run](std::stop_token stop) -> QCoro::Task<void> {
            co_await gate;
            seen->ended = true;
            seen->stoppedAtEnd = stop.stop_requested();
            if (stop.stop_requested())
                co_return;
            ++touched;
        });
    }

    int touched = 0;
    std::shared_ptr<KeyedRun> run;
    // Members are destroyed in reverse order, so the task, declared last, goes first, before the
    // fields its body uses.
    KeyedTask task;
};

TEST(KeyedTaskTest, AnOwnerDestroyedMidBodyIsNotTouched)
{
    auto run = std::make_shared<KeyedRun>();
    QFutureInterface<int> gate;
    gate.reportStarted();
    auto owner = std::make_unique<KeyedOwner>(run);
    owner->show(gate.future());
    // The body is still suspended on the gate here, so it resumes with no owner left.
    owner.reset();

    gate.reportResult(1);
    gate.reportFinished();
    ASSERT_TRUE(spinFor([&] { return run->ended; }));
    EXPECT_TRUE(run->stoppedAtEnd) << "the body saw its owner go and returned";

    // The same owner kept alive finishes its work.
    auto kept = std::make_shared<KeyedRun>();
    QFutureInterface<int> open;
    open.reportStarted();
    KeyedOwner living(kept);
    living.show(open.future());
    open.reportResult(1);
    open.reportFinished();
    ASSERT_TRUE(spinFor([&] { return kept->ended; }));
    EXPECT_EQ(living.touched, 1);
}

TEST(KeyedTaskTest, AnOwnerDestroyedDuringAPauseIsNotTouched)
{
    bool ended = false;
    bool reached = false;
    {
        KeyedTask task;
        task.run(u"item"_s, [&ended, &reached](std::stop_token stop) -> QCoro::Task<void> {
            try {
                co_await pauseFor(1h, stop);
                reached = true;
            } catch (const CancelledError &) { }
            ended = true;
        });
    }
    ASSERT_TRUE(spinFor([&] { return ended; }));
    EXPECT_FALSE(reached);
}

} // namespace
